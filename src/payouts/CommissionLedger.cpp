/*
 * Lists the commission ledger with the names its IDs stand for, and stores the manual entries in
 * it. Reading returns plain copies, with no state kept between calls. A manual entry is loaded,
 * changed by the caller and saved, and the save then refreshes its audit fields from the database.
 * The statements that load, update or delete a manual entry test the row's kind as well as its ID,
 * which is what keeps posted and reversal rows out of reach; a new statement here needs the same
 * test.
 */
#include "payouts/CommissionLedger.h"
#include "billing/PaymentCommissions.h"
#include "core/Database.h"
#include "core/DbValue.h"
#include "core/RecordRows.h"
#include "core/Format.h"
#include "core/Numbers.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace CommissionLedger {

namespace {

// Reads by column name, so a query feeding it must select LastName and FirstName under those
// names. The comma is written even when one of them is empty.
QString employeeName(const QSqlRecord& r)
{
    return DbValue::toText(r.value(QStringLiteral("LastName"))) + QStringLiteral(", ")
           + DbValue::toText(r.value(QStringLiteral("FirstName")));
}

// Keeps a null reference distinct from a stored number, so that a row without an invoice or
// payment does not appear to name one.
std::optional<qint64> optionalId(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    return DbValue::toId(v);
}

} // namespace

QList<Employee> employees(Database& db)
{
    QList<Employee> result;
    // A table name cannot be a bound parameter, so it is put into the text. The ID at the end of
    // the order keeps people of the same name in a fixed sequence.
    for (const QSqlRecord& r : db.rows(QStringLiteral("SELECT ID, FirstName, LastName FROM %1 "
                                                      "ORDER BY LastName, FirstName, ID")
                                           .arg(db.userTable())))
        result << Employee{DbValue::toId(r.value(0)), employeeName(r)};
    return result;
}

QList<Employee> employee(Database& db, qint64 id)
{
    // At most one entry, in the same form employees() returns, so a caller can fill its list from
    // either.
    QList<Employee> result;
    if (const auto r = db.row(QStringLiteral("SELECT ID, FirstName, LastName FROM %1 WHERE ID = ?").arg(db.userTable()),
                              {id}))
        result << Employee{DbValue::toId(r->value(0)), employeeName(*r)};
    return result;
}

QList<CommissionType> types(Database& db)
{
    return Records::namedIds(db, QStringLiteral("SELECT ID, Name FROM CommissionTypes ORDER BY OrderBy, Name"));
}

QList<Listed> list(Database& db, const QDate& from, const QDate& to, qint64 employeeId)
{
    // A reversal row names its tour, any other row an invoice: each is joined to what it names,
    // so a tour's number never meets an unrelated invoice of the same number. The tour is the
    // reversal's own or its invoice's, and the customer the tour's or the invoice's, so that the
    // tours and customers are joined once each: on PostgreSQL a year of rows is joined by hashing
    // the whole tables, and a second copy of each doubled the time.
    QString sql = QStringLiteral(
        "SELECT C.ID, C.TranDate, U.LastName, U.FirstName, C.EmployeeID, CommissionTypes.Name AS TypeName, "
        "C.TranType, C.InvoiceID, C.PaymentDetailID, C.Description, C.Amount, CAST(C.EnteredDate AS TEXT) AS EnteredDate, C.EnteredBy, "
        "T.TourName, TC.Name AS CustomerName "
        "FROM EmployeeCommission C "
        "LEFT JOIN CommissionTypes ON C.CommissionTypeID = CommissionTypes.ID "
        "LEFT JOIN %1 U ON C.EmployeeID = U.ID "
        "LEFT JOIN Invoice I ON C.InvoiceID = I.ID AND C.TranType <> ? "
        "LEFT JOIN Tour T ON T.ID = CASE WHEN C.TranType = ? THEN C.InvoiceID ELSE I.TourID END "
        "LEFT JOIN Customer TC ON TC.ID = CASE WHEN C.TranType = ? THEN T.CustomerID ELSE I.CustomerID END "
        "WHERE C.TranDate >= ? AND C.TranDate <= ?")
                      .arg(db.userTable());
    // Bound in the order of the question marks: three for the joins, then the dates, then the
    // employee if any. A reversal row holding 57 gets tour 57 and that tour's customer, while
    // another row holding 57 gets invoice 57 with its tour and customer. The left joins keep a
    // ledger row listed even when what it names is gone.
    QVariantList args{CommissionTranType::Reversed, CommissionTranType::Reversed, CommissionTranType::Reversed, from, to};
    if (employeeId != 0) {
        sql += QStringLiteral(" AND C.EmployeeID = ?");
        args << employeeId;
    }
    // Added last because the employee condition has to come before it; the row ID settles ties, so
    // the list keeps its order when read again.
    sql += QStringLiteral(" ORDER BY C.TranDate, U.LastName, U.FirstName, C.ID");
    // Read by position: a year of the ledger is tens of thousands of rows.
    enum { ID, TranDate, LastName, FirstName, EmployeeID, TypeName, TranType, InvoiceID, PaymentDetailID,
           // These names must stay in the order of the select list; a column inserted there
           // without its name here would shift the fields after it.
           Description, Amount, EnteredDate, EnteredBy, TourName, CustomerName };
    QList<Listed> result;
    QSqlQuery q = db.exec(sql, args);
    while (q.next()) {
        Listed l;
        l.ID = DbValue::toId(q.value(ID));
        l.EmployeeID = DbValue::toId(q.value(EmployeeID));
        l.TranDate = DbValue::toDate(q.value(TranDate));
        const QVariant last = q.value(LastName), first = q.value(FirstName);
        // Both names are null when the join found no employee, and the name then stays empty
        // instead of showing a lone comma.
        l.EmployeeName = last.isNull() && first.isNull()
                             ? QString()
                             : DbValue::toText(last) + QStringLiteral(", ") + DbValue::toText(first);
        l.TranType = DbValue::toText(q.value(TranType));
        l.TypeName = DbValue::toText(q.value(TypeName));
        l.Description = DbValue::toText(q.value(Description));
        l.InvoiceID = optionalId(q.value(InvoiceID));
        l.Amount = DbValue::toMoney(q.value(Amount));
        l.CustomerName = DbValue::toText(q.value(CustomerName));
        l.TourName = DbValue::toText(q.value(TourName));
        l.EnteredBy = DbValue::toText(q.value(EnteredBy));
        // The query casts this column to text, so it is parsed back into a date and time here.
        l.EnteredDate = DbValue::toDateTime(q.value(EnteredDate));
        l.PaymentDetailID = optionalId(q.value(PaymentDetailID));
        result << l;
    }
    return result;
}

std::optional<ManualEntry> ManualEntry::load(Database& db, qint64 id)
{
    const auto r = db.row(QStringLiteral("SELECT ID, TranDate, EmployeeID, CommissionTypeID, Description, Amount, "
                                         "EnteredBy, EnteredDate, EditedBy, EditedDate "
                                         "FROM EmployeeCommission WHERE ID = ? AND TranType = ?"),
                          {id, CommissionTranType::Manual});
    if (!r)
        return std::nullopt;
    ManualEntry e;
    e.ID = DbValue::toId(r->value(0));
    e.TranDate = DbValue::toDate(r->value(1));
    e.EmployeeID = DbValue::toId(r->value(2));
    e.CommissionTypeID = DbValue::toId(r->value(3));
    e.Description = DbValue::toText(r->value(4));
    e.Amount = DbValue::toMoney(r->value(5));
    e.EnteredBy = DbValue::toText(r->value(6));
    e.EnteredDate = DbValue::toDateTime(r->value(7));
    e.EditedBy = DbValue::toText(r->value(8));
    e.EditedDate = DbValue::toDateTime(r->value(9));
    return e;
}

void ManualEntry::save(Database& db, const QString& userName, const QDateTime& now)
{
    Transaction tx(db);
    // Only a manual row is ever written again; the invoice and payment columns stay empty.
    const QVariantList values{DbValue::textValue(userName), DbValue::orNull(now),        DbValue::orNull(TranDate),
                              EmployeeID,                   CommissionTranType::Manual, CommissionTypeID,
                              DbValue::textValue(Description), Amount};
    // Stays 0 for a new entry and also when the update finds no manual row, so one insert serves
    // both. If entry 41 was deleted meanwhile, the update changes nothing and the entry is stored
    // again under a new ID. The ID of a posted row would likewise lead to a new manual row,
    // leaving the posted one untouched.
    int updated = 0;
    if (ID != 0) {
        // The eight shared values come first in both statements, in the same column order; each
        // statement appends its own after them. EnteredBy and EnteredDate are left out here, which
        // preserves who made the entry.
        updated = db.execute(QStringLiteral("UPDATE EmployeeCommission SET EditedBy = ?, EditedDate = ?, TranDate = ?, "
                                            "EmployeeID = ?, TranType = ?, CommissionTypeID = ?, Description = ?, "
                                            "Amount = ? WHERE ID = ? AND TranType = ?"),
                             values + QVariantList{ID, CommissionTranType::Manual});
    }
    if (updated == 0) {
        // A new row starts with the same user and time as both entered and edited.
        ID = db.insert(QStringLiteral("EmployeeCommission"),
                       {QStringLiteral("EditedBy"), QStringLiteral("EditedDate"), QStringLiteral("TranDate"),
                        QStringLiteral("EmployeeID"), QStringLiteral("TranType"), QStringLiteral("CommissionTypeID"),
                        QStringLiteral("Description"), QStringLiteral("Amount"), QStringLiteral("EnteredBy"),
                        QStringLiteral("EnteredDate")},
                       values + QVariantList{DbValue::textValue(userName), DbValue::orNull(now)});
    }
    // Read back because an update does not touch the entered columns, and this object may hold
    // other values for them than the row does.
    const auto stored = db.row(QStringLiteral("SELECT EnteredBy, EnteredDate, EditedBy, EditedDate "
                                              "FROM EmployeeCommission WHERE ID = ?"),
                               {ID});
    tx.commit();
    // The audit fields are set only after the commit, from what was read within the transaction.
    if (stored) {
        EnteredBy = DbValue::toText(stored->value(0));
        EnteredDate = DbValue::toDateTime(stored->value(1));
        EditedBy = DbValue::toText(stored->value(2));
        EditedDate = DbValue::toDateTime(stored->value(3));
    }
}

bool ManualEntry::remove(Database& db, qint64 id)
{
    // The count of deleted rows gives the answer, so a posted or reversal row's ID reports false
    // just as an unknown one does.
    return db.execute(QStringLiteral("DELETE FROM EmployeeCommission WHERE ID = ? AND TranType = ?"),
                      {id, CommissionTranType::Manual})
           > 0;
}

std::optional<double> readAmount(const QString& text)
{
    // Blank text is turned away here, so it can never be taken for an amount of zero.
    if (text.trimmed().isEmpty())
        return std::nullopt;   // the amount is required
    return Numbers::readAmount(text);
}

QString auditText(const QString& user, const QDateTime& at)
{
    // Empty only when both are missing; with just one of them the separator is still written.
    if (user.isEmpty() && !at.isValid())
        return QString();
    return user + QStringLiteral(" - ") + Format::generalDate(at);
}

} // namespace CommissionLedger
