/*
 * Runs the window of the company document library: an outline of categories and entries on the
 * left, and on the right one tab for text templates and one for pictures and PDFs. Choosing a row
 * empties both tabs and fills the one that fits the entry's type. The document tab's fields are
 * its working state: an ID means a stored entry, a file name means a file chosen but not yet
 * stored. Saving and deleting go through PolicyBook, after which the outline is read again.
 * Categories are matched by their position in three lists, which must therefore be filled together
 * in the same order.
 */
#include "documents/frmCompanyDocManager.h"
#include "widgets/PrintedPages.h"
#include "documents/PolicyBook.h"
#include "documents/PolicyBookCategory.h"
#include "platform/Desktop.h"
#include "shell/MainMod.h"
#include "shell/Permissions.h"
#include "shell/ReferenceLists.h"
#include "widgets/Controls.h"
#include "widgets/DocumentViewer.h"
#include "widgets/FlexGrid.h"
#include "widgets/PickList.h"
#include "widgets/SpellEditor.h"
#include "widgets/TextBox.h"
#include "widgets/TypeAhead.h"
#include "widgets/WaitCursor.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

using Controls::button;

// Makes an invisible box that holds a value of the form, such as the entry's ID or file type,
// where the other methods read it as text.
QLineEdit* hiddenBox(const char* name, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setVisible(false);
    return box;
}

} // namespace

frmCompanyDocManager::frmCompanyDocManager(QWidget* parent) : QWidget(parent)
{
    WaitCursor wait;
    setObjectName(QStringLiteral("frmCompanyDocManager"));
    setWindowTitle(QStringLiteral("Company Document Manager"));

    fgTree = new FlexGrid(this);
    fgTree->setObjectName(QStringLiteral("fgTree"));
    fgTree->setSelectionMode(FlexGrid::SelectionMode::ByRow);
    fgTree->setMinimumWidth(4695 / Twips / 2);
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->addTab(makeTextTab(), QStringLiteral("Text Docs"));
    // The order of the tabs matters: rowChosen selects templates as index 0 and documents as index
    // 1. This tab must also exist before the rights are checked and the lists filled, since it
    // creates the buttons and the category list used there.
    SSTab1->addTab(makeDocumentTab(), QStringLiteral("Images/PDF"));
    cmbDoc_CategoryID = new QComboBox(this);
    cmbDoc_CategoryID->setObjectName(QStringLiteral("cmbDoc_CategoryID"));
    // Never shown: it holds the category IDs as text, at the same positions as the names in the
    // two visible lists.
    cmbDoc_CategoryID->setVisible(false);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(fgTree);
    splitter->addWidget(SSTab1);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({4695 / Twips, 7575 / Twips});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(splitter, 1);
    layout->addWidget(cmbDoc_CategoryID);
    resize(12660 / Twips, 9300 / Twips);

    // With the viewing right alone nothing of the library can be changed.
    if (!MainMod::permittedSilently(QStringLiteral("Company Document Manager")))
        for (QPushButton* b : {btnTXTBrowse, btnTXTNew, btnTXTUpdate, btnTXTRemove, btnBrowse, btnUpdateDocument, btnRemoveDocument})
            b->setEnabled(false);

    cmbAppliesTo->addItems(PolicyBook::appliesToNames());
    cmbAppliesTo->setCurrentIndex(0);
    // All three lists are filled from one query result, so index 3 means the same category in
    // each; categoryIdAt and rowChosen depend on this.
    MainMod::guarded([this] {
        const QList<Records::NamedId> categories = PolicyBookCategory::list(MainMod::db());
        cmbDoc_Category->addEntries(categories);
        cmbTxtCategory->addEntries(categories);
        for (const Records::NamedId& c : categories)
            cmbDoc_CategoryID->addItem(QString::number(c.id));
    });
    cmbDoc_Category->selectNone();
    cmbTxtCategory->selectNone();
    // A combo box selects its first item once it is filled, so the choice is taken back until an
    // entry is chosen.
    cmbDoc_CategoryID->setCurrentIndex(-1);

    // A move to another column of the same row is ignored, since loading the entry again would
    // discard what was typed in the tabs. Changes during RefreshCategories are ignored for the
    // same reason.
    connect(fgTree, &FlexGrid::rowColChanged, this, [this](int row, int) {
        if (m_refreshing || row == m_lastRow)
            return;
        m_lastRow = row;
        rowChosen(row);
    });
    connect(fgTree, &FlexGrid::doubleClicked, this, [this](int, int) { OpenWithDesktop(); });
    // Each entry with its own file, whatever a save that stopped half way left in the folder.
    MainMod::guarded([this] {
        const QString problem = PolicyBook::settle(MainMod::db(), folder());
        if (!problem.isEmpty())
            MainMod::ui().message(QStringLiteral("Folder Not Writable"), problem, Ui::Icon::Warning);
    });
    MainMod::guarded([this] { FillDocumentTree(); });
    // Categories added, renamed or deleted in their window reach the lists and the outline at
    // once; what the two tabs hold stays.
    ReferenceLists::follow(this, {ReferenceLists::PolicyBookCategory}, [this] {
        MainMod::guarded([this] { RefreshCategories(); });
    });
}

// Refills the category lists and the outline while leaving the fields of both tabs alone, so an
// entry being edited survives a category change made elsewhere.
void frmCompanyDocManager::RefreshCategories()
{
    WaitCursor wait;
    const QList<Records::NamedId> categories = PolicyBookCategory::list(MainMod::db());
    // The choice is remembered by ID and not by index, because a renamed category can move: ID 7
    // at index 2 may come back at index 0, and findText("7") finds it there. A deleted one gives
    // -1, no choice.
    const QString hiddenChoice = cmbDoc_CategoryID->currentText();
    cmbDoc_Category->refill(categories);
    cmbTxtCategory->refill(categories);
    cmbDoc_CategoryID->clear();
    for (const Records::NamedId& c : categories)
        cmbDoc_CategoryID->addItem(QString::number(c.id));
    cmbDoc_CategoryID->setCurrentIndex(hiddenChoice.isEmpty() ? -1 : cmbDoc_CategoryID->findText(hiddenChoice));

    // The outline again under the new names, the entry shown still the chosen row.
    const int row = fgTree->row();
    // Column 2 holds the entry's ID and is empty on the title and category rows; with one of those
    // chosen, no row is searched for below.
    const QString shownId = row >= 0 ? fgTree->textMatrix(row, 2) : QString();
    // Must be set before the outline is refilled: a row change reaching rowChosen now would empty
    // both tabs.
    m_refreshing = true;
    FillDocumentTree();
    int again = -1;
    for (int r = 0; !shownId.isEmpty() && r < fgTree->rows(); ++r)
        if (fgTree->textMatrix(r, 2) == shownId) {
            again = r;
            break;
        }
    if (again >= 0)
        fgTree->setRow(again);
    // FillDocumentTree has reset m_lastRow; setting it to the current row keeps a later column
    // move in that row from loading the entry again.
    m_lastRow = fgTree->row();
    m_refreshing = false;
}

// Builds the tab for pictures and PDFs and connects its buttons and viewer. The file name box is
// read-only, so a path gets in only through TakeFile, which checks its type first.
QWidget* frmCompanyDocManager::makeDocumentTab()
{
    auto* tab = new QWidget(this);
    txtDoc_FileName = new QLineEdit(tab);
    txtDoc_FileName->setObjectName(QStringLiteral("txtDoc_FileName"));
    txtDoc_FileName->setReadOnly(true);
    txtDoc_Name = new TextBox(100, tab);
    txtDoc_Name->setObjectName(QStringLiteral("txtDoc_Name"));
    cmbDoc_Category = new PickList(tab);
    cmbDoc_Category->setObjectName(QStringLiteral("cmbDoc_Category"));
    TypeAhead::EnableTypeAhead(cmbDoc_Category);
    txtDocID = hiddenBox("txtDocID", tab);
    txtDoc_FileType = hiddenBox("txtDoc_FileType", tab);
    btnBrowse = button("btnBrowse", QStringLiteral("Browse"), tab);
    btnUpdateDocument = button("btnUpdateDocument", QStringLiteral("Update"), tab);
    btnRemoveDocument = button("btnRemoveDocument", QStringLiteral("Remove"), tab);
    btnPrintImage = button("btnPrintImage", QStringLiteral("Print"), tab);
    btnPrevPage = button("btnPrevPage", QStringLiteral("<"), tab);
    btnNextPage = button("btnNextPage", QStringLiteral(">"), tab);
    for (QPushButton* b : {btnPrevPage, btnNextPage})
        b->setFixedWidth(32);
    gdViewer = new DocumentViewer(tab);
    gdViewer->setObjectName(QStringLiteral("gdViewer"));

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("File:"), tab), 0, 0);
    fields->addWidget(txtDoc_FileName, 0, 1, 1, 3);
    fields->addWidget(btnBrowse, 0, 4);
    fields->addWidget(new QLabel(QStringLiteral("Name:"), tab), 1, 0);
    fields->addWidget(txtDoc_Name, 1, 1, 1, 3);
    fields->addWidget(btnUpdateDocument, 1, 4);
    fields->addWidget(new QLabel(QStringLiteral("Category:"), tab), 2, 0);
    fields->addWidget(cmbDoc_Category, 2, 1, 1, 3);
    fields->addWidget(btnRemoveDocument, 2, 4);
    fields->setColumnStretch(1, 1);
    auto* paging = new QHBoxLayout;
    paging->addWidget(btnPrintImage);
    paging->addStretch(1);
    paging->addWidget(btnPrevPage);
    paging->addWidget(btnNextPage);
    auto* layout = new QVBoxLayout(tab);
    layout->addLayout(fields);
    layout->addLayout(paging);
    layout->addWidget(gdViewer, 1);
    layout->addWidget(txtDocID);
    layout->addWidget(txtDoc_FileType);

    connect(btnBrowse, &QPushButton::clicked, this, &frmCompanyDocManager::BrowseDocument);
    connect(btnUpdateDocument, &QPushButton::clicked, this, &frmCompanyDocManager::UpdateDocument);
    connect(btnRemoveDocument, &QPushButton::clicked, this, &frmCompanyDocManager::RemoveDocument);
    connect(btnPrintImage, &QPushButton::clicked, this, &frmCompanyDocManager::PrintDocument);
    connect(btnPrevPage, &QPushButton::clicked, gdViewer, &DocumentViewer::previousPage);
    connect(btnNextPage, &QPushButton::clicked, gdViewer, &DocumentViewer::nextPage);
    // Unlike Browse, a drop does not clear the tab first. With a stored entry shown, its ID stays,
    // so the next Update replaces that entry's file instead of adding a new one.
    connect(gdViewer, &DocumentViewer::fileDropped, this, [this](const QString& path) {
        if (!path.isEmpty())
            TakeFile(path);
    });
    return tab;
}

QString frmCompanyDocManager::folder() const
{
    return MainMod::run().CompanyDocumentFolder;
}

// Turns a position in the visible category list into the category's ID through the hidden list; no
// choice (-1) gives 0.
qint64 frmCompanyDocManager::categoryIdAt(int index) const
{
    return index < 0 ? 0 : cmbDoc_CategoryID->itemText(index).toLongLong();
}

// Rebuilds the outline from the database. The columns are name, file type, entry ID, category ID
// and AppliesTo flags; the last three are hidden and read by rowChosen. Title and category rows
// leave all but the name empty, and the empty ID is how the other methods tell them from entries.
void frmCompanyDocManager::FillDocumentTree()
{
    WaitCursor wait;
    const QList<PolicyBook::Entry> entries = PolicyBook::outline(MainMod::db());
    fgTree->setRedraw(false);
    fgTree->setRows(0);
    fgTree->setFixedRows(0);
    fgTree->setFixedCols(0);
    fgTree->setCols(5);
    QList<QStringList> rows{{QStringLiteral("Company Documents"), QString(), QString(), QString(), QString()}};
    QList<int> categoryRows;
    QString previous;
    for (const PolicyBook::Entry& e : entries) {
        // Works because the entries come sorted by category name: a heading is added when the name
        // changes, so categories that share a name share a heading. Forms with A and B, then
        // Safety with C, gives the title in row 0 and headings in rows 1 and 4.
        if (e.categoryName != previous) {
            categoryRows.append(int(rows.size()));
            rows.append({e.categoryName, QString(), QString(), QString(), QString()});
        }
        rows.append({e.name, e.fileType, QString::number(e.id), QString::number(e.categoryId), e.appliesToCode});
        previous = e.categoryName;
    }
    fgTree->addRows(rows);
    fgTree->setOutlineCol(0);
    fgTree->setIsNode(0, true, 0);
    fgTree->setCellBold(0, 0, true);
    // The headings can be marked only now, as the grid had no rows until addRows.
    for (int r : categoryRows) {
        fgTree->setIsNode(r, true, 1);
        fgTree->setCellBold(r, 0, true);
    }
    for (int c : {2, 3, 4})
        fgTree->setColHidden(c, true);
    fgTree->setColWidth(0, 4000);
    fgTree->setColAlignment(0, Qt::AlignLeft | Qt::AlignVCenter);
    fgTree->setColWidth(1, 600);
    fgTree->outline(-1);
    fgTree->setRedraw(true);
    // No row has the number -2, and neither does "no row" (-1), so the next row change always
    // counts as a new choice.
    m_lastRow = -2;
}

// Loads the chosen entry into its tab. Both tabs are emptied first, so nothing of the previous
// entry can be saved under the new one, and a title or category row leaves them empty.
void frmCompanyDocManager::rowChosen(int row)
{
    ClearDocument();
    ClearTemplate();
    if (row < 0 || fgTree->textMatrix(row, 2).isEmpty())
        return;
    WaitCursor wait;
    const QString name = fgTree->textMatrix(row, 0);
    const QString type = fgTree->textMatrix(row, 1);
    const QString id = fgTree->textMatrix(row, 2);
    // Found by ID, as names may repeat; the index then serves the visible lists too. An ID that is
    // not in the list gives -1 and no category is selected.
    const int category = cmbDoc_CategoryID->findText(fgTree->textMatrix(row, 3));
    cmbDoc_CategoryID->setCurrentIndex(category);
    if (type != QLatin1String("doc")) {
        txtDoc_Name->setText(name);
        txtDoc_FileType->setText(type);
        txtDocID->setText(id);
        cmbDoc_Category->setCurrentIndex(category);
        // The type and ID must be in their boxes by now, since ShowDocument builds the path from
        // them. ClearDocument has emptied the file name, so the stored file is shown.
        ShowDocument();
        SSTab1->setCurrentIndex(1);
        return;
    }
    txtTXTName->setText(name);
    txtTXTID->setText(id);
    cmbTxtCategory->setCurrentIndex(category);
    // A file that cannot be read is reported, but the entry's name, ID and category stay in the
    // tab.
    if (!seMain->OpenDocument(PolicyBook::templatePath(folder(), id.toLongLong())))
        MainMod::ui().message(QStringLiteral("File Not Read"), seMain->lastError());
    // A code of "00100", for example, has just the third flag set and selects "Customer".
    cmbAppliesTo->setCurrentText(PolicyBook::appliesToOf(fgTree->textMatrix(row, 4)));
    SSTab1->setCurrentIndex(0);
}

void frmCompanyDocManager::ShowDocument()
{
    const QString file = !txtDoc_FileName->text().isEmpty()
                             ? txtDoc_FileName->text()
                             : PolicyBook::documentPath(folder(), txtDocID->text().toLongLong(), txtDoc_FileType->text());
    bool shown = true;
    // Compared in upper case because the stored type keeps the case of the file name, as in "pdf"
    // or "Pdf".
    if (txtDoc_FileType->text().toUpper() == QLatin1String("PDF")) {
        if (!Desktop::fileExists(file))
            return;
        shown = gdViewer->showPdf(file);
    } else if (Desktop::fileExists(file)) {
        // The name is appended directly, so the folder setting has to end with a separator for
        // this picture to be found.
        shown = gdViewer->showPicture(file);
    } else if (Desktop::fileExists(folder() + QStringLiteral("NotFound.bmp"))) {
        gdViewer->showPicture(folder() + QStringLiteral("NotFound.bmp"));
        return;
    } else {
        return;
    }
    if (!shown)
        MainMod::ui().message(QStringLiteral("Document Not Shown"),
                              QStringLiteral("%1 could not be shown: it is damaged or not a %2 file.")
                                  .arg(file, txtDoc_FileType->text().toUpper() == QLatin1String("PDF")
                                                 ? QStringLiteral("PDF")
                                                 : QStringLiteral("picture")));
}

// Empties the tab's state along with its display: without an ID, the next Update stores a new
// entry.
void frmCompanyDocManager::ClearDocument()
{
    txtDocID->clear();
    txtDoc_FileName->clear();
    txtDoc_Name->clear();
    txtDoc_FileType->clear();
    cmbDoc_Category->selectNone();
    gdViewer->clear();
}

void frmCompanyDocManager::BrowseDocument()
{
    // Clearing before the dialog makes the chosen file a new entry rather than a replacement for
    // the one shown. It also means that cancelling leaves the tab empty.
    ClearDocument();
    const QString path = MainMod::ui().openFile(
        QStringLiteral("Select Document"),
        QStringLiteral("All Files (*.bmp *.jpg *.jpeg *.pcx *.png *.gif *.wbm *.wbmp *.psd *.tif *.tiff *.pdf);;"
                       "Bitmap Files (*.bmp);;JPEG Files (*.jpg *.jpeg);;PCX Files (*.pcx);;PNG Files (*.png);;"
                       "GIF Files (*.gif);;Wireless Bitmap Files (*.wbm *.wbmp);;Adobe Photoshop Files (*.psd);;"
                       "TIFF Files (*.tif *.tiff);;PDF Files (*.pdf)"));
    if (path.isEmpty())
        return;
    TakeFile(path);
}

// Takes a browsed or dropped file into the form without storing it; that waits for Update. A file
// of another type is refused before any field changes, so what the tab held remains.
void frmCompanyDocManager::TakeFile(const QString& path)
{
    const QString type = PolicyBook::documentTypeOf(path);
    if (type.isEmpty()) {
        MainMod::ui().message(QStringLiteral("Unknown File Type"),
                              QStringLiteral("%1 is not a picture or PDF file. Only these can be kept here.").arg(path));
        return;
    }
    txtDoc_FileName->setText(path);
    txtDoc_FileType->setText(type);
    txtDoc_Name->setText(PolicyBook::proposedName(path));
    ShowDocument();
}

// Stores the form as a new or changed entry. A stored entry needs no file: with an empty file name
// only its row is written. A new one needs a chosen file, and both need a name and a category.
void frmCompanyDocManager::UpdateDocument()
{
    if ((txtDocID->text().isEmpty() && txtDoc_FileName->text().isEmpty()) || !cmbDoc_Category->hasChoice()
        || txtDoc_Name->text().isEmpty()) {
        MainMod::ui().message(QStringLiteral("Not Enough Information"),
                              QStringLiteral("You must select a File, Enter a File Name, and select a category before saving."));
        return;
    }
    if (const auto refusal = PolicyBook::nameRefusal(txtDoc_Name->text(), QStringLiteral("Name"))) {
        MainMod::ui().message(refusal->title, refusal->text);
        return;
    }
    try {
        // A save whose answer was lost and that is found stored is finished as any save is. The
        // document's own tab holds its form: templates are saved on their own meanwhile.
        const bool stored = MainMod::guardedSave(txtDoc_Name->parentWidget(), QStringLiteral("the document %1").arg(txtDoc_Name->text()), QString(), [this] {
            // An empty ID box converts to 0, which makes storeDocument add a row.
            const qint64 id = PolicyBook::storeDocument(
                MainMod::db(), folder(), txtDocID->text().toLongLong(), txtDoc_Name->text(),
                categoryIdAt(cmbDoc_Category->currentIndex()), txtDoc_FileType->text(), txtDoc_FileName->text(),
                MainMod::run().CurrentUserName, MainMod::clock().now());
            txtDocID->setText(QString::number(id));
        }, [this](qint64) { documentSaved(); });
        // The fields are left as they are, so the user can try again without typing everything
        // anew.
        if (!stored)
            return;
    } catch (const std::runtime_error& failure) {
        // Failures that come through guardedSave as a runtime_error are reported with their own
        // reason, and the form stays filled here as well.
        MainMod::ui().message(QStringLiteral("Document Not Saved"), QString::fromStdString(failure.what()));
        return;
    }
    documentSaved();
}

// Finishes a save, whether it was confirmed at once or found stored later. The tab is emptied so
// that the next Update cannot change the entry just saved, and the outline is read again to show
// it.
void frmCompanyDocManager::documentSaved()
{
    ClearDocument();
    MainMod::guarded([this] { FillDocumentTree(); });
}

void frmCompanyDocManager::RemoveDocument()
{
    if (!txtDocID->text().isEmpty()
        && MainMod::ui().message(QStringLiteral("Delete Confirmation"),
                                 QStringLiteral("Are you sure you want to permanently delete the selected Document?"),
                                 Ui::Icon::None, Ui::Buttons::YesNo)
               == Ui::Answer::Yes) {
        const qint64 id = txtDocID->text().toLongLong();
        // The path is worked out while the ID and type boxes are still filled; the clearing at the
        // end empties them.
        const QString file = PolicyBook::documentPath(folder(), id, txtDoc_FileType->text());
        gdViewer->clear();   // the viewer lets go of the file first
        MainMod::guarded([&] {
            // If the deletion throws, the outline is not refilled and still lists the entry.
            PolicyBook::remove(MainMod::db(), file, id);
            FillDocumentTree();
        });
    }
    // Runs whatever the answer was. For a chosen file that was never stored there is no question,
    // and Remove simply empties the form.
    ClearDocument();
}

// Prints what the viewer holds, so a file that was chosen but not yet saved can be printed too. An
// empty viewer or a cancelled printer dialog ends it without a message.
void frmCompanyDocManager::PrintDocument()
{
    if (gdViewer->content() == DocumentViewer::Content::Empty)
        return;
    QPrinter printer(QPrinter::HighResolution);
    if (!MainMod::ui().choosePrinter(printer))
        return;
    printWhole(printer, MainMod::ui(), [this](QPrinter& p) { return gdViewer->print(p); });
}

void frmCompanyDocManager::OpenWithDesktop()
{
    const int row = fgTree->row();
    // Title and category rows have no ID in the grid. A template row has one, but rowChosen leaves
    // txtDocID empty for it, so a double click opens only pictures and PDFs.
    if (row < 0 || fgTree->textMatrix(row, 2).isEmpty() || txtDocID->text().isEmpty())
        return;
    const QString file = PolicyBook::documentPath(folder(), txtDocID->text().toLongLong(), txtDoc_FileType->text());
    if (!Desktop::fileExists(file))
        return;
    // Only the library's picture and PDF types are handed to the desktop.
    if (!Desktop::openDocument(file, PolicyBook::documentTypes()))
        MainMod::ui().message(QStringLiteral("Document Not Opened"),
                              QStringLiteral("%1 could not be opened with the desktop's program.").arg(file));
}
