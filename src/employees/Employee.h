#pragma once
#include "core/RecordTypes.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Database;

// An employee (table [User]): the person's names, address, personal and payroll data, and the
// login of the program and of the office's web site. The web site reads Username and Password
// as they are stored, so they keep that form; but the password is never read back into the
// program: a record loaded here holds none, and one saved without a password keeps the stored one.
struct Employee
{
    qint64 ID = 0;   // 0 for an employee not saved yet
    QString FirstName;
    QString MiddleName;
    QString LastName;
    QString Address1;
    QString Address2;
    QString City;
    QString State;
    QString Zip;
    QString Phone;
    QString Cell;
    QString Fax;
    QString Email;
    QString SSN;
    QString DLN;
    QString Gender;
    QDate DOB;                          // invalid: NULL
    QString FamilyInfo;
    QString MedicalInfo;
    QString EmergencyInfo;
    bool Inactive = false;
    QDate HireDate;                     // invalid: NULL
    std::optional<QDate> ReleaseDate;   // none: not terminated
    QString JobTitle;
    QString PayType;
    std::optional<double> PayRate;      // none: NULL
    QString WorkResponsibilities;
    QString SpecialSkills;
    int VacationDays = 0;
    int PersonalDays = 0;
    int SickDays = 0;
    QString Type;
    QString Username;
    // Only on the way in: a typed password replaces the stored one; none keeps it.
    std::optional<QString> Password;
    QString WebPermission;   // "None", "WebAdmin", "WebSalesRep" or "WebCustomer"
    QString EnteredBy;
    QDate EnteredDate;
    QString EditedBy;
    QDate EditedDate;

    // The three user types the program gives a meaning to, compared exactly.
    static inline const QString AdminType = QStringLiteral("Admin");
    static inline const QString OwnerType = QStringLiteral("Owner");
    static inline const QString UserType = QStringLiteral("User");

    // A pay rate as typed into its box ("$1,250.50"): an amount of 0 or more that the money column
    // keeps as typed, to four decimal places. Nothing for a negative ("-12", "(12.00)"), for more
    // places than the column keeps ("12.34567"; "1e-300", which the server would keep as 0) and
    // for a number past the column's size ("1e20").
    static std::optional<double> readPayRate(const QString& text);
    static Records::Refusal payRateRefusal();

    // The employee of this ID without the password; nothing when there is none. One statement.
    static std::optional<Employee> load(Database& db, qint64 id);

    // "Last, First", as every employee list shows an employee.
    QString displayName() const { return LastName + QStringLiteral(", ") + FirstName; }
};

// What the employee window lists: every employee, inactive ones included, as "Last, First" in the
// order of last, first and middle name.
namespace EmployeeLists {

QList<Records::NamedId> everyEmployee(Database& db);
// The owners of the owner tick list (every owner, by name), the user types and the states.
QList<Records::NamedId> owners(Database& db);
QStringList userTypes(Database& db);

} // namespace EmployeeLists

// The login-name rule: login names are unique without regard to the case of their letters and
// to blanks around them. An empty login name belongs to nobody.
namespace LoginNames {

// Login names and passwords are kept without blanks around them (the login trims what is typed).
QString trimmed(const QString& text);
// Whether another employee than `exceptId` (0: none) holds this login name.
bool taken(Database& db, const QString& userName, qint64 exceptId);
Records::Refusal takenRefusal();

} // namespace LoginNames
