#include "DateTyping.h"
#include "FitChecks.h"
#include "OpenWindows.h"
#include "TestDb.h"
#include "WindowChecks.h"
#include "accounting/frmQBSync.h"
#include "billing/ContractPaymentSchedule.h"
#include "billing/ManualInvoiceMenu.h"
#include "billing/frmCreateInvoices.h"
#include "billing/frmManualInvoices.h"
#include "maintenance/MaintenanceMenu.h"
#include "maintenance/TicketMenu.h"
#include "maintenance/frmWrenchbayCategoryEntry.h"
#include "maintenance/frmWrenchbayPM.h"
#include "maintenance/frmWrenchbayTicketEntry.h"
#include "payouts/PayoutsMenu.h"
#include "payouts/frmCommissionTracker.h"
#include "payouts/frmCreateOwnerChecks.h"
#include "reports/Output.h"
#include "reports/Report.h"
#include "reports/ReportDialog.h"
#include "reports/Reports.h"
#include "reports/Viewer.h"
#include "billing/BillingHooks.h"
#include "billing/BillingMenu.h"
#include "billing/Invoice.h"
#include "billing/Payment.h"
#include "billing/frmReceivePayment2.h"
#include "customers/CustomerMenu.h"
#include "customers/frmCustomerEntry2.h"
#include "documents/DocumentsMenu.h"
#include "employees/EmployeeMenu.h"
#include "employees/EmployeeTimeMenu.h"
#include "employees/frmEmployeeTimeEntry.h"
#include "employees/frmEmployeeTimeTracker.h"
#include "employees/frmTaskEntry.h"
#include "documents/frmBusPurchaseAgreement.h"
#include "fleet/FleetMenu.h"
#include "fleet/frmBusEntry.h"
#include "shell/MDI.h"
#include "tours/ToursMenu.h"
#include "tours/frmRentalEntry.h"
#include "widgets/FlexGrid.h"
#include "widgets/PickList.h"
#include "widgets/TextBox.h"

#include <QApplication>
#include <QDateEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The window is the frame's active child, stands above every other child, and holds the focus.
QString notInFront(MDI& frame, QWidget* window)
{
    QMdiSubWindow* sub = MDI::frameOf(window);
    if (!sub)
        return QStringLiteral("no child window");
    if (frame.area()->activeSubWindow() != sub)
        return QStringLiteral("not the active child window");
    const QList<QMdiSubWindow*> stacking = frame.area()->subWindowList(QMdiArea::StackingOrder);
    if (stacking.isEmpty() || stacking.last() != sub)
        return QStringLiteral("behind %1").arg(stacking.isEmpty() ? QString() : stacking.last()->widget()->objectName());
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !window->isAncestorOf(focus))
        return QStringLiteral("the focus is on %1").arg(focus ? focus->objectName() : QStringLiteral("nothing"));
    return {};
}

// The user clicks into the window's last control that takes the focus, away from the one the
// window gave the focus to: the control the window should give back when it comes forward.
QWidget* userMovesTheFocus(QWidget* window)
{
    QWidget* last = nullptr;
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
        if (window->isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus))
            last = w;
    if (last)
        last->setFocus(Qt::MouseFocusReason);
    return last;
}

// A lone Alt as Qt takes it from the keyboard: the press carries the Alt modifier, the
// release none, and the menu bar of the frame takes the focus (or gives it back).
void loneAlt()
{
    QWidget* focus = QApplication::focusWidget();
    QTest::keyPress(focus, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(focus, Qt::Key_Alt);
}

// The employee time window of the frame with its date box, after the keys typed into it
// from the month.
QDateEdit* typeIntoTimeEntry(MDI& m, Fixture& f, qint64 employee, const QString& keys)
{
    m.item(QStringLiteral("EmployeeTimeEntry"))->trigger();
    auto* entry = m.child<frmEmployeeTimeEntry>();
    if (!entry)
        return nullptr;
    entry->cmbEmployee->selectById(employee);
    entry->cmbType->selectText(QStringLiteral("Work"));
    entry->txtHours->setText(QStringLiteral("8"));
    QDateEdit* box = entry->dtDate;
    QApplication::processEvents();
    DateTyping::clickAt(box, 0);
    if (!box->hasFocus())
        return nullptr;
    DateTyping::type(keys);
    f.ui().clear();
    return box;
}

} // namespace

// A window opened by a command comes to the front and takes the focus, whichever window the
// command came from.
class tst_windowsInFront : public QObject
{
    Q_OBJECT

    static MDI& frame()
    {
        MDI& f = MDI::instance();
        f.resize(1366, 698);
        f.show();
        f.EnableAll();
        f.activateWindow();
        return f;
    }

private Q_SLOTS:
    void initTestCase()
    {
        Billing::ConnectManualInvoices();
        frmCreateInvoices::ConnectCalculate();
        Payouts::ConnectMenuCommands();
        Accounting::ConnectMenuCommands();
        Maintenance::ConnectTicketWindow();
        Maintenance::ConnectMenuCommands();
        Customers::ConnectMenuCommands();
        Fleet::ConnectMenuCommands();
        Tours::ConnectMenuCommands();
        Billing::ConnectReceivePayment();
        Billing::ConnectTourWindow();
        Reports::ConnectMenuCommands();
        Documents::ConnectMenuCommands();
        Employees::ConnectTimeCommands();
        Employees::ConnectEmployeeMenuCommands();
    }

    void receivePaymentsFromEveryTabOfTheTourWindow_data()
    {
        QTest::addColumn<int>("tab");
        for (int tab = 0; tab < 4; ++tab)
            QTest::addRow("tab %d", tab) << tab;
    }

    void receivePaymentsFromEveryTabOfTheTourWindow()
    {
        QFETCH(int, tab);
        Fixture f;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        MDI& m = frame();
        QVERIFY(QTest::qWaitForWindowActive(&m));
        m.item(QStringLiteral("LeaseEntry"))->trigger();
        auto* tour = m.child<frmRentalEntry>();
        QVERIFY(tour);
        tour->SSTab1->setCurrentIndex(tab);
        // The user clicks into the tab before choosing the menu item.
        if (QWidget* first = tour->SSTab1->currentWidget()->nextInFocusChain())
            first->setFocus();
        QApplication::processEvents();
        QVERIFY2(notInFront(m, tour).isEmpty(), qPrintable(notInFront(m, tour)));

        m.item(QStringLiteral("ReceivePayments"))->trigger();
        QApplication::processEvents();
        auto* payments = m.child<frmReceivePayment2>();
        QVERIFY(payments);
        const QString fault = notInFront(m, payments);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        MDI::frameOf(payments)->close();
        MDI::frameOf(tour)->close();
    }

    void paymentOpenedFromTheTourWindowsList_data()
    {
        QTest::addColumn<bool>("openBefore");
        QTest::newRow("payment window not open") << false;
        QTest::newRow("payment window open behind") << true;
    }

    // A double-click on a payment of the tour's payment list opens it in front of the tour
    // window, also when the payment window was open behind it.
    void paymentOpenedFromTheTourWindowsList()
    {
        QFETCH(bool, openBefore);
        Fixture f;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        const qint64 customer = f.add("Customer", {{"Name", "Acme"}});
        const qint64 tourId = f.add("Tour", {{"TourName", "Spring Run"}, {"CustomerID", customer}});
        Invoice invoice;
        invoice.TourID = tourId;
        invoice.CustomerID = customer;
        invoice.InvoiceDate = QDate(2024, 4, 1);
        invoice.DueDate = QDate(2024, 5, 1);
        invoice.SubTotal = invoice.InvoiceTotal = 500;
        invoice.Type = InvoiceType::Manual;
        const qint64 invoiceId = invoice.add(f.db(), "anna", QDateTime(QDate(2024, 4, 1), QTime(8, 0)));
        Payment payment;
        payment.CustomerID = customer;
        payment.PaymentDate = QDate(2024, 4, 2);
        payment.Amount = 500;
        payment.PaymentMethod = "Check";
        payment.ReferenceNumber = "1001";
        payment.save(f.db(), {PaymentShare{0, 0, invoiceId, 500}}, "anna", QDateTime(QDate(2024, 4, 2), QTime(8, 0)));

        MDI& m = frame();
        QVERIFY(QTest::qWaitForWindowActive(&m));
        if (openBefore)
            m.item(QStringLiteral("ReceivePayments"))->trigger();
        m.item(QStringLiteral("LeaseEntry"))->trigger();
        auto* tour = m.child<frmRentalEntry>();
        QVERIFY(tour);
        QCOMPARE(m.area()->activeSubWindow(), MDI::frameOf(tour));
        tour->FillForm(tourId);
        tour->SSTab1->setCurrentIndex(3);
        QApplication::processEvents();
        FlexGrid* list = tour->findChild<FlexGrid*>(QStringLiteral("vsfgPayments"));
        QVERIFY(list);
        QCOMPARE(list->rowData(1).toLongLong(), payment.ID);
        QTableView* view = list->findChild<QTableView*>();
        QVERIFY(view);
        const QPoint cell = view->visualRect(view->model()->index(1, 1)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell);
        QApplication::processEvents();
        auto* payments = m.child<frmReceivePayment2>();
        QVERIFY(payments);
        const QString fault = notInFront(m, payments);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        m.area()->closeAllSubWindows();
    }

    // The money flow as a user walks it on a 1366 x 768 screen with the frame maximised: the
    // tour window tab by tab, its quote sheet and the invoice report in the report viewer, its
    // invoice commands and a payment from its list, then the owner checks, commissions,
    // accounting link and maintenance windows from the menus. Each comes forward whole; with
    // QUILLORY_SHOT_DIR set (under Xvfb) each is pictured.
    void theMoneyFlowWindowsComeForwardWhole()
    {
        Fixture f;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        const qint64 customer = f.add("Customer", {{"Name", "Acme Touring"}});
        const qint64 tourId = f.add("Tour", {{"TourName", "Spring Run"}, {"CustomerID", customer}, {"PayCommission", 1}});
        Invoice invoice;
        invoice.TourID = tourId;
        invoice.CustomerID = customer;
        invoice.InvoiceDate = QDate(2024, 4, 1);
        invoice.DueDate = QDate(2024, 5, 1);
        invoice.SubTotal = invoice.InvoiceTotal = 6500;
        invoice.Type = InvoiceType::Manual;
        const qint64 invoiceId = invoice.add(f.db(), "anna", QDateTime(QDate(2024, 4, 1), QTime(8, 0)));
        Payment payment;
        payment.CustomerID = customer;
        payment.PaymentDate = QDate(2024, 4, 2);
        payment.Amount = 6500;
        payment.PaymentMethod = "Check";
        payment.ReferenceNumber = "1001";
        payment.save(f.db(), {PaymentShare{0, 0, invoiceId, 6500}}, "anna", QDateTime(QDate(2024, 4, 2), QTime(8, 0)));

        MDI& m = frame();
        QVERIFY(QTest::qWaitForWindowActive(&m));
        int shot = 0;
        auto check = [&](QWidget* window, const QString& name) {
            QApplication::processEvents();
            QStringList faults = FitChecks::pastClientArea(m, window);
            if (const QString front = notInFront(m, window); !front.isEmpty())
                faults << front;
            QVERIFY2(faults.isEmpty(), qPrintable(name + QStringLiteral(": ") + faults.join(QStringLiteral("; "))));
            QVERIFY(WindowChecks::shoot(m, QStringLiteral("walk-%1-%2").arg(++shot, 2, 10, QLatin1Char('0')).arg(name)));
        };

        m.item(QStringLiteral("LeaseEntry"))->trigger();
        auto* tour = m.child<frmRentalEntry>();
        QVERIFY(tour);
        tour->FillForm(tourId);
        for (int tab = 0; tab < tour->SSTab1->count(); ++tab) {
            tour->SSTab1->setCurrentIndex(tab);
            check(tour, QStringLiteral("tour-tab%1").arg(tab));
        }
        // The quote sheet previews in front of the tour window, also with the viewer open behind
        // it; so does the invoice report's dialog, whose preview outlasts the dialog's closing.
        for (int tab = 0; tab < tour->SSTab1->count(); ++tab)
            if (tour->SSTab1->widget(tab)->isAncestorOf(tour->btnQuoteSheet))
                tour->SSTab1->setCurrentIndex(tab);
        for (int round = 0; round < 2; ++round) {
            MDI::bringForward(tour);
            tour->btnQuoteSheet->setFocus();
            QApplication::processEvents();
            QVERIFY(notInFront(m, tour).isEmpty());
            QTest::mouseClick(tour->btnQuoteSheet, Qt::LeftButton);
            auto* viewer = m.child<Viewer>();
            QVERIFY(viewer);
            QCOMPARE(viewer->report()->layout().name, QStringLiteral("crptQuoteReport"));
            check(viewer, QStringLiteral("quote-sheet"));
        }
        MDI::bringForward(tour);
        m.item(QStringLiteral("Invoice"))->trigger();
        ReportDialog* dialog = ReportDialog::existing(QStringLiteral("frmInvoiceReport"));
        QVERIFY(dialog);
        check(dialog, QStringLiteral("invoice-report-dialog"));
        QVERIFY(dialog->cmbSubject->selectText(QString::number(invoiceId)));
        QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
        QTRY_VERIFY(!ReportDialog::existing(QStringLiteral("frmInvoiceReport")));
        QCOMPARE(m.child<Viewer>()->report()->layout().name, QStringLiteral("crptInvoice2Report"));
        check(m.child<Viewer>(), QStringLiteral("invoice-report"));
        MDI::bringForward(tour);

        auto* schedule = tour->findChild<ContractPaymentSchedule*>();
        QVERIFY(schedule);
        schedule->btnManualInvoice->click();
        auto* manual = m.child<frmManualInvoices>();
        QVERIFY(manual);
        check(manual, QStringLiteral("manual-invoice"));
        manual->btnCancel->click();
        QTRY_VERIFY(!m.child<frmManualInvoices>());
        QVERIFY(tour->isEnabled());
        check(tour, QStringLiteral("tour-after-manual-invoice"));
        schedule->btnCalculate->click();
        auto* create = m.child<frmCreateInvoices>();
        QVERIFY(create);
        check(create, QStringLiteral("create-invoices"));
        create->btnCancel->click();
        QTRY_VERIFY(!m.child<frmCreateInvoices>());
        QVERIFY(tour->isEnabled());
        check(tour, QStringLiteral("tour-after-create-invoices"));
        schedule->vsfgPayments->setRow(1);
        schedule->PaymentDoubleClicked();
        auto* payments = m.child<frmReceivePayment2>();
        QVERIFY(payments);
        check(payments, QStringLiteral("payment"));

        const QList<std::pair<const char*, std::function<QWidget*()>>> fromMenus{
            {"CreateOwnerChecks", [&] { return m.child<frmCreateOwnerChecks>(); }},
            {"CommTracker", [&] { return m.child<frmCommissionTracker>(); }},
            {"QBSync", [&] { return m.child<frmQBSync>(); }},
            {"TicketEntry", [&] { return m.child<frmWrenchbayTicketEntry>(); }},
            {"WrenchbayPM", [&] { return m.child<frmWrenchbayPM>(); }},
        };
        QHash<QWidget*, QPointer<QWidget>> leftIn;
        for (const auto& [item, opened] : fromMenus) {
            m.item(QLatin1String(item))->trigger();
            QWidget* window = opened();
            QVERIFY2(window, item);
            check(window, QLatin1String(item));
            leftIn.insert(window, userMovesTheFocus(window));
        }

        // A window chosen again from its menu while it is open comes forward as the user left
        // it, the focus in the control the user was in.
        for (const auto& [item, opened] : fromMenus) {
            QWidget* window = opened();
            m.item(QLatin1String(item))->trigger();
            QCOMPARE(opened(), window);
            check(window, QLatin1String(item) + QStringLiteral("-again"));
            QVERIFY2(leftIn.value(window) && QApplication::focusWidget() == leftIn.value(window), item);
        }

        // A report dialog that stays open for another run, left behind the viewer, comes
        // forward when chosen again, with its dates; closing the viewer goes back to it, and
        // its Cancel back to the window the user was in before.
        m.item(QStringLiteral("IncomeReport"))->trigger();
        ReportDialog* income = ReportDialog::existing(QStringLiteral("frmIncomeReport"));
        QVERIFY(income);
        check(income, QStringLiteral("income-report-dialog"));
        const QDate begin = income->dtEnd->date().addDays(-30);
        income->dtStart->setDate(begin);
        QTest::mouseClick(income->btnOK, Qt::LeftButton);
        check(m.child<Viewer>(), QStringLiteral("income-report"));
        QCOMPARE(ReportDialog::existing(QStringLiteral("frmIncomeReport")), income);
        m.item(QStringLiteral("IncomeReport"))->trigger();
        check(income, QStringLiteral("income-report-dialog-again"));
        QCOMPARE(income->dtStart->date(), begin);
        QTest::mouseClick(income->btnOK, Qt::LeftButton);
        check(m.child<Viewer>(), QStringLiteral("income-report-again"));
        MDI::frameOf(m.child<Viewer>())->close();
        QTRY_VERIFY(!m.child<Viewer>());
        check(income, QStringLiteral("income-report-dialog-after-viewer"));
        QTest::mouseClick(income->btnCancel, Qt::LeftButton);
        QTRY_VERIFY(!ReportDialog::existing(QStringLiteral("frmIncomeReport")));
        QWidget* lastChosen = fromMenus.last().second();
        check(lastChosen, QStringLiteral("after-income-report-dialog"));
        QCOMPARE(QApplication::focusWidget(), leftIn.value(lastChosen));

        // The category window opened over a half-typed ticket and closed: the ticket comes
        // back with the focus in the box being typed.
        m.item(QStringLiteral("TicketEntry"))->trigger();
        auto* ticket = m.child<frmWrenchbayTicketEntry>();
        QVERIFY(ticket);
        QTest::mouseClick(ticket->txtLocation, Qt::LeftButton);
        QTest::keyClicks(ticket->txtLocation, QStringLiteral("Bay 3"));
        m.item(QStringLiteral("ExpenseCategoryEntry"))->trigger();
        auto* category = m.child<frmWrenchbayCategoryEntry>();
        QVERIFY(category);
        check(category, QStringLiteral("category"));
        QTest::mouseClick(category->btnExit, Qt::LeftButton);
        QTRY_VERIFY(!m.child<frmWrenchbayCategoryEntry>());
        check(ticket, QStringLiteral("ticket-after-category"));
        QCOMPARE(QApplication::focusWidget(), ticket->txtLocation);
        QCOMPARE(ticket->txtLocation->text(), QStringLiteral("Bay 3"));

        // A report dialog opened over the tour window and cancelled: the tour window comes back.
        m.item(QStringLiteral("LeaseEntry"))->trigger();
        check(tour, QStringLiteral("tour-again"));
        m.item(QStringLiteral("Invoice"))->trigger();
        dialog = ReportDialog::existing(QStringLiteral("frmInvoiceReport"));
        QVERIFY(dialog);
        check(dialog, QStringLiteral("invoice-report-dialog-over-tour"));
        QTest::mouseClick(dialog->btnCancel, Qt::LeftButton);
        QTRY_VERIFY(!ReportDialog::existing(QStringLiteral("frmInvoiceReport")));
        check(tour, QStringLiteral("tour-after-cancel"));

        // The purchase agreement opened from the unit window and closed: the unit window comes
        // back.
        QTemporaryDir agreements;
        MainMod::run().AgreementFolder = agreements.path() + QLatin1Char('/');
        const qint64 unit = f.add("Bus", {{"Name", "Coach 1"}, {"Type", "Bus"}});
        frmBusEntry* bus = Fleet::OpenBus(QString::number(unit));
        QVERIFY(bus);
        check(bus, QStringLiteral("unit"));
        bus->btnPurchaseAgreement->click();
        auto* purchase = m.child<frmBusPurchaseAgreement>();
        QVERIFY(purchase);
        check(purchase, QStringLiteral("purchase-agreement"));
        QTest::mouseClick(purchase->btnExit, Qt::LeftButton);
        QTRY_VERIFY(!m.child<frmBusPurchaseAgreement>());
        check(bus, QStringLiteral("unit-after-agreement"));
        m.area()->closeAllSubWindows();
    }

    void aDateRetypedIsTheDateStored_data()
    {
        using DateTyping::Way;
        QTest::addColumn<QString>("window");
        QTest::addColumn<Way>("way");
        for (const char* window : {"tour item", "income report", "time entry", "task"})
            for (Way way : {Way::ClickDay, Way::ClickEnd, Way::DoubleClickDay, Way::SelectAll, Way::Home})
                QTest::addRow("%s, %s", window, DateTyping::name(way)) << QString::fromLatin1(window) << way;
    }

    // A date typed into a date box and typed over again in the box that kept the focus, the
    // user putting the cursor back by a click, a double-click, select-all or Home: the window
    // works with and stores the date typed last.
    void aDateRetypedIsTheDateStored()
    {
        QFETCH(QString, window);
        QFETCH(DateTyping::Way, way);
        Fixture f;
        const qint64 anna = f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        f.clock().set(QDateTime(QDate(2026, 6, 10), QTime(9, 0)));
        for (QString& r : MainMod::run().CompanySettings.ItemResponsibility)
            r = QStringLiteral("Contract");
        f.add("Bus", {{"Name", "Coach A"}, {"Type", "Bus"}, {"Lease", 450}, {"CommPercent", 0.1}, {"CommAmount", 0},
                      {"Inactive", 0}, {"MinDailyRate", 0}, {"MinMonthlyRate", 0}});
        MDI& m = frame();
        QVERIFY(QTest::qWaitForWindowActive(&m));
        const QDate typed(2027, 1, 5);

        QDateEdit* box = nullptr;
        std::function<void()> finish;
        std::function<void()> stored;
        if (window == QLatin1String("tour item")) {
            m.item(QStringLiteral("LeaseEntry"))->trigger();
            auto* tour = m.child<frmRentalEntry>();
            QVERIFY(tour);
            tour->SSTab1->setCurrentIndex(1);
            tour->cmbBus->selectText(QStringLiteral("Coach A"));
            tour->dtEnd->setDate(QDate(2027, 1, 10));
            box = tour->dtStart;
            stored = [tour] { QCOMPARE(tour->txtBilledDays->text(), QStringLiteral("6")); };
        } else if (window == QLatin1String("income report")) {
            m.item(QStringLiteral("IncomeReport"))->trigger();
            ReportDialog* dialog = ReportDialog::existing(QStringLiteral("frmIncomeReport"));
            QVERIFY(dialog);
            dialog->dtEnd->setDate(QDate(2027, 1, 31));
            box = dialog->dtStart;
            finish = [dialog] {
                Reports::forgetLastReport();
                QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
            };
            stored = [&f] {
                QCOMPARE(f.ui().count(), 0);
                QVERIFY(Reports::lastReport());
                QCOMPARE(Reports::lastReport()->text(QStringLiteral("DateRange")), QStringLiteral("01/05/2027 - 01/31/2027"));
            };
        } else if (window == QLatin1String("time entry")) {
            m.item(QStringLiteral("EmployeeTimeEntry"))->trigger();
            auto* entry = m.child<frmEmployeeTimeEntry>();
            QVERIFY(entry);
            entry->cmbEmployee->selectById(anna);
            entry->cmbType->selectText(QStringLiteral("Work"));
            entry->txtHours->setText(QStringLiteral("8"));
            box = entry->dtDate;
            finish = [entry, typed] {
                entry->dtEnd->setDate(typed);
                QTest::mouseClick(entry->btnSave, Qt::LeftButton);
            };
            stored = [&f, typed] {
                QCOMPARE(f.ui().count(), 0);
                QCOMPARE(f.count("EmployeeTime"), 1);
                QCOMPARE(f.count("EmployeeTime", "TranDate = ?", {typed}), 1);
            };
        } else {
            m.item(QStringLiteral("TaskEntry"))->trigger();
            auto* task = m.child<frmTaskEntry>();
            QVERIFY(task);
            task->cmbCategory->selectText(QStringLiteral("General"));
            task->txtAction->setText(QStringLiteral("Call"));
            task->txtDesc->setText(QStringLiteral("Order fuel cards"));
            box = task->dtDate;
            finish = [task] { QTest::mouseClick(task->btnSave, Qt::LeftButton); };
            stored = [&f, typed] {
                QCOMPARE(f.ui().count(), 0);
                QCOMPARE(f.count("Tasks", "TaskDate = ?", {typed}), 1);
            };
        }
        QVERIFY(box);
        QApplication::processEvents();
        DateTyping::clickAt(box, 0);
        QVERIFY(box->hasFocus());
        DateTyping::type(QStringLiteral("12/31/2026"));
        QCOMPARE(box->date(), QDate(2026, 12, 31));
        DateTyping::begin(box, way);
        DateTyping::type(QStringLiteral("1/5/2027"));
        DateTyping::key(Qt::Key_Tab);
        QCOMPARE(box->date(), typed);
        if (finish)
            finish();
        stored();
        closeAllWindows();
    }

    void aDateTypedAcrossALoneAltIsTheDate_data()
    {
        QTest::addColumn<QString>("away");   // where the focus goes, and how it comes back
        QTest::addColumn<QString>("rest");   // the keys typed then
        QTest::addColumn<QDate>("kept");
        QTest::addColumn<bool>("refused");   // "1/4/" refused when the typing went on elsewhere
        const QDate jan4(2027, 1, 4);
        QTest::newRow("Alt, Alt again") << "alt, alt" << "2027" << jan4 << false;
        QTest::newRow("Alt, Escape") << "alt, escape" << "2027" << jan4 << false;
        QTest::newRow("Alt, a click back on the year") << "alt, click year" << "2027" << jan4 << false;
        QTest::newRow("Alt, a two-digit year") << "alt, escape" << "27" << jan4 << false;
        QTest::newRow("a menu opened with the mouse, Escape") << "menu, escape" << "2027" << jan4 << false;
        QTest::newRow("another window, and back") << "window" << "2027" << jan4 << false;
        QTest::newRow("another window, a click back on the year") << "window, click year" << "2027" << jan4 << false;
        // A click on another part begins a typing there, as a click in the box always does.
        QTest::newRow("Alt, a click on the month") << "alt, click month" << "2/5/2027" << QDate(2027, 2, 5) << true;
    }

    // A date typed into a window of the frame with a lone Alt (or a look into a menu, or into
    // another window) on the way is the date typed: the menu bar taking the focus for a moment
    // ends no typing.
    void aDateTypedAcrossALoneAltIsTheDate()
    {
        QFETCH(QString, away);
        QFETCH(QString, rest);
        QFETCH(QDate, kept);
        QFETCH(bool, refused);
        Fixture f;
        const qint64 anna = f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        f.clock().set(QDateTime(QDate(2026, 6, 10), QTime(9, 0)));
        MDI& m = frame();
        QVERIFY(QTest::qWaitForWindowActive(&m));
        QDateEdit* box = typeIntoTimeEntry(m, f, anna, QStringLiteral("1/4/"));
        QVERIFY(box);
        auto* entry = m.child<frmEmployeeTimeEntry>();
        QWidget* bar = m.menuBar();

        if (away.startsWith(QLatin1String("alt"))) {
            loneAlt();
            QCOMPARE(QApplication::focusWidget(), bar);
        }
        QCOMPARE(f.ui().count(), 0);
        const QString text = DateTyping::editor(box)->text();
        if (away == QLatin1String("alt, alt")) {
            loneAlt();
        } else if (away == QLatin1String("alt, escape")) {
            DateTyping::key(Qt::Key_Escape);
        } else if (away == QLatin1String("alt, click year")) {
            DateTyping::clickAt(box, int(text.lastIndexOf(QLatin1Char('/'))) + 2);
        } else if (away == QLatin1String("alt, click month")) {
            DateTyping::clickAt(box, 1);
        } else if (away == QLatin1String("menu, escape")) {
            QMenu* employees = m.menu(QStringLiteral("Employees"));
            QTest::mouseClick(m.menuBar(), Qt::LeftButton, {}, m.menuBar()->actionGeometry(employees->menuAction()).center());
            QTRY_COMPARE(QApplication::activePopupWidget(), employees);
            // Escape closes the menu onto the menu bar, a second one leaves the menu bar.
            QTest::keyClick(employees, Qt::Key_Escape);
            QTRY_VERIFY(!QApplication::activePopupWidget());
            if (QApplication::focusWidget() == bar)
                DateTyping::key(Qt::Key_Escape);
        } else if (away.startsWith(QLatin1String("window"))) {
            // Another program: a window that takes no focus, and the frame made active again
            // (by the click into the box first, as the window manager may tell it after the
            // press).
            QWidget other;
            other.resize(200, 100);
            other.show();
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
            QVERIFY(!box->hasFocus());
            if (away.endsWith(QLatin1String("click year")))
                DateTyping::clickAt(box, int(text.lastIndexOf(QLatin1Char('/'))) + 2);
            m.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&m));
        }
        QCOMPARE(QApplication::focusWidget(), box);
        DateTyping::type(rest);
        DateTyping::key(Qt::Key_Tab);
        QCOMPARE(box->date(), kept);
        if (refused) {
            QCOMPARE(f.ui().count(), 1);
            QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Entry"));
            QVERIFY2(f.ui().last().text.startsWith(QStringLiteral("\"1/4/\" is not a date.")), qPrintable(f.ui().last().text));
            f.ui().clear();
        } else {
            QCOMPARE(f.ui().count(), 0);
        }
        QCOMPARE(entry->dtEnd->date(), kept);
        QTest::mouseClick(entry->btnSave, Qt::LeftButton);
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(f.count("EmployeeTime"), 1);
        QCOMPARE(f.count("EmployeeTime", "TranDate = ?", {kept}), 1);
        closeAllWindows();
    }

    void aMenuCommandEndsTheTyping_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QDate>("kept");
        QTest::addColumn<bool>("refused");
        QTest::newRow("a two-digit year") << "tracker" << "1/5/27" << QDate(2027, 1, 5) << false;
        QTest::newRow("month and day alone") << "tracker" << "1/4/" << QDate(2026, 6, 10) << true;
        QTest::newRow("a day opened in the window") << "new day" << "1/4/" << QDate(2026, 7, 1) << false;
    }

    // A command chosen from the menu that the lone Alt opened takes the user on to another
    // window: the typing ends there, taken or refused, as when the user leaves the box. A
    // command that sets the box itself (a new day opened in the window) is what the box shows.
    void aMenuCommandEndsTheTyping()
    {
        QFETCH(QString, command);
        QFETCH(QString, keys);
        QFETCH(QDate, kept);
        QFETCH(bool, refused);
        Fixture f;
        const qint64 anna = f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        f.clock().set(QDateTime(QDate(2026, 6, 10), QTime(9, 0)));
        MDI& m = frame();
        QVERIFY(QTest::qWaitForWindowActive(&m));
        QDateEdit* box = typeIntoTimeEntry(m, f, anna, keys);
        QVERIFY(box);
        loneAlt();
        QCOMPARE(QApplication::focusWidget(), m.menuBar());
        if (command == QLatin1String("tracker")) {
            QMenu* employees = m.menu(QStringLiteral("Employees"));
            QTest::mouseClick(m.menuBar(), Qt::LeftButton, {},
                              m.menuBar()->actionGeometry(employees->menuAction()).center());
            QTRY_COMPARE(QApplication::activePopupWidget(), employees);
            QAction* tracker = m.item(QStringLiteral("EmployeeTimeTracker"));
            QTest::mouseClick(employees, Qt::LeftButton, {}, employees->actionGeometry(tracker).center());
            QTRY_VERIFY(m.child<frmEmployeeTimeTracker>());
            QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus && m.child<frmEmployeeTimeTracker>()->isAncestorOf(focus));
        } else {
            auto* entry = m.child<frmEmployeeTimeEntry>();
            entry->NewTime(QString::number(anna), QStringLiteral("7/1/2026"));
            QCOMPARE(QApplication::focusWidget(), entry->cmbType);
        }
        QCOMPARE(box->date(), kept);
        QCOMPARE(DateTyping::editor(box)->text(), kept.toString(QStringLiteral("MM/dd/yyyy")));
        if (refused) {
            QCOMPARE(f.ui().count(), 1);
            QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Entry"));
        } else {
            QCOMPARE(f.ui().count(), 0);
        }
        closeAllWindows();
    }

    // Enter in a report dialog's date box runs Ok only on the date the box shows: a typing the
    // box refuses, or a two-digit year it writes out, is shown first (a refusal said), and the
    // next Enter runs the report on that date.
    void enterRunsTheReportOnTheDateShown_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("firstEnterRuns");
        QTest::addColumn<bool>("refused");
        QTest::newRow("a whole date") << "1/5/2027" << "01/05/2027" << true << false;
        QTest::newRow("a two-digit year") << "1/5/27" << "01/05/2027" << false << false;
        QTest::newRow("month and day alone") << "1/5" << "12/31/2026" << false << true;
        QTest::newRow("no such day") << "2/30/2027" << "12/31/2026" << false << true;
        QTest::newRow("a year past the calendar") << "1/5/75" << "12/31/2026" << false << true;
    }
    void enterRunsTheReportOnTheDateShown()
    {
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        QFETCH(bool, firstEnterRuns);
        QFETCH(bool, refused);
        Fixture f;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        MDI& m = frame();
        QVERIFY(QTest::qWaitForWindowActive(&m));
        ReportDialog* dialog = ReportDialog::open(QStringLiteral("frmEmployeeTimeReport"));
        QVERIFY(dialog);
        dialog->dtEnd->setDate(QDate(2027, 1, 31));
        QDateEdit* box = dialog->dtStart;
        QApplication::processEvents();
        DateTyping::clickAt(box, 0);
        QVERIFY(box->hasFocus());
        DateTyping::type(QStringLiteral("12/31/2026"));
        DateTyping::begin(box, DateTyping::Way::SelectAll);
        DateTyping::type(keys);
        Reports::forgetLastReport();
        f.ui().clear();

        DateTyping::key(Qt::Key_Return);
        QCOMPARE(DateTyping::editor(box)->text(), shown);
        const QString range = shown + QStringLiteral(" - 01/31/2027");
        if (firstEnterRuns) {
            QCOMPARE(f.ui().count(), 0);
            QVERIFY(Reports::lastReport());
            QCOMPARE(Reports::lastReport()->text(QStringLiteral("DateRange")), range);
            closeAllWindows();
            return;
        }
        QVERIFY(!Reports::lastReport());
        if (refused) {
            QCOMPARE(f.ui().count(), 1);
            QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Entry"));
            QCOMPARE(f.ui().last().text, QStringLiteral("\"%1\" is not a date. The date stays %2. Type the month, "
                                                         "day and year, as 1/5/2027 or 1/5/27.")
                                             .arg(keys, shown));
        } else {
            QCOMPARE(f.ui().count(), 0);
        }
        QVERIFY(box->hasFocus());
        f.ui().clear();
        DateTyping::key(Qt::Key_Return);
        QCOMPARE(f.ui().count(), 0);
        QVERIFY(Reports::lastReport());
        QCOMPARE(Reports::lastReport()->text(QStringLiteral("DateRange")), range);
        closeAllWindows();
    }

    // Windows opened one after another each come to the front over the one before.
    void eachWindowOverTheOneBefore()
    {
        Fixture f;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        MDI& m = frame();
        QVERIFY(QTest::qWaitForWindowActive(&m));
        for (const char* item : {"LeaseEntry", "CustomerEntry", "BusEntry", "ReceivePayments"}) {
            QAction* action = m.item(QLatin1String(item));
            QVERIFY2(action, item);
            action->trigger();
            QApplication::processEvents();
            QMdiSubWindow* sub = m.area()->activeSubWindow();
            QVERIFY2(sub, item);
            const QString fault = notInFront(m, sub->widget());
            QVERIFY2(fault.isEmpty(), qPrintable(QLatin1String(item) + QStringLiteral(": ") + fault));
        }
        m.area()->closeAllSubWindows();
    }
};

QTEST_MAIN(tst_windowsInFront)
#include "tst_windowsinfront.moc"
