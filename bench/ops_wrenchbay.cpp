// The maintenance navigator's benchmark: seeds 50,000 maintenance tickets over 200 units of 40
// owners (a third with a driver, every tenth with two actions), then times the navigator's
// searches with their fills of the tickets grid: everything, one unit, a month's dates, a text
// within the descriptions, and everything seen by an owner; then the move onto a ticket, which
// fills its actions. Prints the median times and the statements of one run.
//
// Needs: a connected Database with the schema (any engine) and the run state's connection set to
// it (the window reads MainMod::db()); a QApplication (QT_QPA_PLATFORM=offscreen does).
#include "Ops.h"
#include "core/Database.h"
#include "maintenance/frmWrenchbayNavigator.h"
#include "shell/MainMod.h"
#include "widgets/FlexGrid.h"
#include "widgets/PickList.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTextStream>
#include <algorithm>

namespace Bench {

namespace {

// Returns 0 for an empty list, so zero runs still print a line. An even count gives the upper
// middle value: of four times, the third smallest.
double medianOf(QList<double> times)
{
    if (times.isEmpty())
        return 0;
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

// Writes everything in one transaction, with owners, units and drivers ahead of the tickets that
// refer to them, and tickets ahead of their actions. The ids are fixed numbers starting at 1, so
// those tables must not hold them yet.
void seedTickets(Database& db, int tickets)
{
    Transaction tx(db);
    const int units = 200;
    const int owners = 40;
    QList<QVariantList> rows;
    for (int i = 1; i <= owners; ++i)
        rows << QVariantList{i, QStringLiteral("Owner %1").arg(i, 2, 10, QLatin1Char('0'))};
    insertMany(db, QStringLiteral("Owner"), {QStringLiteral("ID"), QStringLiteral("Name")}, rows);
    rows.clear();
    // The owners take turns: unit 6 goes to owner 7, and so do units 46, 86, 126 and 166.
    for (int u = 1; u <= units; ++u)
        rows << QVariantList{u, QStringLiteral("Coach %1").arg(u, 3, 10, QLatin1Char('0')), QStringLiteral("Bus"),
                             1 + u % owners, 0};
    insertMany(db, QStringLiteral("Bus"), {QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Type"),
                                           QStringLiteral("OwnerID"), QStringLiteral("Inactive")}, rows);
    rows.clear();
    for (int d = 1; d <= 50; ++d)
        rows << QVariantList{d, QStringLiteral("Driver %1").arg(d), 0};
    insertMany(db, QStringLiteral("Driver"), {QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Inactive")}, rows);
    rows.clear();
    static const char* const statuses[] = {"Open", "Closed", "Void"};
    static const char* const priorities[] = {"Low", "Medium", "High"};
    QList<QVariantList> actions;
    const QDate first(2019, 1, 1);
    // Every fiftieth ticket has unit 0, which is no seeded unit. Ticket 41 falls to unit 42, as
    // does every 200th after it. The day offset runs up to 2190, so the dates spread evenly from
    // January 2019 to 30 December 2024; the product is an int and holds up to about 980,000
    // tickets. The status index t % 7 % 3 favours Open, which gets three remainders of seven
    // against two each for Closed and Void.
    for (int t = 1; t <= tickets; ++t) {
        rows << QVariantList{t, t % 50 == 0 ? 0 : 1 + t % units, t % 3 == 0 ? QVariant(1 + t % 50) : QVariant(),
                             first.addDays(t * 2190 / tickets), double(100000 + t), QStringLiteral("Shop"),
                             QString::fromLatin1(priorities[t % 3]), QString::fromLatin1(statuses[t % 7 % 3]),
                             t % 97 == 0 ? QStringLiteral("Coolant leak at the water pump") : QStringLiteral("Routine service %1").arg(t),
                             QStringLiteral("bench"), QDateTime(first.addDays(t * 2190 / tickets), QTime(8, 0))};
        // The two actions fall on the ticket's date and the day after, for 120.50 and 241.00.
        if (t % 10 == 0)
            for (int a = 0; a < 2; ++a)
                actions << QVariantList{t, first.addDays(t * 2190 / tickets + a), 120.5 * (a + 1),
                                        QStringLiteral("Parts and labour"), 1};
    }
    insertMany(db, QStringLiteral("WrenchbayTicket"),
               {QStringLiteral("ID"), QStringLiteral("BusID"), QStringLiteral("DriverID"), QStringLiteral("TicketDate"),
                QStringLiteral("Miles"), QStringLiteral("Location"), QStringLiteral("Priority"), QStringLiteral("Status"),
                QStringLiteral("Description"), QStringLiteral("EnteredBY"), QStringLiteral("EnteredDate")},
               rows);
    insertMany(db, QStringLiteral("WrenchbayAction"),
               {QStringLiteral("TicketID"), QStringLiteral("ActionDate"), QStringLiteral("Amount"),
                QStringLiteral("Description"), QStringLiteral("QBSync")},
               actions);
    // Rows inserted with explicit ids do not advance a PostgreSQL sequence, so the next insert
    // without an id would collide with a seeded one. The column name is lower case because
    // pg_get_serial_sequence takes it literally. WrenchbayAction needs no such step, as its rows
    // were inserted without ids.
    if (db.isPostgres()) {
        for (const char* table : {"Owner", "Bus", "Driver", "WrenchbayTicket"})
            db.exec(QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', 'id'), (SELECT MAX(ID) FROM %1))")
                        .arg(QLatin1String(table)));
    }
    // Ties user 1, the one the searches run as, to owner 7. With 50,000 tickets, the owner's five
    // units have 250 each, 1,250 in all.
    db.insertRow(QStringLiteral("UserOwner"), {QStringLiteral("UserID"), QStringLiteral("OwnerID")}, {1, 7});
    tx.commit();
}

} // namespace

void runWrenchbayNavigator(Database& db, QTextStream& out, int tickets, int runs)
{
    // Seeds just an empty table; otherwise the tickets already there are searched, and the count
    // passed in serves only for the printed line.
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM WrenchbayTicket")).toLongLong() == 0)
        seedTickets(db, tickets);
    struct Search {
        const char* name;
        std::function<void(frmWrenchbayNavigator&)> set;
    };
    const QList<Search> searches{
        {"every ticket", [](frmWrenchbayNavigator&) {}},
        {"one unit", [](frmWrenchbayNavigator& w) { w.cmbBus->selectText(QStringLiteral("Coach 042")); }},
        {"a month's dates",
         [](frmWrenchbayNavigator& w) {
             w.chkTicketDate->setChecked(true);
             w.dtTicketStartDate->setDate(QDate(2022, 3, 1));
             w.dtTicketEndDate->setDate(QDate(2022, 3, 31));
         }},
        {"text in the description", [](frmWrenchbayNavigator& w) { w.txtSearch->setText(QStringLiteral("coolant")); }},
    };
    for (const char* type : {"Admin", "Owner"}) {
        MainMod::run().CurrentUserID = 1;
        MainMod::run().CurrentUserType = QString::fromLatin1(type);
        for (const Search& search : searches) {
            // The owner's view is timed with the unfiltered search alone.
            if (QLatin1String(type) == QLatin1String("Owner") && QLatin1String(search.name) != QLatin1String("every ticket"))
                continue;
            // A new window for each search, so that no criteria carry over from the one before.
            frmWrenchbayNavigator window;
            search.set(window);
            QList<double> times;
            quint64 statements = 0;
            // One run more than asked for, since the first is not timed. The statement count is
            // overwritten on each pass, so the last run's is printed.
            for (int i = 0; i < runs + 1; ++i) {
                db.resetStatementCount();
                QElapsedTimer timer;
                timer.start();
                window.UpdateGrids();
                if (i > 0)   // the first run warms the caches
                    times << timer.nsecsElapsed() / 1e6;
                statements = db.statementCount();
            }
            // The grid's row count includes its heading row, hence one less.
            out << QStringLiteral("wrenchbay navigator, %1 tickets, %2 (%3): %4 rows, %5 ms, %6 statements (median of %7)\n")
                       .arg(tickets).arg(QString::fromLatin1(search.name), QString::fromLatin1(type))
                       .arg(window.vsfgTickets->rows() - 1).arg(medianOf(times), 0, 'f', 1).arg(statements).arg(runs);
            out.flush();
        }
    }

    // The loop above ends with the type set to Owner; back to Admin, so that the window lists all
    // the tickets.
    MainMod::run().CurrentUserType = QStringLiteral("Admin");
    frmWrenchbayNavigator window;
    window.UpdateGrids();
    QList<double> times;
    quint64 statements = 0;
    for (int i = 0; i < runs; ++i) {
        // Moves away first, untimed, so that the timed step is a real change of row on every run.
        // The grid must hold at least 21 tickets.
        window.vsfgTickets->setRow(21);
        db.resetStatementCount();
        QElapsedTimer timer;
        timer.start();
        // Alternates between rows 1 and 11, as % and * bind from the left: i = 3 gives 1 + 1 * 10.
        // The rows used here lie ten apart, like the seeded tickets with actions.
        window.vsfgTickets->setRow(1 + i % 2 * 10);   // a ticket with two actions
        times << timer.nsecsElapsed() / 1e6;
        statements = db.statementCount();
    }
    out << QStringLiteral("wrenchbay navigator, a ticket's actions: %1 rows, %2 ms, %3 statements (median of %4)\n")
               .arg(window.vsfgActions->rows() - 1).arg(medianOf(times), 0, 'f', 1).arg(statements).arg(runs);
    out.flush();
}

} // namespace Bench
