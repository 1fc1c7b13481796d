/*
 * Shows a window that lists what buses earned over a range of dates and totals the ones the user
 * has ticked. Refresh loads the rows into m_rows and gives each grid row its index there; busRow
 * and ticked go back through that index, so the grid and m_rows have to be replaced together.
 * UpdateTotals reads the ticks, keeps the result in m_totals and writes the labels, and Print
 * hands the ticked rows and m_totals to the report. The constructor sets up the columns and leaves
 * the list empty until the first Refresh.
 */
#include "payouts/frmCommissionTracker2.h"
#include "core/Format.h"
#include "core/Numbers.h"
#include "shell/MainMod.h"
#include "widgets/FlexGrid.h"
#include "widgets/WaitCursor.h"
#include "widgets/Controls.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using Controls::button;
using Controls::datePicker;

// Used for both the grid's columns and the total labels, so an amount reads the same in both
// places.
const QString MoneyFormat = QStringLiteral("$#,##0.00");
const QString PercentFormat = QStringLiteral("0.00%");

// A total: a bordered, right-aligned label.
QLabel* totalLabel(const char* name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setMinimumWidth(1500 / Twips);
    return label;
}

} // namespace

frmCommissionTracker2::frmCommissionTracker2(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmCommissionTracker2"));
    setWindowTitle(Caption);

    dtStart = datePicker("dtStart", this);
    dtEnd = datePicker("dtEnd", this);
    btnRefresh = button("btnRefresh", QStringLiteral("Refresh"), this);
    btnPrint = button("btnPrint", QStringLiteral("Print"), this);
    btnExit = button("btnExit", QStringLiteral("Exit"), this);
    vsfgNav = new FlexGrid(this);
    vsfgNav->setObjectName(QStringLiteral("vsfgNav"));
    btnSelectAll = button("btnSelectAll", QStringLiteral("Select All"), this);
    btnSelectNone = button("btnSelectNone", QStringLiteral("Select None"), this);
    btnUpdate = button("btnUpdate", QStringLiteral("Update Totals"), this);
    lblSales = totalLabel("lblSales", this);
    lblPaid = totalLabel("lblPaid", this);
    lblUtilization = totalLabel("lblUtilization", this);
    lblCommission = totalLabel("lblCommission", this);
    lblOwnerPaid = totalLabel("lblOwnerPaid", this);
    lblCompanyPaid = totalLabel("lblCompanyPaid", this);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Start"), this));
    top->addWidget(dtStart);
    top->addWidget(new QLabel(QStringLiteral("End"), this));
    top->addWidget(dtEnd);
    top->addWidget(btnRefresh);
    top->addWidget(btnPrint);
    top->addStretch(1);
    top->addWidget(btnExit);

    auto* selection = new QHBoxLayout;
    selection->addWidget(btnSelectAll);
    selection->addWidget(btnSelectNone);
    selection->addWidget(btnUpdate);
    selection->addStretch(1);

    auto* totals = new QGridLayout;
    // The position in this list is the layout row, 0 for Sales to 3 for Commission, so a further
    // pair only needs adding here.
    const QList<std::pair<const char*, QLabel*>> left{{"Sales:", lblSales}, {"Paid:", lblPaid},
                                                      {"Utilization:", lblUtilization}, {"Commission:", lblCommission}};
    for (int i = 0; i < left.size(); ++i) {
        totals->addWidget(new QLabel(QString::fromLatin1(left[i].first), this), i, 0, Qt::AlignRight);
        totals->addWidget(left[i].second, i, 1);
    }
    // The empty column 2 takes the spare width and so pushes the owner's and the company's shares
    // to the right.
    totals->setColumnStretch(2, 1);
    totals->addWidget(new QLabel(QStringLiteral("Owner Paid:"), this), 0, 3, Qt::AlignRight);
    totals->addWidget(lblOwnerPaid, 0, 4);
    totals->addWidget(new QLabel(QStringLiteral("Company Paid:"), this), 1, 3, Qt::AlignRight);
    totals->addWidget(lblCompanyPaid, 1, 4);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(vsfgNav, 1);
    layout->addLayout(selection);
    layout->addLayout(totals);

    // Only the ticks can be changed.
    vsfgNav->setEditable(true);

    connect(btnRefresh, &QPushButton::clicked, this, &frmCommissionTracker2::Refresh);
    connect(btnSelectAll, &QPushButton::clicked, this, &frmCommissionTracker2::SelectAll);
    connect(btnSelectNone, &QPushButton::clicked, this, &frmCommissionTracker2::SelectNone);
    connect(btnUpdate, &QPushButton::clicked, this, &frmCommissionTracker2::UpdateTotals);
    connect(btnPrint, &QPushButton::clicked, this, &frmCommissionTracker2::Print);
    connect(btnExit, &QPushButton::clicked, this, &QWidget::close);

    // Both pickers start at today, a valid range of one day, so Refresh can be pressed at once.
    const QDate today = MainMod::clock().today();
    dtStart->setDate(today);
    dtEnd->setDate(today);
    SetupGrid();
    vsfgNav->setRows(0);   // empty until Refresh
    setFixedSize(sizeHint());
}

QSize frmCommissionTracker2::sizeHint() const
{
    return {8520 / Twips, 8925 / Twips};
}

// Finds the bus by the index kept as the row's data, not by the row's position in the grid. The
// pointer leads into m_rows and is valid only until Refresh replaces that list.
const BusCommission::BusRow* frmCommissionTracker2::busRow(int row) const
{
    if (row < vsfgNav->fixedRows() || row >= vsfgNav->rows())
        return nullptr;
    bool ok = false;
    // Row data that holds no number converts to 0, which is also the index of the first bus; ok
    // tells the two apart.
    const int index = vsfgNav->rowData(row).toInt(&ok);
    return ok && index >= 0 && index < m_rows.size() ? &m_rows.at(index) : nullptr;
}

// Returns copies, so the result stays usable after a later Refresh. With nothing ticked it is
// empty.
QList<BusCommission::BusRow> frmCommissionTracker2::ticked() const
{
    QList<BusCommission::BusRow> result;
    for (int row = vsfgNav->fixedRows(); row < vsfgNav->rows(); ++row) {
        if (const BusCommission::BusRow* bus = busRow(row); bus && vsfgNav->cellChecked(row, ColTick))
            result << *bus;
    }
    return result;
}

// Equal dates pass as a range of one day. The refusal is shown here, so callers just return.
bool frmCommissionTracker2::rangeAccepted()
{
    if (dtEnd->date() >= dtStart->date())
        return true;
    MainMod::ui().warn(QStringLiteral("Invalid Dates"), QStringLiteral("The end date must not be before the start date."));
    return false;
}

// The columns' formats and look, set once: each Refresh keeps them.
void frmCommissionTracker2::SetupGrid()
{
    vsfgNav->setCols(Cols);
    for (int col = 0; col < Cols; ++col)
        vsfgNav->setColEditable(col, col == ColTick);
    vsfgNav->setColCheckBox(ColTick, true);
    for (int col : {ColSales, ColCollected, ColOwnerPaid, ColCompanyPaid})
        vsfgNav->setColFormat(col, MoneyFormat);
    vsfgNav->setColFormat(ColUtilization, PercentFormat);
    vsfgNav->setColHidden(ColBusID, true);
    vsfgNav->centreColumns();
}

// A refused range leaves the old list and totals as they were.
void frmCommissionTracker2::Refresh()
{
    if (!rangeAccepted())
        return;
    WaitCursor wait;
    // Cleared before the query, so that a query that fails leaves an empty list and not the rows
    // of an earlier range.
    m_rows.clear();
    MainMod::guarded([this] { m_rows = BusCommission::rows(MainMod::db(), dtStart->date(), dtEnd->date()); });
    QList<QStringList> cells;
    QList<QVariant> keys;
    for (int i = 0; i < m_rows.size(); ++i) {
        const BusCommission::BusRow& bus = m_rows.at(i);
        QStringList row(Cols);
        // Each bus starts ticked, so the totals after a Refresh cover the whole list.
        row[ColTick] = QStringLiteral("1");
        row[ColBusID] = QString::number(bus.BusID);
        row[ColBus] = bus.BusName;
        row[ColType] = bus.BusType;
        row[ColSales] = Numbers::write(bus.Sales);
        row[ColCollected] = Numbers::write(bus.Paid);
        row[ColDaysLeased] = QString::number(bus.DaysUsed);
        row[ColUtilization] = Numbers::write(bus.Utilization);
        row[ColOwnerPaid] = Numbers::write(bus.OwnerPaid);
        row[ColCompanyPaid] = Numbers::write(bus.CompanyPaid);
        cells << row;
        // The index into m_rows, which busRow reads back from the row.
        keys << i;
    }
    vsfgNav->fill({QString(), QStringLiteral("Bus ID"), QStringLiteral("Bus"), QStringLiteral("Type"), QStringLiteral("Sales"),
                   QStringLiteral("Collected"), QStringLiteral("Days Leased"), QStringLiteral("Utilization"),
                   QStringLiteral("Owner Paid"), QStringLiteral("Company Paid")},
                  cells, keys);
    // Has to come after the fill, since the totals are taken from the ticks in the grid.
    UpdateTotals();
}

// Changes the ticks alone; the labels keep their figures until UpdateTotals runs.
void frmCommissionTracker2::SelectAll()
{
    for (int row = vsfgNav->fixedRows(); row < vsfgNav->rows(); ++row)
        vsfgNav->setTextMatrix(row, ColTick, QStringLiteral("True"));
}

void frmCommissionTracker2::SelectNone()
{
    for (int row = vsfgNav->fixedRows(); row < vsfgNav->rows(); ++row)
        vsfgNav->setTextMatrix(row, ColTick, QStringLiteral("False"));
}

void frmCommissionTracker2::UpdateTotals()
{
    // The pickers can hold an end before the start here, as this method does not check the range;
    // a negative count of days is then raised to 0.
    m_totals = BusCommission::totals(ticked(), std::max<qint64>(0, BusCommission::daysOfRange(dtStart->date(),
                                                                                             dtEnd->date())));
    lblSales->setText(Format::number(m_totals.Sales, MoneyFormat));
    lblPaid->setText(Format::number(m_totals.Paid, MoneyFormat));
    lblUtilization->setText(Format::number(m_totals.Utilization, PercentFormat));
    lblCommission->setText(Format::number(m_totals.Commission, MoneyFormat));
    lblOwnerPaid->setText(Format::number(m_totals.OwnerPaid, MoneyFormat));
    lblCompanyPaid->setText(Format::number(m_totals.CompanyPaid, MoneyFormat));
}

void frmCommissionTracker2::Print()
{
    // Ticks may have changed since the last totals, so these are worked out again before m_totals
    // goes to the report.
    UpdateTotals();
    if (!rangeAccepted())
        return;
    const QList<BusCommission::BusRow> chosen = ticked();
    // The wait cursor lives only inside the lambda and is gone before the report opens.
    const bool filled = MainMod::guarded([&] {
        WaitCursor wait;
        BusCommission::fillReport(MainMod::db(), dtStart->date(), dtEnd->date(), chosen, m_totals);
    });
    // The report opens only when its data was filled without an error.
    if (filled)
        BusCommission::PrintCommissionTrackerReport();
}
