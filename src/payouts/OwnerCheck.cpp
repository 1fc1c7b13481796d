/*
 * Turns chosen unit-days into owner checks with detail rows, and lists, deletes and prints those
 * checks. Writing goes through three gates in order: a lock, unpaidSince() on the invoices, then a
 * fresh OwnerDueRow::query() whose rows are reduced to ListedDay keys and matched against the days
 * asked for. The detail rows written here are what that query later settles dues against, so
 * writing or deleting a check changes the next owner-due list. Printing shares one callback, which
 * has to be set before it is used.
 */
#include "payouts/OwnerCheck.h"
#include "core/Database.h"
#include "core/DbValue.h"
#include "core/Numbers.h"

#include <QSet>
#include <algorithm>
#include <cmath>

namespace OwnerCheck {

namespace {

// Taken while checks are written, so that two machines never put one day on two checks.
constexpr qint64 CreateLock = 0x5155494C4C0701;

// A listed day: the invoice line (by invoice and position), the day, the tour item it pays and
// what it lists as due (a remainder changes with the checks written meanwhile).
struct ListedDay {
    qint64 invoiceId;
    int row;
    qint64 day;
    qint64 tourId;
    qint64 tourItemId;
    qint64 cents;
    bool operator==(const ListedDay&) const = default;
};

// Hashes the same fields that operator== compares, so equal days land in the same bucket of the
// QSet in create().
size_t qHash(const ListedDay& k, size_t seed = 0)
{
    return qHashMulti(seed, k.invoiceId, k.row, k.day, k.tourId, k.tourItemId, k.cents);
}

ListedDay listedDay(const OwnerDueRow& r)
{
    // The due is compared in whole cents because doubles are not exact: 0.29 * 100 falls just
    // under 29, and llround brings it back to 29.
    return {r.InvoiceID, r.InvoiceRow, r.TheDate.toJulianDay(), r.TourID, r.TourItemID, std::llround(r.Due * 100)};
}

PrintDetail& printer()
{
    // Built on first call, so it exists however early the callback is set; it starts out empty.
    static PrintDetail print;
    return print;
}

} // namespace

Created create(Database& db, const QList<PayDay>& days, const QDate& checkDate, const QString& enteredBy,
               const QDateTime& enteredAt)
{
    Created created;
    if (days.isEmpty())
        return created;
    // The days may come in any date order, so the query needs the earliest and latest of them.
    QDate first = days.first().day.TheDate, last = first;
    for (const PayDay& d : days) {
        first = std::min(first, d.day.TheDate);
        last = std::max(last, d.day.TheDate);
    }
    Transaction tx(db);
    // Must come before the reads below; otherwise two writers could both find a day open and both
    // pay it.
    db.lockForTransaction(CreateLock);
    created.noLongerPaid = unpaidSince(db, days);
    if (!created.noLongerPaid.isEmpty())
        return created;
    // A day is written only while it is still to pay as the rows stand now, once.
    QSet<ListedDay> open;
    for (const OwnerDueRow& r : OwnerDueRow::query(db, first, last))
        open.insert(listedDay(r));
    qint64 checkId = 0;
    qint64 checkOwner = 0;
    for (const PayDay& d : days) {
        // Removing the key also consumes it, so a day passed twice is written once and then
        // counted as already paid. The key holds the listed due, not the amount to pay: a day
        // listed at 100.00 that now has 40.00 left does not match and is skipped.
        if (!open.remove(listedDay(d.day))) {
            ++created.alreadyPaid;
            continue;
        }
        // Reached only for a day that will be written, so no check is left without days. Owners 5,
        // 5, 7, 5 give three checks.
        if (checkId == 0 || d.day.OwnerID != checkOwner) {
            checkOwner = d.day.OwnerID;
            checkId = db.insert(QStringLiteral("OwnerChecks"),
                                {QStringLiteral("OwnerID"), QStringLiteral("CheckDate"), QStringLiteral("Memo"),
                                 QStringLiteral("QBID"), QStringLiteral("ToDelete"), QStringLiteral("EnteredDate"),
                                 QStringLiteral("EnteredBy")},
                                {checkOwner, DbValue::orNull(checkDate), DbValue::textValue(QString()), DbValue::textValue(QString()), 0, enteredAt,
                                 DbValue::textValue(enteredBy)});
            created.checkIds << checkId;
        }
        // ListedDue is kept beside Amount because the owner-due list subtracts the former: a day
        // listed at 100.00 and paid 90.00 leaves nothing open while its line and unit stay the
        // same.
        db.insertRow(QStringLiteral("OwnerCheckDetail"),
                     {QStringLiteral("TheDate"), QStringLiteral("CheckID"), QStringLiteral("OwnerID"),
                      QStringLiteral("BusID"), QStringLiteral("TourID"), QStringLiteral("TourItemID"),
                      QStringLiteral("CustomerID"), QStringLiteral("InvoiceID"), QStringLiteral("Amount"),
                      QStringLiteral("Memo"), QStringLiteral("DaysInMonth"), QStringLiteral("ListedDue")},
                     {d.day.TheDate, checkId, d.day.OwnerID, d.day.BusID, d.day.TourID, d.day.TourItemID,
                      d.day.CustomerID == 0 ? QVariant() : QVariant(d.day.CustomerID), d.day.InvoiceID,
                      Numbers::roundHalfEven(d.amount, 2), DbValue::textValue(d.memo), d.day.daysInSpan(),
                      Numbers::roundHalfEven(d.day.Due, 2)});
    }
    tx.commit();
    return created;
}

QList<Listed> list(Database& db, const QDate& from, const QDate& to)
{
    QList<Listed> checks;
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT OC.ID, OC.CheckDate, OC.QBID, OC.ToDelete, OC.EnteredDate, OC.EnteredBy, Owner.Name, "
                       "SUM(OCD.Amount) AS CheckTotal "
                       "FROM OwnerChecks OC LEFT JOIN OwnerCheckDetail OCD ON OC.ID = OCD.CheckID "
                       "LEFT JOIN Owner ON OC.OwnerID = Owner.ID "
                       "WHERE OC.CheckDate >= ? AND OC.CheckDate <= ? "
                       "GROUP BY OC.ID, OC.CheckDate, OC.QBID, OC.ToDelete, OC.EnteredDate, OC.EnteredBy, Owner.Name "
                       "ORDER BY OC.CheckDate, Owner.Name, OC.ID"),
        {from, to});
    while (q.next()) {
        Listed c;
        c.ID = DbValue::toId(q.value(0));
        c.CheckDate = DbValue::toDate(q.value(1));
        c.QBID = DbValue::toText(q.value(2));
        c.ToDelete = DbValue::toFlag(q.value(3));
        c.EnteredDate = DbValue::toDateTime(q.value(4));
        c.EnteredBy = DbValue::toText(q.value(5));
        c.OwnerName = DbValue::toText(q.value(6));
        // A null sum leaves Total unset, which keeps it distinct from a total of 0.00.
        if (!q.value(7).isNull())
            c.Total = DbValue::toMoney(q.value(7));
        checks << c;
    }
    return checks;
}

Deleted remove(Database& db, qint64 checkId)
{
    // Whether the check was sent is decided by the row itself, as it stands when the statement
    // runs: a QBID the accounting link stores meanwhile turns the removal into the mark.
    Transaction tx(db);
    Deleted result = Deleted::Gone;
    if (db.execute(QStringLiteral("DELETE FROM OwnerChecks WHERE ID = ? AND (QBID IS NULL OR QBID = '')"), {checkId}) > 0) {
        // The owner-due query also counts detail rows whose check is missing, so rows left behind
        // would keep their days paid.
        db.execute(QStringLiteral("DELETE FROM OwnerCheckDetail WHERE CheckID = ?"), {checkId});
        result = Deleted::Removed;
    } else if (db.execute(QStringLiteral("UPDATE OwnerChecks SET ToDelete = 1 WHERE ID = ?"), {checkId}) > 0) {
        // Days of a marked check stop counting as paid at once, though their detail rows stay.
        result = Deleted::MarkedToDelete;
    }
    tx.commit();
    return result;
}

void setPrintOwnerCheckDetail(PrintDetail print)
{
    printer() = std::move(print);
}

bool PrintOwnerCheckDetail(const QList<qint64>& checkIds, bool preview, int copies)
{
    // Calling an empty std::function would throw.
    if (!printer())
        return false;
    printer()(checkIds, preview, copies);
    return true;
}

} // namespace OwnerCheck
