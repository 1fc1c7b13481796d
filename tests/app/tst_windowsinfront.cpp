#include "FitChecks.h"
#include "TestDb.h"
#include "WindowChecks.h"
#include "accounting/frmQBSync.h"
#include "billing/ContractPaymentSchedule.h"
#include "billing/ManualInvoiceMenu.h"
#include "billing/frmCreateInvoices.h"
#include "billing/frmManualInvoices.h"
#include "maintenance/MaintenanceMenu.h"
#include "maintenance/TicketMenu.h"
#include "maintenance/frmWrenchbayPM.h"
#include "maintenance/frmWrenchbayTicketEntry.h"
#include "payouts/PayoutsMenu.h"
#include "payouts/frmCommissionTracker.h"
#include "payouts/frmCreateOwnerChecks.h"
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
#include "fleet/FleetMenu.h"
#include "fleet/frmBusEntry.h"
#include "shell/MDI.h"
#include "tours/ToursMenu.h"
#include "tours/frmRentalEntry.h"
#include "widgets/FlexGrid.h"
#include "widgets/PickList.h"

#include <QApplication>
#include <QTabWidget>
#include <QTableView>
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
        schedule->btnCalculate->click();
        auto* create = m.child<frmCreateInvoices>();
        QVERIFY(create);
        check(create, QStringLiteral("create-invoices"));
        create->btnCancel->click();
        QTRY_VERIFY(!m.child<frmCreateInvoices>());
        QVERIFY(tour->isEnabled());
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
        for (const auto& [item, opened] : fromMenus) {
            m.item(QLatin1String(item))->trigger();
            QWidget* window = opened();
            QVERIFY2(window, item);
            check(window, QLatin1String(item));
        }
        m.area()->closeAllSubWindows();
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
