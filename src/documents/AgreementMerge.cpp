/*
 * Gathers the texts that stand in for bracketed keywords in agreements, one set for a tour and one
 * for a unit. Each function queries the database, builds its texts and returns them paired with
 * their keywords. Both return their full set of keywords even when no row is found, with empty
 * text for what is unknown. The current date comes from the caller, so nothing here reads a clock.
 */
#include "documents/AgreementMerge.h"
#include "core/Database.h"
#include "core/DbValue.h"
#include "core/Format.h"
#include "shell/Company.h"

#include <QSqlRecord>

namespace {

const QString Crlf = QStringLiteral("\r\n");

QString text(const QSqlRecord& row, const char* column)
{
    return DbValue::toText(row.value(QLatin1String(column)));
}

// A null amount gives empty text, so that an unknown rate is not printed as a rate of zero.
QString moneyOrEmpty(const QVariant& value)
{
    return DbValue::toDb(value).isNull() ? QString() : Format::number(DbValue::toMoney(value), QStringLiteral("$#,##0.00"));
}

} // namespace

namespace AgreementMerge {

// No leading zeros: the third of July 2024 reads 7/3/2024. An invalid date gives empty text, which
// forTour relies on for an unknown span.
QString shortDate(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("M/d/yyyy")) : QString();
}

// The outer joins give one row for each tour item, and a single row with empty item columns for a
// tour that has none. The client and address are the same in each row, so setting them again on
// every pass does no harm.
Keywords forTour(Database& db, qint64 tourId, const CompanyRecord& company, const QDate& today)
{
    const QString companyBlock = company.Name + Crlf + company.Address1 + Crlf + company.City + QStringLiteral(", ")
                                 + company.State + QStringLiteral(" ") + company.Zip + Crlf + company.Email + Crlf
                                 + company.Website;
    QString client, nameAndAddress, coaches;
    QDate start, end;
    bool haveDates = true;
    bool anyRow = false;
    const QList<QSqlRecord> rows = db.rows(
        QStringLiteral("SELECT Customer.Name AS CustomerName, Customer.LegalName, Tour.Address1, Tour.Address2,"
                       " Tour.City, Tour.State, Tour.Zip, Bus.Name AS BusName, Bus.Bunks AS BusBunks,"
                       " TourItems.StartDate, TourItems.EndDate, TourItems.TravelDaysIn, TourItems.TravelDaysOut,"
                       " TourItems.BusRate"
                       " FROM Tour LEFT JOIN TourItems ON Tour.ID = TourItems.TourID"
                       " LEFT JOIN Customer ON Tour.CustomerID = Customer.ID"
                       " LEFT JOIN Bus ON TourItems.BusID = Bus.ID"
                       " WHERE Tour.ID = ? ORDER BY TourItems.ID"),
        {tourId});
    for (const QSqlRecord& row : rows) {
        client = text(row, "LegalName");
        nameAndAddress = text(row, "CustomerName") + Crlf + client + Crlf + text(row, "Address1") + Crlf;
        if (!text(row, "Address2").isEmpty())
            nameAndAddress += text(row, "Address2") + Crlf;
        nameAndAddress += text(row, "City") + QStringLiteral(", ") + text(row, "State") + QStringLiteral(" ") + text(row, "Zip");
        // An item without dates (or a tour without items) leaves the span unknown.
        const QDate first = DbValue::toDate(row.value(QStringLiteral("StartDate")))
                                .addDays(-qint64(DbValue::toDouble(row.value(QStringLiteral("TravelDaysIn")))));
        // Travel days widen an item at both ends and count as whole days, fractions cut off. An
        // item from July 10 to 18 with 2 days in and 2 out covers July 8 to 20.
        const QDate last = DbValue::toDate(row.value(QStringLiteral("EndDate")))
                               .addDays(qint64(DbValue::toDouble(row.value(QStringLiteral("TravelDaysOut")))));
        if (!first.isValid() || !last.isValid())
            haveDates = false;
        // The first row sets the span and later rows only widen it, since rows come in order of ID
        // and not of date.
        if (!anyRow) {
            start = first;
            end = last;
        } else {
            if (first.isValid() && (!start.isValid() || first < start))
                start = first;
            if (last.isValid() && (!end.isValid() || last > end))
                end = last;
        }
        anyRow = true;
        coaches += text(row, "BusName") + QStringLiteral(" (") + text(row, "BusBunks") + QStringLiteral(" bunks) @ ")
                   + moneyOrEmpty(row.value(QStringLiteral("BusRate"))) + Crlf;
    }
    // One item with an unknown date is enough to blank the span: dates taken from the remaining
    // items could look complete and be too short.
    if (!haveDates) {
        start = QDate();
        end = QDate();
    }
    // Both end days count: July 8 to July 20 is 12 days apart and gives 13, and a single day gives
    // 1.
    const QString totalDays = start.isValid() && end.isValid() ? QString::number(start.daysTo(end) + 1) : QString();

    // One line per invoice in order of ID, not of due date, with tabs between the parts. A tour
    // without invoices leaves this empty.
    QString payments;
    for (const QSqlRecord& row : db.rows(
             QStringLiteral("SELECT ID, DueDate, InvoiceTotal FROM Invoice WHERE Invoice.TourID = ? ORDER BY ID"), {tourId}))
        payments += QStringLiteral("Invoice ") + QString::number(DbValue::toId(row.value(0))) + QStringLiteral("\t\tDue: ")
                    + Format::date(DbValue::toDate(row.value(1))) + QStringLiteral("\t\t") + moneyOrEmpty(row.value(2)) + Crlf;

    return {
        {QStringLiteral("[LEASE_DATE]"), shortDate(today)},
        {QStringLiteral("[CLIENT]"), client},
        {QStringLiteral("[NAME_AND_ADDRESS]"), nameAndAddress},
        {QStringLiteral("[COMP_CONTACT_INFO]"), companyBlock},
        {QStringLiteral("[PAYMENT_SCHEDULE]"), payments},
        {QStringLiteral("[TOTAL_DAYS]"), totalDays},
        {QStringLiteral("[START_DATE]"), shortDate(start)},
        {QStringLiteral("[END_DATE]"), shortDate(end)},
        {QStringLiteral("[COACH_DESCRIPTION]"), coaches},
    };
}

// The outer join keeps a unit that has no owner; its name, model and VIN are still filled in.
Keywords forUnit(Database& db, qint64 unitId, const QDate& today)
{
    QString name, yearModel, vin, owner, ownerAddress;
    const auto row = db.row(QStringLiteral("SELECT Bus.Name, Bus.Model, Bus.Type, Bus.VIN, Owner.Name AS OwnerName,"
                                           " Owner.Address1, Owner.Address2, Owner.City, Owner.State, Owner.Zip"
                                           " FROM Bus LEFT JOIN Owner ON Bus.OwnerID = Owner.ID WHERE Bus.ID = ?"),
                            {unitId});
    // An unknown unit skips this block and leaves the five texts empty.
    if (row) {
        name = text(*row, "Name");
        yearModel = text(*row, "Model") + QStringLiteral(" ") + text(*row, "Type");
        vin = text(*row, "VIN");
        owner = text(*row, "OwnerName");
        ownerAddress = text(*row, "Address1");
        // The second address line is optional, so its separator is added only along with it.
        if (!text(*row, "Address2").isEmpty())
            ownerAddress += QStringLiteral(", ") + text(*row, "Address2");
        ownerAddress += QStringLiteral(",") + text(*row, "City") + QStringLiteral(", ") + text(*row, "State")
                        + QStringLiteral(" ") + text(*row, "Zip");
    }
    // No mileage is read from the database, so [BUS_MILES] always comes with empty text.
    return {
        {QStringLiteral("[DATE]"), shortDate(today)},
        {QStringLiteral("[BUS_NAME]"), name},
        {QStringLiteral("[BUS_YEAR_MODEL]"), yearModel},
        {QStringLiteral("[BUS_VIN]"), vin},
        {QStringLiteral("[BUS_MILES]"), QString()},
        {QStringLiteral("[BUS_OWNER]"), owner},
        {QStringLiteral("[BUS_OWNER_ADDRESS]"), ownerAddress},
    };
}

} // namespace AgreementMerge
