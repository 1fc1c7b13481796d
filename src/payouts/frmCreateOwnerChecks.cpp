/*
 * Pays bus owners: one tab lists the days owed to them and turns the ticked ones into checks, the
 * other lists existing checks for printing and deleting. FillOwnerDueGrid loads m_due and gives
 * each grid row its index there, which dueRow uses to get back to the full record. The user's
 * edits of the due and the memo live only in the grid, so CreateChecks joins them with the record
 * from m_due, and a refill discards them. The existing checks are not kept in a member; their rows
 * carry the check's ID instead.
 */
#include "payouts/frmCreateOwnerChecks.h"
#include "payouts/OwnerCheck.h"
#include "core/Format.h"
#include "core/Numbers.h"
#include "shell/MainMod.h"
#include "shell/MenuCommands.h"
#include "shell/Permissions.h"
#include "tours/ToursMenu.h"
#include "tours/frmRentalEntry.h"
#include "widgets/FlexGrid.h"
#include "widgets/WaitCursor.h"
#include "widgets/Controls.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using Controls::datePicker;
using Controls::button;

const QString MoneyFormat = QStringLiteral("$#,##0.00");
// A pattern for the grid's column format, where mm is the month; in Qt's own date patterns mm
// would be minutes.
const QString DateFormat = QStringLiteral("mm/dd/yyyy");

// Cells hold this text, and the column's DateFormat gives them the look the user sees.
QString dateText(const QDate& d)
{
    return Format::isoDate(d);
}

// A missing amount becomes an empty cell and not a zero. SelectAllPaid relies on this to tell an
// invoice with no payment from one with an amount.
QString moneyText(const std::optional<double>& v)
{
    return v ? Numbers::write(*v) : QString();
}

// The columns of the list of checks.
enum ExistingCol { ExID, ExDate, ExOwner, ExTotal, ExQBID, ExToDelete, ExEntered, ExistingCols };

} // namespace

frmCreateOwnerChecks::frmCreateOwnerChecks(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmCreateOwnerChecks"));
    setWindowTitle(Caption);

    tabMain = new QTabWidget(this);
    tabMain->setObjectName(QStringLiteral("tabMain"));

    // The controls of each page have the page as their parent, so they show and hide with their
    // tab and are deleted with it.
    auto* createTab = new QWidget(tabMain);
    dtStartDate = datePicker("dtStartDate", createTab);
    dtEndDate = datePicker("dtEndDate", createTab);
    btnNewSelectAll = button("btnNewSelectAll", QStringLiteral("Select All Paid"), createTab);
    btnNewSelectNone = button("btnNewSelectNone", QStringLiteral("Select None"), createTab);
    btnRefreshNew = button("btnRefreshNew", QStringLiteral("Refresh Grid"), createTab);
    btnSendNewInvoices = button("btnSendNewInvoices", QStringLiteral("Create Checks"), createTab);
    dtCheckDate = datePicker("dtCheckDate", createTab);
    vsfgNew = new FlexGrid(createTab);
    vsfgNew->setObjectName(QStringLiteral("vsfgNew"));
    auto* createBar = new QHBoxLayout;
    createBar->addWidget(new QLabel(QStringLiteral("Dated Range:"), createTab));
    createBar->addWidget(dtStartDate);
    createBar->addWidget(new QLabel(QStringLiteral("to"), createTab));
    createBar->addWidget(dtEndDate);
    createBar->addSpacing(12);
    createBar->addWidget(btnNewSelectAll);
    createBar->addWidget(btnNewSelectNone);
    createBar->addWidget(btnRefreshNew);
    createBar->addWidget(btnSendNewInvoices);
    createBar->addSpacing(12);
    createBar->addWidget(new QLabel(QStringLiteral("Check Date:"), createTab));
    createBar->addWidget(dtCheckDate);
    createBar->addStretch(1);
    auto* createLayout = new QVBoxLayout(createTab);
    createLayout->addLayout(createBar);
    createLayout->addWidget(vsfgNew, 1);
    tabMain->addTab(createTab, QStringLiteral("Create Checks"));

    auto* existingTab = new QWidget(tabMain);
    dtExistingStart = datePicker("dtExistingStart", existingTab);
    dtExistingEnd = datePicker("dtExistingEnd", existingTab);
    btnRefreshExisting = button("btnRefreshExisting", QStringLiteral("Refresh Grid"), existingTab);
    btnDelete = button("btnDelete", QStringLiteral("Delete Check"), existingTab);
    btnPrintCheck = button("btnPrintCheck", QStringLiteral("Print Checks"), existingTab);
    vsfgExisting = new FlexGrid(existingTab);
    vsfgExisting->setObjectName(QStringLiteral("vsfgExisting"));
    auto* existingBar = new QHBoxLayout;
    existingBar->addWidget(new QLabel(QStringLiteral("Dated Range:"), existingTab));
    existingBar->addWidget(dtExistingStart);
    existingBar->addWidget(dtExistingEnd);
    existingBar->addSpacing(12);
    existingBar->addWidget(btnRefreshExisting);
    existingBar->addWidget(btnDelete);
    existingBar->addWidget(btnPrintCheck);
    existingBar->addStretch(1);
    auto* existingLayout = new QVBoxLayout(existingTab);
    existingLayout->addLayout(existingBar);
    existingLayout->addWidget(vsfgExisting, 1);
    tabMain->addTab(existingTab, QStringLiteral("Existing Checks"));

    btnExit = button("btnExit", QStringLiteral("Exit"), this);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(btnExit);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(75 / Twips, 75 / Twips, 75 / Twips, 75 / Twips);
    layout->addWidget(tabMain, 1);   // the tabs and their lists follow the window's size
    layout->addLayout(bottom);

    // Only the tick, the due and the memo may be changed (set with the columns); the existing
    // checks are read only.
    vsfgNew->setEditable(true);
    vsfgExisting->setEditable(false);
    // The columns have to be set up before the two fills at the end of the constructor, which put
    // their rows into them.
    SetupGrids();

    connect(btnNewSelectAll, &QPushButton::clicked, this, &frmCreateOwnerChecks::SelectAllPaid);
    connect(btnNewSelectNone, &QPushButton::clicked, this, &frmCreateOwnerChecks::SelectNone);
    connect(btnRefreshNew, &QPushButton::clicked, this, &frmCreateOwnerChecks::FillOwnerDueGrid);
    connect(btnSendNewInvoices, &QPushButton::clicked, this, &frmCreateOwnerChecks::CreateChecks);
    connect(btnRefreshExisting, &QPushButton::clicked, this, &frmCreateOwnerChecks::FillExistingGrid);
    connect(btnDelete, &QPushButton::clicked, this, &frmCreateOwnerChecks::DeleteCheck);
    connect(btnPrintCheck, &QPushButton::clicked, this, &frmCreateOwnerChecks::PrintChecks);
    connect(btnExit, &QPushButton::clicked, this, &QWidget::close);
    // The signal also passes the column; it is dropped, because a double-click in any cell of the
    // row opens the same tour.
    connect(vsfgNew, &FlexGrid::doubleClicked, this, [this](int row, int) { OpenTour(row); });
    // Reports an edit in any column; DueEdited picks out the ones in the due column itself.
    connect(vsfgNew, &FlexGrid::cellEdited, this, &frmCreateOwnerChecks::DueEdited);

    const QDate today = MainMod::clock().today();
    // Has to come before the fills below, which read their ranges from these pickers. The window
    // thus opens with the days and the checks of today.
    for (QDateEdit* picker : {dtStartDate, dtEndDate, dtCheckDate, dtExistingStart, dtExistingEnd})
        picker->setDate(today);
    FillOwnerDueGrid();
    FillExistingGrid();
}

QSize frmCreateOwnerChecks::sizeHint() const
{
    return {14000 / Twips, 8000 / Twips};
}

// Returns the record behind a grid row, or null for the header and for a row without a valid
// index. The pointer leads into m_due, so it must not be kept across FillOwnerDueGrid, which
// replaces that list.
const OwnerDueRow* frmCreateOwnerChecks::dueRow(int row) const
{
    if (row < vsfgNew->fixedRows() || row >= vsfgNew->rows())
        return nullptr;
    bool ok = false;
    // Row data that is not a number also converts to 0, a valid index; without ok such a row would
    // pass for the first record.
    const int index = vsfgNew->rowData(row).toInt(&ok);
    return ok && index >= 0 && index < m_due.size() ? &m_due.at(index) : nullptr;
}

// The columns' look, set once: each fill keeps it.
void frmCreateOwnerChecks::SetupGrids()
{
    vsfgNew->setCols(DueCols);
    vsfgNew->setColCheckBox(ColCreate, true);
    // One pass sets both rules for each column: three can be edited, and the ID and billed date
    // columns are hidden. Hidden columns are still filled.
    for (int col = 0; col < DueCols; ++col) {
        vsfgNew->setColEditable(col, col == ColCreate || col == ColOwnerDue || col == ColMemo);
        vsfgNew->setColHidden(col, col == ColOwnerID || col == ColCustomerID || col == ColTourID || col == ColTourItemID
                                       || col == ColBilledStart || col == ColBilledEnd || col == ColBusID);
    }
    for (int col : {ColDate, ColInvoiceDate, ColLastPmtDate})
        vsfgNew->setColFormat(col, DateFormat);
    for (int col : {ColBusRate, ColOwnerDue, ColInvoiceTotal, ColAmountPaid})
        vsfgNew->setColFormat(col, MoneyFormat);
    vsfgNew->centreColumns();

    vsfgExisting->setCols(ExistingCols);
    // Shows the flag as a check box; the user cannot change it, since this grid is not editable.
    vsfgExisting->setColCheckBox(ExToDelete, true);
    vsfgExisting->setColFormat(ExDate, DateFormat);
    vsfgExisting->setColFormat(ExTotal, MoneyFormat);
    vsfgExisting->centreColumns();
}

void frmCreateOwnerChecks::FillOwnerDueGrid()
{
    WaitCursor wait;
    // Emptied first, so a query that fails leaves an empty list and not days that no longer match
    // the pickers.
    m_due.clear();
    MainMod::guarded([this] { m_due = OwnerDueRow::query(MainMod::db(), dtStartDate->date(), dtEndDate->date()); });
    QList<QStringList> rows;
    QList<QVariant> keys;
    rows.reserve(m_due.size());
    keys.reserve(m_due.size());
    // The rows come day after day from each invoice line: a formatted cell whose value is the
    // row above's shares that row's text instead of being formatted again (50,000 rows of a
    // month hold a few thousand distinct dates and amounts).
    const OwnerDueRow* above = nullptr;
    // The finished cells of the row above, kept next to its record: the record tells whether a
    // value is the same, the cells supply its text. Copying the list is cheap, as Qt shares the
    // data until one copy changes.
    QStringList aboveCells;
    for (int i = 0; i < m_due.size(); ++i) {
        const OwnerDueRow& d = m_due.at(i);
        // Takes a column, the record's member and the function that formats it. If three rows in a
        // row have a bus rate of 900, the first is formatted and the next two reuse its text; a
        // change to 950 is formatted again. The column and the member must belong together, or a
        // cell would repeat the text of another field. For the first row above is null, so each
        // value is formatted.
        auto put = [&](int col, auto member, const auto& format) {
            return above && above->*member == d.*member ? aboveCells.at(col) : format(d.*member);
        };
        auto id = [](qint64 v) { return QString::number(v); };
        QStringList cells(DueCols);
        // No day starts ticked; the user chooses what is paid, by hand or with SelectAllPaid.
        cells[ColCreate] = QStringLiteral("False");
        cells[ColDate] = put(ColDate, &OwnerDueRow::TheDate, dateText);
        cells[ColOwner] = d.OwnerName;
        cells[ColOwnerID] = put(ColOwnerID, &OwnerDueRow::OwnerID, id);
        cells[ColCustomer] = d.CustomerName;
        // A customer ID of 0 gives an empty cell, unlike the other IDs, which are written as they
        // are.
        cells[ColCustomerID] = put(ColCustomerID, &OwnerDueRow::CustomerID, [](qint64 v) { return v ? QString::number(v) : QString(); });
        cells[ColTour] = d.TourName;
        cells[ColTourID] = put(ColTourID, &OwnerDueRow::TourID, id);
        cells[ColTourItemID] = put(ColTourItemID, &OwnerDueRow::TourItemID, id);
        cells[ColBilledStart] = put(ColBilledStart, &OwnerDueRow::BilledStart, dateText);
        cells[ColBilledEnd] = put(ColBilledEnd, &OwnerDueRow::BilledEnd, dateText);
        cells[ColBus] = d.BusName;
        cells[ColBusID] = put(ColBusID, &OwnerDueRow::BusID, id);
        cells[ColBusRate] = put(ColBusRate, &OwnerDueRow::BusRate, Numbers::write);
        cells[ColOwnerDue] = put(ColOwnerDue, &OwnerDueRow::Due, Numbers::write);
        cells[ColInvoice] = put(ColInvoice, &OwnerDueRow::InvoiceID, id);
        cells[ColInvoiceDate] = put(ColInvoiceDate, &OwnerDueRow::InvoiceDate, dateText);
        cells[ColInvoiceTotal] = put(ColInvoiceTotal, &OwnerDueRow::InvoiceTotal, moneyText);
        cells[ColAmountPaid] = put(ColAmountPaid, &OwnerDueRow::AmountPaid, moneyText);
        cells[ColLastPmtDate] = put(ColLastPmtDate, &OwnerDueRow::LastPaymentDate, dateText);
        cells[ColMemo] = d.remainderMemo();
        cells[ColRateType] = d.rateType();
        cells[ColInvoiceType] = d.InvoiceType;
        rows << cells;
        // The index into m_due that dueRow reads back, so a row leads to its full record and not
        // just to its texts.
        keys << i;
        // Points into m_due, which does not change during the loop, so the pointer stays valid for
        // the next row.
        above = &d;
        aboveCells = cells;
    }
    // The headings must keep the order of the column constants used above, since the cells are
    // placed by those numbers.
    vsfgNew->fill({QStringLiteral("Create"), QStringLiteral("Date"), QStringLiteral("Owner"), QStringLiteral("OwnerID"),
                   QStringLiteral("Customer"), QStringLiteral("CustomerID"), QStringLiteral("Tour Name"),
                   QStringLiteral("TourID"), QStringLiteral("TourItemID"), QStringLiteral("Billed Start Date"),
                   QStringLiteral("Billed End Date"), QStringLiteral("Bus Name"), QStringLiteral("BusID"),
                   QStringLiteral("Bus Rate"), QStringLiteral("Owner Due"), QStringLiteral("Invoice #"),
                   QStringLiteral("Invoice Date"), QStringLiteral("Invoice Total"), QStringLiteral("Amount Paid"),
                   QStringLiteral("Last Pmt Date"), QStringLiteral("Check Memo"), QStringLiteral("Rate Type"),
                   QStringLiteral("Invoice Type")},
                  rows, keys);
}

void frmCreateOwnerChecks::FillExistingGrid()
{
    WaitCursor wait;
    QList<OwnerCheck::Listed> checks;
    // If the query fails, checks stays empty and the fill below clears the grid.
    MainMod::guarded([&] { checks = OwnerCheck::list(MainMod::db(), dtExistingStart->date(), dtExistingEnd->date()); });
    QList<QStringList> rows;
    QList<QVariant> keys;
    for (const OwnerCheck::Listed& c : checks) {
        QStringList cells(ExistingCols);
        cells[ExID] = QString::number(c.ID);
        cells[ExDate] = dateText(c.CheckDate);
        cells[ExOwner] = c.OwnerName;
        cells[ExTotal] = moneyText(c.Total);
        cells[ExQBID] = c.QBID;
        cells[ExToDelete] = c.ToDelete ? QStringLiteral("1") : QStringLiteral("0");
        cells[ExEntered] = c.EnteredBy + QStringLiteral(" - ") + Format::generalDate(c.EnteredDate);
        rows << cells;
        // The check's own ID and not an index, as in the other list; DeleteCheck and PrintChecks
        // take it straight from the row.
        keys << c.ID;
    }
    vsfgExisting->fill({QStringLiteral("ID"), QStringLiteral("Date"), QStringLiteral("Owner"), QStringLiteral("Total"),
                        QStringLiteral("QBID"), QStringLiteral("To Delete"), QStringLiteral("Entered")},
                       rows, keys);
}

// Only adds ticks: days the user has already ticked by hand stay ticked, whether their invoice is
// paid or not.
void frmCreateOwnerChecks::SelectAllPaid()
{
    // A fully paid invoice: what was paid on it reads as its total. An unpaid one (nothing paid)
    // is never taken for paid, even when it has no total either.
    for (int row = vsfgNew->fixedRows(); row < vsfgNew->rows(); ++row) {
        // Compares the texts and not the numbers. This works because both columns are written by
        // moneyText and share one format: 1250 paid on a total of 1250 gives equal texts, 1200 on
        // 1250 does not.
        const QString paid = vsfgNew->textMatrix(row, ColAmountPaid);
        if (!paid.isEmpty() && paid == vsfgNew->textMatrix(row, ColInvoiceTotal)
            && !vsfgNew->textMatrix(row, ColInvoice).isEmpty())
            vsfgNew->setTextMatrix(row, ColCreate, QStringLiteral("True"));
    }
}

// Clears the ticks alone; edited dues and memos stay in the grid.
void frmCreateOwnerChecks::SelectNone()
{
    for (int row = vsfgNew->fixedRows(); row < vsfgNew->rows(); ++row)
        vsfgNew->setTextMatrix(row, ColCreate, QStringLiteral("False"));
}

// Checks an amount as soon as it is typed, so that a wrong entry is noticed before any check is
// created. Edits of the tick and the memo pass through untouched.
void frmCreateOwnerChecks::DueEdited(int row, int col)
{
    if (col != ColOwnerDue || !dueRow(row))
        return;
    const std::optional<double> amount = Numbers::readAmount(vsfgNew->textMatrix(row, col));
    if (!amount) {
        MainMod::ui().message(QStringLiteral("Invalid Amount"), QStringLiteral("Amount must be numeric."));
        // The typed text is replaced, so the cell counts as 0 in CreateChecks until the user
        // enters another amount.
        vsfgNew->setTextMatrix(row, col, QStringLiteral("$0.00"));
        return;
    }
    // Writes the number back in the same form FillOwnerDueGrid uses, so edited and loaded dues
    // look alike under the column's format.
    vsfgNew->setTextMatrix(row, col, Numbers::write(*amount));
}

// Collects the ticked days, has OwnerCheck::create write the checks in one call, and then reloads
// the list whether or not days were left out. Only an error keeps the grid as it is.
void frmCreateOwnerChecks::CreateChecks()
{
    QList<OwnerCheck::PayDay> days;
    for (int row = vsfgNew->fixedRows(); row < vsfgNew->rows(); ++row) {
        const OwnerDueRow* due = dueRow(row);
        if (!due || !vsfgNew->cellChecked(row, ColCreate))
            continue;
        // The record is copied from m_due, but the amount and the memo come from the grid, where
        // the user may have changed them. If 900 was due and the user typed 850, the day goes in
        // with 850. An amount that cannot be read counts as 0.
        days << OwnerCheck::PayDay{*due, Numbers::readAmount(vsfgNew->textMatrix(row, ColOwnerDue)).value_or(0),
                                   vsfgNew->textMatrix(row, ColMemo)};
    }
    // Declared outside the lambda, because the messages below need the result after the guarded
    // call.
    OwnerCheck::Created created;
    const bool written = MainMod::guarded([&] {
        // Ends with the lambda, so the wait cursor is gone before any message is shown.
        WaitCursor wait;
        created = OwnerCheck::create(MainMod::db(), days, dtCheckDate->date(), MainMod::run().CurrentUserName,
                                     MainMod::clock().now());
    });
    if (!written)
        return;   // the ticks and edits stay for another try
    if (!created.noLongerPaid.isEmpty()) {
        // The numbers are joined for the message: 12 and 15 read as "Invoices 12, 15 are no
        // longer", a single 12 as "Invoice 12 is no longer".
        QStringList numbers;
        for (qint64 id : created.noLongerPaid)
            numbers << QString::number(id);
        MainMod::ui().message(QStringLiteral("Create Checks"),
                              (numbers.size() == 1 ? QStringLiteral("Invoice %1 is no longer as this list showed it: it "
                                                                    "was deleted, or a payment on it was changed or deleted "
                                                                    "since.")
                                                   : QStringLiteral("Invoices %1 are no longer as this list showed them: "
                                                                    "they were deleted, or payments on them were changed "
                                                                    "or deleted since."))
                                      .arg(numbers.join(QStringLiteral(", ")))
                                  + QStringLiteral(" No checks were written; the list shows the days as they are now."),
                              Ui::Icon::Warning);
        // Reloads before returning, so the user chooses again from current data; the ticks and
        // edits made so far are dropped.
        FillOwnerDueGrid();
        return;
    }
    if (created.alreadyPaid > 0) {
        MainMod::ui().info(QStringLiteral("Create Checks"),
                           QStringLiteral("%1 of the ticked days had been put on a check in the meantime and were left out.")
                               .arg(created.alreadyPaid));
    }
    // Reloads the days from the database, so the list no longer rests on what was read before the
    // checks were written.
    FillOwnerDueGrid();
}

void frmCreateOwnerChecks::DeleteCheck()
{
    // Works on the current row alone, even when several rows are selected. Without a current data
    // row nothing happens.
    const int row = vsfgExisting->row();
    if (row < vsfgExisting->fixedRows() || row >= vsfgExisting->rows())
        return;
    const qint64 id = vsfgExisting->rowData(row).toLongLong();
    if (!MainMod::ui().askYesNo(QStringLiteral("Delete Confirmation"),
                                QStringLiteral("Are you sure you want to delete the selected Check? If it has been synced "
                                               "with QB, it will be removed from QB the next time you sync.")))
        return;
    // The result is not needed: the list is read again in either case and shows whether the check
    // is still there.
    MainMod::guarded([&] { OwnerCheck::remove(MainMod::db(), id); });
    FillExistingGrid();
}

void frmCreateOwnerChecks::PrintChecks()
{
    const int current = vsfgExisting->row();
    if (current < vsfgExisting->fixedRows() || current >= vsfgExisting->rows())
        return;
    // The other end of the selection, which lies above or below the current row depending on the
    // direction it was made in.
    const int other = vsfgExisting->rowSel();
    // Puts the two ends in order and keeps them within the data rows. With one header row, a
    // current row of 5 and the other end at 2 give rows 2 to 5; an end on the header, 0, is raised
    // to 1.
    const int first = std::max(vsfgExisting->fixedRows(), std::min(current, other));
    const int last = std::min(vsfgExisting->rows() - 1, std::max(current, other));
    QList<qint64> ids;
    for (int row = first; row <= last; ++row)
        ids << vsfgExisting->rowData(row).toLongLong();
    if (!ids.isEmpty())
        OwnerCheck::PrintOwnerCheckDetail(ids, true, 1);
}

void frmCreateOwnerChecks::OpenTour(int row)
{
    // Null for a double-click on the header, which is then ignored.
    const OwnerDueRow* due = dueRow(row);
    if (!due)
        return;
    // Either of the two permissions is enough to open the tour.
    if (!MainMod::permittedEither(QStringLiteral("Tour View"), QStringLiteral("Tour Entry/Edit")))
        return;
    // Copied out first, so nothing below depends on the pointer into m_due, which a refill would
    // leave invalid.
    const qint64 tourId = due->TourID;
    WaitCursor wait;
    Tours::OpenTourWindow()->FillForm(tourId);
}
