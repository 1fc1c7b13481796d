// The schedule board's benchmark operation: seeds an office of 200 active units and 20,000 tour
// items over three years (2007 to 2009, tours of every status, travel days, route legs), then
// builds the board for five months around 15 March 2008, several times, and prints the median
// time and the statements of one build: the board's rows read and laid out, and the whole grid
// filled as the window fills it.
//
// Needs: a connected Database with the schema (any engine), a QApplication (the grid is a
// widget; QT_QPA_PLATFORM=offscreen does), and the libraries quillory_schedule and below.
// Call: Bench::runBoard(db, out) from the bench program; it adds its rows to the database given.
#include "core/Database.h"
#include "schedule/ScheduleBoard.h"
#include "widgets/CalendarGrid.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTextStream>
#include <algorithm>

namespace Bench {

// Inserts rows in multi-row statements of a few hundred rows each.
void insertMany(Database& db, const QString& table, const QStringList& columns, const QList<QVariantList>& rows)
{
    const int perStatement = std::max(1, 4000 / int(columns.size()));
    const QString marks = QStringLiteral("(") + QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')');
    for (int start = 0; start < rows.size(); start += perStatement) {
        const int end = std::min(int(rows.size()), start + perStatement);
        QStringList values;
        QVariantList args;
        for (int i = start; i < end; ++i) {
            values << marks;
            args << rows[i];
        }
        db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES %3").arg(table, columns.join(QLatin1Char(',')), values.join(QLatin1Char(','))),
                args);
    }
}

namespace {

void seedBoard(Database& db, int units, int items)
{
    QRandomGenerator rng(20080315);
    Transaction tx(db);
    const qint64 firstCustomer = db.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM Customer")).toLongLong() + 1;
    QList<QVariantList> rows;
    for (int i = 0; i < 400; ++i)
        rows << QVariantList{firstCustomer + i, QStringLiteral("Customer %1").arg(i)};
    insertMany(db, QStringLiteral("Customer"), {QStringLiteral("ID"), QStringLiteral("Name")}, rows);

    const qint64 firstUnit = db.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM Bus")).toLongLong() + 1;
    rows.clear();
    for (int i = 0; i < units; ++i)
        rows << QVariantList{firstUnit + i, QStringLiteral("Unit %1").arg(i, 3, 10, QLatin1Char('0')),
                             i % 5 == 0 ? QStringLiteral("Trailer") : QStringLiteral("Bus"), 0};
    insertMany(db, QStringLiteral("Bus"), {QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Type"), QStringLiteral("Inactive")}, rows);

    // Tours of four items each; each unit's items follow one another over three years.
    static const QStringList statuses{QStringLiteral("Contract - Signed"), QStringLiteral("Contract - Verbal"),
                                      QStringLiteral("Contract - Committed"), QStringLiteral("Quote - Active"),
                                      QStringLiteral("Quote - Closed"), QStringLiteral("Other")};
    const int tours = (items + 3) / 4;
    const qint64 firstTour = db.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM Tour")).toLongLong() + 1;
    rows.clear();
    for (int t = 0; t < tours; ++t)
        rows << QVariantList{firstTour + t, firstCustomer + t % 400, QStringLiteral("Tour %1").arg(t),
                             statuses.at(int(rng.bounded(statuses.size())))};
    insertMany(db, QStringLiteral("Tour"), {QStringLiteral("ID"), QStringLiteral("CustomerID"), QStringLiteral("TourName"), QStringLiteral("Status")}, rows);

    const QDate first(2007, 1, 1);
    const int perUnit = std::max(1, items / units);
    const int step = int(first.daysTo(QDate(2009, 12, 31))) / perUnit;
    QList<QVariantList> legs;
    rows.clear();
    for (int n = 0; n < items; ++n) {
        const int u = n % units;
        const int k = n / units;
        const QDate start = first.addDays(qint64(k) * step + rng.bounded(std::max(1, step / 3)));
        const QDate end = start.addDays(rng.bounded(2, std::max(3, step - 2)));
        const qint64 tourId = firstTour + n / 4;
        rows << QVariantList{tourId, n % 4 + 1, firstUnit + u, start, end, rng.bounded(3), rng.bounded(3)};
        if (n % 3 == 0)
            legs << QVariantList{tourId, firstUnit + u, 1, QStringLiteral("City %1, TN").arg(n % 50), start,
                                 start.addDays(start.daysTo(end) / 2), 0, 0};
    }
    insertMany(db, QStringLiteral("TourItems"), {QStringLiteral("TourID"), QStringLiteral("ID"), QStringLiteral("BusID"), QStringLiteral("StartDate"),
                                                 QStringLiteral("EndDate"), QStringLiteral("TravelDaysIn"), QStringLiteral("TravelDaysOut")}, rows);
    insertMany(db, QStringLiteral("TourRoute"), {QStringLiteral("TourID"), QStringLiteral("BusID"), QStringLiteral("Row"), QStringLiteral("CityState"),
                                                 QStringLiteral("StartDate"), QStringLiteral("EndDate"), QStringLiteral("MileageBetween"), QStringLiteral("TotalMileage")}, legs);
    // The rows above carry their own IDs: later inserts must get new ones.
    if (db.isPostgres())
        for (const char* table : {"Customer", "Bus", "Tour"})
            db.exec(QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', 'id'), (SELECT MAX(ID) FROM %1))")
                        .arg(QString::fromLatin1(table).toLower()));
    tx.commit();
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

} // namespace

void runBoard(Database& db, QTextStream& out, int units = 200, int items = 20000, int runs = 7)
{
    seedBoard(db, units, items);
    const QDate chosen(2008, 3, 15);
    const QString user = QStringLiteral("bench");

    QList<double> dataTimes, gridTimes;
    quint64 dataStatements = 0, gridStatements = 0;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        db.resetStatementCount();
        timer.start();
        const CalendarSpan span(chosen);
        const auto rows = ScheduleBoard::layOut(ScheduleBoard::read(db, span, user), span, false);
        dataTimes << timer.nsecsElapsed() / 1e6;
        dataStatements = db.statementCount();

        // The whole build as the window does it: the grid rebuilt, every row and day filled.
        CalendarGrid grid;
        grid.setFixedColumns({QStringLiteral("Status"), QStringLiteral("Type"), QStringLiteral("ID"), QStringLiteral("Bus/Trailer")});
        grid.setLayerCount(2);
        grid.setFiller([&](CalendarGrid& g) {
            auto laid = ScheduleBoard::layOut(ScheduleBoard::read(db, g.span(), user), g.span(), false);
            g.reserveRows(int(laid.size()));
            for (auto& row : laid) {
                const int r = g.addRow({row.band, row.unit.type, QString::number(row.unit.busId), row.unit.name},
                                       row.band == ScheduleBoard::Contracts ? 0 : 1);
                std::vector<std::vector<QString>> layers{std::move(row.days.key), std::move(row.days.city)};
                g.setRowDays(r, std::move(row.days.text), std::move(row.days.back), std::move(layers));
            }
        });
        db.resetStatementCount();
        timer.restart();
        grid.jumpTo(chosen);
        gridTimes << timer.nsecsElapsed() / 1e6;
        gridStatements = db.statementCount();
        Q_UNUSED(rows);
    }
    out << QStringLiteral("board, %1 units, %2 items: read and lay out %3 ms, %4 statements; "
                          "whole grid build %5 ms, %6 statements (median of %7)\n")
               .arg(units).arg(items)
               .arg(median(dataTimes), 0, 'f', 1).arg(dataStatements)
               .arg(median(gridTimes), 0, 'f', 1).arg(gridStatements).arg(runs);
    out.flush();
}

} // namespace Bench
