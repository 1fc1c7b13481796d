#pragma once
#include "core/RecordTypes.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

class Database;

// The employees' commission ledger (EmployeeCommission) as the commission tracker lists it, and
// the manual entries that commission managers add, correct and delete there. Rows posted from
// payments ("Commission") and reversal rows ("Commission Reversed") are never changed here.
namespace CommissionLedger {

inline const QString ManagerPermission = QStringLiteral("Commission Manager");
inline const QString TrackerPermission = QStringLiteral("Commission Tracker");
inline const QString ReportPermission = QStringLiteral("Employee Commission Report");

// An employee as the lists show him: last name, ", ", first name.
using Employee = Records::NamedId;
// Every employee, inactive ones included, by last name, first name and number.
QList<Employee> employees(Database& db);
// The employee of this ID alone (the user's own row); empty when there is none.
QList<Employee> employee(Database& db, qint64 id);

// The commission types (one per invoice account) in list order, then by name.
using CommissionType = Records::NamedId;
QList<CommissionType> types(Database& db);

// A ledger row as the list shows it. For a reversal row the invoice column holds the tour's ID,
// and the customer and tour are those of that tour; for any other row those of the invoice.
struct Listed {
    qint64 ID = 0;
    qint64 EmployeeID = 0;
    QDate TranDate;
    QString EmployeeName;   // last name, ", ", first name
    QString TranType;
    QString TypeName;       // the commission type's name
    QString Description;
    std::optional<qint64> InvoiceID;
    double Amount = 0;
    QString CustomerName;
    QString TourName;
    QString EnteredBy;
    QDateTime EnteredDate;
    std::optional<qint64> PaymentDetailID;
};
// The rows dated from `from` to `to` (both whole days included) of one employee, or of every
// employee for 0, by date, then the employee's last and first name. One statement.
QList<Listed> list(Database& db, const QDate& from, const QDate& to, qint64 employeeId);

// A manual entry. ID 0 is one not stored yet.
struct ManualEntry {
    qint64 ID = 0;
    QDate TranDate;
    qint64 EmployeeID = 0;
    qint64 CommissionTypeID = 0;
    QString Description;
    double Amount = 0;
    QString EnteredBy;
    QDateTime EnteredDate;
    QString EditedBy;
    QDateTime EditedDate;

    // The manual entry of this ID; nothing when there is no such row or it is not a manual one.
    static std::optional<ManualEntry> load(Database& db, qint64 id);
    // Writes the entry in one transaction: a new row (ID 0), or the stored manual row of its ID
    // again, keeping who entered it. A row that is gone by now (deleted in another window) is
    // written anew. The new ID and the audit columns as stored are set on this object.
    void save(Database& db, const QString& userName, const QDateTime& now);
    // Deletes the manual entry of this ID; false when there was none.
    static bool remove(Database& db, qint64 id);
};

// The amount text of the entry box ("1234.5", "$1,234.50", "($1,234.50)", "-5"); nothing when
// it spells no number the ledger can store.
std::optional<double> readAmount(const QString& text);

// "user - 1/15/2024 9:05:00 AM", or empty for neither.
QString auditText(const QString& user, const QDateTime& at);

} // namespace CommissionLedger
