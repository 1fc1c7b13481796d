#include "FitChecks.h"
#include "reports/ReportDialog.h"
#include "reports/Viewer.h"
#include "reports/frmUtilizationSummaryReport.h"
#include "TestDb.h"
#include "WindowChecks.h"
#include "accounting/frmQBSync.h"
#include "attachments/frmDocumentCategoryEntry.h"
#include "billing/BillingHooks.h"
#include "documents/frmBusPurchaseAgreement.h"
#include "documents/frmCompanyDocManager.h"
#include "documents/frmLeaseAgreement.h"
#include "documents/frmLeaseTemplateEntry.h"
#include "documents/frmPolicyBookCategoryEntry.h"
#include "documents/frmPolicyBookTemplatePrint.h"
#include "billing/frmCreateInvoices.h"
#include "billing/frmManualInvoices.h"
#include "billing/frmReceivePayment2.h"
#include "customers/frmCustomerEntry2.h"
#include "customers/frmReferralCompanyEntry.h"
#include "employees/frmEmployeeDailyLogEntry.h"
#include "employees/frmEmployeeDailyLogTracker.h"
#include "employees/frmEmployeeTimeEntry.h"
#include "employees/frmEmployeeTimeTracker.h"
#include "employees/frmEmployeeTaskEdit.h"
#include "employees/frmTaskEntry.h"
#include "employees/frmTaskNavigator.h"
#include "employees/frmTaskTypeEntry.h"
#include "employees/frmUserEntry.h"
#include "fleet/frmBusEntry.h"
#include "fleet/frmBusExpenseEntry.h"
#include "fleet/frmBusExpenseNavigator.h"
#include "fleet/frmBusStyleEntry.h"
#include "fleet/frmDriverEntry.h"
#include "fleet/frmIFTA.h"
#include "fleet/frmOwnerEntry.h"
#include "maintenance/frmWrenchbayAccountEntry.h"
#include "maintenance/frmWrenchbayActionEntry.h"
#include "maintenance/frmWrenchbayCategoryEntry.h"
#include "maintenance/frmWrenchbayFieldEntry.h"
#include "maintenance/frmWrenchbayNavigator.h"
#include "maintenance/frmWrenchbayPM.h"
#include "maintenance/frmWrenchbayTicketEntry.h"
#include "maintenance/frmWrenchbayVendorEntry.h"
#include "payouts/frmCommissionTracker.h"
#include "payouts/frmCommissionTracker2.h"
#include "payouts/frmCreateOwnerChecks.h"
#include "schedule/frmCustomerNavigator.h"
#include "schedule/frmLogBookTracker.h"
#include "schedule/frmRouteEntry.h"
#include "schedule/frmRouteNavigator.h"
#include "schedule/frmScheduleNavigator.h"
#include "shell/MDI.h"
#include "shell/frmAbout.h"
#include "shell/frmCompanyInfo.h"
#include "shell/frmFirstAdmin.h"
#include "shell/frmLogin.h"
#include "tours/frmLoadTourByID.h"
#include "tours/frmRentalEntry.h"
#include "tours/frmTourContacts.h"
#include "widgets/DateBox.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

namespace {

// The frame maximised on a 1366 x 768 desktop: the whole width, the height less a 40-pixel task
// bar and the frame's own 30-pixel title bar.
const QSize Maximised(1366, 768 - 40 - 30);
// The frame heights every window fits: the maximised frame above, the whole 768-pixel screen
// (no title bar, no task bar), and the common taller screens; always the laptop's width.
const QList<int> FrameHeights{698, 768, 900, 1080};

struct Opener {
    const char* name;
    std::function<QWidget*(MDI&)> open;
};

template <class W>
Opener window(const char* name)
{
    return {name, [](MDI& frame) -> QWidget* { return frame.load<W>(); }};
}

// Every child window of the shell, the fleet, the customers, the tours, the schedule, billing,
// owner pay, the accounting link, maintenance and the company documents, opened as the menus and the windows that lead
// to them open it.
const QList<Opener>& openers()
{
    static const QList<Opener> list = [] {
    QList<Opener> l{
        window<frmCompanyInfo>("frmCompanyInfo"),
        window<frmAbout>("frmAbout"),
        window<frmLogin>("frmLogin"),
        window<frmFirstAdmin>("frmFirstAdmin"),
        window<frmDocumentCategoryEntry>("frmDocumentCategoryEntry"),
        window<frmCustomerEntry2>("frmCustomerEntry2"),
        window<frmReferralCompanyEntry>("frmReferralCompanyEntry"),
        window<frmBusEntry>("frmBusEntry"),
        window<frmDriverEntry>("frmDriverEntry"),
        window<frmOwnerEntry>("frmOwnerEntry"),
        window<frmBusStyleEntry>("frmBusStyleEntry"),
        window<frmBusExpenseEntry>("frmBusExpenseEntry"),
        window<frmBusExpenseNavigator>("frmBusExpenseNavigator"),
        window<frmIFTA>("frmIFTA"),
        window<frmRentalEntry>("frmRentalEntry"),
        window<frmTourContacts>("frmTourContacts"),
        {"frmLoadTourByID",
         [](MDI& frame) -> QWidget* { return frmLoadTourByID::open(frame.load<frmRentalEntry>()); }},
        window<frmScheduleNavigator>("frmScheduleNavigator"),
        window<frmRouteEntry>("frmRouteEntry"),
        window<frmRouteNavigator>("frmRouteNavigator"),
        window<frmCustomerNavigator>("frmCustomerNavigator"),
        window<frmLogBookTracker>("frmLogBookTracker"),
        window<frmCreateInvoices>("frmCreateInvoices"),
        window<frmManualInvoices>("frmManualInvoices"),
        window<frmReceivePayment2>("frmReceivePayment2"),
        window<frmCommissionTracker>("frmCommissionTracker"),
        window<frmCommissionTracker2>("frmCommissionTracker2"),
        window<frmCreateOwnerChecks>("frmCreateOwnerChecks"),
        window<frmQBSync>("frmQBSync"),
        window<frmWrenchbayTicketEntry>("frmWrenchbayTicketEntry"),
        window<frmWrenchbayActionEntry>("frmWrenchbayActionEntry"),
        window<frmWrenchbayNavigator>("frmWrenchbayNavigator"),
        window<frmWrenchbayPM>("frmWrenchbayPM"),
        window<frmWrenchbayCategoryEntry>("frmWrenchbayCategoryEntry"),
        window<frmWrenchbayFieldEntry>("frmWrenchbayFieldEntry"),
        window<frmWrenchbayVendorEntry>("frmWrenchbayVendorEntry"),
        window<frmWrenchbayAccountEntry>("frmWrenchbayAccountEntry"),
        window<frmEmployeeTimeEntry>("frmEmployeeTimeEntry"),
        window<frmEmployeeTimeTracker>("frmEmployeeTimeTracker"),
        window<frmEmployeeDailyLogEntry>("frmEmployeeDailyLogEntry"),
        window<frmEmployeeDailyLogTracker>("frmEmployeeDailyLogTracker"),
        window<frmLeaseTemplateEntry>("frmLeaseTemplateEntry"),
        window<frmLeaseAgreement>("frmLeaseAgreement"),
        window<frmBusPurchaseAgreement>("frmBusPurchaseAgreement"),
        window<frmCompanyDocManager>("frmCompanyDocManager"),
        window<frmPolicyBookCategoryEntry>("frmPolicyBookCategoryEntry"),
        window<frmPolicyBookTemplatePrint>("frmPolicyBookTemplatePrint"),
        window<frmUserEntry>("frmUserEntry"),
        window<frmTaskEntry>("frmTaskEntry"),
        window<frmTaskNavigator>("frmTaskNavigator"),
        window<frmTaskTypeEntry>("frmTaskTypeEntry"),
        window<frmEmployeeTaskEdit>("frmEmployeeTaskEdit"),
        window<Viewer>("Viewer"),
        window<frmUtilizationSummaryReport>("frmUtilizationSummaryReport"),
    };
    // The report parameter dialogs, one window class for all of them.
    for (const ReportDialog::Spec& spec : ReportDialog::specs())
        l.append({spec.window, [name = spec.window](MDI&) -> QWidget* { return ReportDialog::open(QLatin1String(name)); }});
    return l;
    }();
    return list;
}

} // namespace

// Every window opens whole inside the main frame: on a small laptop screen with the frame
// maximised, and the unit, driver and tour windows at the frame's first size too.
class tst_windowsInFrame : public QObject
{
    Q_OBJECT

    static MDI& frame(const QSize& size = QSize())
    {
        MDI& f = MDI::instance();
        if (size.isValid())
            f.resize(size);
        f.show();
        f.EnableAll();
        return f;
    }

private Q_SLOTS:
    // The tour window's "Contract Payment Schedule" tab holds billing's lists, as in the program.
    void initTestCase() { Billing::ConnectTourWindow(); }

    void everyWindowFitsTheMaximisedFrame_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("height");
        for (int height : FrameHeights)
            for (int i = 0; i < openers().size(); ++i)
                QTest::addRow("%s at %d", openers().at(i).name, height) << i << height;
    }

    // Whole in the client area on every tab, nothing cut off, at every frame height.
    void everyWindowFitsTheMaximisedFrame()
    {
        QFETCH(int, index);
        QFETCH(int, height);
        Fixture f;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        const QSize size(Maximised.width(), height);
        MDI& m = frame(size);
        QCOMPARE(m.size(), size);
        QWidget* window = openers().at(index).open(m);
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(&m));
        const QStringList faults = FitChecks::everyFault(m, window);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // Every date box is the kit's, which keeps a date typed in full.
        for (const QDateEdit* box : window->findChildren<QDateEdit*>())
            QVERIFY2(qobject_cast<const DateBox*>(box), qPrintable(box->objectName()));
    }

    void theFirstSizeHoldsTheWindowsOpenedMost()
    {
        Fixture f;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        MDI& m = frame();
        QVERIFY(QTest::qWaitForWindowExposed(&m));
        for (QWidget* window : QList<QWidget*>{m.load<frmBusEntry>(), m.load<frmDriverEntry>(), m.load<frmRentalEntry>()}) {
            QApplication::processEvents();
            const QStringList faults = FitChecks::pastClientArea(m, window);
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
            MDI::frameOf(window)->close();
        }
    }

    // Pictures of the tour, unit and driver windows in the maximised frame, tab by tab, and of
    // the tour window's tabs in frames 768 and 1080 pixels high (QUILLORY_SHOT_DIR set; run
    // under Xvfb with a screen of at least 1366 x 1080).
    void screenshot()
    {
        if (qEnvironmentVariable("QUILLORY_SHOT_DIR").isEmpty())
            QSKIP("QUILLORY_SHOT_DIR is not set");
        Fixture f;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        const QList<std::tuple<const char*, int, std::function<QWidget*(MDI&)>>> shots{
            {"frame-frmRentalEntry", Maximised.height(), [](MDI& m) { return m.load<frmRentalEntry>(); }},
            {"frame-frmBusEntry", Maximised.height(), [](MDI& m) { return m.load<frmBusEntry>(); }},
            {"frame-frmDriverEntry", Maximised.height(), [](MDI& m) { return m.load<frmDriverEntry>(); }},
            {"frame768-frmRentalEntry", 768, [](MDI& m) { return m.load<frmRentalEntry>(); }},
            {"frame1080-frmRentalEntry", 1080, [](MDI& m) { return m.load<frmRentalEntry>(); }},
        };
        for (const auto& [name, height, open] : shots) {
            MDI& m = frame(QSize(Maximised.width(), height));
            QVERIFY(QTest::qWaitForWindowExposed(&m));
            QWidget* window = open(m);
            auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("SSTab1"));
            for (int tab = 0; tab < (tabs ? tabs->count() : 1); ++tab) {
                if (tabs)
                    tabs->setCurrentIndex(tab);
                QApplication::processEvents();
                QVERIFY(WindowChecks::shoot(m, QStringLiteral("%1-%2").arg(QLatin1String(name)).arg(tab)));
            }
            MDI::frameOf(window)->close();
        }
    }
};

// On the offscreen platform the test runs on one screen of 1366 x 768 pixels.
int main(int argc, char** argv)
{
    QTemporaryDir dir;
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen" && dir.isValid()) {
        const QString config = dir.filePath(QStringLiteral("screen.json"));
        QFile file(config);
        if (file.open(QIODevice::WriteOnly))
            file.write(R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": 1366, "height": 768,
                          "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        file.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    }
    QApplication app(argc, argv);
    tst_windowsInFrame test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_windowsinframe.moc"
