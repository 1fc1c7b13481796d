// The preventive-maintenance run's benchmark: seeds 1,000 active units with all ten values the
// run reads (current miles, three service intervals and last-service miles, three due dates),
// then times the run over all of them when nothing is due (the one read), and when a tenth of the
// units have their engine service due (a ticket and its three values each, in one transaction
// a ticket). The mail is left out: its time is the mail server's. Prints the median times and
// the statements of one run.
//
// Needs: a connected Database with the schema (any engine).
#include "Ops.h"
#include "core/Database.h"
#include "maintenance/PreventiveMaintenance.h"

#include <QElapsedTimer>
#include <QSqlRecord>
#include <QTextStream>
#include <algorithm>

namespace Bench {

namespace {

const QDate BenchToday(2024, 6, 1);

void seedUnits(Database& db, int units)
{
    Transaction tx(db);
    QList<QVariantList> rows;
    for (int u = 1; u <= units; ++u)
        rows << QVariantList{QStringLiteral("PM Coach %1").arg(u, 4, 10, QLatin1Char('0')), QStringLiteral("Bus"), 0};
    insertMany(db, QStringLiteral("Bus"), {QStringLiteral("Name"), QStringLiteral("Type"), QStringLiteral("Inactive")},
               rows);
    rows.clear();
    for (const QSqlRecord& r : db.rows(QStringLiteral("SELECT ID FROM Bus ORDER BY ID"))) {
        const qint64 bus = r.value(0).toLongLong();
        const QString miles = QString::number(100000 + bus * 7);
        const QList<std::pair<int, QString>> values{
            {30, miles}, {9, QStringLiteral("25000")}, {10, QStringLiteral("50000")}, {11, QStringLiteral("100000")},
            {12, miles}, {13, miles}, {14, miles}, {21, QStringLiteral("3/1/2025")}, {22, QStringLiteral("4/1/2025")},
            {23, QStringLiteral("5/1/2025")}};
        for (const auto& [field, value] : values)
            rows << QVariantList{bus, field, value};
    }
    insertMany(db, QStringLiteral("BusWrenchbay"),
               {QStringLiteral("BusID"), QStringLiteral("BusWrenchbayFieldID"), QStringLiteral("FieldValue")}, rows);
    tx.commit();
}

double medianOf(QList<double> times)
{
    std::sort(times.begin(), times.end());
    return times.isEmpty() ? 0 : times.at(times.size() / 2);
}

} // namespace

void runWrenchbayPM(Database& db, QTextStream& out, int units, int runs)
{
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM Bus")).toLongLong() == 0)
        seedUnits(db, units);
    const qint64 count = db.scalar(QStringLiteral("SELECT COUNT(*) FROM Bus WHERE Inactive = 0")).toLongLong();
    const QDateTime now(BenchToday, QTime(9, 0));

    // Every tenth unit's engine service comes due again: its last-service miles go back 30,000.
    auto makeDue = [&db] {
        Transaction tx(db);
        db.execute(QStringLiteral("UPDATE BusWrenchbay SET FieldValue = '1' WHERE BusWrenchbayFieldID = 12 "
                                  "AND BusID IN (SELECT ID FROM Bus WHERE ID % 10 = 0)"));
        tx.commit();
    };
    struct Case {
        const char* name;
        bool due;
    };
    for (const Case& c : {Case{"nothing due", false}, Case{"every tenth unit's engine service due", true}}) {
        QList<double> times;
        quint64 statements = 0;
        qsizetype opened = 0;
        for (int i = 0; i < runs + 1; ++i) {
            if (c.due)
                makeDue();
            db.resetStatementCount();
            QElapsedTimer timer;
            timer.start();
            Maintenance::PMRunResult result;
            Maintenance::runPreventiveMaintenance(db, BenchToday, now, QStringLiteral("bench"), result);
            if (i > 0)   // the first run warms the caches
                times << timer.nsecsElapsed() / 1e6;
            statements = db.statementCount();
            opened = result.opened.size();
        }
        out << QStringLiteral("wrenchbay PM run, %1 active units, %2: %3 tickets, %4 ms, %5 statements (median of %6)\n")
                   .arg(count).arg(QString::fromLatin1(c.name)).arg(opened).arg(medianOf(times), 0, 'f', 1)
                   .arg(statements).arg(runs);
        out.flush();
    }
}

} // namespace Bench
