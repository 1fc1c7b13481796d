/*
 * Triggers the frame's menu items by name and checks what the user gets: either the item's target
 * runs, or one message says why not. Where access matters, a test logs in a user with chosen
 * permissions through its Fixture, sets a counting or recording lambda as the item's target,
 * triggers the action and reads the messages from f.ui(). Targets are kept outside the test under
 * the item's name, so a test that sets one ends by setting an empty one. Each data function feeds
 * the test of the same name.
 */
#include "TestDb.h"
#include "widgets/FlexGrid.h"
#include "shell/MDI.h"
#include "shell/MenuCommands.h"
#include "shell/PopupMenus.h"

#include <QLabel>
#include <QMdiSubWindow>
#include <QVBoxLayout>
#include <QtTest>

// A child window that stands in for the windows later subsystems connect to the menus.
class frmStandIn : public QWidget
{
    Q_OBJECT
public:
    frmStandIn()
    {
        // A layout that would ask for far less than the size the window gives itself.
        auto* layout = new QVBoxLayout(this);
        auto* label = new QLabel(QStringLiteral("Stand-in"));
        // Keep this below the 480 by 260 set underneath. A larger minimum would make the layout
        // enlarge the window, and the test that expects exactly that size would fail.
        label->setMinimumSize(360, 40);
        layout->addWidget(label);
        resize(480, 260);
    }
};

// The menu bar's commands and the frame's two pop-up menus.
class tst_menus : public QObject
{
    Q_OBJECT

    static MDI& frame()
    {
        MDI& f = MDI::instance();
        f.show();
        // Gives each caller enabled items whatever state the frame was left in, for example after
        // the DisableAllButExit() that ends menuBarAsTheOfficeKnowsIt.
        f.EnableAll();
        return f;
    }

    // A navigator grid: a header row and rows whose cells are the given texts.
    static FlexGrid* grid(QWidget* parent, const QList<QStringList>& rows)
    {
        auto* g = new FlexGrid(parent);
        // Eight columns, 0 to 7, to match the eight texts of the header and of each row passed in.
        // In the ticket rows column 0 holds the ticket, 4 the bus and 7 the driver.
        g->setCols(8);
        // Starting from no rows makes the header row 0 once it is added. It is then fixed, so the
        // caller's first row is row 1, which is why the tests select row 1 or 2.
        g->setRows(0);
        g->addItem(QStringLiteral("Ticket\t1\t2\t3\tBusID\t5\t6\tDriverID"));
        g->setFixedRows(1);
        for (const QStringList& cells : rows)
            g->addItem(cells.join(QLatin1Char('\t')));
        return g;
    }

private Q_SLOTS:
    void theTableNamesOnlyKnownPermissions()
    {
        Fixture f;
        QVERIFY(!MenuCommands::commands().empty());
        // The name is the key by which items are triggered and targets are set, so two commands
        // with the same name could not be told apart.
        QSet<QString> names;
        for (const MenuCommands::Command& c : MenuCommands::commands()) {
            QVERIFY2(!names.contains(QString::fromUtf8(c.name)), c.name);
            names.insert(QString::fromUtf8(c.name));
            // Either pointer may be null, which means there is no such name to look up. A name
            // that is given must match exactly one Permission row, so a misspelt name (count 0)
            // fails just as a doubled row (count 2) does.
            for (const char* p : {c.permission, c.orPermission}) {
                if (p)
                    QVERIFY2(f.count(QStringLiteral("Permission"), QStringLiteral("Name = ?"), {QString::fromUtf8(p)}) == 1, p);
            }
        }
        // The pop-up items follow the same rule for permissions, but their names are not tested
        // for duplicates here.
        for (const PopupMenus::Item& item : PopupMenus::items())
            for (const char* p : {item.permission, item.orPermission})
                if (p)
                    QVERIFY2(f.count(QStringLiteral("Permission"), QStringLiteral("Name = ?"), {QString::fromUtf8(p)}) == 1, p);
    }

    void menuBarAsTheOfficeKnowsIt()
    {
        Fixture f;
        MDI& m = frame();
        // Collects only the visible entries, in bar order, so a menu that moves, disappears or is
        // wrongly shown changes the list.
        QStringList bar;
        for (QAction* a : m.menuBar()->actions())
            if (a->isVisible())
                bar << a->text();
        QCOMPARE(bar, QStringList({"File", "Scheduling", "Wrenchbay", "Task", "Financial", "Doc Mgr", "Employees",
                                   "Administrative", "Reports", "Help"}));
        QStringList reports;
        // No visibility filter here: hidden actions count too, and object names are compared
        // instead of captions.
        for (QAction* a : m.menu(QStringLiteral("Reports"))->actions())
            reports << a->objectName();
        QCOMPARE(reports, QStringList({"Listing", "BusTrailerReports", "AR", "EmployeeRpts", "DocPrint", "SalesReports",
                                       "mnuReferral"}));
        // Unless an icon text was set, Qt derives iconText() from the caption with the mnemonic
        // ampersands stripped. A caption written with a doubled ampersand therefore comes out with
        // the single one expected here.
        QCOMPARE(m.item(QStringLiteral("mnuTourPLReport"))->iconText(), QStringLiteral("Tour P&L Report"));
        // The expense menu and the pop-up menus never show on the bar; their own items are
        // enabled with the rest (a hidden menu's action counts as disabled in Qt).
        for (const char* hidden : {"BusExpenses", "Popup", "WBNavPopup"}) {
            QMenu* hiddenMenu = m.menu(QString::fromLatin1(hidden));
            QVERIFY(!hiddenMenu->menuAction()->isVisible());
            QVERIFY(!hiddenMenu->actions().isEmpty());
            for (QAction* a : hiddenMenu->actions())
                QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));
        }
        // This has to come after the checks above, which need enabled items. The next call of
        // frame() enables them again.
        m.DisableAllButExit();
        QVERIFY(!m.item(QStringLiteral("OpenCustomer"))->isEnabled());
        QVERIFY(!m.item(QStringLiteral("ExpenseNavigator"))->isEnabled());
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QStringList>("held");
        QTest::addColumn<QString>("text");
        // The user does hold a permission, just not one that LeaseEntry accepts. With "Tour View"
        // the same item opens, as eitherNameOpens shows.
        QTest::newRow("record, neither of two names") << "LeaseEntry" << QStringList{"Customer View"}
                                                      << "You do not have permission to view this record.";
        QTest::newRow("report") << "WBAccountEntry" << QStringList{}
                                << "You do not have permission to view this report.";
        // Holding four report permissions must not open an item that asks for another one, and the
        // refusal speaks of a screen, not a report.
        QTest::newRow("screen, every report permission held")
            << "MissingLogBook"
            << QStringList{"Driver Listing Report", "Driver Contact Report", "Driver Pay Report", "Income Report"}
            << "You do not have permission to view this screen.";
        // Viewing is not enough to enter a ticket, though the same permission opens OpenTicket in
        // the pop-up menu tests.
        QTest::newRow("ticket entry with the view permission only") << "TicketEntry" << QStringList{"Wrenchbay Ticket View"}
                                                                    << "You do not have permission to view this record.";
        QTest::newRow("setup") << "CompanyInfo" << QStringList{} << "You do not have permission to view this record.";
    }
    void refusals()
    {
        QFETCH(QString, item);
        QFETCH(QStringList, held);
        QFETCH(QString, text);
        Fixture f;
        f.loginAs(QStringLiteral("clerk"), QStringLiteral("User"), held);
        int opened = 0;
        // CompanyInfo keeps its own command instead of the counter. For that row the proof of
        // refusal is the empty subwindow list below, since the counter could not move anyway.
        if (item != QLatin1String("CompanyInfo"))
            MenuCommands::setTarget(item, [&opened] { ++opened; });
        frame().item(item)->trigger();
        // Exactly one message: a refusal repeated for each permission name tried would give two.
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Permission"));
        QCOMPARE(f.ui().last().text, text);
        QCOMPARE(f.ui().last().icon, Ui::Icon::Warning);
        QCOMPARE(opened, 0);
        QVERIFY(MDI::instance().area()->subWindowList().isEmpty());
        // Drops the lambda, which refers to this function's local counter.
        if (item != QLatin1String("CompanyInfo"))
            MenuCommands::setTarget(item, {});
    }

    void eitherNameOpens_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("held");
        // Each row grants a single permission, so the item can only open if that one name is
        // enough by itself.
        QTest::newRow("tour view") << "LeaseEntry" << "Tour View";
        QTest::newRow("tour p&l by the sales report") << "mnuTourPLReport" << "Sales By Customer Report";
        QTest::newRow("commission viewer by the manager") << "CommissionViewer" << "Commission Manager";
        QTest::newRow("wrenchbay categories by the expense view") << "ExpenseCategoryEntry" << "Expense Category View";
    }
    void eitherNameOpens()
    {
        QFETCH(QString, item);
        QFETCH(QString, held);
        Fixture f;
        f.loginAs(QStringLiteral("clerk"), QStringLiteral("User"), {held});
        int opened = 0;
        MenuCommands::setTarget(item, [&opened] { ++opened; });
        frame().item(item)->trigger();
        QVERIFY(f.ui().shown.isEmpty());
        // Once, not once for each accepted name.
        QCOMPARE(opened, 1);
        MenuCommands::setTarget(item, {});
    }

    void adminOpensEveryCommandAndUnconnectedOnesDoNothing()
    {
        Fixture f;
        f.loginAs(QStringLiteral("boss"), QStringLiteral("Admin"));
        MDI& m = frame();
        int ended = 0;
        // Replaces the end of the program with a counter, so a command that tried to end it would
        // be noticed without stopping the test run. Exit is left out of the loop, and for the
        // other commands the counter must stay 0.
        MainMod::run().endProgram = [&ended] { ++ended; };
        for (const MenuCommands::Command& c : MenuCommands::commands()) {
            if (QLatin1String(c.name) == QLatin1String("Exit"))
                continue;
            // An unconnected command must still return true, so doing nothing is not reported as a
            // refusal.
            QVERIFY2(MenuCommands::run(QString::fromUtf8(c.name)), c.name);
        }
        QVERIFY(f.ui().shown.isEmpty());
        QCOMPARE(ended, 0);
        // Only the windows of this subsystem's own commands opened: the settings and About.
        QCOMPARE(m.area()->subWindowList().size(), 2);
    }

    // A window that gives itself a size when it loads opens in the frame at that size, whatever
    // its layout would ask for; the frame's title bar and border come around it.
    void aWindowOpensAtTheSizeItGaveItself()
    {
        Fixture f;
        MDI& m = frame();
        frmStandIn* w = m.load<frmStandIn>();
        QCOMPARE(w->size(), QSize(480, 260));
        QMdiSubWindow* sub = MDI::frameOf(w);
        QVERIFY(sub->width() > 480 && sub->height() > 260);
        QTRY_COMPARE(w->size(), QSize(480, 260));
        sub->close();
    }

    // A command for a window that is open loads no second one: the window keeps its place and
    // size and comes to the front, restored when it was minimised.
    void aWindowThatIsOpenComesForwardAsItIs()
    {
        Fixture f;
        f.loginAs(QStringLiteral("clerk"), QStringLiteral("User"), {QStringLiteral("Customer View")});
        MDI& m = frame();
        // The target calls load() on every trigger, so it is load() that has to find the open
        // window and not create a second one.
        MenuCommands::setTarget(QStringLiteral("CustomerEntry"), [] { MDI::instance().load<frmStandIn>(); });
        m.item(QStringLiteral("CustomerEntry"))->trigger();
        frmStandIn* w = m.child<frmStandIn>();
        QVERIFY(w);
        QMdiSubWindow* sub = MDI::frameOf(w);
        // Moved and sized by the user, behind another window.
        sub->setGeometry(50, 40, 420, 260);
        m.item(QStringLiteral("About"))->trigger();
        QMdiSubWindow* about = m.area()->activeSubWindow();
        QVERIFY(about != sub);
        m.item(QStringLiteral("CustomerEntry"))->trigger();
        QCOMPARE(sub->geometry(), QRect(50, 40, 420, 260));
        QCOMPARE(m.area()->activeSubWindow(), sub);
        // In stacking order Qt lists the topmost subwindow last.
        QCOMPARE(m.area()->subWindowList(QMdiArea::StackingOrder).last(), sub);
        // Minimised: it is restored to its place.
        sub->showMinimized();
        m.area()->setActiveSubWindow(about);
        m.item(QStringLiteral("CustomerEntry"))->trigger();
        QCOMPARE(m.area()->subWindowList().size(), 2);
        QCOMPARE(m.child<frmStandIn>(), w);
        QVERIFY(!sub->isMinimized());
        QCOMPARE(sub->geometry(), QRect(50, 40, 420, 260));
        QCOMPARE(m.area()->activeSubWindow(), sub);
        MenuCommands::setTarget(QStringLiteral("CustomerEntry"), {});
    }

    void popupItems_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QStringList>("held");
        QTest::addColumn<QStringList>("row");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("opened");
        // Ticket 31, bus 7 and driver 12 sit in columns 0, 4 and 7; the other columns are empty.
        // The two copies below each spoil one id: a bus of "0" and an empty driver must both count
        // as none.
        const QStringList ticket{"31", "", "", "", "7", "", "", "12"};
        QStringList noUnit = ticket;
        noUnit[4] = QStringLiteral("0");
        QStringList noDriver = ticket;
        noDriver[7] = QString();
        // A row of another shape: the tour id 44 is in column 2, and OpenCustomer must find no
        // customer in it.
        const QStringList search{"Ann", "", "44", "", "", "", "", ""};
        QTest::newRow("open ticket, view permission") << "OpenTicket" << QStringList{"Wrenchbay Ticket View"} << ticket
                                                      << "" << "" << "31";
        QTest::newRow("new action, view permission only") << "NewAction" << QStringList{"Wrenchbay Ticket View"} << ticket
                                                          << "Invalid Permission"
                                                          << "You do not have permission to view this record." << "";
        QTest::newRow("open bus, unit 0") << "OpenBus" << QStringList{"Bus/Trailer View"} << noUnit << "No Customer"
                                          << "No Bus for this selection." << "";
        QTest::newRow("open driver, none") << "OpenDriver" << QStringList{"Driver Entry/Edit"} << noDriver
                                           << "No Customer" << "No Driver for this selection." << "";
        QTest::newRow("open driver") << "OpenDriver" << QStringList{"Driver View"} << ticket << "" << "" << "12";
        QTest::newRow("open customer, none") << "OpenCustomer" << QStringList{"Customer View"} << search
                                             << "No Customer" << "No Customer for this selection." << "";
        QTest::newRow("open tour contacts, tour view") << "OpenTourContacts" << QStringList{"Tour View"} << search
                                                       << "" << "" << "44";
        // Permission is tested before the row. This row has no tour either, yet the expected
        // message is the permission warning.
        QTest::newRow("open tour, no permission, no tour") << "OpenTour" << QStringList{} << ticket
                                                           << "Invalid Permission"
                                                           << "You do not have permission to view this record." << "";
    }
    void popupItems()
    {
        QFETCH(QString, item);
        QFETCH(QStringList, held);
        QFETCH(QStringList, row);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(QString, opened);
        Fixture f;
        f.loginAs(QStringLiteral("clerk"), QStringLiteral("User"), held);
        MDI& m = frame();
        QWidget host;
        FlexGrid* g = grid(&host, {row});
        // Row 0 is the header, so this selects the only data row, the one the item has to read.
        g->setRow(1);
        QString got;
        PopupMenus::setTarget(item, [&got](const QString& id) { got = id; });
        // The item's own entry says which menu to show. The grid goes along with it, and the
        // trigger that follows acts on that grid's current row.
        m.ShowPopup(QString::fromUtf8(PopupMenus::find(item)->menu), g, QPoint(10, 10));
        m.item(item)->trigger();
        m.menu(QString::fromUtf8(PopupMenus::find(item)->menu))->hide();
        // An empty string is expected when the target must not run, because got then keeps its
        // initial value.
        QCOMPARE(got, opened);
        QCOMPARE(f.ui().count(), title.isEmpty() ? 0 : 1);
        if (!title.isEmpty()) {
            QCOMPARE(f.ui().last().title, title);
            QCOMPARE(f.ui().last().text, text);
            // A missing bus, driver or customer is reported under the same title, "No Customer",
            // without an icon; only a refused permission carries the warning icon.
            QCOMPARE(f.ui().last().icon, title == QLatin1String("No Customer") ? Ui::Icon::None : Ui::Icon::Warning);
        }
        PopupMenus::setTarget(item, {});
    }

    void aRightPressActsOnThePressedRow()
    {
        Fixture f;
        f.loginAs(QStringLiteral("clerk"), QStringLiteral("User"), {QStringLiteral("Wrenchbay Ticket View")});
        MDI& m = frame();
        QWidget host;
        host.resize(600, 300);
        FlexGrid* g = grid(&host, {{"31", "", "", "", "7", "", "", "12"}, {"32", "", "", "", "8", "", "", "13"}});
        g->resize(600, 300);
        PopupMenus::attach(g, PopupMenus::WBNavPopup);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // Selects the row that will not be pressed. If the press failed to move the selection to
        // row 2, OpenTicket would deliver 31 instead of 32.
        g->setRow(1);
        QString got;
        PopupMenus::setTarget(QStringLiteral("OpenTicket"), [&got](const QString& id) { got = id; });
        // The press must go to the viewport of the view that shows this cell, so the view is asked
        // for by row and column.
        QAbstractItemView* view = g->viewFor(2, 1);
        QTest::mousePress(view->viewport(), Qt::RightButton, {}, g->cellRect(2, 1).center());
        QMenu* popup = m.menu(PopupMenus::WBNavPopup);
        QTRY_VERIFY(popup->isVisible());
        QCOMPARE(g->row(), 2);
        m.item(QStringLiteral("OpenTicket"))->trigger();
        popup->hide();
        QCOMPARE(got, QStringLiteral("32"));

        // A press on the header row shows nothing.
        QTest::mousePress(g->viewFor(0, 1)->viewport(), Qt::RightButton, {}, g->cellRect(0, 1).center());
        // That nothing appears cannot be polled for, so the event loop gets 50 ms in which a
        // wrongly opened menu could show. The popup was hidden above, so a visible one would come
        // from this press.
        QTest::qWait(50);
        QVERIFY(!popup->isVisible());
        PopupMenus::setTarget(QStringLiteral("OpenTicket"), {});
    }
};

// The tests create widgets, so they need the full QApplication that QTEST_MAIN sets up.
QTEST_MAIN(tst_menus)
#include "tst_menus.moc"
