/*
 * Merges a stored text template with the values of one record and prints the result. Choosing a
 * type fills the template and record lists for that type; Ok checks both choices, then
 * PrintTemplate fetches the values, opens the template in a hidden editor, replaces the markers
 * and shows the print dialog. The type has to be chosen first, because a change of type empties
 * both other lists. Two hidden combo boxes follow the choices made in those lists.
 */
#include "documents/frmPolicyBookTemplatePrint.h"
#include "documents/AgreementMerge.h"
#include "documents/PolicyBook.h"
#include "documents/TemplateMerge.h"
#include "shell/MainMod.h"
#include "widgets/Controls.h"
#include "widgets/PickList.h"
#include "widgets/SpellEditor.h"
#include "widgets/TypeAhead.h"
#include "widgets/WaitCursor.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Builds a hidden combo box on the twin's ID model. The link runs one way: choosing row 2 in the
// twin makes row 2 current here, but a change here does not move the twin.
QComboBox* hiddenList(const char* name, PickList* twin, QWidget* parent)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    list->setModel(twin->idModel());
    list->setVisible(false);
    QObject::connect(twin, &PickList::choiceChanged, list, &QComboBox::setCurrentIndex);
    return list;
}

} // namespace

frmPolicyBookTemplatePrint::frmPolicyBookTemplatePrint(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmPolicyBookTemplatePrint"));
    setWindowTitle(QStringLiteral("Policy Book Template Print"));
    cmbDocumentType = new PickList(this);
    cmbDocumentType->setObjectName(QStringLiteral("cmbDocumentType"));
    cmbDocument = new PickList(this);
    cmbDocument->setObjectName(QStringLiteral("cmbDocument"));
    cmbName = new PickList(this);
    cmbName->setObjectName(QStringLiteral("cmbName"));
    cmbDocumentID = hiddenList("cmbDocumentID", cmbDocument, this);
    cmbNameID = hiddenList("cmbNameID", cmbName, this);
    btnOK = new QPushButton(QStringLiteral("Ok"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = Controls::button("btnCancel", QStringLiteral("Cancel"), this);
    seMain = new SpellEditor(MainMod::ui(), this);
    seMain->setObjectName(QStringLiteral("seMain"));
    seMain->setVisible(false);
    for (PickList* list : {cmbDocumentType, cmbDocument, cmbName})
        TypeAhead::EnableTypeAhead(list);

    auto* grid = new QGridLayout;
    Controls::addLabelledRows(grid, {{QStringLiteral("Type"), cmbDocumentType},
                                     {QStringLiteral("Document"), cmbDocument},
                                     {QStringLiteral("Name"), cmbName}});
    grid->setColumnStretch(1, 1);
    grid->addWidget(btnOK, 0, 2);
    grid->addWidget(btnCancel, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(cmbDocumentID);
    layout->addWidget(cmbNameID);
    layout->addWidget(seMain);

    // A template left half saved by a save that stopped is set right before one is printed.
    MainMod::guarded([] {
        // An empty text means there is nothing to report. Otherwise the problem is shown and the
        // window is still built.
        const QString problem = PolicyBook::settle(MainMod::db(), MainMod::run().CompanyDocumentFolder);
        if (!problem.isEmpty())
            MainMod::ui().message(QStringLiteral("Folder Not Writable"), problem, Ui::Icon::Warning);
    });
    cmbDocumentType->addEntries(TemplateMerge::documentTypes());
    cmbDocumentType->selectNone();
    // Connected after the list is filled and reset, so neither step runs typeChosen during
    // construction.
    connect(cmbDocumentType, &PickList::choiceChanged, this, &frmPolicyBookTemplatePrint::typeChosen);
    connect(btnOK, &QPushButton::clicked, this, &frmPolicyBookTemplatePrint::ok);
    connect(btnCancel, &QPushButton::clicked, this, &QWidget::close);
    // The width is the larger of 6060 / Twips and what the layout asks for, so the contents are
    // not squeezed. The hidden lists and the editor take no space in the layout.
    setFixedSize(qMax(6060 / Twips, sizeHint().width()), sizeHint().height());
}

void frmPolicyBookTemplatePrint::typeChosen()
{
    // Both lists belong to the previous type, so they are emptied even when no type is chosen now.
    cmbDocument->clear();
    cmbName->clear();
    cmbDocumentID->setCurrentIndex(-1);
    cmbNameID->setCurrentIndex(-1);
    if (!cmbDocumentType->hasChoice())
        return;
    const QString type = cmbDocumentType->currentName();
    MainMod::guarded([&] {
        cmbDocument->addEntries(TemplateMerge::templatesFor(MainMod::db(), type));
        cmbName->addEntries(TemplateMerge::recordsFor(MainMod::db(), type));
    });
    cmbDocument->selectNone();
    cmbName->selectNone();
    // A QComboBox makes row 0 current when rows arrive in its empty model, so the hidden lists are
    // put back to no choice after the fill.
    cmbDocumentID->setCurrentIndex(-1);
    cmbNameID->setCurrentIndex(-1);
}

void frmPolicyBookTemplatePrint::LoadValuesByDoc(const QString& documentType, const QString& templateId)
{
    if (documentType.isEmpty() || templateId.isEmpty())
        return;
    // Has to come before selectById: the change of type runs typeChosen, which empties cmbDocument
    // and fills it with the templates to search.
    cmbDocumentType->selectText(documentType);
    // A template not in the list (its kind changed and not stored) leaves the choice open.
    cmbDocument->selectById(templateId.toLongLong());
}

void frmPolicyBookTemplatePrint::LoadValuesByName(const QString& documentType, const QString& recordId)
{
    if (documentType.isEmpty() || recordId.isEmpty())
        return;
    // The type goes first here too, as it fills cmbName. The template is left for the user to
    // choose.
    cmbDocumentType->selectText(documentType);
    cmbName->selectById(recordId.toLongLong());
}

void frmPolicyBookTemplatePrint::ok()
{
    // The type needs no check of its own: without one, typeChosen leaves both lists empty, so
    // neither can have a choice.
    if (!cmbName->hasChoice() || !cmbDocument->hasChoice()) {
        MainMod::ui().message(QStringLiteral("Invalid Selection"), QStringLiteral("You must select a Document and Name."));
        return;
    }
    WaitCursor wait;
    // The result can be ignored because PrintTemplate reports its own problems.
    PrintTemplate();
}

bool frmPolicyBookTemplatePrint::PrintTemplate()
{
    const QString type = cmbDocumentType->currentName();
    std::optional<TemplateMerge::Values> values;
    // Two outcomes are kept apart: a failed read ends here without a further message, while a read
    // that finds no active record leaves values empty and is reported below.
    if (!MainMod::guarded([&] { values = TemplateMerge::valuesFor(MainMod::db(), type, cmbName->currentId()); }))
        return false;
    if (!values) {
        MainMod::ui().message(QStringLiteral("Record Not Active"),
                              QStringLiteral("%1 is no longer an active record: nothing was printed.").arg(cmbName->currentName()));
        return false;
    }
    // The template is read into the hidden editor; its file is never written.
    const QString path = PolicyBook::templatePath(MainMod::run().CompanyDocumentFolder, cmbDocument->currentId());
    // The file is opened again for each print, which brings back the markers that the previous
    // merge replaced in the editor.
    if (!seMain->OpenDocument(path)) {
        MainMod::ui().message(QStringLiteral("File Not Read"), seMain->lastError());
        return false;
    }
    // Each pass searches the text left by the one before, so the order matters if a value itself
    // contains a marker.
    seMain->ReplaceAll(QStringLiteral("[NAME]"), values->name, 0);
    seMain->ReplaceAll(QStringLiteral("[ADDRESS]"), values->address, 0);
    seMain->ReplaceAll(QStringLiteral("[ID]"), values->id, 0);
    // The date is the day of printing and does not come from the record's values.
    seMain->ReplaceAll(QStringLiteral("[DATE]"), AgreementMerge::shortDate(MainMod::clock().today()), 0);
    const int pages = seMain->ShowPrintDialog();
    // Zero pages with an error text is a failed print. Zero pages without one returns false with
    // no message, and 3 pages returns true.
    if (pages == 0 && !seMain->lastError().isEmpty()) {
        MainMod::ui().message(QStringLiteral("Print Failed"), seMain->lastError());
        return false;
    }
    return pages > 0;
}
