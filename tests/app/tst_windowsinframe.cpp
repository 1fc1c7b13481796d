#include "reports/ReportDialog.h"
#include "reports/Viewer.h"
#include "reports/frmUtilizationSummaryReport.h"
#include "TestDb.h"
#include "WindowChecks.h"
#include "accounting/frmQBSync.h"
#include "attachments/frmDocumentCategoryEntry.h"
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

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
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

// The window's frame in the client area, or the window itself when it stands alone.
QWidget* outer(QWidget* window)
{
    QMdiSubWindow* sub = MDI::frameOf(window);
    return sub ? static_cast<QWidget*>(sub) : window;
}

QString describe(const QWidget* w)
{
    return QStringLiteral("%1 (%2)").arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()));
}

// The visible controls of the window that are cut off: lying (in part) outside the window's
// visible area or outside the control that holds them, or narrower or lower than their caption
// needs. What scrolls inside a list, grid or viewer is that control's own business.
QStringList cutOff(QWidget* window)
{
    QStringList faults;
    const QRect area = window->rect();
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->isWindow())
            continue;
        bool scrolled = false;
        for (QWidget* up = w->parentWidget(); up && up != window; up = up->parentWidget())
            if (auto* scroll = qobject_cast<QAbstractScrollArea*>(up->parentWidget()); scroll && scroll->viewport() == up)
                scrolled = true;
        if (scrolled || qobject_cast<QScrollBar*>(w) || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        const QRect inWindow(w->mapTo(window, QPoint(0, 0)), w->size());
        if (!area.contains(inWindow))
            faults << QStringLiteral("%1 at %2,%3 %4x%5 outside the window's %6x%7")
                          .arg(describe(w))
                          .arg(inWindow.x())
                          .arg(inWindow.y())
                          .arg(inWindow.width())
                          .arg(inWindow.height())
                          .arg(area.width())
                          .arg(area.height());
        else if (QWidget* holder = w->parentWidget(); holder && holder != window
                 && !holder->rect().contains(w->geometry()))
            faults << QStringLiteral("%1 outside %2").arg(describe(w), describe(holder));
        // A push button asks for more than its caption needs; its caption and margins must fit.
        const auto* button = qobject_cast<QAbstractButton*>(w);
        const auto* label = qobject_cast<QLabel*>(w);
        QSize needed;
        if (qobject_cast<const QPushButton*>(w) && !button->text().isEmpty())
            needed = QSize(w->fontMetrics().horizontalAdvance(button->text().remove(QLatin1Char('&'))) + 8,
                           w->fontMetrics().height() + 4);
        else if ((button && !button->text().isEmpty())
                 || (label && !label->text().isEmpty() && !label->wordWrap() && label->pixmap().isNull()))
            needed = w->minimumSizeHint();
        else if (label && label->wordWrap() && !label->text().isEmpty())
            needed = QSize(0, label->heightForWidth(label->width()));
        if (needed.isValid() && (w->width() < needed.width() || w->height() < needed.height()))
            faults << QStringLiteral("%1 \"%2\" is %3x%4, its caption needs %5x%6")
                          .arg(describe(w), button ? button->text() : label->text())
                          .arg(w->width())
                          .arg(w->height())
                          .arg(needed.width())
                          .arg(needed.height());
    }
    return faults;
}

// Shows each page of each tab control of the window in turn and gathers what is cut off.
QStringList cutOffOnEveryPage(QWidget* window)
{
    QStringList faults = cutOff(window);
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
        const int shown = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            if (i == shown || !tabs->isTabEnabled(i))
                continue;
            tabs->setCurrentIndex(i);
            for (const QString& fault : cutOff(window))
                faults << QStringLiteral("tab \"%1\": %2").arg(tabs->tabText(i), fault);
        }
        tabs->setCurrentIndex(shown);
    }
    faults.removeDuplicates();
    return faults;
}

// The window's frame lies whole in the frame's client area, which shows no scroll bar.
void checkInClientArea(MDI& frame, QWidget* window)
{
    QMdiArea* area = frame.area();
    QWidget* sub = outer(window);
    QVERIFY2(sub->parentWidget() == area->viewport(), qPrintable(describe(window) + " is not in the frame"));
    const QRect room = area->viewport()->rect();
    QStringList needs;
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>())
        for (int i = 0; i < tabs->count(); ++i)
            needs << QStringLiteral("%1 needs %2x%3")
                         .arg(tabs->tabText(i))
                         .arg(tabs->widget(i)->minimumSizeHint().width())
                         .arg(tabs->widget(i)->minimumSizeHint().height());
    QVERIFY2(room.contains(sub->geometry()),
             qPrintable(QStringLiteral("%1 at %2,%3 %4x%5, the client area is %6x%7; %8")
                            .arg(describe(window))
                            .arg(sub->x())
                            .arg(sub->y())
                            .arg(sub->width())
                            .arg(sub->height())
                            .arg(room.width())
                            .arg(room.height())
                            .arg(needs.join(QStringLiteral(", ")))));
    QVERIFY(!area->horizontalScrollBar()->isVisible());
    QVERIFY(!area->verticalScrollBar()->isVisible());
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
    void everyWindowFitsTheMaximisedFrame_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < openers().size(); ++i)
            QTest::newRow(openers().at(i).name) << i;
    }

    void everyWindowFitsTheMaximisedFrame()
    {
        QFETCH(int, index);
        Fixture f;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        MDI& m = frame(Maximised);
        QCOMPARE(m.size(), Maximised);
        QWidget* window = openers().at(index).open(m);
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(&m));
        QApplication::processEvents();
        checkInClientArea(m, window);
        const QStringList faults = cutOffOnEveryPage(window);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void theFirstSizeHoldsTheWindowsOpenedMost()
    {
        Fixture f;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        MDI& m = frame();
        QVERIFY(QTest::qWaitForWindowExposed(&m));
        for (QWidget* window : QList<QWidget*>{m.load<frmBusEntry>(), m.load<frmDriverEntry>(), m.load<frmRentalEntry>()}) {
            QApplication::processEvents();
            checkInClientArea(m, window);
            MDI::frameOf(window)->close();
        }
    }

    // Pictures of the tour, unit and driver windows in the maximised frame (QUILLORY_SHOT_DIR
    // set; run under Xvfb).
    void screenshot()
    {
        if (qEnvironmentVariable("QUILLORY_SHOT_DIR").isEmpty())
            QSKIP("QUILLORY_SHOT_DIR is not set");
        Fixture f;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        MDI& m = frame(Maximised);
        QVERIFY(QTest::qWaitForWindowExposed(&m));
        const QList<std::pair<const char*, std::function<QWidget*()>>> shots{
            {"frame-frmRentalEntry", [&] { return m.load<frmRentalEntry>(); }},
            {"frame-frmBusEntry", [&] { return m.load<frmBusEntry>(); }},
            {"frame-frmDriverEntry", [&] { return m.load<frmDriverEntry>(); }},
        };
        for (const auto& [name, open] : shots) {
            QWidget* window = open();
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
