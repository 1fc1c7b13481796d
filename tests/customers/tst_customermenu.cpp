/*
 * Runs the customer and referral company commands by name, as the main menu does, and looks at
 * which windows then exist in the MDI area. The commands must be connected once before the first
 * run. Each test logs a user in through its Fixture, which also records the messages shown, so a
 * refusal is checked both by its message and by the missing window. The second test follows one
 * customer window through repeated commands, loads from elsewhere and its closing.
 */
#include "TestDb.h"
#include "customers/CustomerMenu.h"
#include "customers/frmCustomerEntry2.h"
#include "customers/frmReferralCompanyEntry.h"
#include "widgets/PickList.h"
#include "widgets/FlexGrid.h"
#include "shell/MDI.h"
#include "shell/MenuCommands.h"
#include "shell/PopupMenus.h"

#include <QtTest>

// The main menu's commands that open the customer and referral company windows.
class tst_customermenu : public QObject
{
    Q_OBJECT

    static int openCount()
    {
        // Looking up a child by its type yields one window and would not reveal a second one.
        // Counting the subwindows does.
        int n = 0;
        for (QMdiSubWindow* sub : MDI::instance().area()->subWindowList())
            n += qobject_cast<frmCustomerEntry2*>(sub->widget()) ? 1 : 0;
        return n;
    }

private Q_SLOTS:
    void initTestCase() { Customers::ConnectMenuCommands(); }
    void init() { qInfo() << "engine:" << TestDb::engineName(); }

    // Each row logs in with only the listed permissions. Either customer permission opens the
    // customer window, while the rows expecting a refusal hold rights that belong to other
    // commands.
    void commandsTestTheirPermissions_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<bool>("opens");
        QTest::newRow("customer, edit") << "CustomerEntry" << QStringList{"Customer Entry/Edit"} << true;
        QTest::newRow("customer, view") << "CustomerEntry" << QStringList{"Customer View"} << true;
        QTest::newRow("customer, neither") << "CustomerEntry" << QStringList{"Referral Company Entry/Edit"} << false;
        QTest::newRow("referral, edit") << "ReferralCompanyEntry" << QStringList{"Referral Company Entry/Edit"} << true;
        QTest::newRow("referral, customer rights only")
            << "ReferralCompanyEntry" << QStringList{"Customer Entry/Edit", "Referral Report"} << false;
    }
    void commandsTestTheirPermissions()
    {
        QFETCH(QString, item);
        QFETCH(QStringList, permissions);
        QFETCH(bool, opens);
        Fixture f;
        f.loginAs("anna", "User", permissions);
        QCOMPARE(MenuCommands::run(item), opens);
        // The return value alone could be wrong, so the window belonging to the item is looked up
        // as well.
        const bool open = item == QLatin1String("CustomerEntry") ? MDI::instance().child<frmCustomerEntry2>() != nullptr
                                                                 : MDI::instance().child<frmReferralCompanyEntry>() != nullptr;
        QCOMPARE(open, opens);
        if (opens) {
            QCOMPARE(f.ui().count(), 0);
        } else {
            QCOMPARE(f.ui().count(), 1);
            QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Permission"));
            QCOMPARE(f.ui().last().text, QStringLiteral("You do not have permission to view this record."));
            QCOMPARE(f.ui().last().icon, Ui::Icon::Warning);
        }
    }

    void openWindowKeptAsItIs()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        const qint64 id = f.add("Customer", {{"Name", "Hold Steady"}, {"LegalName", "HS LLC"}});
        QVERIFY(MenuCommands::run(QStringLiteral("CustomerEntry")));
        auto* w = MDI::instance().child<frmCustomerEntry2>();
        QVERIFY(w);
        QCOMPARE(MDI::frameOf(w)->pos(), QPoint(0, 0));
        QCOMPARE(MDI::frameOf(w)->windowTitle(), QStringLiteral("Customer Entry/Edit"));
        // The typed text is a mark: if the command made a new window or reloaded this one, it
        // would be gone.
        w->txtCity->setText(QStringLiteral("typed"));

        QVERIFY(MenuCommands::run(QStringLiteral("CustomerEntry")));
        QCOMPARE(openCount(), 1);
        QCOMPARE(MDI::instance().child<frmCustomerEntry2>(), w);
        QCOMPARE(w->txtCity->text(), QStringLiteral("typed"));

        // Another window opens a customer in it.
        QCOMPARE(Customers::OpenCustomer(QString::number(id)), w);
        QCOMPARE(w->txtName->text(), QStringLiteral("Hold Steady"));
        QCOMPARE(openCount(), 1);

        // The search navigator's "Open Customer" item: the ID in column 1 of the current row
        // chooses the customer once and loads it.
        w->cmbCustomer->selectNone();
        // The counter is connected after the choice has been cleared, so only the choice made by
        // the popup command is counted.
        int loads = 0;
        connect(w->cmbCustomer, &PickList::choiceChanged, this, [&loads] { ++loads; });
        FlexGrid grid;
        grid.setCols(3);
        // Starting from no rows, the heading becomes row 0 and the customer row 1. Tabs separate
        // the columns, so the ID lands in column 1, and the trailing tab leaves the third column
        // empty.
        grid.setRows(0);
        grid.addItem(QStringLiteral("Name\tCustomer\tTour"));
        grid.setFixedRows(1);
        grid.addItem(QStringLiteral("Hold Steady\t") + QString::number(id) + QStringLiteral("\t"));
        grid.setRow(1);
        QVERIFY(PopupMenus::run(QStringLiteral("OpenCustomer"), grid));
        QCOMPARE(loads, 1);
        QCOMPARE(w->cmbCustomer->currentName(), QStringLiteral("Hold Steady"));
        QCOMPARE(w->txtLegalName->text(), QStringLiteral("HS LLC"));
        QCOMPARE(openCount(), 1);
        QCOMPARE(f.ui().count(), 0);

        // Exit closes the child window.
        w->btnExit->click();
        // The window may be gone only after the event loop has run, so the count is polled instead
        // of compared once.
        QTRY_COMPARE(openCount(), 0);
    }
};

QTEST_MAIN(tst_customermenu)
#include "tst_customermenu.moc"
