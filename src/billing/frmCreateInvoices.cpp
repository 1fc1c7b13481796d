/*
 * Runs a two-tab window that turns a tour's items into invoices, billed by a number of days or by
 * month. ConnectCalculate registers the entry point; open creates the window in the MDI frame,
 * ties it to a tour window and has LoadTour fill it. Both Calculate buttons lead to calculate,
 * which takes the item rows from the tour window, matches them to their stored numbers, computes
 * the bills and passes them to InvoiceRun::Write. It reads several boxes back as input, so
 * LoadTour has to run first. After a write, the tour window's billing and pricing lock are brought
 * up to date.
 */
#include "billing/frmCreateInvoices.h"
#include "billing/OwnerPaidDays.h"
#include "billing/BillingHooks.h"
#include "billing/ContractPaymentSchedule.h"
#include "billing/InvoiceLines.h"
#include "billing/InvoiceRun.h"
#include "core/DateHelpers.h"
#include "core/Numbers.h"
#include "tours/ItemColumns.h"
#include "shell/MDI.h"
#include "shell/MainMod.h"
#include "tours/ToursMenu.h"
#include "tours/TourRecords.h"
#include "tours/TourItem.h"
#include "tours/frmRentalEntry.h"
#include "widgets/FlexGrid.h"
#include "widgets/WaitCursor.h"
#include "widgets/Controls.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using Controls::button;

// A disabled box shows its text but takes no typing, so what LoadTour puts there is still
// unchanged when calculate reads it back.
QLineEdit* shownBox(const char* name, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEnabled(false);
    return box;
}

QDateEdit* datePicker(const char* name, QWidget* parent)
{
    return Controls::datePicker(name, parent, Tours::GridDateForm);
}

// The boxes both tabs start with: tour, client, tour name, the days of lease and the check box.
void addTourRows(QGridLayout* grid, QLineEdit* tourId, QLineEdit* client, QLineEdit* tourName, QLineEdit* firstDay,
                 QLineEdit* lastDay, QCheckBox* exist, QWidget* parent)
{
    int row = 0;
    // Captures row by reference, so each call fills one grid line and moves on to the next; the
    // order of the calls is the order on screen.
    auto add = [&](const QString& caption, QWidget* field) {
        auto* label = new QLabel(caption, parent);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
        ++row;
    };
    add(QStringLiteral("Tour ID"), tourId);
    add(QStringLiteral("Client Name"), client);
    add(QStringLiteral("Tour Name"), tourName);
    add(QStringLiteral("First Day of Lease"), firstDay);
    add(QStringLiteral("Last Day of Lease"), lastDay);
    // The check box carries its own caption, so column 0 stays empty in this last row.
    grid->addWidget(exist, row, 1);
}

} // namespace

frmCreateInvoices::frmCreateInvoices(QWidget* parent) : QWidget(parent), m_ownerLock(new OwnerLock(this))
{
    setWindowTitle(QStringLiteral("Create Invoices"));
    // Closing also schedules the window's deletion, so code that calls close() should return
    // without starting more work on it. The next open then builds a new window with fresh
    // defaults.
    setAttribute(Qt::WA_DeleteOnClose);
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->addTab(buildDailyTab(), QStringLiteral("No. Of Days"));
    SSTab1->addTab(buildMonthlyTab(), QStringLiteral("Monthly"));
    lblStillToBill = new QLabel(this);
    lblStillToBill->setObjectName(QStringLiteral("lblStillToBill"));
    // Plain text keeps Qt from reading characters such as "<" in the message as markup.
    lblStillToBill->setTextFormat(Qt::PlainText);
    lblStillToBill->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SSTab1);
    layout->addWidget(lblStillToBill);
    resize(6600 / Twips, 6900 / Twips);

    // The buttons exist only after both build methods have run, so the connections have to follow
    // the addTab calls. The flag picks the tab: true bills by days, false by month.
    connect(btnCalculate, &QPushButton::clicked, this, [this] { calculate(true); });
    connect(btnCalculate2, &QPushButton::clicked, this, [this] { calculate(false); });
    connect(btnCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(btnCancel2, &QPushButton::clicked, this, &QWidget::close);
}

frmCreateInvoices::~frmCreateInvoices() = default;

// The tour window may be null, as when ConnectCalculate finds none. itemRows then gives an empty
// list, and calculate stops with the message that the tour is gone.
void frmCreateInvoices::setTourWindow(frmRentalEntry* tourWindow)
{
    m_tourWindow = tourWindow;
    m_ownerLock->lock(tourWindow);
}

QWidget* frmCreateInvoices::buildDailyTab()
{
    // Created without a parent: addTab in the constructor takes the page over, and the page owns
    // the fields made on it.
    auto* page = new QWidget;
    txtTourID = shownBox("txtTourID", page);
    txtClient = shownBox("txtClient", page);
    txtTourName = shownBox("txtTourName", page);
    txtFirstDay = shownBox("txtFirstDay", page);
    txtLastDay = shownBox("txtLastDay", page);
    chkInvoicesExist = new QCheckBox(QStringLiteral("Invoices Already Exist"), page);
    chkInvoicesExist->setObjectName(QStringLiteral("chkInvoicesExist"));
    chkInvoicesExist->setEnabled(false);
    txtCustomerID = shownBox("txtCustomerID", page);
    // Hidden because it only carries the customer's number from LoadTour to the write in
    // calculate.
    txtCustomerID->setVisible(false);
    dtFirstBillDate = datePicker("dtFirstBillDate", page);
    txtDays = new QLineEdit(page);
    txtDays->setObjectName(QStringLiteral("txtDays"));
    dtFirstDueDate = datePicker("dtFirstDueDate", page);
    optSplit = new QRadioButton(QStringLiteral("Split Other Charges Equally Per Bill"), page);
    optSplit->setObjectName(QStringLiteral("optSplit"));
    // The two radio buttons share a parent, so Qt keeps them exclusive. With one checked from the
    // start, calculate needs to read only optSplit.
    optSplit->setChecked(true);
    optEnd = new QRadioButton(QStringLiteral("Generate Final Bill for Other Charges"), page);
    optEnd->setObjectName(QStringLiteral("optEnd"));
    btnCalculate = button("btnCalculate", QStringLiteral("Calculate"), page);
    btnCancel = button("btnCancel", QStringLiteral("Cancel"), page);

    auto* grid = new QGridLayout;
    addTourRows(grid, txtTourID, txtClient, txtTourName, txtFirstDay, txtLastDay, chkInvoicesExist, page);
    // The shared rows fill 0 to 5 (five captioned boxes and the check box), so rowCount gives 6,
    // the first free row. A row added to addTourRows moves these down by itself.
    int row = grid->rowCount();
    // The first entry spells out the pair type so that the list's type can be deduced; the other
    // two, in bare braces, are converted to it.
    for (const auto& [caption, field] : {std::pair<QString, QWidget*>{QStringLiteral("First Bill Date"), dtFirstBillDate},
                                        {QStringLiteral("Number of Days Per Bill"), txtDays},
                                        {QStringLiteral("Due Date of First Bill"), dtFirstDueDate}}) {
        auto* label = new QLabel(caption, page);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
        ++row;
    }
    grid->addWidget(optSplit, row++, 1);
    grid->addWidget(optEnd, row++, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnCalculate);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addLayout(buttons);
    return page;
}

// Mirrors the daily tab with its own set of boxes, whose names end in 2. LoadTour fills both sets,
// and calculate reads the dates and the customer from the set of the tab that asked, but the tour
// number from the daily one.
QWidget* frmCreateInvoices::buildMonthlyTab()
{
    auto* page = new QWidget;
    txtTourID2 = shownBox("txtTourID2", page);
    txtClient2 = shownBox("txtClient2", page);
    txtTourName2 = shownBox("txtTourName2", page);
    txtFirstDay2 = shownBox("txtFirstDay2", page);
    txtLastDay2 = shownBox("txtLastDay2", page);
    chkInvoicesExist2 = new QCheckBox(QStringLiteral("Invoices Already Exist"), page);
    chkInvoicesExist2->setObjectName(QStringLiteral("chkInvoicesExist2"));
    chkInvoicesExist2->setEnabled(false);
    txtCustomerID2 = shownBox("txtCustomerID2", page);
    txtCustomerID2->setVisible(false);
    dtFirstDueDate2 = datePicker("dtFirstDueDate2", page);
    btnCalculate2 = button("btnCalculate2", QStringLiteral("Calculate"), page);
    btnCancel2 = button("btnCancel2", QStringLiteral("Cancel"), page);

    auto* grid = new QGridLayout;
    addTourRows(grid, txtTourID2, txtClient2, txtTourName2, txtFirstDay2, txtLastDay2, chkInvoicesExist2, page);
    const int row = grid->rowCount();
    auto* label = new QLabel(QStringLiteral("Due Date of First Bill"), page);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(label, row, 0);
    grid->addWidget(dtFirstDueDate2, row, 1);
    auto* only = new QLabel(QStringLiteral("Only Bills for Bus/Trailer, DOT, Satellite, & Internet Fees."), page);
    only->setObjectName(QStringLiteral("lblOnlyBills"));
    only->setTextFormat(Qt::PlainText);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnCalculate2);
    buttons->addWidget(btnCancel2);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(grid);
    layout->addWidget(only);
    layout->addStretch(1);
    layout->addLayout(buttons);
    return page;
}

void frmCreateInvoices::ConnectCalculate()
{
    // The handler captures nothing and looks the tour window up at each call, so it does not
    // depend on which windows were open when it was registered.
    Billing::setCreateInvoices([](qint64 tourId) {
        // The tab that asked lies inside the tour window whose items are invoiced.
        frmRentalEntry* tourWindow = nullptr;
        // Climbs from a tab through its parents until a frmRentalEntry turns up; once one is
        // found, the inner condition ends the search for the remaining tabs too.
        for (ContractPaymentSchedule* tab : ContractPaymentSchedule::open())
            for (QWidget* w = tab; w && !tourWindow; w = w->parentWidget())
                tourWindow = qobject_cast<frmRentalEntry*>(w);
        open(tourWindow, tourId);
    });
}

frmCreateInvoices* frmCreateInvoices::open(frmRentalEntry* tourWindow, qint64 tourId)
{
    // A negative number means "the tour the window shows", or 0 without a window; LoadTour then
    // leaves the boxes empty.
    if (tourId < 0)
        tourId = tourWindow ? tourWindow->tourId() : 0;
    MDI& frame = MDI::instance();
    // A window already open is returned as it stands: neither its tour window nor its loaded tour
    // is replaced.
    if (auto* open = frame.child<frmCreateInvoices>())
        return open;
    auto* window = frame.load<frmCreateInvoices>();
    // Comes before LoadTour, which asks the tour window for its item rows to work out the contract
    // total.
    window->setTourWindow(tourWindow);
    MainMod::guarded([&] { window->LoadTour(tourId); });
    return window;
}

void frmCreateInvoices::LoadTour(qint64 tourId)
{
    if (tourId == 0)
        return;
    WaitCursor wait;
    txtTourID->setText(QString::number(tourId));
    txtTourID2->setText(QString::number(tourId));
    const auto tour = InvoiceRun::LoadTour(MainMod::db(), tourId);
    // A tour that is not found falls back to a default TourInfo, so the code below needs no
    // separate branch for it.
    const InvoiceRun::TourInfo t = tour.value_or(InvoiceRun::TourInfo{});
    const QDate today = MainMod::clock().today();
    auto text = [](const QDate& d) { return d.isValid() ? Tours::gridDate(d) : QString(); };

    txtClient->setText(t.customerName);
    txtTourName->setText(t.tourName);
    txtCustomerID->setText(t.customerId != 0 ? QString::number(t.customerId) : QString());
    txtFirstDay->setText(text(t.firstDay));
    txtLastDay->setText(text(t.lastDay));
    chkInvoicesExist->setChecked(t.invoicesExist);
    txtDays->setText(QStringLiteral("7"));
    // Without a first day the pickers start from today. A lease starting on 15 March proposes 15
    // March for the first bill and 8 March, seven days earlier, for its due date.
    const QDate firstDay = t.firstDay.isValid() ? t.firstDay : today;
    dtFirstBillDate->setDate(firstDay);
    dtFirstDueDate->setDate(firstDay.addDays(-7));
    // calculate turns the day boxes back into dates, so the button works only when both days are
    // known. The monthly tab follows the same rule with its own pair of days.
    btnCalculate->setEnabled(t.firstDay.isValid() && t.lastDay.isValid());

    txtClient2->setText(t.customerName);
    txtTourName2->setText(t.tourName);
    txtCustomerID2->setText(txtCustomerID->text());
    txtFirstDay2->setText(text(t.firstDay2));
    txtLastDay2->setText(text(t.lastDay2));
    chkInvoicesExist2->setChecked(t.invoicesExist);
    // Here the first bill is proposed as due on the first day itself, without the seven days' lead
    // of the daily tab.
    dtFirstDueDate2->setDate(t.firstDay2.isValid() ? t.firstDay2 : today);
    btnCalculate2->setEnabled(t.firstDay2.isValid() && t.lastDay2.isValid());

    // The contract as the items grid shows it (what the runs bill), else as the tour was saved.
    const QList<QStringList> rows = itemRows();
    // The saved figure counts only when the grid gives no rows. Rows reading 1000 and 250 make the
    // contract 1250, whatever was saved.
    double contract = t.includedInContract;
    if (!rows.isEmpty()) {
        contract = 0;
        for (const QStringList& row : rows)
            contract += Numbers::read(row.value(ItemCol::Contract));
    }
    lblStillToBill->setText(tour ? InvoiceRun::stillToBillText(contract, t.invoiced) : QString());
    // Puts the cursor at the start, so that a text longer than its box shows its beginning rather
    // than its end.
    for (QLineEdit* box : findChildren<QLineEdit*>())
        box->setCursorPosition(0);
}

QList<QStringList> frmCreateInvoices::itemRows() const
{
    return m_tourWindow ? m_tourWindow->itemRows() : QList<QStringList>{};
}

// Checks first, asks next and writes last. Unusable inputs and unsaved items leave the window open
// to try again; a lost tour window, a declined question or a false answer from guarded closes it.
void frmCreateInvoices::calculate(bool daily)
{
    const QString type = daily ? Billing::DailyType : Billing::MonthlyType;
    // An empty box, as after loading tour 0, reads as 0 and ends the call without a message.
    const qint64 tourId = txtTourID->text().toLongLong();
    if (tourId <= 0)
        return;
    // The lines come from the tour window's items: it must still show this window's tour.
    if (!m_tourWindow || m_tourWindow->tourId() != tourId) {
        MainMod::ui().message(TourGoneTitle, TourGoneText.arg(tourId), Ui::Icon::Warning);
        close();
        return;
    }
    const CompanyRecord& company = MainMod::run().CompanySettings;

    // Every bill is computed before anything is asked or written; inputs that cannot be used
    // are refused here and the window stays open to correct them.
    Billing::Computed computed;
    Billing::RunInputs in;
    // One copy of the rows serves the number lookup, the bus types, the bills and the write, so
    // the stored numbers stay matched to the items they were read for.
    in.items = itemRows();
    // Invoice lines name items by their numbers as stored, which the tour's next save carries to
    // the numbers the window gives them: items moved or removed in the tour window are billed
    // under their stored numbers. Items added while others moved are saved first, and a window
    // whose items were changed elsewhere is opened again.
    std::optional<QList<qint64>> numbers;
    if (!MainMod::guarded([&] { numbers = TourRecords::storedNumbers(MainMod::db(), tourId, in.items); })) {
        close();
        return;
    }
    if (!numbers) {
        MainMod::ui().message(UnsavedItemsTitle, UnsavedItemsText, Ui::Icon::Warning);
        return;
    }
    // The save keeps an item whose days are on owner checks; the run bills it as the save will.
    std::optional<QString> paidItem;
    if (!MainMod::guarded([&] { paidItem = TourRecords::paidItemRemoval(MainMod::db(), tourId, *numbers); })) {
        close();
        return;
    }
    if (paidItem) {
        MainMod::ui().message(OwnerPaidDays::Title, *paidItem, Ui::Icon::Warning);
        return;
    }
    in.taxable = company.ItemTaxable;
    // Bus types are read before the bills are computed, because DailyBills and MonthlyBills get
    // them as part of their inputs.
    if (!MainMod::guarded([&] { in.busTypes = InvoiceRun::BusTypes(MainMod::db(), in.items); })) {
        close();
        return;
    }
    if (daily) {
        // The number of days goes in as typed; text that cannot be used comes back as a refusal,
        // not as an error here.
        computed = Billing::DailyBills(in, {dtFirstBillDate->date(), txtDays->text(),
                                            DateHelpers::TextToDate(txtLastDay->text()), dtFirstDueDate->date(),
                                            optSplit->isChecked()});
    } else {
        computed = Billing::MonthlyBills(in, {DateHelpers::TextToDate(txtFirstDay2->text()),
                                              DateHelpers::TextToDate(txtLastDay2->text()), dtFirstDueDate2->date()});
    }
    if (computed.refusal) {
        MainMod::ui().message(computed.refusal->title, computed.refusal->text);
        return;
    }

    // The check box holds what LoadTour found, so the question depends on the state at loading.
    // Any answer but Yes closes the window with nothing written.
    QCheckBox* exist = daily ? chkInvoicesExist : chkInvoicesExist2;
    if (exist->isChecked()
        && MainMod::ui().message(ConfirmTitle, daily ? ConfirmDaily : ConfirmMonthly, Ui::Icon::None,
                                 Ui::Buttons::YesNo)
               != Ui::Answer::Yes) {
        close();
        return;
    }

    InvoiceRun::Result result;
    // Stays false when guarded fails, which skips all the messages and the refresh below and goes
    // straight to closing.
    bool written = false;
    {
        // The enclosing block ends the wait cursor before any of the message boxes below appears.
        WaitCursor wait;
        const QString customer = (daily ? txtCustomerID : txtCustomerID2)->text();
        written = MainMod::guarded([&] {
            result = InvoiceRun::Write(MainMod::db(), {tourId, customer.toLongLong(), type, computed.bills,
                                                       company.TaxRate, MainMod::run().CurrentUserName,
                                                       MainMod::clock().now(), in.items, *numbers});
        });
    }
    // The write can still report changed items although the lookup above succeeded. The window
    // then stays open, as it does for the owner's paid days below.
    if (written && result.itemsChanged) {
        MainMod::ui().message(UnsavedItemsTitle, UnsavedItemsText, Ui::Icon::Warning);
        return;
    }
    if (written && result.ownerPaid) {
        MainMod::ui().message(OwnerPaidDays::Title, *result.ownerPaid, Ui::Icon::Warning);
        return;
    }
    // Payments take precedence: when there are any to report, the list of deleted invoices is not
    // shown. Neither message returns, so the refresh and the closing still follow.
    if (written && !result.holdingPayments.isEmpty())
        MainMod::ui().message(InvoiceRun::PaymentsTitle, InvoiceRun::paymentsText(result.holdingPayments),
                              Ui::Icon::Warning);
    else if (written && !result.deleted.isEmpty())
        MainMod::ui().message(InvoiceRun::DeletedTitle, InvoiceRun::deletedText(result.deleted));
    // Stands apart from the pair above, so this notice can follow either of those messages.
    if (written && !result.keptCustomers.isEmpty())
        MainMod::ui().message(Invoice::KeptCustomerTitle,
                              Invoice::keptCustomerText(result.keptCustomers, (daily ? txtClient : txtClient2)->text()),
                              Ui::Icon::Information);
    if (written && m_tourWindow) {
        WaitCursor wait;
        MainMod::guarded([&] {
            // The write may have changed whether the tour has invoices, which decides the pricing
            // lock, so the lock is applied again once the billing is refreshed.
            Tours::RefreshBilling(*m_tourWindow);
            Tours::ApplyPricingLock(*m_tourWindow);
        });
    }
    close();
}

