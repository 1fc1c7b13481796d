/*
 * Captures the SQL that each reader really sends and asks SQLite how it would run it. A data row
 * names the reader and the plan steps expected of it; the test seeds a few rows, runs the reader
 * with an observer on the database, then explains every captured statement with its own arguments.
 * Two checks follow: no step may scan a large table, and each expected step must occur somewhere
 * among the plans. A renamed or reordered index therefore needs its expected text changed here as
 * well.
 */
#include "TestDb.h"
#include "fleet/BusDocuments.h"
#include "fleet/BusMaintenance.h"
#include "fleet/BusPictures.h"
#include "schedule/LogBook.h"
#include "schedule/RouteNavigator.h"
#include "schedule/ScheduleBoard.h"
#include "shell/HomeScreenFigures.h"
#include "widgets/CalendarSpan.h"

#include <QRegularExpression>
#include <QSqlRecord>
#include <QtTest>

// The statements that read the largest tables (the status-bar figures, a unit's documents,
// pictures and maintenance values, the board, the route navigator and the log book over five
// months) read index ranges, never a whole large table: SQLite's plan of each is checked for a
// full scan, and the readers of a span for the ranges of its days on both sides.
class tst_queryplans : public QObject
{
    Q_OBJECT

    struct Sent {
        QString sql;
        // Kept so that EXPLAIN can be sent with the same bindings as the statement itself.
        QVariantList args;
    };

    // The tables that grow with the years.
    static bool large(const QString& table)
    {
        static const QStringList tables{"TourItems", "Tour", "DocumentMap", "Documents", "BusImages",
                                        "BusWrenchbay", "WrenchbayTicket", "WrenchbayAction", "Customer",
                                        "TourRoute", "DriverLogBook"};
        // The name comes from the plan's text, so its case is not relied on.
        return tables.contains(table, Qt::CaseInsensitive);
    }

private Q_SLOTS:
    void init() { qInfo() << "engine:" << TestDb::engineName(); }

    void readersUseIndexes_data()
    {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QStringList>("rangesOf");   // steps the plan must hold: the ranges that bound the rows
        // Both bounds belong to the expected text. A plan that limits EndDate on one side only
        // would print a shorter condition and fail, although it uses the same index.
        const QString items = "SEARCH TourItems USING INDEX IX_TourItems_EndDate_StartDate (EndDate>? AND EndDate<?)";
        const QString legs = "SEARCH TourRoute USING INDEX IX_TourRoute_EndDate_StartDate (EndDate>? AND EndDate<?)";
        QTest::newRow("status-bar figures") << "figures" << QStringList{items};
        QTest::newRow("a unit's documents") << "documents" << QStringList{"SEARCH DocumentMap USING INDEX IX_DocumentMap_MapType_MapID"};
        QTest::newRow("a unit's pictures") << "pictures" << QStringList{"SEARCH BusImages USING INDEX IX_BusImages_BusID"};
        // The plan names a table by its alias in the statement, here WB.
        QTest::newRow("a unit's maintenance values") << "maintenance" << QStringList{"SEARCH WB USING INDEX"};
        QTest::newRow("schedule board") << "board" << QStringList{items, legs};
        QTest::newRow("route navigator") << "routes" << QStringList{legs};
        // The text ends at USING, so the log book may be searched through whichever index SQLite
        // picks, as long as it is not scanned.
        QTest::newRow("log book") << "logbook" << QStringList{items, "SEARCH DriverLogBook USING"};
    }

    void readersUseIndexes()
    {
        QFETCH(QString, reader);
        QFETCH(QStringList, rangesOf);
        // The expected texts and the EXPLAIN syntax below are SQLite's own.
        if (TestDb::usingPostgres())
            QSKIP("SQLite's plans; the benchmark prints PostgreSQL's at size.");
        Fixture f;
        Database& db = f.db();
        const qint64 bus = f.add("Bus", {{"Name", "Coach"}, {"Type", "Bus"}, {"Inactive", 0}});
        const qint64 tour = f.add("Tour", {{"TourName", "Spring"}, {"Status", "Contract - Signed"}});
        const qint64 driver = f.add("Driver", {{"Name", "Dale"}, {"Inactive", 0}});
        // One item, one route leg and one log, all dated within a few days of January 3, so each
        // falls in the span. The size checks on the board, the routes and the log book prove that
        // the readers really reached these rows.
        f.addRow("TourItems", {{"ID", 1}, {"TourID", tour}, {"BusID", bus}, {"StartDate", QDate(2024, 1, 1)},
                               {"EndDate", QDate(2024, 1, 5)}, {"BusRate", 100.0}, {"DriverID", driver}});
        f.addRow("TourRoute", {{"TourID", tour}, {"BusID", bus}, {"Row", 1}, {"CityState", "Nashville, TN"},
                               {"StartDate", QDate(2024, 1, 1)}, {"EndDate", QDate(2024, 1, 3)}});
        f.addRow("DriverLogBook", {{"DriverID", driver}, {"LogDate", QDate(2024, 1, 2)}});
        const CalendarSpan span(QDate(2024, 1, 3));

        QList<Sent> sent;
        // The observer writes to a local list by reference, so it must be removed before that list
        // goes away.
        db.setObserver([&sent](const QString& sql, const QVariantList& args) { sent << Sent{sql, args}; });
        if (reader == "figures")
            HomeScreenFigures::panelTexts(db, QDate(2024, 1, 3));
        else if (reader == "documents")
            BusDocuments::sections(bus);
        else if (reader == "pictures")
            BusPictures::list(db, bus);
        else if (reader == "maintenance")
            BusMaintenance::load(db, bus);
        else if (reader == "board")
            QCOMPARE(ScheduleBoard::read(db, span, "anna").items.size(), 1);
        else if (reader == "routes")
            QCOMPARE(RouteNavigator::read(db, span).legs.size(), 1);
        else
            QCOMPARE(LogBook::read(db, span).logs.size(), 1);
        // Must come before the EXPLAIN loop: its statements go through the same database and would
        // otherwise be added to sent while the loop walks it.
        db.setObserver({});
        // With nothing captured the scan check would pass without looking at a plan. The documents
        // reader is not handed db, so this also shows that its statements reach the observer.
        QVERIFY(!sent.isEmpty());

        // SQLite writes either SCAN TABLE Tour or SCAN Tour depending on its version; the second
        // group is Tour in both. A scan along an index matches too, since it still reads every
        // entry.
        static const QRegularExpression scan(QStringLiteral("^SCAN (TABLE )?([A-Za-z_]+)"));
        QStringList all;
        for (const Sent& s : sent) {
            QStringList plan;
            // The readable step is the last column of EXPLAIN QUERY PLAN.
            for (const QSqlRecord& r : db.rows(QStringLiteral("EXPLAIN QUERY PLAN ") + s.sql, s.args))
                plan << r.value(r.count() - 1).toString();
            // Steps are pooled over all statements, because a reader may send several and any one
            // of them may hold the expected range.
            all += plan;
            for (const QString& step : plan) {
                const auto m = scan.match(step);
                QVERIFY2(!m.hasMatch() || !large(m.captured(2)),
                         qPrintable(QStringLiteral("%1\n  %2").arg(s.sql, plan.join(QStringLiteral("\n  ")))));
            }
        }
        for (const QString& rangeOf : rangesOf)
            QVERIFY2(std::any_of(all.begin(), all.end(), [&](const QString& step) { return step.startsWith(rangeOf); }),
                     qPrintable(rangeOf + "\nnot in\n" + all.join('\n')));
    }
};

QTEST_GUILESS_MAIN(tst_queryplans)
#include "tst_queryplans.moc"
