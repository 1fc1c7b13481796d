#pragma once
#include "reports/ReportData.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <utility>

class Database;

// The days of the unit income summary: every day of a range for every chosen unit, with the
// tour item that held the unit that day (its customer, tour, driver, rate and commission ratio),
// the invoice whose unit line covers the day (date, total, paid and last payment) and the owner
// check that paid the owner for it; a day that no item held is an idle day with only the unit
// and its owner. A "Per Day" item holds its unit BusTotal / BusRate days (the fraction dropped)
// from its start less its travel days in; a "Per Month" item, whose quotient counts months, on
// its own dates: from its start less its travel days in through its end plus its travel days
// out, the days its monthly bills, its owner's pay and the other reports give it.
//
//   const auto in = BusIncomeDays::read(db, unitQuery, unitArgs, start, end);   // at most six statements
//   Reports::RowSet days = BusIncomeDays::rows(in, start, end);                 // no database
namespace BusIncomeDays {

struct Unit {
    qint64 id = 0;
    QString name;
    QVariant ownerId;  // null when the unit has no owner on file
    QString ownerName;
    QVariant currentMiles;
};

struct Item {
    qint64 busId = 0, itemId = 0;
    QVariant tourId;  // null when the tour is gone
    QDate startDate, endDate;
    double travelDaysIn = 0, travelDaysOut = 0, busRate = 0, busTotal = 0;
    QVariant commission;
    QString busRateType;
    QVariant driverId, customerId;
    QString driverName, customerName, tourName;
};

// A unit line's period on an invoice of the tour, with the invoice's figures.
struct Line {
    qint64 tourId = 0, busId = 0, invoiceId = 0;
    QDate invoiceDate;
    QVariant invoiceTotal, paid;  // rounded to cents; paid null when nothing is paid
    QDate paidDate;
    QDate start, end;
};

struct CheckDay {
    qint64 ownerId = 0, busId = 0, tourId = 0, itemId = 0, checkId = 0;
    QDate day;
    QVariant amount;
    QString memo;
};

struct Input {
    QList<Unit> units;  // by name and ID
    QList<Item> items;
    QList<Line> lines;
    QList<CheckDay> checks;
};

// The first and last day an item holds its unit; an invalid first when it holds none (rate 0,
// no start date, a total of no day, a "Per Month" item that ends before it starts). A "Per
// Month" item without an end date holds the days of its start.
std::pair<QDate, QDate> heldDays(const Item& item);

// Reads what the days are made of for the units that `unitQuery` ("SELECT ID FROM Bus WHERE
// ...", its values in `unitArgs`) selects: the units, the items that may hold them in the range,
// the unit lines and the owner-check days of the range.
Input read(Database& db, const QString& unitQuery, const QVariantList& unitArgs, const QDate& start, const QDate& end);

// The fields of the days' rows (the Income subreport's): `ID` (from 1, in the rows' order), the
// day, the unit and its owner, the item (driver, customer, tour, item, rate, commission ratio),
// the invoice and the check.
const Reports::Contract& fields();

// The rows of the days, by unit name, unit ID and day, then tour, item, invoice and check, held by
// column (fields()): a row for each item holding the unit that day, for each unit line of its
// tour covering the day and each check paying the owner for it; one idle row for a day that no
// item holds.
Reports::RowSet rows(const Input& in, const QDate& start, const QDate& end);

} // namespace BusIncomeDays
