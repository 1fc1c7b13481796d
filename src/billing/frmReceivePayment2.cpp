/*
 * Lets the user spread one customer payment over invoices, then saves, edits or deletes it.
 * Choosing a customer fills the grid, and an edited tick or amount leads to a recalculation of
 * balances, ticks and the applied total, which must equal the payment amount before a save. The
 * hidden txtID decides between a new payment (empty) and a stored one, so it has to be set or
 * cleared before the grid is filled. m_filling is a counter shared by these methods: while it is
 * above zero, the customer and cell handlers ignore changes made by the code itself. m_listed and
 * m_loaded keep what was read from the database and go along with a save, which can then be
 * refused if another user changed it.
 */
#include "billing/frmReceivePayment2.h"
#include "billing/BillingHooks.h"
#include "core/DbValue.h"
#include "core/Numbers.h"
#include "core/RecordRows.h"
#include "shell/MainMod.h"
#include "widgets/FlexGrid.h"
#include "widgets/FormattedBox.h"
#include "widgets/PickList.h"
#include "widgets/SelectAllOnFocus.h"
#include "widgets/TypeAhead.h"
#include "widgets/WaitCursor.h"
#include "widgets/Controls.h"
#include "widgets/DateBox.h"

#include <QDateEdit>
#include <cmath>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSqlRecord>
#include <QVBoxLayout>

namespace {

const QString MoneyCol = QStringLiteral("$#,##0.00");
const QString DateCol = QStringLiteral("mm/dd/yyyy");
// In the order of the grid columns, with a blank heading over the tick column. The headings become
// row 0 of the grid, so invoice rows start at 1.
const QStringList Headings{QString(),
                           QStringLiteral("Invoice"),
                           QStringLiteral("Invoice Date"),
                           QStringLiteral("Due Date"),
                           QStringLiteral("Original Amount"),
                           QStringLiteral("Amount Due"),
                           QStringLiteral("Credits Applied"),
                           QStringLiteral("Payments Applied"),
                           QStringLiteral("Balance")};

const QString RequiredTitle = QStringLiteral("Required Fields");
const QString RequiredText = QStringLiteral(
    "You must select a Customer, Payment Type, Reference Number, one or more Invoices, and the Payment Amount must "
    "match the Payments Applied.");
const QString NotNumericTitle = QStringLiteral("Invalid Payment Amount");
const QString NotNumericText = QStringLiteral("Payment amount applied must be numeric.");
const QString ChangedTitle = QStringLiteral("Payment Changed");
const QString ChangedText = QStringLiteral(
    "This payment was changed or deleted by another user after you opened it. Nothing was saved; open the payment "
    "again to see it as it is now.");
const QString NotFoundTitle = QStringLiteral("Payment Not Found");
const QString InvoiceChangedTitle = QStringLiteral("Invoice Changed");
// %1 takes the invoice number that the save hands back in its refused argument.
const QString InvoiceGoneText = QStringLiteral(
    "Invoice %1 was deleted by another user after this window listed it. Nothing was saved; the invoices are listed "
    "again as they are now.");
const QString InvoiceChangedText = QStringLiteral(
    "Invoice %1 was changed by another user after this window listed it. Nothing was saved; the invoices are listed "
    "again as they are now.");

using Controls::named;

QPushButton* button(const char* name, const QString& caption, QWidget* parent)
{
    auto* b = Controls::button(name, caption, parent);
    b->setMinimumWidth(1215 / Twips);
    return b;
}

// Rounds to two decimals, so that sums of doubles can be compared with == and !=: 0.1 + 0.2 is
// slightly more than 0.3 until it is rounded here.
double cents(double v)
{
    return Numbers::roundHalfEven(v, 2);
}

// An invoice without a date gives an empty cell; other dates are written in ISO form, and the
// DateCol format is set on the date columns.
QString dateText(const QDate& d)
{
    return d.isValid() ? d.toString(Qt::ISODate) : QString();
}

} // namespace

frmReceivePayment2::frmReceivePayment2(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Receive Payment"));
    // Holds the number of the loaded payment. Empty text converts to 0, which FillInvoiceGrid,
    // onSave and onDelete take as "not stored yet".
    txtID = named(new QLineEdit(this), "txtID");
    txtID->setVisible(false);
    cmbCustomer = named(new PickList(this), "cmbCustomer");
    cmbCustomer->setMinimumWidth(3600 / Twips);
    txtPaymentAmount = named(new FormattedBox(FormattedBox::Money, this), "txtPaymentAmount");
    cmbPaymentMethod = named(new PickList(this), "cmbPaymentMethod");
    dtDate = named(new DateBox(this), "dtDate");
    dtDate->setCalendarPopup(true);
    dtDate->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    txtCheckNumber = named(new QLineEdit(this), "txtCheckNumber");
    txtCheckNumber->setMaxLength(10);
    txtMemo = named(new QLineEdit(this), "txtMemo");
    vsfgInvoices = named(new FlexGrid(this), "vsfgInvoices");
    // Gets the same rows as the visible grid at each fill, but edits and recalculation do not
    // touch it, so it keeps the amounts as they were listed.
    vsfgInvoicesCopy = named(new FlexGrid(this), "vsfgInvoicesCopy");
    vsfgInvoicesCopy->setVisible(false);
    Frame1 = named(new QFrame(this), "Frame1");
    txtPaymentsApplied = named(new FormattedBox(FormattedBox::Money, Frame1), "txtPaymentsApplied");
    txtPaymentsApplied->setReadOnly(true);
    txtPaymentsApplied->setFocusPolicy(Qt::NoFocus);
    btnDelete = button("btnDelete", QStringLiteral("Delete"), Frame1);
    btnSave = button("btnSave", QStringLiteral("Save && New"), Frame1);
    btnExit = button("btnExit", QStringLiteral("Exit"), Frame1);

    auto* fields = new QGridLayout;
    // Each caption and control pair takes two neighbouring grid columns: the label at col, the
    // control at col + 1. Customer spans 3 columns (1 to 3) and Memo 5 (1 to 5), so a new pair has
    // to start at an even column to line up.
    auto field = [this, fields](int row, int col, const QString& caption, QWidget* w, int span = 1) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(w);
        fields->addWidget(label, row, col, Qt::AlignRight | Qt::AlignVCenter);
        fields->addWidget(w, row, col + 1, 1, span);
    };
    field(0, 0, QStringLiteral("Customer"), cmbCustomer, 3);
    field(0, 4, QStringLiteral("Payment Amount"), txtPaymentAmount);
    field(1, 0, QStringLiteral("Type"), cmbPaymentMethod);
    field(1, 2, QStringLiteral("Date"), dtDate);
    field(1, 4, QStringLiteral("Reference #"), txtCheckNumber);
    field(2, 0, QStringLiteral("Memo"), txtMemo, 5);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);

    auto* bottom = new QHBoxLayout(Frame1);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addWidget(new QLabel(QStringLiteral("Payments Applied"), Frame1));
    bottom->addWidget(txtPaymentsApplied);
    bottom->addSpacing(24);
    bottom->addWidget(btnDelete);
    bottom->addWidget(btnSave);
    bottom->addWidget(btnExit);
    auto* frameRow = new QHBoxLayout;
    frameRow->addStretch(1);
    frameRow->addWidget(Frame1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(fields);
    layout->addWidget(vsfgInvoices, 1);
    layout->addLayout(frameRow);

    setTabOrder(cmbCustomer, txtPaymentAmount);
    setTabOrder(txtPaymentAmount, cmbPaymentMethod);
    setTabOrder(cmbPaymentMethod, dtDate);
    setTabOrder(dtDate, txtCheckNumber);
    setTabOrder(txtCheckNumber, txtMemo);

    TypeAhead::EnableTypeAhead(cmbCustomer);
    selectAllOnFocus(txtPaymentAmount);
    selectAllOnFocus(txtCheckNumber);
    // Sends the box's events through eventFilter, which tidies the amount when the focus leaves.
    txtPaymentAmount->installEventFilter(this);

    // Reacts to the user's choice. Methods that select a customer themselves raise m_filling first
    // and then fill the grid once on their own.
    connect(cmbCustomer, &PickList::choiceChanged, this, [this] {
        if (!m_filling)
            MainMod::guarded([this] { FillInvoiceGrid(); });
    });
    connect(vsfgInvoices, &FlexGrid::cellEdited, this, &frmReceivePayment2::onCellEdited);
    connect(btnSave, &QPushButton::clicked, this, &frmReceivePayment2::onSave);
    connect(btnDelete, &QPushButton::clicked, this, &frmReceivePayment2::onDelete);
    connect(btnExit, &QPushButton::clicked, this, &QWidget::close);

    // Opening: a new payment, every customer listed and none chosen, the grid with its headings.
    cmbPaymentMethod->addEntries(PaymentMethod::all());
    ClearPaymentForm();
    MainMod::guarded([this] { LoadCustomers(); });
    SetupGrid();
    // With no customer chosen the fill reads nothing from the database and just puts up the
    // headings, so it runs outside guarded here and after a form has been emptied.
    FillInvoiceGrid();
}

frmReceivePayment2::~frmReceivePayment2() = default;

QSize frmReceivePayment2::sizeHint() const
{
    return {11400 / Twips, 7800 / Twips};
}

void frmReceivePayment2::LoadCustomers()
{
    // Clearing and refilling the list may change the choice; the raised counter keeps that from
    // starting a grid fill.
    ++m_filling;
    cmbCustomer->clear();
    cmbCustomer->addEntries(Records::namedIds(MainMod::db(), QStringLiteral("SELECT ID,Name FROM Customer ORDER BY Name")));
    --m_filling;
}

// Gathers the user, the current time and the commission start date that both saving and deleting a
// payment pass on. A start date setting that is empty or not in ISO form gives an invalid QDate.
Billing::CommissionRun frmReceivePayment2::commissionRun() const
{
    const MainMod::RunState& run = MainMod::run();
    return {run.CurrentUserName, MainMod::clock().now(),
            QDate::fromString(run.CompanySettings.CommissionInvoiceStartDate, Qt::ISODate)};
}

// Turns the fields back to a new payment: without txtID and m_loaded the next save no longer
// refers to a stored one. The customer and the grid rows are left alone, so callers set the
// customer and refill the grid afterwards.
void frmReceivePayment2::ClearPaymentForm()
{
    txtID->clear();
    m_loaded.reset();
    txtPaymentAmount->setPlainText(QStringLiteral("0"));
    dtDate->setDate(MainMod::clock().today());
    txtCheckNumber->clear();
    txtMemo->clear();
    cmbPaymentMethod->selectNone();
    txtPaymentsApplied->setPlainText(QStringLiteral("0"));
}

// Builds the text of one grid row. An invoice number of 0 becomes an empty cell, which onSave
// would read back as 0. The tick and the balance are starting values: RecalcPaymentsApplied sets
// both again from the applied amount right after the fill.
QStringList frmReceivePayment2::lineCells(const ReceivePayments::OpenInvoice& l, bool ticked)
{
    QStringList cells(ColCount);
    cells[ColTick] = ticked ? QStringLiteral("1") : QString();
    cells[ColInvoice] = l.InvoiceID ? QString::number(l.InvoiceID) : QString();
    cells[ColInvoiceDate] = dateText(l.InvoiceDate);
    cells[ColDueDate] = dateText(l.DueDate);
    cells[ColOriginal] = Numbers::write(l.InvoiceTotal);
    cells[ColAmountDue] = Numbers::write(l.AmountDue);
    cells[ColCredits] = QStringLiteral("0");
    cells[ColApplied] = Numbers::write(l.Applied);
    cells[ColBalance] = Numbers::write(l.Balance);
    return cells;
}

void frmReceivePayment2::SetupGrid()
{
    FlexGrid* g = vsfgInvoices;
    g->setCols(ColCount);
    g->setColCheckBox(ColTick, true);
    for (int col = 0; col < ColCount; ++col) {
        // Relies on the column order: the amounts are the columns from ColOriginal to the end.
        g->setColAlignment(col, col >= ColOriginal ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignCenter);
        g->setFixedAlignment(col, Qt::AlignCenter);
    }
    for (int col : {ColInvoiceDate, ColDueDate})
        g->setColFormat(col, DateCol);
    for (int col : {ColOriginal, ColAmountDue, ColApplied, ColBalance})
        g->setColFormat(col, MoneyCol);
    g->setColHidden(ColCredits, true);
    // Only the tick and the amount applied can be changed.
    g->setEditable(true);
    for (int col = 0; col < ColCount; ++col)
        g->setColEditable(col, col == ColTick || col == ColApplied);
}

// Lists the loaded payment's own lines first, ticked, then the open invoices of the chosen
// customer. rows and m_listed grow together, so grid row n belongs to m_listed[n - 1]. A database
// error passes on to the caller after the rows read so far are shown.
void frmReceivePayment2::FillInvoiceGrid()
{
    WaitCursor wait;
    QList<QStringList> rows;
    m_listed.clear();
    QList<int> deleted;   // the rows of invoices deleted after the payment was applied to them
    // The rows read so far, also when a read fails half-way.
    const auto show = [&] {
        // The counter nests: RecalcPaymentsApplied raises and lowers it again inside this block,
        // and the handlers stay quiet until the outer decrement.
        ++m_filling;
        vsfgInvoices->fill(Headings, rows);
        vsfgInvoicesCopy->fill(Headings, rows);
        const QString tip = QStringLiteral("This invoice was deleted after the payment was applied to it.");
        // Set after the fill, since the tips belong to cells that must already exist.
        for (int row : deleted)
            for (int col = ColInvoice; col < ColCount; ++col)
                vsfgInvoices->setCellToolTip(row, col, tip);
        RecalcPaymentsApplied();
        --m_filling;
    };
    try {
        const qint64 paymentId = txtID->text().toLongLong();
        if (cmbCustomer->hasChoice()) {
            const auto add = [&](const ReceivePayments::OpenInvoice& line, bool ticked) {
                rows << lineCells(line, ticked);
                m_listed << line;
                // Taken after the row was appended, so the size is already the grid row: the third
                // line gives 3, because the headings occupy row 0.
                if (!line.InvoiceExists)
                    deleted << int(rows.size());
            };
            // These lines depend on the payment number alone, so they stay listed when the user
            // picks another customer for a loaded payment.
            if (paymentId)
                for (const auto& line : ReceivePayments::paymentLines(MainMod::db(), paymentId))
                    add(line, true);
            for (const auto& line : ReceivePayments::openInvoices(MainMod::db(), cmbCustomer->currentId()))
                add(line, false);
        }
    } catch (...) {
        // Shows the partial list before rethrowing, so the grid and m_listed still match when the
        // caller learns of the failure.
        show();
        throw;
    }
    show();
}

// Adds up the applied amounts, leaving out exceptRow so that a row being ticked does not count its
// own old amount. The sum is rounded once at the end to make it comparable with the payment
// amount.
double frmReceivePayment2::appliedTotal(int exceptRow) const
{
    double total = 0;
    for (int row = 1; row < vsfgInvoices->rows(); ++row)
        if (row != exceptRow)
            total += Numbers::read(vsfgInvoices->textMatrix(row, ColApplied));
    return cents(total);
}

// Derives everything else from the applied amounts: 50.00 due with 30.00 applied leaves a balance
// of 20.00. The tick follows the amount too, so typing an amount ticks the row and typing 0
// unticks it.
void frmReceivePayment2::RecalcPaymentsApplied()
{
    ++m_filling;
    FlexGrid* g = vsfgInvoices;
    for (int row = 1; row < g->rows(); ++row) {
        const double applied = Numbers::read(g->textMatrix(row, ColApplied));
        g->setTextMatrix(row, ColBalance, Numbers::write(cents(Numbers::read(g->textMatrix(row, ColAmountDue)) - applied)));
        g->setCellChecked(row, ColTick, applied != 0);
    }
    txtPaymentsApplied->setPlainText(Numbers::write(appliedTotal()));
    --m_filling;
}

// Turns a tick into an amount, or cleans up a typed amount, and then has the totals recalculated.
// The counter is raised because writing to cells here could call this handler again.
void frmReceivePayment2::onCellEdited(int row, int col)
{
    if (m_filling || row < 1)
        return;
    FlexGrid* g = vsfgInvoices;
    ++m_filling;
    if (col == ColTick) {
        if (g->cellChecked(row, ColTick)) {
            // What is left of the payment goes to the row, up to its balance (a credit's whole
            // balance while it is smaller than what is left).
            const double unapplied = cents(txtPaymentAmount->value() - appliedTotal(row));
            const double balance = cents(Numbers::read(g->textMatrix(row, ColAmountDue)));
            // With a payment of 100.00 and 70.00 applied to other rows, 30.00 is left: 20.00 due
            // gets 20.00, 50.00 due gets 30.00, and a credit of -20.00 gets -20.00. If nothing is
            // left the row gets 0, and the recalculation removes the tick again.
            g->setTextMatrix(row, ColApplied, Numbers::write(std::abs(balance) < unapplied ? balance : unapplied));
        } else {
            g->setTextMatrix(row, ColApplied, QStringLiteral("0"));
        }
    } else if (col == ColApplied) {
        // Text that is not an amount is replaced by 0 before the message appears; a valid amount
        // is rounded to cents.
        const auto value = Numbers::readAmount(g->textMatrix(row, ColApplied));
        g->setTextMatrix(row, ColApplied, value ? Numbers::write(cents(*value)) : QStringLiteral("0"));
        if (!value)
            MainMod::ui().message(NotNumericTitle, NotNumericText);
    }
    --m_filling;
    RecalcPaymentsApplied();
}

void frmReceivePayment2::onAmountLeft()
{
    // Words become 0; a number the payment cannot hold stays for Save to refuse.
    if (Numbers::holdsNoNumber(txtPaymentAmount->plainText()))
        txtPaymentAmount->setPlainText(QStringLiteral("0"));
}

// Passes the event on after the cleanup, so the box still handles its own loss of focus.
bool frmReceivePayment2::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtPaymentAmount && event->type() == QEvent::FocusOut)
        onAmountLeft();
    return QWidget::eventFilter(watched, event);
}

// Checks the input, saves, and on success empties the window for the next payment. Whenever the
// save fails or is refused, the payment's own fields keep what was typed.
void frmReceivePayment2::onSave()
{
    // Repeated here so that the check does not depend on the box having lost the focus first.
    onAmountLeft();
    const std::optional<double> typed = txtPaymentAmount->amount();
    if (!typed) {
        MainMod::ui().message(NotNumericTitle, Numbers::unstorableText(QStringLiteral("Payment Amount")));
        return;
    }
    QList<PaymentShare> shares;
    for (int row = 1; row < vsfgInvoices->rows(); ++row) {
        const double applied = cents(Numbers::read(vsfgInvoices->textMatrix(row, ColApplied)));
        // Rows with nothing applied are left out, while negative amounts from credits stay in:
        // 70.00 and -20.00 together match a payment of 50.00.
        if (applied != 0)
            shares << PaymentShare{0, 0, vsfgInvoices->textMatrix(row, ColInvoice).toLongLong(), applied};
    }
    const double amount = cents(*typed);
    // Both sides of the amount comparison have been rounded to cents, so the exact != does not
    // trip over binary remainders.
    if (!cmbCustomer->hasChoice() || !cmbPaymentMethod->hasChoice() || txtCheckNumber->text().trimmed().isEmpty()
        || shares.isEmpty() || amount != appliedTotal()) {
        MainMod::ui().message(RequiredTitle, RequiredText);
        return;
    }

    Payment p;
    const qint64 id = txtID->text().toLongLong();
    if (id) {
        // The stored payment's accounting mark and entry stamp stay as they are.
        p.ID = id;
    }
    p.CustomerID = cmbCustomer->currentId();
    p.PaymentDate = dtDate->date();
    p.Amount = amount;
    p.PaymentMethod = cmbPaymentMethod->currentName();
    p.ReferenceNumber = txtCheckNumber->text();
    p.Note = txtMemo->text();
    ReceivePayments::SaveResult result = ReceivePayments::SaveResult::Changed;
    qint64 refused = 0;
    // m_loaded is empty for a new payment; for a stored one it holds the state LoadPayment read.
    // m_listed does the same for the invoices as the grid showed them.
    if (!MainMod::guarded([&] {
            result = ReceivePayments::save(MainMod::db(), p, shares, m_loaded, commissionRun(), m_listed, &refused);
        }))
        return;   // the window keeps what was typed
    if (result == ReceivePayments::SaveResult::Changed) {
        MainMod::ui().message(ChangedTitle, ChangedText, Ui::Icon::Warning);
        return;
    }
    if (result != ReceivePayments::SaveResult::Saved) {
        // The invoices are listed again as they stand; the payment's own fields stay.
        MainMod::ui().message(InvoiceChangedTitle,
                              (result == ReceivePayments::SaveResult::InvoiceGone ? InvoiceGoneText : InvoiceChangedText)
                                  .arg(refused),
                              Ui::Icon::Warning);
        // Reading the list again drops the amounts entered in the grid, so the user has to apply
        // the payment anew before saving.
        MainMod::guarded([this] { FillInvoiceGrid(); });
        return;
    }
    ClearPaymentForm();
    // The choice is removed silently, and the single fill below then empties the grid.
    ++m_filling;
    cmbCustomer->selectNone();
    --m_filling;
    FillInvoiceGrid();
    Billing::RefreshTourWindow();
}

// Does nothing for a payment that is not stored yet. After the confirmation the window returns to
// a new payment even if another user had already deleted this one; if the call fails, the window
// stays as it is.
void frmReceivePayment2::onDelete()
{
    const qint64 id = txtID->text().toLongLong();
    if (!id)
        return;
    if (MainMod::ui().message(QStringLiteral("Delete Confirmation"),
                              QStringLiteral("Are you sure you want to permanently delete the selected payment?"),
                              Ui::Icon::None, Ui::Buttons::YesNo)
        != Ui::Answer::Yes)
        return;
    bool deleted = false;
    if (!MainMod::guarded([&] { deleted = ReceivePayments::remove(MainMod::db(), id, commissionRun()); }))
        return;
    if (!deleted)
        MainMod::ui().message(ChangedTitle, QStringLiteral("This payment was deleted by another user."),
                              Ui::Icon::Warning);
    Billing::RefreshTourWindow();
    ClearPaymentForm();
    ++m_filling;
    cmbCustomer->selectNone();
    --m_filling;
    FillInvoiceGrid();
}

// Reads the payment and its shares before touching any field, so a failed read leaves the window
// unchanged. A payment that no longer exists leaves an empty form and a message.
void frmReceivePayment2::LoadPayment(qint64 paymentId)
{
    std::optional<Payment> p;
    QList<PaymentShare> shares;
    if (!MainMod::guarded([&] {
            p = Payment::load(MainMod::db(), paymentId);
            if (p)
                shares = Payment::shares(MainMod::db(), paymentId);
        }))
        return;
    ClearPaymentForm();
    ++m_filling;
    cmbCustomer->selectNone();
    --m_filling;
    if (!p) {
        FillInvoiceGrid();
        MainMod::ui().message(NotFoundTitle, QStringLiteral("Payment %1 was not found. It may have been deleted.")
                                                 .arg(paymentId));
        return;
    }
    // Has to come before the fill, which takes the payment number from this box to find the
    // payment's own lines.
    txtID->setText(QString::number(p->ID));
    // Remembers the payment and its shares as read, for onSave to hand over with the changes.
    m_loaded = ReceivePayments::Loaded::of(*p, shares);
    ++m_filling;
    cmbCustomer->selectById(p->CustomerID);
    --m_filling;
    // A failure here does not stop the loading: the remaining fields are still filled in below.
    MainMod::guarded([this] { FillInvoiceGrid(); });
    txtPaymentAmount->setPlainText(Numbers::write(p->Amount));
    // A stored method that is not among the listed ones is handed to selectStored instead.
    if (!cmbPaymentMethod->selectText(p->PaymentMethod))
        cmbPaymentMethod->selectStored(p->PaymentMethod);
    // A date box cannot show a missing date, so today takes its place.
    dtDate->setDate(p->PaymentDate.isValid() ? p->PaymentDate : MainMod::clock().today());
    txtCheckNumber->setText(p->ReferenceNumber);
    txtMemo->setText(p->Note);
}

// Clearing first empties txtID, so the fill lists just the open invoices of this customer and no
// lines of a payment loaded earlier.
void frmReceivePayment2::NewPaymentFor(qint64 customerId)
{
    ClearPaymentForm();
    ++m_filling;
    cmbCustomer->selectById(customerId);
    --m_filling;
    MainMod::guarded([this] { FillInvoiceGrid(); });
}
