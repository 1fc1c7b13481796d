#include "billing/ContractPaymentSchedule.h"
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

FlexGrid* list(const char* name, QWidget* parent)
{
    auto* grid = new FlexGrid(parent);
    grid->setObjectName(QLatin1String(name));
    grid->setEditable(false);
    grid->setSelectionMode(FlexGrid::SelectionMode::ByRow);
    return grid;
}

void setHeaders(FlexGrid* grid, const QStringList& headers)
{
    grid->clear();
    grid->setFixedCols(0);
    grid->setRows(0);
    grid->setCols(int(headers.size()));
    grid->addRow(headers);
    grid->setFixedRows(1);
}

QString entered(const QString& by, const QDateTime& at)
{
    return by + QStringLiteral(" - ") + Format::generalDate(at);
}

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

    SetupInvoiceGrid();
    finishList(vsfgInvoices, {});
    setupPaymentsGrid();
    finishList(vsfgPayments, {});
}

ContractPaymentSchedule::~ContractPaymentSchedule()
{
    openTabs().removeAll(this);
}

QList<ContractPaymentSchedule*> ContractPaymentSchedule::open()
{
    return openTabs();
}

ContractPaymentSchedule* ContractPaymentSchedule::of(frmRentalEntry& window)
{
    if (auto* tab = window.findChild<ContractPaymentSchedule*>())
        return tab;
    auto* page = window.findChild<QWidget*>(QStringLiteral("tabContractPaymentSchedule"));
    if (!page)
        return nullptr;
    auto* tab = new ContractPaymentSchedule(window, page);
    auto* layout = page->layout() ? page->layout() : new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tab);
    return tab;
}

qint64 ContractPaymentSchedule::tourId() const
{
    return m_window ? m_window->txtID->text().trimmed().toLongLong() : 0;
}

qint64 ContractPaymentSchedule::rowId(const FlexGrid* grid, int row)
{
    if (row < grid->fixedRows() || row >= grid->rows())
        return 0;
    return grid->rowData(row).toLongLong();
}

void ContractPaymentSchedule::SetupInvoiceGrid()
{
    setHeaders(vsfgInvoices, InvoiceHeaders);
}

void ContractPaymentSchedule::setupPaymentsGrid()
{
    setHeaders(vsfgPayments, PaymentHeaders);
}

void ContractPaymentSchedule::finishList(FlexGrid* grid, const QList<QPair<int, double>>& sums)
{
    // A list without records shows no totals row: the pricing lock and the commands count rows.
    if (grid->rows() > grid->fixedRows()) {
        QStringList cells(grid->cols());
        cells[0] = TotalsCaption;
        for (const auto& [col, sum] : sums)
            cells[col] = Format::number(sum, SumMoney);
        const int row = grid->addRow(cells);
        grid->setCellBackColor(row, 0, row, grid->cols() - 1, TotalsBack);
        grid->setCellBold(row, 0, row, grid->cols() - 1, true);
    }
    for (int c = 0; c < grid->cols(); ++c)
        grid->setColAlignment(c, Qt::AlignCenter);
    grid->autoSize(0, grid->cols() - 1);
    grid->setRedraw(true);
}

void ContractPaymentSchedule::FillInvoiceGrid()
{
    WaitCursor wait;
    vsfgInvoices->setRedraw(false);
    SetupInvoiceGrid();
    double sums[5] = {};
    if (const qint64 tour = tourId(); tour > 0) {
        for (const Invoice& i : Invoice::ofTour(MainMod::db(), tour)) {
            const double amounts[5] = {i.SubTotal, i.Tax, i.InvoiceTotal, i.Paid, i.balance()};
            QStringList cells = {QString::number(i.ID), Format::date(i.InvoiceDate), Format::date(i.DueDate)};
            for (int k = 0; k < 5; ++k) {
                cells << Format::number(amounts[k], RowMoney);
                sums[k] += amounts[k];
            }
            cells << i.Type << i.Notes << entered(i.EnteredBy, i.EnteredDate);
            const int row = vsfgInvoices->addRow(cells);
            vsfgInvoices->setRowData(row, i.ID);
        }
    }
    finishList(vsfgInvoices, {{3, sums[0]}, {4, sums[1]}, {5, sums[2]}, {6, sums[3]}, {7, sums[4]}});
}

void ContractPaymentSchedule::FillPaymentsGrid()
{
    WaitCursor wait;
    vsfgPayments->setRedraw(false);
    setupPaymentsGrid();
    double total = 0;
    if (const qint64 tour = tourId(); tour > 0) {
        for (const Payment& p : Payment::ofTour(MainMod::db(), tour)) {
            const int row = vsfgPayments->addRow({QString::number(p.ID), Format::generalDate(p.PaymentDate.startOfDay()),
                                                  p.ReferenceNumber, p.PaymentMethod, Format::number(p.Amount, SumMoney),
                                                  p.Note, entered(p.EnteredBy, p.EnteredDate)});
            vsfgPayments->setRowData(row, p.ID);
            total += p.Amount;
        }
    }
    finishList(vsfgPayments, {{4, total}});
}

void ContractPaymentSchedule::Refresh()
{
    MainMod::guarded([&] {
        FillInvoiceGrid();
        FillPaymentsGrid();
    });
    ApplyPricingLock();
}

int ContractPaymentSchedule::invoiceCount() const
{
    int n = 0;
    for (int r = vsfgInvoices->fixedRows(); r < vsfgInvoices->rows(); ++r)
        if (rowId(vsfgInvoices, r) > 0)
            ++n;
    return n;
}

void ContractPaymentSchedule::ApplyPricingLock()
{
    if (!m_window)
        return;
    const bool hasInvoices = invoiceCount() > 0;
    MainMod::guarded([&] { PricingLock::Apply(*m_window, hasInvoices); });
}

QList<qint64> ContractPaymentSchedule::selectedInvoiceIds() const
{
    const int current = vsfgInvoices->row();
    const int end = vsfgInvoices->rowSel();
    if (current < 0)
        return {};
    const int first = std::max(std::min(current, end < 0 ? current : end), vsfgInvoices->fixedRows());
    const int last = std::max(current, end);
    QList<qint64> ids;
    for (int r = first; r <= last; ++r)
        if (const qint64 id = rowId(vsfgInvoices, r); id > 0)
            ids << id;
    return ids;
}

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
    const qint64 id = rowId(vsfgInvoices, vsfgInvoices->row());
    if (id <= 0)
        return;
    if (MainMod::ui().message(DeleteTitle, DeleteText, Ui::Icon::None, Ui::Buttons::YesNo) != Ui::Answer::Yes)
        return;
    if (!MainMod::guarded([&] { Invoice::remove(MainMod::db(), id); }))
        return;   // rolled back and shown; the lists stay as they were
    Refresh();
}

void ContractPaymentSchedule::PrintInvoices()
{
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

void ContractPaymentSchedule::openRecord(const QString& permission, const FlexGrid* grid,
                                         const std::function<void(qint64)>& hook)
{
    if (!MainMod::permittedSilently(permission))
        return;   // no message, as the lists always did
    const qint64 id = rowId(grid, grid->row());
    if (id > 0 && hook)
        hook(id);
}
