/*
 * Shows a tour's invoices and payments in two grids and runs the commands on them. Refresh refills
 * both grids and then sets the pricing lock, which depends on the invoice rows now on show. Each
 * record's ID travels as the data of its row, and the commands get it back through rowId, which
 * gives 0 for rows that are no record. Other windows are opened through the Billing hooks, which
 * are tested before they are called. Each tab enters itself in a static list for as long as it
 * lives.
 */
#include "billing/ContractPaymentSchedule.h"
#include "billing/OwnerPaidDays.h"
#include "billing/BillingHooks.h"
#include "billing/Invoice.h"
#include "billing/Payment.h"
#include "billing/PricingLock.h"
#include "core/Format.h"
#include "shell/MainMod.h"
#include "shell/Permissions.h"
#include "tours/frmRentalEntry.h"
#include "widgets/FlexGrid.h"
#include "widgets/WaitCursor.h"
#include "widgets/Controls.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using Controls::button;

const QString RowMoney = QStringLiteral("$#,##0.00");
// The sums of the totals rows; a zero sum reads "$0.00" rather than a bare "$.".
const QString SumMoney = QStringLiteral("$#,###.##;-$#,###.##;$0.00");
constexpr quint32 TotalsBack = 0xE0E0E0;
const QString TotalsCaption = QStringLiteral("Totals");

const QStringList InvoiceHeaders = {"Invoice", "Invoice Date", "Due Date", "Subtotal", "Tax", "Total",
                                    "Paid",    "Balance",      "Type",     "Notes",    "Entered"};
const QStringList PaymentHeaders = {"ID", "Payment Date", "Ref. Number", "Method", "Amount", "Note", "Entered"};
// The columns follow the header lists position by position. InvSubtotal to InvBalance must stay
// adjacent and in this order, because FillInvoiceGrid addresses them as InvSubtotal + k.
enum InvoiceCol { InvID, InvDate, InvDue, InvSubtotal, InvTax, InvTotal, InvPaid, InvBalance, InvType, InvNotes, InvEntered,
                  InvCols };
enum PaymentCol { PayID, PayDate, PayRefNumber, PayMethod, PayAmount, PayNote, PayEntered, PayCols };

FlexGrid* list(const char* name, QWidget* parent)
{
    auto* grid = new FlexGrid(parent);
    grid->setObjectName(QLatin1String(name));
    grid->setEditable(false);
    grid->setSelectionMode(FlexGrid::SelectionMode::ByRow);
    return grid;
}

QString entered(const QString& by, const QDateTime& at)
{
    return by + QStringLiteral(" - ") + Format::generalDate(at);
}

// The tabs that exist now. The pointers are not owned: the constructor adds each tab and the
// destructor takes it out, so no entry outlives its widget. open() hands out a copy of the list,
// which a caller can walk while tabs come and go.
QList<ContractPaymentSchedule*>& openTabs()
{
    static QList<ContractPaymentSchedule*> tabs;
    return tabs;
}

} // namespace

ContractPaymentSchedule::ContractPaymentSchedule(frmRentalEntry& window, QWidget* parent)
    : QWidget(parent), m_window(&window)
{
    openTabs() << this;
    setObjectName(QStringLiteral("ContractPaymentSchedule"));
    vsfgInvoices = list("vsfgInvoices", this);
    vsfgPayments = list("vsfgPayments", this);
    btnEditInvoice = button("btnEditInvoice", QStringLiteral("Edit Invoice"), this);
    btnManualInvoice = button("btnManualInvoice", QStringLiteral("Manual Invoice"), this);
    btnDeleteInvoice = button("btnDeleteInvoice", QStringLiteral("Delete Invoice"), this);
    btnCalculate = button("btnCalculate", QStringLiteral("Calculate"), this);
    btnPrintInvoices = button("btnPrintInvoices", QStringLiteral("Print Invoices"), this);

    auto* commands = new QVBoxLayout;
    for (QPushButton* b : {btnEditInvoice, btnManualInvoice, btnDeleteInvoice, btnCalculate, btnPrintInvoices})
        commands->addWidget(b);
    commands->addStretch(1);
    auto* layout = new QGridLayout(this);
    layout->addWidget(vsfgInvoices, 0, 0);
    layout->addLayout(commands, 0, 1);
    layout->addWidget(vsfgPayments, 1, 0);
    layout->setRowStretch(0, 1);
    layout->setRowStretch(1, 1);
    layout->setColumnStretch(0, 1);

    connect(btnCalculate, &QPushButton::clicked, this, &ContractPaymentSchedule::Calculate);
    connect(btnManualInvoice, &QPushButton::clicked, this, &ContractPaymentSchedule::ManualInvoice);
    connect(btnEditInvoice, &QPushButton::clicked, this, &ContractPaymentSchedule::EditInvoice);
    connect(btnDeleteInvoice, &QPushButton::clicked, this, &ContractPaymentSchedule::DeleteInvoice);
    connect(btnPrintInvoices, &QPushButton::clicked, this, &ContractPaymentSchedule::PrintInvoices);
    connect(vsfgInvoices, &FlexGrid::doubleClicked, this, [this] { InvoiceDoubleClicked(); });
    connect(vsfgPayments, &FlexGrid::doubleClicked, this, [this] { PaymentDoubleClicked(); });

    // Every column centred, set once; the lists are filled in one step each.
    vsfgInvoices->setCols(int(InvoiceHeaders.size()));
    vsfgInvoices->centreColumns();
    vsfgPayments->setCols(int(PaymentHeaders.size()));
    vsfgPayments->centreColumns();
    // Only the headers are shown at first; the database is not read until a fill is asked for.
    showList(vsfgInvoices, InvoiceHeaders, {}, {}, {});
    showList(vsfgPayments, PaymentHeaders, {}, {}, {});
}

ContractPaymentSchedule::~ContractPaymentSchedule()
{
    openTabs().removeAll(this);
}

QList<ContractPaymentSchedule*> ContractPaymentSchedule::open()
{
    return openTabs();
}

// Returns the window's tab, creating it on the first call only. The page becomes the parent and so
// deletes the tab along with itself. A layout the page already has is kept, since a widget can
// hold only one.
ContractPaymentSchedule* ContractPaymentSchedule::of(frmRentalEntry& window)
{
    if (auto* tab = window.findChild<ContractPaymentSchedule*>())
        return tab;
    QWidget* page = window.tabContractPaymentSchedule;
    auto* tab = new ContractPaymentSchedule(window, page);
    auto* layout = page->layout() ? page->layout() : new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tab);
    return tab;
}

// 0 stands for both a window that is gone and a tour without an ID, so callers need a single test.
qint64 ContractPaymentSchedule::tourId() const
{
    return m_window ? m_window->tourId() : 0;
}

// 0 for header rows and for rows outside the grid, -1 for no current row included. The totals row
// also yields 0, as it is given no key and an empty QVariant converts to 0. Counting, selecting
// and opening rely on this to pass over it.
qint64 ContractPaymentSchedule::rowId(const FlexGrid* grid, int row)
{
    if (row < grid->fixedRows() || row >= grid->rows())
        return 0;
    return grid->rowData(row).toLongLong();
}

void ContractPaymentSchedule::SetupInvoiceGrid()
{
    vsfgInvoices->fill(InvoiceHeaders, {});
}

// Takes the rows by value because the totals row is appended to them. The keys are left one entry
// shorter than the rows, which is what marks the totals row as no record. Each pair in sums names
// a column and the total to show in it.
void ContractPaymentSchedule::showList(FlexGrid* grid, const QStringList& headers, QList<QStringList> rows,
                                       const QList<QVariant>& keys, const QList<QPair<int, double>>& sums)
{
    // A list without records shows no totals row: the pricing lock and the commands count rows.
    const bool totals = !rows.isEmpty();
    if (totals) {
        QStringList cells(headers.size());
        cells[0] = TotalsCaption;
        for (const auto& [col, sum] : sums)
            cells[col] = Format::number(sum, SumMoney);
        rows << cells;
    }
    grid->fill(headers, rows, keys);
    if (totals) {
        // The totals were appended last, so they are in the grid's last row.
        const int row = grid->rows() - 1;
        grid->setCellBackColor(row, 0, row, grid->cols() - 1, TotalsBack);
        grid->setCellBold(row, 0, row, grid->cols() - 1, true);
        grid->autoSize(0, grid->cols() - 1);   // the bold totals may be the widest
    }
}

void ContractPaymentSchedule::FillInvoiceGrid()
{
    WaitCursor wait;
    double sums[5] = {};
    QList<QStringList> rows;
    QList<QVariant> keys;
    if (const qint64 tour = tourId(); tour > 0) {
        QList<Invoice> invoices;
        // A failed read empties the grid before the exception goes on, so the invoices of a tour
        // shown earlier cannot be taken for those of this one.
        try {
            invoices = Invoice::ofTour(MainMod::db(), tour);
        } catch (...) {
            SetupInvoiceGrid();
            throw;
        }
        for (const Invoice& i : invoices) {
            const double amounts[5] = {i.SubTotal, i.Tax, i.InvoiceTotal, i.Paid, i.balance()};
            QStringList cells(InvCols);
            cells[InvID] = QString::number(i.ID);
            cells[InvDate] = Format::date(i.InvoiceDate);
            cells[InvDue] = Format::date(i.DueDate);
            // k serves the amounts, the columns and the sums alike: 0 is the subtotal and 4 the
            // balance. The unformatted amounts are added up, not the cell texts.
            for (int k = 0; k < 5; ++k) {
                cells[InvSubtotal + k] = Format::number(amounts[k], RowMoney);
                sums[k] += amounts[k];
            }
            cells[InvType] = i.Type;
            cells[InvNotes] = i.Notes;
            cells[InvEntered] = entered(i.EnteredBy, i.EnteredDate);
            rows << cells;
            keys << i.ID;
        }
    }
    showList(vsfgInvoices, InvoiceHeaders, rows, keys,
             {{InvSubtotal, sums[0]}, {InvTax, sums[1]}, {InvTotal, sums[2]}, {InvPaid, sums[3]}, {InvBalance, sums[4]}});
}

void ContractPaymentSchedule::FillPaymentsGrid()
{
    WaitCursor wait;
    double total = 0;
    QList<QStringList> rows;
    QList<QVariant> keys;
    if (const qint64 tour = tourId(); tour > 0) {
        QList<Payment> payments;
        // As with the invoices, a failed read leaves headers only and is passed on to the caller.
        try {
            payments = Payment::ofTour(MainMod::db(), tour);
        } catch (...) {
            vsfgPayments->fill(PaymentHeaders, {});
            throw;
        }
        for (const Payment& p : payments) {
            QStringList cells(PayCols);
            cells[PayID] = QString::number(p.ID);
            cells[PayDate] = Format::generalDate(p.PaymentDate.startOfDay());
            cells[PayRefNumber] = p.ReferenceNumber;
            cells[PayMethod] = p.PaymentMethod;
            cells[PayAmount] = Format::number(p.Amount, SumMoney);
            cells[PayNote] = p.Note;
            cells[PayEntered] = entered(p.EnteredBy, p.EnteredDate);
            rows << cells;
            keys << p.ID;
            total += p.Amount;
        }
    }
    showList(vsfgPayments, PaymentHeaders, rows, keys, {{PayAmount, total}});
}

// Both fills share one guard, so when the invoices cannot be read the payments are not tried. The
// lock comes last and is applied even after a failure, from whatever rows the invoice grid then
// holds.
void ContractPaymentSchedule::Refresh()
{
    MainMod::guarded([&] {
        FillInvoiceGrid();
        FillPaymentsGrid();
    });
    ApplyPricingLock();
}

// Counts by ID and not by rows: three invoices fill four rows under the header, the totals
// included, and give 3.
int ContractPaymentSchedule::invoiceCount() const
{
    int n = 0;
    for (int r = vsfgInvoices->fixedRows(); r < vsfgInvoices->rows(); ++r)
        if (rowId(vsfgInvoices, r) > 0)
            ++n;
    return n;
}

// Locking disables the commands that change invoices; Print Invoices is not among them and stays
// usable. If PricingLock::Apply throws, the buttons keep their state.
void ContractPaymentSchedule::ApplyPricingLock()
{
    if (!m_window)
        return;
    const bool hasInvoices = invoiceCount() > 0;
    MainMod::guarded([&] {
        const bool locked = PricingLock::Apply(*m_window, hasInvoices);
        for (QPushButton* command : {btnEditInvoice, btnManualInvoice, btnDeleteInvoice, btnCalculate})
            command->setEnabled(!locked);
    });
}

QList<qint64> ContractPaymentSchedule::selectedInvoiceIds() const
{
    const int current = vsfgInvoices->row();
    const int end = vsfgInvoices->rowSel();
    if (current < 0)
        return {};
    // row and rowSel are the two ends of the selection, in either order: 5 and 2 give rows 2 to 5,
    // just as 2 and 5 do. A negative rowSel means the current row alone. The start is held below
    // the header rows, and a selected totals row drops out through its missing ID.
    const int first = std::max(std::min(current, end < 0 ? current : end), vsfgInvoices->fixedRows());
    const int last = std::max(current, end);
    QList<qint64> ids;
    for (int r = first; r <= last; ++r)
        if (const qint64 id = rowId(vsfgInvoices, r); id > 0)
            ids << id;
    return ids;
}

// Common path of Calculate and ManualInvoice, which open a window for the whole tour and not for
// one record. Without a tour ID the user gets a message, as there is nothing yet to bill against.
void ContractPaymentSchedule::openForTour(const std::function<void(qint64)>& hook)
{
    const qint64 tour = tourId();
    if (tour <= 0) {
        MainMod::ui().message(NoTourTitle, NoTourText, Ui::Icon::Warning, Ui::Buttons::Ok);
        return;
    }
    // Until the window is there, nothing is opened and the tour window stays usable.
    if (!hook)
        return;
    // m_window needs no test here, because tourId() is above 0 only while it is set. The window is
    // disabled before the hook runs, so it takes no input once the other one opens.
    m_window->setEnabled(false);
    hook(tour);
}

void ContractPaymentSchedule::Calculate()
{
    openForTour(Billing::createInvoices());
}

void ContractPaymentSchedule::ManualInvoice()
{
    openForTour(Billing::manualInvoice());
}

void ContractPaymentSchedule::EditInvoice()
{
    // The same test as a double-click on the list: editing prices is editing invoices.
    openRecord(PricingLock::EditAfterInvoiced, vsfgInvoices, Billing::editInvoice());
}

void ContractPaymentSchedule::InvoiceDoubleClicked()
{
    EditInvoice();
}

void ContractPaymentSchedule::DeleteInvoice()
{
    // Only the current row counts, even when several are selected. On the header, the totals or no
    // row at all the command ends before the question is asked.
    const qint64 id = rowId(vsfgInvoices, vsfgInvoices->row());
    if (id <= 0)
        return;
    if (MainMod::ui().message(DeleteTitle, DeleteText, Ui::Icon::None, Ui::Buttons::YesNo) != Ui::Answer::Yes)
        return;
    // Checked against the rows as they are now, not the list: another user may have applied a
    // payment to it since the list was built.
    std::optional<Invoice::HoldsPayments> held;
    // The refusal is caught inside the guarded call and carried out in held. It is therefore not
    // handled as a failure: guarded returns true, and the user gets the message about the payments
    // instead. Other exceptions pass through to guarded, which returns false.
    if (!OwnerPaidDays::guarded([&] {
            try {
                Invoice::remove(MainMod::db(), id);
            } catch (const Invoice::HoldsPayments& refused) {
                held = refused;
            }
        }))
        return;   // rolled back and shown; the lists stay as they were
    if (held) {
        MainMod::ui().message(Invoice::HoldsPaymentsTitle, Invoice::deleteRefusal(*held), Ui::Icon::Warning, Ui::Buttons::Ok);
        Refresh();   // the lists show what the rows hold now
        return;
    }
    // Refreshing also sets the lock again, which matters when the last invoice has gone and
    // hasInvoices turns false.
    Refresh();
}

void ContractPaymentSchedule::PrintInvoices()
{
    // Printing takes every selected invoice, whereas Edit and Delete act on the current row.
    const QList<qint64> ids = selectedInvoiceIds();
    if (ids.isEmpty())
        return;   // the report needs at least one invoice
    if (const auto hook = Billing::printInvoices())
        hook(ids);
}

void ContractPaymentSchedule::PaymentDoubleClicked()
{
    openRecord(QStringLiteral("Receive Payments"), vsfgPayments, Billing::openPayment());
}

// Opens the record of the grid's current row. Permission is tested before the row is looked at,
// and a header or totals row, or an unset hook, does nothing. Unlike openForTour, it leaves the
// tour window enabled.
void ContractPaymentSchedule::openRecord(const QString& permission, const FlexGrid* grid,
                                         const std::function<void(qint64)>& hook)
{
    if (!MainMod::permittedSilently(permission))
        return;   // no message, as the lists always did
    const qint64 id = rowId(grid, grid->row());
    if (id > 0 && hook)
        hook(id);
}
