#include "shell/HomeScreenFigures.h"
#include "core/Database.h"
#include "core/DbValue.h"
#include "core/Format.h"
#include "shell/MDI.h"
#include "shell/MainMod.h"
#include "core/Numbers.h"
#include "shell/Permissions.h"

#include <QLabel>
#include <QSqlRecord>

namespace HomeScreenFigures {

namespace {

struct UnitRow {
    bool booked = false;
    double rate = 0;
    QString rateType;
};

// One row for every active unit of the type and every contracted tour item that holds it on
// the day (travel days included), and one row without a rate for a unit that none holds.
QList<UnitRow> unitRows(Database& db, const QString& unitType, const QDate& day)
{
    const QString sql = QStringLiteral(
        "SELECT Bus.ID, TI.BusRate, TI.BusRateType FROM Bus LEFT JOIN ("
        "SELECT TourItems.BusID, TourItems.BusRate, TourItems.BusRateType FROM TourItems "
        "LEFT JOIN Tour ON TourItems.TourID = Tour.ID "
        "WHERE Tour.Status IN (?, ?, ?) AND %1 <= ? AND %2 >= ?) TI ON Bus.ID = TI.BusID "
        "WHERE Bus.Inactive = 0 AND Bus.Type = ? ORDER BY Bus.Name")
        .arg(db.addDays(QStringLiteral("TourItems.StartDate"), QStringLiteral("-COALESCE(TourItems.TravelDaysIn, 0)")),
             db.addDays(QStringLiteral("TourItems.EndDate"), QStringLiteral("COALESCE(TourItems.TravelDaysOut, 0)")));
    const auto rows = db.rows(sql, {QStringLiteral("Contract - Verbal"), QStringLiteral("Contract - Committed"),
                                    QStringLiteral("Contract - Signed"), day, day, unitType});
    QList<UnitRow> result;
    result.reserve(rows.size());
    for (const QSqlRecord& r : rows) {
        UnitRow row;
        row.booked = !r.value(1).isNull();
        row.rate = DbValue::toMoney(r.value(1));
        row.rateType = DbValue::toText(r.value(2));
        result.append(row);
    }
    return result;
}

} // namespace

double utilization(Database& db, const QString& unitType, const QDate& day)
{
    const QList<UnitRow> rows = unitRows(db, unitType, day);
    if (rows.isEmpty())
        return 0;
    int booked = 0;
    for (const UnitRow& row : rows)
        booked += row.booked ? 1 : 0;
    return double(booked) / double(rows.size());
}

double averageDailyRate(Database& db, const QString& unitType, const QDate& day)
{
    double sum = 0;
    int count = 0;
    for (const UnitRow& row : unitRows(db, unitType, day)) {
        if (!row.booked)
            continue;
        sum += row.rateType == QLatin1String("Per Day") ? row.rate : row.rate * 12.0 / 365.0;
        ++count;
    }
    return count == 0 ? 0.0 : sum / count;
}

QString utilizationText(double share)
{
    return Format::number(Numbers::roundHalfEven(share * 100.0, 1), QStringLiteral("#,##0.0")) + QLatin1Char('%');
}

QString rateText(double rate)
{
    return Format::number(Numbers::roundHalfEven(rate, 2), QStringLiteral("$#,##0.00"));
}

QStringList panelTexts(Database& db, const QDate& day)
{
    const QString bus = QStringLiteral("Bus");
    const QString trailer = QStringLiteral("Trailer");
    return {QStringLiteral("Bus Utilization: ") + utilizationText(utilization(db, bus, day)),
            QStringLiteral("Avg Rate: ") + rateText(averageDailyRate(db, bus, day)),
            QStringLiteral("Trlr Utilization: ") + utilizationText(utilization(db, trailer, day)),
            QStringLiteral("Avg Rate: ") + rateText(averageDailyRate(db, trailer, day))};
}

void fill(MDI& frame)
{
    if (!MainMod::HasPermission(QStringLiteral("Home Screen Utilization")))
        return;
    const QStringList texts = panelTexts(MainMod::db(), MainMod::clock().today());
    for (int i = 0; i < texts.size(); ++i)
        frame.panel(i + 1)->setText(texts.at(i));
}

} // namespace HomeScreenFigures

namespace MainMod {

double GetUtilization(const QString& unitType)
{
    return HomeScreenFigures::utilization(db(), unitType, clock().today());
}

double GetAverageDailyRate(const QString& unitType)
{
    return HomeScreenFigures::averageDailyRate(db(), unitType, clock().today());
}

} // namespace MainMod
