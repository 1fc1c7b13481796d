/*
 * Shows the documents of the host's record in an outline and lets the user view, add, change,
 * remove and print them. Selecting a row copies its cells into the fields, and the fields, two of
 * them hidden, are the state that ShowDocument, onUpdate and onRemove work from. A browsed or
 * dropped file enters through takeFile and stays a mere path until onUpdate hands it to
 * DocumentRecords. After a save or a removal the fields are cleared and the outline is rebuilt.
 * The host supplies the record, the sections and the right to change them, and m_filling and
 * m_shownRow keep grid signals from reloading fields needlessly.
 */
#include "attachments/DocumentPanel.h"
#include "widgets/PrintedPages.h"
#include "shell/ReferenceLists.h"
#include "widgets/WaitCursor.h"
#include "widgets/TextBox.h"
#include "platform/Desktop.h"
#include "widgets/DocumentViewer.h"
#include "widgets/PickList.h"
#include "attachments/DocumentCategories.h"
#include "attachments/DocumentFiles.h"
#include "widgets/FlexGrid.h"
#include "shell/MainMod.h"
#include "shell/Permissions.h"
#include "shell/SharedProcedures.h"
#include "widgets/TypeAhead.h"
#include "widgets/Controls.h"

#include <QDir>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Outline columns: name, type, then the hidden document ID, category ID and link ID.
enum { ColName, ColType, ColDocID, ColCatID, ColLinkID, ColCount };

const QString FileErrorTitle = QStringLiteral("File Error");

using Controls::button;

QLineEdit* textBox(const QString& name, QWidget* parent)
{
    auto* t = new TextBox(TextBox::NoLimit, parent);
    t->setObjectName(name);
    return t;
}

} // namespace

// The host is held by reference and must outlive the panel. None of its methods is called here, so
// a host can build the panel while it is itself being constructed. The outline starts empty, and
// FillDocumentTree has to run once a record is shown.
DocumentPanel::DocumentPanel(DocumentHost& host, DocumentPanelSettings settings, QWidget* parent)
    : QWidget(parent), m_host(host), m_settings(std::move(settings)), m_printer(QPrinter::HighResolution)
{
    buildControls();
    // Categories added, renamed or deleted in their window; the category chosen here stays.
    ReferenceLists::follow(this, {ReferenceLists::DocumentCategory}, [this] {
        MainMod::guarded([this] { cmbDoc_Category->refill(DocumentCategories::list()); });
    });
    // Each document with its own file, whatever a save that stopped half way left in the folder.
    MainMod::guarded([] {
        const QString problem = DocumentFiles::settle();
        if (!problem.isEmpty())
            MainMod::ui().message(QStringLiteral("Folder Not Writable"), problem, Ui::Icon::Warning);
    });
    connect(btnBrowse, &QPushButton::clicked, this, &DocumentPanel::onBrowse);
    connect(btnUpdateDocument, &QPushButton::clicked, this, &DocumentPanel::onUpdate);
    connect(btnRemoveDocument, &QPushButton::clicked, this, &DocumentPanel::onRemove);
    connect(btnPrintImage, &QPushButton::clicked, this, &DocumentPanel::onPrint);
    connect(Command1, &QPushButton::clicked, gdViewer, &DocumentViewer::nextPage);
    connect(Command2, &QPushButton::clicked, gdViewer, &DocumentViewer::previousPage);
    connect(fgTree, &FlexGrid::rowColChanged, this, [this](int row, int) { onRowChanged(row); });
    // A click on the current row after Browse or a clear shows its document again.
    connect(fgTree, &FlexGrid::clicked, this, [this](int row, int) {
        // With row 12's document cleared by Browse, txtDocID is empty while the cell still holds
        // the ID, so the row is loaded again. On a caption row both are empty and nothing happens.
        // The flag is needed because onRowChanged otherwise ignores the row it already shows.
        if (row == m_shownRow && txtDocID->text() != fgTree->textMatrix(row, ColDocID))
            onRowChanged(row, true);
    });
    connect(fgTree, &FlexGrid::doubleClicked, this, [this](int row, int) { onDoubleClick(row); });
    connect(gdViewer, &DocumentViewer::fileDropped, this, &DocumentPanel::onFileDropped);
    gdViewer->setAcceptDrops(m_settings.acceptsDrops);
    if (m_settings.categoryTypeAhead)
        TypeAhead::EnableTypeAhead(cmbDoc_Category);
    fgTree->setRows(0);
    fgTree->setCols(0);
}

void DocumentPanel::buildControls()
{
    fgTree = new FlexGrid(this);
    fgTree->setObjectName(QStringLiteral("fgTree"));
    fgTree->setMinimumWidth(4695 / Twips);
    fgTree->setMaximumWidth(4695 / Twips);

    txtDoc_FileName = textBox(QStringLiteral("txtDoc_FileName"), this);
    txtDoc_Name = textBox(QStringLiteral("txtDoc_Name"), this);
    cmbDoc_Category = new PickList(this);
    cmbDoc_Category->setObjectName(QStringLiteral("cmbDoc_Category"));
    // The two hidden boxes carry state, not display: an empty txtDocID means a new document, and
    // txtDoc_FileType decides how the file is shown and, for a stored one, its file name.
    txtDocID = textBox(QStringLiteral("txtDocID"), this);
    txtDocID->setVisible(false);
    txtDoc_FileType = textBox(QStringLiteral("txtDoc_FileType"), this);
    txtDoc_FileType->setVisible(false);

    btnBrowse = button("btnBrowse", QStringLiteral("Browse"), this);
    btnUpdateDocument = button("btnUpdateDocument", QStringLiteral("Update"), this);
    btnRemoveDocument = button("btnRemoveDocument", QStringLiteral("Remove"), this);
    btnPrintImage = button("btnPrintImage", QStringLiteral("Print"), this);
    // Command2 pages back and Command1 forward. Creating "<" first makes Qt's default tab order
    // follow the order on screen.
    Command2 = button("Command2", QStringLiteral("<"), this);
    Command1 = button("Command1", QStringLiteral(">"), this);
    for (QPushButton* b : {btnBrowse, btnUpdateDocument, btnRemoveDocument, btnPrintImage, Command2, Command1})
        b->setFixedSize(1095 / Twips, 375 / Twips);

    gdViewer = new DocumentViewer(this);
    gdViewer->setObjectName(QStringLiteral("gdViewer"));
    gdViewer->setMinimumSize(4815 / Twips / 2, 6975 / Twips / 2);

    auto* fields = new QGridLayout;
    const QStringList captions{QStringLiteral("File:"), QStringLiteral("Name:"), QStringLiteral("Category:")};
    // Captions and boxes are paired by index, so the two lists must keep the same length and
    // order.
    const QList<QWidget*> boxes{txtDoc_FileName, txtDoc_Name, cmbDoc_Category};
    for (int i = 0; i < captions.size(); ++i) {
        auto* label = new QLabel(captions.at(i), this);
        label->setBuddy(boxes.at(i));
        fields->addWidget(label, i, 0);
        fields->addWidget(boxes.at(i), i, 1);
    }
    fields->setColumnMinimumWidth(0, (5760 - 4920) / Twips);
    // The fields keep their width when the host grows; only the outline and the viewer follow it.
    for (QWidget* box : boxes)
        box->setMaximumWidth(3855 / Twips);
    fields->setColumnMinimumWidth(1, 3750 / Twips);
    // The empty third column takes the spare width that the capped boxes leave.
    fields->setColumnStretch(2, 1);

    auto* commands = new QHBoxLayout;
    for (QPushButton* b : {btnBrowse, btnUpdateDocument, btnRemoveDocument, btnPrintImage})
        commands->addWidget(b);
    commands->addStretch(1);
    auto* paging = new QHBoxLayout;
    paging->addWidget(Command2);
    paging->addWidget(Command1);
    paging->addStretch(1);

    auto* right = new QVBoxLayout;
    right->addLayout(fields);
    right->addSpacing(6);
    right->addLayout(commands);
    right->addLayout(paging);
    right->addWidget(gdViewer, 1);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(fgTree);
    layout->addLayout(right, 1);
}

// Drops the current choice with the old entries, unlike the refill that follows a change in the
// category window.
void DocumentPanel::FillCategoryLists()
{
    WaitCursor wait;
    cmbDoc_Category->clear();
    cmbDoc_Category->addEntries(DocumentCategories::list());
}

// Rebuilds the outline from the host's current record in three levels: section caption, category,
// document. The fields are left alone, so a caller that wants them empty clears them itself.
void DocumentPanel::FillDocumentTree()
{
    WaitCursor wait;
    // Changing rows can make the grid report a new current row; m_filling makes onRowChanged
    // ignore that. Resetting m_shownRow lets the next selection count as new even when it has the
    // same row number as before.
    m_filling = true;
    m_shownRow = -1;
    fgTree->setRedraw(false);
    fgTree->setRows(0);
    const qint64 record = m_host.documentRecordId();
    if (record <= 0) {
        fgTree->setCols(0);
        fgTree->setRedraw(true);
        m_filling = false;
        return;
    }
    fgTree->setCols(ColCount);
    fgTree->setFixedRows(0);
    fgTree->setFixedCols(0);
    fgTree->setOutlineCol(ColName);
    // Section and category rows are added with one cell only. Their empty ID cell is how
    // onRowChanged and onDoubleClick tell them from documents.
    for (const DocumentSection& section : m_host.documentSections(m_settings, record)) {
        // Stored texts go in cell by cell: a tab in a name must not push the hidden IDs aside.
        const int root = fgTree->addRow({section.caption});
        fgTree->setIsNode(root, true, 0);
        fgTree->setCellBold(root, ColName, section.bold);
        QString previous;
        // Without this flag, a first document with an empty category name would match the empty
        // previous name and get no category row.
        bool first = true;
        // A category row starts whenever the name differs from the one before, so the documents
        // must arrive sorted by category. "Bills", "bills", "Photos" gives two rows, but "Bills",
        // "Photos", "Bills" would give three.
        for (const auto& d : section.documents) {
            // Categories compare as the database sorts them, without regard to case, so that
            // two categories of one name stay one node.
            if (first || d.categoryName.compare(previous, Qt::CaseInsensitive) != 0) {
                const int node = fgTree->addRow({d.categoryName});
                fgTree->setIsNode(node, true, 1);
                fgTree->setCellBold(node, ColName, true);
            }
            first = false;
            previous = d.categoryName;
            // An ID of 0 is written as an empty cell, so a listed entry without a document ID
            // behaves like a caption row when selected.
            const QStringList cells{d.documentName, d.fileType,
                                    d.documentId > 0 ? QString::number(d.documentId) : QString(),
                                    d.categoryId > 0 ? QString::number(d.categoryId) : QString(),
                                    d.linkId > 0 ? QString::number(d.linkId) : QString()};
            fgTree->addRow(cells);
        }
    }
    // The ID columns are hidden from the user but are still read through textMatrix when a row is
    // selected.
    for (int c = ColDocID; c < ColCount; ++c) {
        fgTree->setColWidth(c, 0);
        fgTree->setColHidden(c, true);
    }
    fgTree->setColWidth(ColName, 4000);
    fgTree->setColAlignment(ColName, Qt::AlignLeft | Qt::AlignVCenter);
    fgTree->setColWidth(ColType, 200);
    fgTree->autoSize(ColType);   // the type stays readable ("pdf", "tiff")
    fgTree->outline(-1);
    // The selection is cleared while m_filling is still set, so this does not empty the fields.
    fgTree->clearSelection();
    fgTree->setRedraw(true);
    m_filling = false;
}

// Leaves the outline's current row and m_shownRow as they are. The row may therefore stay marked
// while the fields are empty, and a click on it brings its document back.
void DocumentPanel::ClearDocumentFields()
{
    txtDocID->clear();
    txtDoc_FileName->clear();
    txtDoc_Name->clear();
    txtDoc_FileType->clear();
    cmbDoc_Category->selectNone();
    gdViewer->clear();
}

void DocumentPanel::ShowDocument()
{
    // An empty txtDocID converts to 0, for which there is no stored path, so a new document can
    // show only its chosen file or the NotFound picture.
    const auto choice = DocumentFiles::choose(txtDoc_FileName->text(), txtDocID->text().toLongLong(),
                                              txtDoc_FileType->text());
    switch (choice.kind) {
    case DocumentFiles::ShowChoice::Kind::Nothing:
        break;   // the viewer keeps what it shows
    case DocumentFiles::ShowChoice::Kind::Picture:
        gdViewer->showPicture(choice.path);
        break;
    case DocumentFiles::ShowChoice::Kind::Pdf:
        gdViewer->showPdf(choice.path);
        break;
    }
}

// One text serves both an incomplete form and a file of a type that is not accepted.
void DocumentPanel::refuseUpdate()
{
    MainMod::ui().message(QStringLiteral("Not Enough Information"),
                          QStringLiteral("You must select a %1, File, Enter a File Name, and select a category "
                                         "before saving.")
                              .arg(m_settings.recordWord));
}

// The type is tested before any field changes, so a refused file leaves the fields as they were.
// txtDocID and the category are not touched: after Browse the ID is empty and Update adds a
// document, while a file dropped over a selected row keeps that row's ID and replaces its
// document.
void DocumentPanel::takeFile(const QString& path)
{
    const DocumentFiles::Chosen chosen = DocumentFiles::fromPath(path);
    if (!chosen.acceptable()) {
        refuseUpdate();
        return;
    }
    txtDoc_FileName->setText(chosen.path);
    txtDoc_FileType->setText(chosen.type);
    txtDoc_Name->setText(chosen.name);
    ShowDocument();
}

void DocumentPanel::onBrowse()
{
    // Clearing comes before the dialog, so cancelling it also leaves the fields empty and the next
    // Update cannot hit the document shown earlier.
    ClearDocumentFields();
    const QString path = MainMod::ui().openFile(DocumentFiles::dialogTitle(), DocumentFiles::dialogFilter());
    if (!path.isEmpty())
        takeFile(path);
}

void DocumentPanel::onFileDropped(const QString& path)
{
    if (!m_settings.acceptsDrops || path.isEmpty())
        return;
    takeFile(path);
}

void DocumentPanel::onUpdate()
{
    if (!m_host.mayChangeDocuments())
        return;
    const qint64 record = m_host.documentRecordId();
    const bool haveFile = !txtDoc_FileName->text().isEmpty();
    // A new document needs a file, but one that has an ID may be saved without it, to change just
    // its name or category. The type is therefore tested only when a file is chosen: an older row
    // of a type the dialog does not offer can still be renamed.
    if (record <= 0 || (txtDocID->text().isEmpty() && !haveFile) || !cmbDoc_Category->hasChoice()
        || cmbDoc_Category->currentId() <= 0 || txtDoc_Name->text().isEmpty()
        || (haveFile && !DocumentFiles::isAllowedType(txtDoc_FileType->text()))) {
        refuseUpdate();
        return;
    }
    DocumentRecords::Save save;
    save.documentId = txtDocID->text().toLongLong();
    save.name = txtDoc_Name->text();
    save.categoryId = cmbDoc_Category->currentId();
    save.fileType = txtDoc_FileType->text();
    save.chosenFile = txtDoc_FileName->text();
    save.mapType = m_settings.mapType;
    save.recordId = record;

    WaitCursor wait(m_settings.waitCursorOnUpdate);
    // When a FileFailure is thrown the assignment never happens, so saved stays false and the
    // fields are kept for another try.
    bool saved = false;
    try {
        // A save whose answer was lost and that is found stored is finished as any save is.
        saved = MainMod::guardedSave(this, QStringLiteral("the document %1").arg(save.name), QString(),
                                     [&] { txtDocID->setText(QString::number(DocumentRecords::save(save))); },
                                     [this](qint64) { documentSaved(); });
    } catch (const FileFailure& error) {
        MainMod::ui().message(FileErrorTitle, error.text(), Ui::Icon::Warning);
    }
    if (!saved)
        return;   // the fields keep what the user chose
    documentSaved();
}

// Runs after an ordinary save and also as the callback given to guardedSave, so it must depend on
// nothing local to onUpdate.
void DocumentPanel::documentSaved()
{
    ClearDocumentFields();
    FillDocumentTree();
}

void DocumentPanel::onRemove()
{
    if (!m_host.mayChangeDocuments())
        return;
    bool allowed = !m_settings.removeNeedsPermission;
    // If the permission lookup itself fails, the method ends here, so that failure is not reported
    // as a missing permission.
    if (!allowed && !MainMod::guarded([&] { allowed = MainMod::HasPermission(QStringLiteral("Document Removal")); }))
        return;
    if (!allowed) {
        MainMod::ui().message(QStringLiteral("Permission Denied"),
                              QStringLiteral("You don't have permission to remove documents."));
        return;
    }
    const qint64 record = m_host.documentRecordId();
    const qint64 document = txtDocID->text().toLongLong();
    // The question comes last in the condition, so it is asked only when there is both a record
    // and a selected document.
    if (record > 0 && document > 0
        && MainMod::ui().message(QStringLiteral("Delete Confirmation"),
                                 QStringLiteral("Are you sure you want to permanently delete the selected Document?"),
                                 Ui::Icon::None, Ui::Buttons::YesNo)
               == Ui::Answer::Yes) {
        DocumentRecords::Removal removal;
        if (MainMod::guarded([&] { removal = DocumentRecords::remove(document, m_settings.mapType, record); })) {
            if (removal.usedElsewhere) {
                MainMod::ui().message(QStringLiteral("Cannot Delete"),
                                      QStringLiteral("This Document has been used somewhere else. It cannot be deleted."));
            } else {
                // A file left behind does not undo the removal: the user is told its path, and the
                // outline is still rebuilt because the document is gone from it.
                if (!removal.fileLeft.isEmpty())
                    MainMod::ui().message(FileErrorTitle,
                                          QStringLiteral("The document was removed, but its file %1 could not be deleted.")
                                              .arg(QDir::toNativeSeparators(removal.fileLeft)),
                                          Ui::Icon::Warning);
                ClearDocumentFields();
                FillDocumentTree();
            }
        }
    }
    // Reached after a "No", a refusal and a removal alike, so the fields end up empty in each
    // case; a document that stays can be selected again by clicking its row.
    ClearDocumentFields();
}

void DocumentPanel::onPrint()
{
    if (gdViewer->content() == DocumentViewer::Content::Empty)
        return;
    // m_printer is a member, so the printer set up here is the one offered at the next print.
    if (MainMod::ui().choosePrinter(m_printer))
        printWhole(m_printer, MainMod::ui(), [this](QPrinter& p) { return gdViewer->print(p); });
}

// Loads a row into the fields. The grid's signal leaves "again" off, so moving between columns of
// one row does not reload the document or overwrite what was typed; a click passes true to force
// the reload.
void DocumentPanel::onRowChanged(int row, bool again)
{
    if (m_filling || (row == m_shownRow && !again))
        return;
    m_shownRow = row;
    // No row, or a caption row, empties the fields, and a chosen file that was not yet saved is
    // dropped with them.
    if (row < 0 || fgTree->textMatrix(row, ColDocID).isEmpty()) {
        ClearDocumentFields();
        return;
    }
    WaitCursor wait;
    txtDoc_Name->setText(fgTree->textMatrix(row, ColName));
    // A file chosen before the row keeps its own type: it replaces the row's document as what it is.
    const QString chosen = txtDoc_FileName->text();
    // With "scan.png" chosen and a row of type "pdf" selected, the type becomes "png", while the
    // ID, name and category come from the row. An empty file box means the stored file is shown.
    txtDoc_FileType->setText(chosen.isEmpty() ? fgTree->textMatrix(row, ColType) : DocumentFiles::fromPath(chosen).type);
    txtDocID->setText(fgTree->textMatrix(row, ColDocID));
    cmbDoc_Category->selectById(fgTree->textMatrix(row, ColCatID).toLongLong());
    ShowDocument();
}

void DocumentPanel::onDoubleClick(int row)
{
    // Caption rows have no document to open. Further down, a missing file is passed over without a
    // message.
    if (row < 0 || fgTree->textMatrix(row, ColDocID).isEmpty())
        return;
    // The row's own document, whatever the fields hold meanwhile.
    const QString file = DocumentFiles::storedPath(fgTree->textMatrix(row, ColDocID).toLongLong(),
                                                   fgTree->textMatrix(row, ColType));
    if (MainMod::FileExists(file))
        Desktop::openDocument(file, DocumentFiles::allowedTypes());
}
