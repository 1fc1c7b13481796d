/*
 * Searches a small set of known tickets through the navigator and compares the IDs, cells and
 * messages that result. seed() lays down the rows, a login fixes what the user may see and do, the
 * window is loaded, and UpdateGrids() or Find fills the ticket grid; moving its row fills the
 * action grid. Opening and printing go through hooks that initTestCase replaces with recorders,
 * and init empties that shared record before each test. Statement counts are taken after a reset,
 * so set-up work is left out. The row numbers used in the tests rest on the order in which seed()
 * inserts.
 */
#include "TestDb.h"
#include "PdfFiles.h"
#include "OpenWindows.h"
#include "WindowChecks.h"
#include "maintenance/ActionHooks.h"
#include "maintenance/MaintenanceMenu.h"
#include "maintenance/TicketHooks.h"
#include "maintenance/frmWrenchbayNavigator.h"
#include "widgets/FlexGrid.h"
#include "widgets/PickList.h"
#include "shell/MDI.h"
#include "shell/MenuCommands.h"
#include "shell/PopupMenus.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QtTest>

// The maintenance navigator: its lists and the owner's scope, what each criterion finds, the two
// grids, the commands that open and print tickets, and the cost of a search.
class tst_frmwrenchbaynavigator : public QObject
{
    Q_OBJECT

    // Owners Acme (units Coach 1 and the inactive Old Trailer) and Blue Sky (Coach 2);
    // drivers Dan (active) and Zed (inactive); tickets, oldest first:
    //   t1 Coach 1, 3/1/2024, Open, High, Dan, Engine, "Oil leak at O'Hare, hoses needed", two actions
    //   t2 Coach 2, 3/5/2024, Closed, Low, "Done 100% on time"
    //   t3 shop purchase order, 3/10/2024, Open, Medium, "tires_new", no category
    //   t4 Old Trailer, 2/28/2024, Void, Medium, "brake\pad 1000 km", edited
    struct Data {
        // The IDs that the database gave the seeded rows, for the tests to compare with.
        qint64 acme = 0, blue = 0, coach1 = 0, coach2 = 0, trailer = 0, dan = 0, engine = 0;
        qint64 t1 = 0, t2 = 0, t3 = 0, t4 = 0, a1 = 0, a2 = 0;
    };
    // Adds a ticket with the same entry stamp for all of them: pm, 3/1/2024 9:00. The map is taken
    // by value, so the stamp goes into a copy, and it would replace a stamp passed in.
    static qint64 ticket(Fixture& f, QVariantMap v)
    {
        v.insert("EnteredBY", "pm");
        v.insert("EnteredDate", QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
        return f.add("WrenchbayTicket", v);
    }
    // The order of the tickets matters, as the grid lists them by falling ID and not by date: t4
    // has the earliest date, 2/28, but is inserted last and so comes first. Below the header, row
    // 1 is t4, row 2 t3, row 3 t2 and row 4 t1.
    static Data seed(Fixture& f)
    {
        Data d;
        d.acme = f.add("Owner", {{"Name", "Acme Leasing"}});
        d.blue = f.add("Owner", {{"Name", "Blue Sky"}});
        d.coach1 = f.add("Bus", {{"Name", "Coach 1"}, {"OwnerID", d.acme}, {"Inactive", 0}});
        d.coach2 = f.add("Bus", {{"Name", "Coach 2"}, {"OwnerID", d.blue}, {"Inactive", 0}});
        d.trailer = f.add("Bus", {{"Name", "Old Trailer"}, {"OwnerID", d.acme}, {"Inactive", 1}});
        d.dan = f.add("Driver", {{"Name", "Dan"}, {"Inactive", 0}});
        f.add("Driver", {{"Name", "Zed"}, {"Inactive", 1}});
        d.engine = f.add("WrenchbayCategory", {{"Name", "Engine"}});
        d.t1 = ticket(f, {{"BusID", d.coach1}, {"TicketDate", QDate(2024, 3, 1)}, {"Status", "Open"}, {"Priority", "High"},
                          {"DriverID", d.dan}, {"CategoryID", d.engine}, {"Miles", 120500.5}, {"Location", "Nashville"},
                          {"Description", "Oil leak at O'Hare, hoses needed"}});
        d.t2 = ticket(f, {{"BusID", d.coach2}, {"TicketDate", QDate(2024, 3, 5)}, {"Status", "Closed"}, {"Priority", "Low"},
                          {"Description", "Done 100% on time"}});
        // BusID 0 belongs to no unit; it is what makes this ticket a shop purchase order.
        d.t3 = ticket(f, {{"BusID", 0}, {"TicketDate", QDate(2024, 3, 10)}, {"Status", "Open"}, {"Priority", "Medium"},
                          {"Description", "tires_new"}});
        // The description holds one backslash, written twice for C++. Its "1000" is a decoy for
        // the search for "100%", which would match it if the percent sign were a wildcard.
        d.t4 = ticket(f, {{"BusID", d.trailer}, {"TicketDate", QDate(2024, 2, 28)}, {"Status", "Void"},
                          {"Priority", "Medium"}, {"Description", "brake\\pad 1000 km"}, {"EditedBY", "anna"},
                          {"EditedDate", QDateTime(QDate(2024, 3, 2), QTime(16, 30))}});
        const qint64 vendor = f.add("WrenchbayVendor", {{"Name", "Parts Co"}, {"WrenchbayQBSyncID", 1}});
        // Inserted before the second action but dated a day after it, so that sorting by date and
        // sorting by ID give different results.
        d.a1 = f.add("WrenchbayAction", {{"TicketID", d.t1}, {"ActionDate", QDate(2024, 3, 2)}, {"RefNumber", "R-1"},
                                         {"Amount", 1234.5}, {"Description", "Gasket"}, {"Billable", "Driver"},
                                         {"BillableAmount", 100}, {"QBSync", 1}, {"VendorID", vendor},
                                         {"EnteredBy", "anna"}, {"EnteredDate", QDateTime(QDate(2024, 3, 2), QTime(8, 0))}});
        d.a2 = f.add("WrenchbayAction", {{"TicketID", d.t1}, {"ActionDate", QDate(2024, 3, 1)}, {"Amount", 0},
                                         {"Description", "Diagnosed"}});
        return d;
    }

    // Collects one column from top to bottom without the header rows, either as stored or as
    // displayed. A grid with no rows gives an empty list.
    static QStringList column(const FlexGrid* g, int col, bool shown = false)
    {
        QStringList out;
        for (int r = g->fixedRows(); r < g->rows(); ++r)
            out << (shown ? g->textDisplay(r, col) : g->textMatrix(r, col));
        return out;
    }
    // Turns IDs into the text form that the grid's cells have, in the order given.
    static QStringList ids(std::initializer_list<qint64> list)
    {
        QStringList out;
        for (qint64 id : list)
            out << QString::number(id);
        return out;
    }
    // Records what the hooks were called with.
    struct Calls {
        QList<qint64> opened, newActions, openedActions, previewed, printed;
    };
    // One record for the whole run, because the hooks are installed once and outlast the single
    // tests.
    static Calls& hookCalls()
    {
        static Calls calls;
        return calls;
    }

private Q_SLOTS:
    // Runs once before the tests. With the recorders in place no ticket or action window opens and
    // nothing is printed; just the ID passed is kept.
    void initTestCase()
    {
        Maintenance::ConnectMenuCommands();
        Maintenance::setOpenTicket([](qint64 id) { hookCalls().opened << id; });
        // This hook is the preview. The one that goes straight to the printer is set separately
        // below, so the printing test can tell the two apart.
        Maintenance::setPrintTicket([](qint64 id) { hookCalls().previewed << id; });
        Maintenance::setNewAction([](qint64 id) { hookCalls().newActions << id; });
        Maintenance::setOpenAction([](qint64 id) { hookCalls().openedActions << id; });
        Maintenance::setPrintTicketToPrinter([](qint64 id) { hookCalls().printed << id; });
    }
    void init()
    {
        qInfo() << "engine:" << TestDb::engineName();
        // Without this the IDs recorded by one data row would still be there in the next.
        hookCalls() = Calls();
    }
    // Several tests leave their window loaded in the MDI frame; it has to go, or a later child()
    // call could find it.
    void cleanup() { closeAllWindows(); }

    void menuCommand_data()
    {
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<bool>("opens");
        QTest::newRow("navigator right") << QStringList{"Wrenchbay Navigator"} << true;
        // The rights on tickets do not open the navigator, not even both together.
        QTest::newRow("ticket rights only") << QStringList{"Wrenchbay Ticket Entry/Edit", "Wrenchbay Ticket View"} << false;
    }
    void menuCommand()
    {
        QFETCH(QStringList, permissions);
        QFETCH(bool, opens);
        Fixture f;
        f.loginAs("anna", "User", permissions);
        // The result of the command, the presence of the window and the message must agree: either
        // it opens silently, or it is refused with one message.
        QCOMPARE(MenuCommands::run("WrenchbayNavigator"), opens);
        QCOMPARE(MDI::instance().child<frmWrenchbayNavigator>() != nullptr, opens);
        QCOMPARE(f.ui().count(), opens ? 0 : 1);
    }

    // The lists and the tickets found with no criterion, by user type: an owner sees his owners'
    // units (inactive too) and "Shop Purchase Order", only his owners, and only their tickets;
    // "Shop Purchase Order" finds the shop's tickets whatever the type.
    void listsAndScope_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("linked");
        QTest::addColumn<QStringList>("units");
        QTest::addColumn<QStringList>("owners");
        QTest::addColumn<QStringList>("found");   // t-names, newest first
        QTest::newRow("office user") << "User" << false
                                     << QStringList{"Coach 1", "Coach 2", "Old Trailer", "Shop Purchase Order"}
                                     << QStringList{"Acme Leasing", "Blue Sky"} << QStringList{"t4", "t3", "t2", "t1"};
        // t1 and t4 are on Acme's units, and t4's trailer counts although it is inactive. The
        // shop's t3 is missing here even though "Shop Purchase Order" is in his list; it appears
        // when that entry is chosen.
        QTest::newRow("owner of Acme") << "Owner" << true
                                       << QStringList{"Coach 1", "Old Trailer", "Shop Purchase Order"}
                                       << QStringList{"Acme Leasing"} << QStringList{"t4", "t1"};
        // An owner linked to no owner finds nothing, rather than everything.
        QTest::newRow("owner without owners") << "Owner" << false << QStringList{"Shop Purchase Order"} << QStringList{}
                                              << QStringList{};
        // The user type is compared with its exact case: "owner" is treated as an office user, and
        // the link to Acme then has no effect.
        QTest::newRow("type written otherwise is no owner")
            << "owner" << true << QStringList{"Coach 1", "Coach 2", "Old Trailer", "Shop Purchase Order"}
            << QStringList{"Acme Leasing", "Blue Sky"} << QStringList{"t4", "t3", "t2", "t1"};
    }
    void listsAndScope()
    {
        QFETCH(QString, type);
        QFETCH(bool, linked);
        QFETCH(QStringList, units);
        QFETCH(QStringList, owners);
        QFETCH(QStringList, found);
        Fixture f;
        // Set before the window loads, because both date fields start from the clock's day.
        f.clock().set(QDateTime(QDate(2024, 6, 10), QTime(8, 0)));
        const Data d = seed(f);
        const qint64 user = f.loginAs("olga", type, {"Wrenchbay Navigator"});
        // The link has to exist before the window is loaded, since the lists are narrowed when
        // they are filled.
        if (linked)
            f.addRow("UserOwner", {{"UserID", user}, {"OwnerID", d.acme}});
        // Data rows are built before any ticket exists, so they use the names t1 to t4, which are
        // matched with the real IDs here.
        const QMap<QString, qint64> byName{{"t1", d.t1}, {"t2", d.t2}, {"t3", d.t3}, {"t4", d.t4}};

        f.db().resetStatementCount();
        auto* w = MDI::instance().load<frmWrenchbayNavigator>();
        // Four statements load the window whatever the user type; reading the owner's links or the
        // units one by one would raise the number.
        QCOMPARE(f.db().statementCount(), 4u);
        QCOMPARE(WindowChecks::entries(w->cmbBus), units);
        QCOMPARE(WindowChecks::entries(w->cmbOwner), owners);
        // The inactive driver Zed is left out, unlike the inactive trailer, which stays in the
        // list of units.
        QCOMPARE(WindowChecks::entries(w->cmbDriver), QStringList{"Dan"});
        QCOMPARE(WindowChecks::entries(w->cmbCategory), QStringList{"Engine"});
        QCOMPARE(WindowChecks::entries(w->cmbStatus), QStringList({"Open", "Closed", "Void"}));
        QCOMPARE(WindowChecks::entries(w->cmbPriority), QStringList({"Low", "Medium", "High"}));
        QCOMPARE(w->cmbBus->currentIndex(), -1);
        QCOMPARE(w->dtTicketStartDate->date(), QDate(2024, 6, 10));
        QCOMPARE(w->dtTicketEndDate->date(), QDate(2024, 6, 10));
        // The dates are filled in but do not restrict the search until the box is ticked.
        QVERIFY(!w->chkTicketDate->isChecked());
        // Before the first search the grids have no rows at all, not even a header.
        QCOMPARE(w->vsfgTickets->rows(), 0);
        QCOMPARE(w->vsfgActions->rows(), 0);

        QTest::mouseClick(w->btnFind, Qt::LeftButton);
        QStringList expected;
        for (const QString& t : found)
            expected << QString::number(byName.value(t));
        QCOMPARE(column(w->vsfgTickets, Maintenance::TicketCol), expected);

        // The shop's tickets, through the hidden ID list's "0".
        w->cmbBus->selectText("Shop Purchase Order");
        // The ID list follows the choice of name, and "0" is the BusID stored with the shop's
        // tickets.
        QCOMPARE(w->cmbBusID->currentText(), QStringLiteral("0"));
        w->UpdateGrids();
        // The result is t3 for all the user types, including an owner for whom the search without
        // a criterion left it out.
        QCOMPARE(column(w->vsfgTickets, Maintenance::TicketCol), ids({d.t3}));
    }

    // Each criterion alone, set through the window's controls.
    void criteria_data()
    {
        QTest::addColumn<QString>("criterion");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("unit") << "bus" << "Coach 2" << QStringList{"t2"};
        QTest::newRow("driver") << "driver" << "Dan" << QStringList{"t1"};
        QTest::newRow("category") << "category" << "Engine" << QStringList{"t1"};
        QTest::newRow("status") << "status" << "Closed" << QStringList{"t2"};
        QTest::newRow("priority") << "priority" << "Medium" << QStringList{"t4", "t3"};
        QTest::newRow("owner, never a shop ticket") << "owner" << "Acme Leasing" << QStringList{"t4", "t1"};
        // " T2 " is a placeholder: criteria() puts t2's real ID in its place, with a blank on each
        // side that the search has to ignore.
        QTest::newRow("ticket number") << "number" << " T2 " << QStringList{"t2"};
        // Such input drops the criterion. It is neither cut down to 12 nor answered with an empty
        // result.
        QTest::newRow("ticket number not a whole number is ignored")
            << "number" << "12abc" << QStringList{"t4", "t3", "t2", "t1"};
        QTest::newRow("ticket number with a decimal is ignored") << "number" << "1.5" << QStringList{"t4", "t3", "t2", "t1"};
        // t1 and t2 lie exactly on the two bounds, while t4 on 2/28 and t3 on 3/10 fall outside.
        QTest::newRow("dates, both ends included") << "dates" << "2024-03-01 2024-03-05" << QStringList{"t2", "t1"};
        // The bounds are not swapped, so a reversed range finds nothing.
        QTest::newRow("dates, start after end") << "dates" << "2024-03-05 2024-03-01" << QStringList{};
        // The same reversed range without the tick, so all four tickets come back.
        QTest::newRow("dates unticked count not") << "datesOff" << "2024-03-05 2024-03-01"
                                                  << QStringList{"t4", "t3", "t2", "t1"};
        QTest::newRow("text with an apostrophe, any case") << "search" << "o'HARE" << QStringList{"t1"};
        // As a wildcard the percent sign would let the text match t4's "1000 km" as well.
        QTest::newRow("percent as typed") << "search" << "100%" << QStringList{"t2"};
        // As a wildcard the underscore would stand for the blank in "hoses needed" and bring in
        // t1.
        QTest::newRow("underscore as typed") << "search" << "s_n" << QStringList{"t3"};
        // The text sought is e, one backslash, p; taken as an escape character the backslash would
        // vanish from it and t4 would be missed.
        QTest::newRow("backslash as typed") << "search" << "e\\p" << QStringList{"t4"};
        // Sought as plain text, which no description contains. Read as part of the statement, the
        // OR would have matched all the tickets.
        QTest::newRow("a statement's quote is text") << "search" << "x' OR '1'='1" << QStringList{};
    }
    void criteria()
    {
        QFETCH(QString, criterion);
        QFETCH(QString, value);
        QFETCH(QStringList, found);
        Fixture f;
        const Data d = seed(f);
        f.loginAs("anna", "User", {"Wrenchbay Navigator"});
        const QMap<QString, qint64> byName{{"t1", d.t1}, {"t2", d.t2}, {"t3", d.t3}, {"t4", d.t4}};
        auto* w = MDI::instance().load<frmWrenchbayNavigator>();
        // Criteria that are a choice from a list share one path; the others are handled by name
        // below.
        const QMap<QString, PickList*> lists{{"bus", w->cmbBus},       {"driver", w->cmbDriver},
                                             {"category", w->cmbCategory}, {"status", w->cmbStatus},
                                             {"priority", w->cmbPriority}, {"owner", w->cmbOwner}};
        if (lists.contains(criterion)) {
            QVERIFY(lists.value(criterion)->selectText(value));
        } else if (criterion == "number") {
            // Only the placeholder is replaced; "12abc" and "1.5" go into the field as they are.
            w->txtTicketNumber->setText(value == " T2 " ? QStringLiteral(" %1 ").arg(d.t2) : value);
        } else if (criterion.startsWith("dates")) {
            // "dates" and "datesOff" both set the two date fields, but only "dates" ticks the box.
            w->chkTicketDate->setChecked(criterion == "dates");
            w->dtTicketStartDate->setDate(QDate::fromString(value.section(' ', 0, 0), Qt::ISODate));
            w->dtTicketEndDate->setDate(QDate::fromString(value.section(' ', 1, 1), Qt::ISODate));
        } else {
            w->txtSearch->setText(value);
        }
        f.db().resetStatementCount();
        w->UpdateGrids();
        // One statement for each search, including those that find nothing.
        QCOMPARE(f.db().statementCount(), 1u);
        QStringList expected;
        for (const QString& t : found)
            expected << QString::number(byName.value(t));
        QCOMPARE(column(w->vsfgTickets, Maintenance::TicketCol), expected);
        // A search with no result still leaves the header row, unlike a grid that has not been
        // searched.
        QCOMPARE(w->vsfgTickets->fixedRows(), 1);
    }

    // The cells of both grids, the actions of the row under the cursor (one statement a move),
    // and Clear.
    void gridsAndClear()
    {
        Fixture f;
        const Data d = seed(f);
        f.loginAs("anna", "Admin");
        auto* w = MDI::instance().load<frmWrenchbayNavigator>();
        w->UpdateGrids();
        FlexGrid* g = w->vsfgTickets;
        QCOMPARE(g->cols(), 14);
        QCOMPARE(g->rowText(0), QStringLiteral("Ticket\tDate\tStatus\tPriority\tBusID\tBus/Trailer\tCategory\tDriverID\t"
                                               "Driver\tLocation\tMiles\tDescription\tEntered\tEdited"));
        // Columns 4 and 7 carry the IDs of the unit and the driver and stay hidden; the names
        // stand in the columns next to them.
        QVERIFY(g->colHidden(4) && g->colHidden(7) && !g->colHidden(5));
        // Widths are given in twips and may be off by less than one Twips step.
        QVERIFY(qAbs(g->colWidth(11) - 5000) < Twips);
        QCOMPARE(g->textDisplay(4, 1), QStringLiteral("03/01/2024"));
        // Row 4 is t1. The first two columns are cut off, and the hidden IDs take the places %1
        // and %2. A ticket that was not edited shows " - " in the last cell, the separator between
        // an empty name and an empty date.
        QCOMPARE(g->rowText(4).section('\t', 2), QStringLiteral("Open\tHigh\t%1\tCoach 1\tEngine\t%2\tDan\tNashville\t120500.5\t"
                                                                "Oil leak at O'Hare, hoses needed\tpm - 3/1/2024 9:00:00 AM\t - ")
                                                         .arg(d.coach1)
                                                         .arg(d.dan));
        // The shop's ticket and one without category or driver.
        QCOMPARE(g->textMatrix(2, 4), QStringLiteral("0"));
        // Row 2 is t3. The text comes from BusID 0, as there is no unit to take a name from.
        QCOMPARE(g->textMatrix(2, 5), QStringLiteral("Shop Purchase Order"));
        QCOMPARE(g->textMatrix(2, 6), QString());
        QCOMPARE(g->textMatrix(2, 8), QString());
        // Row 1 is t4, the one ticket with an edit stamp.
        QCOMPARE(g->textMatrix(1, 13), QStringLiteral("anna - 3/2/2024 4:30:00 PM"));
        // A search does not load actions; they wait until the row is moved.
        QCOMPARE(w->vsfgActions->rows(), 0);

        f.db().resetStatementCount();
        g->setRow(4);
        // Moving to t1 reads both its actions in one statement.
        QCOMPARE(f.db().statementCount(), 1u);
        FlexGrid* a = w->vsfgActions;
        QCOMPARE(a->cols(), 12);
        QCOMPARE(a->rowText(0), QStringLiteral("ID\tDate\tRef. No.\tAmount\tDescription\tBillable\tBill To\tBill Amount\t"
                                               "QB Sync\tVendor\tEntered\tEdited"));
        // The second action comes first, as it is dated 3/1 and the other 3/2.
        QCOMPARE(column(a, 0), ids({d.a2, d.a1}));   // by action date
        QCOMPARE(a->rowText(2).section('\t', 2), QStringLiteral("R-1\t1234.5\tGasket\tDriver\t\t100\tQuickBooks\tParts Co\t"
                                                                "anna - 3/2/2024 8:00:00 AM\t - "));
        // The display adds the dollar sign and the thousands comma but does not pad the decimals;
        // the cell itself holds 1234.5.
        QCOMPARE(a->textDisplay(2, 3), QStringLiteral("$1,234.5"));
        QCOMPARE(a->textDisplay(2, 1), QStringLiteral("03/02/2024"));
        // Another ticket: its actions (none) under the header.
        g->setRow(3);
        // Row 3 is t2, which has no actions, so the rows of t1 must go and the header stays.
        QCOMPARE(a->rows(), 1);
        // The counter was not reset, so this is one statement for each of the two moves.
        QCOMPARE(f.db().statementCount(), 2u);

        w->cmbStatus->selectText("Open");
        w->txtSearch->setText("oil");
        w->txtTicketNumber->setText("7");
        w->chkTicketDate->setChecked(true);
        w->dtTicketStartDate->setDate(QDate(2020, 1, 1));
        QTest::mouseClick(w->btnClear, Qt::LeftButton);
        // Clear takes the header away too, which brings both grids back to the state before the
        // first search.
        QCOMPARE(g->rows(), 0);
        QCOMPARE(a->rows(), 0);
        QCOMPARE(w->cmbStatus->currentIndex(), -1);
        QVERIFY(w->txtSearch->text().isEmpty() && w->txtTicketNumber->text().isEmpty());
        QVERIFY(!w->chkTicketDate->isChecked());
        // The start date returns from 2020 to the clock's day.
        QCOMPARE(w->dtTicketStartDate->date(), MainMod::clock().today());
        // Three units and "Shop Purchase Order".
        QCOMPARE(w->cmbBus->count(), 4);   // the lists keep their entries
    }

    // The double-clicks and the pop-up's items call the ticket and action hooks with the row's
    // IDs once the user's rights allow it; New Ticket opens the ticket window as it stands.
    void openingTicketsAndActions_data()
    {
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<bool>("tickets");
        QTest::addColumn<bool>("actions");
        QTest::addColumn<bool>("newTicket");
        QTest::newRow("no rights") << QStringList{} << false << false << false;
        // The view right is enough to open a ticket, but not to open or add an action.
        QTest::newRow("ticket view") << QStringList{"Wrenchbay Ticket View"} << true << false << false;
        // "Entry/Edit" opens existing tickets but does not allow a new one.
        QTest::newRow("ticket edit, action") << QStringList{"Wrenchbay Ticket Entry/Edit", "Wrenchbay Action Entry/Edit"}
                                             << true << true << false;
        // The reverse case: "Wrenchbay Ticket Entry" allows a new ticket and does not open an
        // existing one.
        QTest::newRow("new ticket") << QStringList{"Wrenchbay Ticket Entry"} << false << false << true;
    }
    void openingTicketsAndActions()
    {
        QFETCH(QStringList, permissions);
        QFETCH(bool, tickets);
        QFETCH(bool, actions);
        QFETCH(bool, newTicket);
        Fixture f;
        const Data d = seed(f);
        // The navigator's own right is added to every row, so the refusals counted below come from
        // the ticket and action rights.
        f.loginAs("anna", "User", permissions + QStringList{"Wrenchbay Navigator"});
        auto* w = MDI::instance().load<frmWrenchbayNavigator>();
        w->UpdateGrids();
        FlexGrid* g = w->vsfgTickets;
        // Puts the cursor on t1, which also loads the two actions that the double-click further
        // down needs.
        g->setRow(4);
        const int refusalsBefore = f.ui().count();

        Q_EMIT g->doubleClicked(0, 0);   // the header: nothing
        Q_EMIT w->vsfgActions->doubleClicked(0, 0);
        QCOMPARE(f.ui().count(), refusalsBefore);
        // The signal is sent directly, so no mouse position has to be worked out; row 4 is t1.
        Q_EMIT g->doubleClicked(4, 2);
        QCOMPARE(hookCalls().opened, tickets ? QList<qint64>{d.t1} : QList<qint64>{});
        QVERIFY(PopupMenus::run("OpenTicket", *g) == tickets);
        // Row 2 of the action grid is the action dated 3/2, the first one inserted.
        Q_EMIT w->vsfgActions->doubleClicked(2, 4);
        QCOMPARE(hookCalls().openedActions, actions ? QList<qint64>{d.a1} : QList<qint64>{});
        // A new action is started from the ticket grid, so the hook receives the ticket's ID.
        QVERIFY(PopupMenus::run("NewAction", *g) == actions);
        QCOMPARE(hookCalls().newActions, actions ? QList<qint64>{d.t1} : QList<qint64>{});
        // Each right is tried twice, by double-click or pop-up: with no rights that makes 2 + 2 =
        // 4 refusals, with the ticket view alone 0 + 2 = 2.
        const int refusals = (tickets ? 0 : 2) + (actions ? 0 : 2);
        QCOMPARE(f.ui().count() - refusalsBefore, refusals);
        for (const RecordingUi::Shown& shown : f.ui().shown) {
            QCOMPARE(shown.title, QStringLiteral("Invalid Permission"));
            QCOMPARE(shown.text, QStringLiteral("You do not have permission to view this record."));
            QCOMPARE(shown.icon, Ui::Icon::Warning);
        }

        hookCalls().opened.clear();
        f.ui().clear();
        QTest::mouseClick(w->btnNewTicket, Qt::LeftButton);
        // A new ticket goes through the same hook as an existing one, with 0 in place of an ID.
        QCOMPARE(hookCalls().opened, newTicket ? QList<qint64>{0} : QList<qint64>{});
        QCOMPARE(f.ui().count(), newTicket ? 0 : 1);
    }

    // Print Tkt previews the one selected ticket, prints several top to bottom without a preview,
    // and needs "Wrenchbay Reports"; Print Grid prints the list without "Entered" and "Edited".
    void printing()
    {
        Fixture f;
        const Data d = seed(f);
        f.loginAs("anna", "User", {"Wrenchbay Navigator"});
        auto* w = MDI::instance().load<frmWrenchbayNavigator>();
        QTest::mouseClick(w->btnPrintTkt, Qt::LeftButton);   // nothing found yet: refused all the same
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Permission"));
        w->UpdateGrids();
        FlexGrid* g = w->vsfgTickets;
        g->setRow(2);
        w->PrintTkt();
        QCOMPARE(f.ui().count(), 2);
        // The refusal comes before either hook, so neither list may have an entry.
        QVERIFY(hookCalls().previewed.isEmpty() && hookCalls().printed.isEmpty());

        // Granted while the window is open: PrintTkt has to look the right up at each call.
        f.grant(MainMod::run().CurrentUserID, {"Wrenchbay Reports"});
        g->select(2, 0);
        w->PrintTkt();
        QCOMPARE(hookCalls().previewed, QList<qint64>{d.t3});
        QVERIFY(hookCalls().printed.isEmpty());
        // Rows 2 to 4, which are t3, t2 and t1.
        g->select(4, 0, 2, 13);   // selected upwards: printed top to bottom all the same
        w->PrintTkt();
        QCOMPARE(hookCalls().printed, QList<qint64>({d.t3, d.t2, d.t1}));
        // The one preview is from the call before; printing several adds none.
        QCOMPARE(hookCalls().previewed.size(), 1);
        // Still the two refusals from before the grant.
        QCOMPARE(f.ui().count(), 2);

        // The process ID in the name keeps runs at the same time from writing to one file.
        const QString pdf = QDir::temp().filePath(QStringLiteral("wbnav-%1.pdf").arg(QCoreApplication::applicationPid()));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        w->PrintGrid(printer);
        // Nothing here asked for landscape, so PrintGrid itself turns the page.
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Landscape);
        // The printout lacks columns 12 and 13, yet on the screen both must still be visible
        // afterwards.
        QVERIFY(!g->colHidden(12) && !g->colHidden(13));
        const QString printed = PdfFiles::text(pdf);
        // Removed before the checks, since a failing check leaves the test at once and would leave
        // the file behind.
        QFile::remove(pdf);
        QVERIFY2(printed.contains("Shop Purchase Order") && printed.contains("Bus/Trailer"), qPrintable(printed));
        // Looks for the heading and for the content of an entry stamp, so a column printed without
        // its heading would be noticed too.
        QVERIFY2(!printed.contains("Entered") && !printed.contains("pm - 3/1/2024"), qPrintable(printed));
    }

    // A search over 50,000 tickets is one statement, whatever it finds; an owner's too.
    void searchIsOneStatement()
    {
        Fixture f;
        const Data d = seed(f);
        // The recursive query counts from 1 to 50,000 and inserts a ticket for each number, with
        // that number as its Miles. The values are bound in the order of the question marks, the
        // unit first.
        f.db().execute(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50000) "
            "INSERT INTO WrenchbayTicket (BusID, DriverID, CategoryID, TicketDate, Miles, Location, Priority, Status, "
            "Description, EnteredBY, EnteredDate) "
            "SELECT ?, ?, ?, ?, i, 'Shop', 'Low', 'Open', 'Routine service', 'pm', ? FROM n"),
            {d.coach2, d.dan, d.engine, QDate(2024, 4, 1), QDateTime(QDate(2024, 4, 1), QTime(7, 0))});
        // Uses Miles as a counter to hand 17,000 of the new tickets to Acme's Coach 1. The seeded
        // tickets do not have the location "Shop" and keep their units.
        f.db().execute(QStringLiteral("UPDATE WrenchbayTicket SET BusID = ? WHERE Location = 'Shop' AND Miles <= 17000"),
                       {d.coach1});
        const int owned = f.count("WrenchbayTicket", "BusID = ? OR BusID = ?", {d.coach1, d.trailer});
        // The 17,000 tickets moved, plus t1 and t4 from the seed.
        QCOMPARE(owned, 17000 + 2);
        const qint64 user = f.loginAs("olga", "Owner", {"Wrenchbay Navigator"});
        f.addRow("UserOwner", {{"UserID", user}, {"OwnerID", d.acme}});
        auto* w = MDI::instance().load<frmWrenchbayNavigator>();
        f.db().resetStatementCount();
        w->UpdateGrids();
        QCOMPARE(f.db().statementCount(), 1u);
        // The header and 17,002 tickets; the 33,000 left on Coach 2 are outside this owner's
        // scope.
        QCOMPARE(w->vsfgTickets->rows(), 1 + owned);
        // The higher ID comes first, so the order holds for the large result as well.
        QVERIFY(w->vsfgTickets->textMatrix(1, 0).toLongLong() > w->vsfgTickets->textMatrix(2, 0).toLongLong());
        w->txtSearch->setText("routine");
        w->chkTicketDate->setChecked(true);
        w->dtTicketStartDate->setDate(QDate(2024, 4, 1));
        w->dtTicketEndDate->setDate(QDate(2024, 4, 1));
        f.db().resetStatementCount();
        w->UpdateGrids();
        QCOMPARE(f.db().statementCount(), 1u);
        // t1 and t4 drop out here: neither has "routine" in its description nor the date 4/1/2024.
        QCOMPARE(w->vsfgTickets->rows(), 1 + 17000);
    }

    // Makes a picture of the window with both grids filled, when a folder for it is set.
    void screenshot()
    {
        if (qEnvironmentVariable("QUILLORY_SHOT_DIR").isEmpty())
            QSKIP("QUILLORY_SHOT_DIR is not set");
        Fixture f;
        seed(f);
        f.loginAs("anna", "Admin");
        frmWrenchbayNavigator w;
        w.resize(w.sizeHint());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.UpdateGrids();
        // Row 4 is t1, the one ticket with actions; on another row the lower grid would show no
        // more than its header.
        w.vsfgTickets->setRow(4);
        QVERIFY(WindowChecks::shoot(w, QStringLiteral("frmWrenchbayNavigator")));
    }
};

// Provides main() for the class above, whose moc output is included after it.
QTEST_MAIN(tst_frmwrenchbaynavigator)
#include "tst_frmwrenchbaynavigator.moc"
