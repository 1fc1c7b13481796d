// The "Text Docs" tab of the company document library: text templates in the editor.
#include "documents/PolicyBook.h"
#include "documents/frmCompanyDocManager.h"
#include "documents/frmPolicyBookTemplatePrint.h"
#include "shell/MDI.h"
#include "shell/MainMod.h"
#include "shell/Permissions.h"
#include "widgets/Controls.h"
#include "widgets/PickList.h"
#include "widgets/SpellEditor.h"
#include "widgets/TextBox.h"
#include "widgets/TypeAhead.h"
#include "widgets/WaitCursor.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

using Controls::button;

// Creates the tab and sets the members that the other template methods use, so it must run before
// them. The category and Applies To lists are created empty here, and the caller gets the finished
// tab to place.
QWidget* frmCompanyDocManager::makeTextTab()
{
    auto* tab = new QWidget(this);
    txtTXTName = new TextBox(100, tab);
    txtTXTName->setObjectName(QStringLiteral("txtTXTName"));
    cmbTxtCategory = new PickList(tab);
    cmbTxtCategory->setObjectName(QStringLiteral("cmbTxtCategory"));
    TypeAhead::EnableTypeAhead(cmbTxtCategory);
    cmbAppliesTo = new QComboBox(tab);
    cmbAppliesTo->setObjectName(QStringLiteral("cmbAppliesTo"));
    TypeAhead::EnableTypeAhead(cmbAppliesTo);
    btnAppliesToHelp = button("btnAppliesToHelp", QStringLiteral("?"), tab);
    btnPrintTemplate = button("btnPrintTemplate", QStringLiteral("P"), tab);
    for (QPushButton* b : {btnAppliesToHelp, btnPrintTemplate})
        b->setFixedWidth(28);
    btnTXTBrowse = button("btnTXTBrowse", QStringLiteral("Browse"), tab);
    btnTXTNew = button("btnTXTNew", QStringLiteral("New"), tab);
    btnTXTUpdate = button("btnTXTUpdate", QStringLiteral("Update"), tab);
    btnTXTRemove = button("btnTXTRemove", QStringLiteral("Remove"), tab);
    btnSpellCheck = button("btnSpellCheck", QStringLiteral("Spell Check"), tab);
    btnPageBreak = button("btnPageBreak", QStringLiteral("Break"), tab);
    btnPageSetup = button("btnPageSetup", QStringLiteral("Setup"), tab);
    btnPreview = button("btnPreview", QStringLiteral("Preview"), tab);
    btnPrint = button("btnPrint", QStringLiteral("Print"), tab);
    txtTXTID = new QLineEdit(tab);
    txtTXTID->setObjectName(QStringLiteral("txtTXTID"));
    // Holds the ID of the template being edited. Empty means that it is not stored yet: Update
    // then inserts a new entry, while Remove and the "P" button do nothing.
    txtTXTID->setVisible(false);
    seMain = new SpellEditor(MainMod::ui(), tab);
    seMain->setObjectName(QStringLiteral("seMain"));
    seMain->setToolbarLayout(QStringLiteral("Cut Copy Paste | Undo Redo | SpellChecking | Object"));
    seMain->PrintTBShowsDlg = true;

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Name:"), tab), 0, 0);
    fields->addWidget(txtTXTName, 0, 1, 1, 3);
    fields->addWidget(new QLabel(QStringLiteral("Category:"), tab), 1, 0);
    fields->addWidget(cmbTxtCategory, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("Applies To"), tab), 1, 2);
    auto* applies = new QHBoxLayout;
    applies->addWidget(cmbAppliesTo, 1);
    applies->addWidget(btnAppliesToHelp);
    applies->addWidget(btnPrintTemplate);
    fields->addLayout(applies, 1, 3);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);
    auto* commands = new QHBoxLayout;
    for (QPushButton* b : {btnTXTBrowse, btnTXTNew, btnTXTUpdate, btnTXTRemove})
        commands->addWidget(b);
    commands->addStretch(1);
    auto* printing = new QHBoxLayout;
    for (QPushButton* b : {btnSpellCheck, btnPageBreak, btnPageSetup, btnPreview, btnPrint})
        printing->addWidget(b);
    printing->addStretch(1);
    auto* layout = new QVBoxLayout(tab);
    layout->addLayout(fields);
    layout->addLayout(commands);
    layout->addLayout(printing);
    layout->addWidget(seMain, 1);
    layout->addWidget(txtTXTID);

    connect(btnAppliesToHelp, &QPushButton::clicked, this, &frmCompanyDocManager::KeyWordsHelp);
    connect(btnPrintTemplate, &QPushButton::clicked, this, &frmCompanyDocManager::PrintTemplate);
    connect(btnTXTBrowse, &QPushButton::clicked, this, &frmCompanyDocManager::BrowseTemplate);
    connect(btnTXTNew, &QPushButton::clicked, this, &frmCompanyDocManager::NewTemplate);
    connect(btnTXTUpdate, &QPushButton::clicked, this, &frmCompanyDocManager::UpdateTemplate);
    connect(btnTXTRemove, &QPushButton::clicked, this, &frmCompanyDocManager::RemoveTemplate);
    // Spell check, page break and page setup go straight to the editor. Preview and print go
    // through this window instead, because the footer has to be set before them.
    connect(btnSpellCheck, &QPushButton::clicked, seMain, &SpellEditor::CheckSpellingNow);
    connect(btnPageBreak, &QPushButton::clicked, seMain, &SpellEditor::InsertPageBreak);
    connect(btnPageSetup, &QPushButton::clicked, seMain, &SpellEditor::ShowPageSetup);
    connect(btnPreview, &QPushButton::clicked, this, &frmCompanyDocManager::PreviewTemplate);
    connect(btnPrint, &QPushButton::clicked, this, &frmCompanyDocManager::PrintTemplateText);
    return tab;
}

// Empties the form without asking, so text that is not saved is lost. Clearing the ID also cuts
// the link to the stored entry, so a later Update creates a new one instead of overwriting it.
void frmCompanyDocManager::ClearTemplate()
{
    txtTXTID->clear();
    txtTXTName->clear();
    cmbTxtCategory->selectNone();
    seMain->setText(QString());
    // Set after the text is replaced, since replacing it may itself mark the editor as changed.
    seMain->setModified(false);
    cmbAppliesTo->setCurrentText(QStringLiteral("None"));
}

// Gives the editor the page number footer. It is called again before each save, preview and print,
// so the result does not depend on how the text came into the editor.
void frmCompanyDocManager::SetStandardFooter()
{
    // The words in braces are passed on as they stand; the page numbers are not known here.
    const QString footer = QStringLiteral("{Center}Page {PageNum} of {TotalPages}");
    seMain->SetPrintHeadersAndFooters(QString(), footer, QString(), footer, QString(), 10, QString(), 10);
}

void frmCompanyDocManager::KeyWordsHelp()
{
    MainMod::ui().message(QStringLiteral("Key Words"),
                          QStringLiteral("Use the following keywords in the document:\r\n"
                                         "[NAME] = Employee Name, Driver Name, Customer Name, Owner Name, Bus Name\r\n"
                                         "[ADDRESS] = Employee Address, Driver Address, Customer Address, Owner Address\r\n"
                                         "[ID] = Employee SSN, Driver SSN, Customer ID, Owner ID, Bus VIN\r\n"
                                         "[DATE] = Today's Date"));
}

// Opens the window that fills a stored template with a record's values. It passes on the ID and
// not the editor's text, so changes must be saved before they can show there.
void frmCompanyDocManager::PrintTemplate()
{
    if (!MainMod::permitted(QStringLiteral("Company Document Print")))
        return;
    const QString appliesTo = cmbAppliesTo->currentText();
    // The window needs both a stored entry and a kind of record to choose from, so an unsaved
    // template or one that applies to "None" ends here without a message.
    if (txtTXTID->text().isEmpty() || appliesTo == QLatin1String("None"))
        return;
    frmPolicyBookTemplatePrint* window = MDI::instance().load<frmPolicyBookTemplatePrint>();
    window->LoadValuesByDoc(appliesTo, txtTXTID->text());
}

// Loads a file from disk as the start of a new template. The form is cleared before the dialog
// opens, so cancelling leaves it empty, and the cleared ID makes Update insert an entry rather
// than overwrite the one shown before.
void frmCompanyDocManager::BrowseTemplate()
{
    ClearTemplate();
    const QString path = MainMod::ui().openFile(QStringLiteral("Select Document"),
                                                QStringLiteral("Documents (*.doc *.docx *.rtf *.txt)"));
    if (path.isEmpty())
        return;
    // Proposes the file's name up to its first dot: "C:/docs/handbook.v2.docx" gives "handbook".
    // It is set before the file is opened, so it stays even if the file cannot be read.
    txtTXTName->setText(PolicyBook::proposedName(path));
    WaitCursor wait;
    if (!seMain->OpenDocument(path))
        MainMod::ui().message(QStringLiteral("File Not Read"), seMain->lastError());
    SetStandardFooter();
}

// Starts an empty template with the footer already set and the cursor in the name box. The Applies
// To choice is kept from before.
void frmCompanyDocManager::NewTemplate()
{
    txtTXTName->clear();
    txtTXTID->clear();
    cmbTxtCategory->selectNone();
    seMain->setText(QString());
    SetStandardFooter();
    txtTXTName->setFocus();
}

// Checks the form, then stores the row and the RTF file together through storeTemplate. The form
// is emptied only once the save is known to have succeeded; after a refusal or a failure it keeps
// what the user typed.
void frmCompanyDocManager::UpdateTemplate()
{
    if (seMain->Text().isEmpty() || !cmbTxtCategory->hasChoice() || txtTXTName->text().isEmpty()) {
        MainMod::ui().message(QStringLiteral("Not Enough Information"),
                              QStringLiteral("You must Enter a File Name, select a category, and Enter some text before saving."));
        return;
    }
    // Tested before the save starts, because a name with a NUL character cannot be stored.
    if (const auto refusal = PolicyBook::nameRefusal(txtTXTName->text(), QStringLiteral("Name"))) {
        MainMod::ui().message(refusal->title, refusal->text);
        return;
    }
    WaitCursor wait;
    SetStandardFooter();
    try {
        // A save whose answer was lost and that is found stored is finished as any save is. The
        // template's own tab holds its form: documents are saved on their own meanwhile.
        const bool stored = MainMod::guardedSave(txtTXTName->parentWidget(), QStringLiteral("the document %1").arg(txtTXTName->text()), QString(), [this] {
            // An empty ID box converts to 0, which storeTemplate takes as a new entry. It calls
            // the writer with the path of a temporary file; the writer answers with an empty text
            // for success or the editor's error, which then stops the save before the database is
            // changed.
            const qint64 id = PolicyBook::storeTemplate(
                MainMod::db(), folder(), txtTXTID->text().toLongLong(), txtTXTName->text(),
                categoryIdAt(cmbTxtCategory->currentIndex()), cmbAppliesTo->currentText(),
                [this](const QString& path) { return seMain->SaveDocument(path) ? QString() : seMain->lastError(); },
                MainMod::run().CurrentUserName, MainMod::clock().now());
            txtTXTID->setText(QString::number(id));
        }, [this](qint64) { templateSaved(); });
        // Not stored, so the form keeps its contents for another try. If the save is later found
        // to be stored after all, the callback above does the finishing step.
        if (!stored)
            return;
    } catch (const std::runtime_error& failure) {
        // Errors that guardedSave does not handle itself, such as a file that cannot be written,
        // are reported here.
        MainMod::ui().message(QStringLiteral("Document Not Saved"), QString::fromStdString(failure.what()));
        return;
    }
    templateSaved();
}

// The finishing step of every successful save, reached either directly from UpdateTemplate or
// through the callback of guardedSave.
void frmCompanyDocManager::templateSaved()
{
    seMain->setModified(false);
    ClearTemplate();
    // Guarded on its own, because the entry is already stored by now: trouble with filling the
    // tree must not look like a failed save.
    MainMod::guarded([this] { FillDocumentTree(); });
}

// Deletes the stored entry and its file after a question. A template that was never saved has no
// ID and is left in the editor.
void frmCompanyDocManager::RemoveTemplate()
{
    if (txtTXTID->text().isEmpty())
        return;
    if (MainMod::ui().message(QStringLiteral("Delete Confirmation"),
                              QStringLiteral("Are you sure you want to permanently delete the selected Document?"),
                              Ui::Icon::None, Ui::Buttons::YesNo)
        != Ui::Answer::Yes)
        return;
    const qint64 id = txtTXTID->text().toLongLong();
    MainMod::guarded([&] {
        PolicyBook::remove(MainMod::db(), PolicyBook::templatePath(folder(), id), id);
        // In the same guard as the deletion, so the tree is not filled again when the deletion
        // throws.
        FillDocumentTree();
    });
    ClearTemplate();
}

void frmCompanyDocManager::PreviewTemplate()
{
    SetStandardFooter();
    seMain->ShowPrintPreview();
}

void frmCompanyDocManager::PrintTemplateText()
{
    SetStandardFooter();
    seMain->ShowPrintDialog();
    // The outcome of the print dialog shows only in the editor's last error, where an empty text
    // means there is nothing to report.
    if (!seMain->lastError().isEmpty())
        MainMod::ui().message(QStringLiteral("Print Failed"), seMain->lastError());
}
