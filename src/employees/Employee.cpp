/*
 * Reads one employee from the user table, fills the lists for choosing employees, owners and user
 * types, checks a typed pay rate and tells whether a login name is in use. The functions share no
 * state and write nothing: each database read runs on the connection passed in. The refusal
 * functions only supply the message for a failed check, so the caller runs the check first and
 * shows the refusal itself.
 */
#include "employees/Employee.h"
#include "core/Database.h"
#include "core/DbValue.h"
#include "core/Numbers.h"
#include "shell/Login.h"

#include <QSqlRecord>

std::optional<double> Employee::readPayRate(const QString& text)
{
    const std::optional<double> rate = Numbers::readAmount(text);
    // A rate passes only if rounding to four places gives the same number back: 18.1255 stays as
    // it is, while 18.12557 would become 18.1256 and is refused rather than silently rounded.
    if (!rate || *rate < 0 || Numbers::roundHalfEven(*rate, 4) != *rate)
        return std::nullopt;
    return rate;
}

Records::Refusal Employee::payRateRefusal()
{
    // The text repeats the limits readPayRate() keeps, so a change to the accepted range or places
    // has to be made in both.
    return {QStringLiteral("Invalid Entry"),
            QStringLiteral("Pay Rate must be an amount between 0 and 999,999,999,999,999, with at most four decimal "
                           "places.")};
}

std::optional<Employee> Employee::load(Database& db, qint64 id)
{
    // Every column but the password, which never leaves the database.
    const auto row = db.row(QStringLiteral(
        "SELECT ID, FirstName, MiddleName, LastName, Address1, Address2, City, State, Zip, Phone, Cell, Fax, Email, "
        "SSN, DLN, Gender, DOB, HireDate, ReleaseDate, PayRate, PayType, FamilyInfo, MedicalInfo, EmergencyInfo, "
        "SpecialSkills, JobTitle, WorkResponsibilities, Inactive, Type, Username, WebPermission, EnteredDate, "
        "EnteredBy, EditedDate, EditedBy, VacationDays, PersonalDays, SickDays FROM %1 WHERE ID = ?")
                                .arg(db.userTable()),
                            {id});
    if (!row)
        return std::nullopt;
    const QSqlRecord& r = *row;
    auto text = [&r](const char* column) { return DbValue::toText(r.value(QLatin1String(column))); };
    // NULL counts as 0, and the conversion to int drops a fraction: 2.5 days load as 2.
    auto whole = [&r](const char* column) {
        const QVariant v = r.value(QLatin1String(column));
        return v.isNull() ? 0 : int(DbValue::toDouble(v));
    };
    Employee e;
    // The ID is the one value read by position, so it must stay first in the SELECT; the other
    // columns are found by name and may be reordered.
    e.ID = DbValue::toId(r.value(0));
    e.FirstName = text("FirstName");
    e.MiddleName = text("MiddleName");
    e.LastName = text("LastName");
    e.Address1 = text("Address1");
    e.Address2 = text("Address2");
    e.City = text("City");
    e.State = text("State");
    e.Zip = text("Zip");
    e.Phone = text("Phone");
    e.Cell = text("Cell");
    e.Fax = text("Fax");
    e.Email = text("Email");
    e.SSN = text("SSN");
    e.DLN = text("DLN");
    e.Gender = text("Gender");
    e.DOB = DbValue::toDate(r.value(QStringLiteral("DOB")));
    e.HireDate = DbValue::toDate(r.value(QStringLiteral("HireDate")));
    // Assigning even an invalid date would fill the optional, and a filled ReleaseDate means
    // terminated, so NULL has to skip the assignment.
    if (!r.value(QStringLiteral("ReleaseDate")).isNull())
        e.ReleaseDate = DbValue::toDate(r.value(QStringLiteral("ReleaseDate")));
    // NULL leaves the optional empty, which keeps "no rate" apart from a rate of 0.
    if (!r.value(QStringLiteral("PayRate")).isNull())
        e.PayRate = DbValue::toMoney(r.value(QStringLiteral("PayRate")));
    e.PayType = text("PayType");
    e.FamilyInfo = text("FamilyInfo");
    e.MedicalInfo = text("MedicalInfo");
    e.EmergencyInfo = text("EmergencyInfo");
    e.SpecialSkills = text("SpecialSkills");
    e.JobTitle = text("JobTitle");
    e.WorkResponsibilities = text("WorkResponsibilities");
    e.Inactive = DbValue::toFlag(r.value(QStringLiteral("Inactive")));
    e.Type = text("Type");
    e.Username = text("Username");
    e.WebPermission = text("WebPermission");
    e.EnteredDate = DbValue::toDate(r.value(QStringLiteral("EnteredDate")));
    e.EnteredBy = text("EnteredBy");
    e.EditedDate = DbValue::toDate(r.value(QStringLiteral("EditedDate")));
    e.EditedBy = text("EditedBy");
    e.VacationDays = whole("VacationDays");
    e.PersonalDays = whole("PersonalDays");
    e.SickDays = whole("SickDays");
    return e;
}

namespace EmployeeLists {

QList<Records::NamedId> everyEmployee(Database& db)
{
    QList<Records::NamedId> list;
    // MiddleName and ID only settle the order and are not shown, so employees with the same
    // displayed name keep a fixed sequence. The values are read crosswise: column 2 is the last
    // name, column 1 the first.
    for (const QSqlRecord& r : db.rows(QStringLiteral("SELECT ID, FirstName, LastName FROM %1 "
                                                      "ORDER BY LastName NULLS FIRST, FirstName NULLS FIRST, MiddleName NULLS FIRST, ID")
                                           .arg(db.userTable())))
        list.append({DbValue::toId(r.value(0)), DbValue::toText(r.value(2)) + QStringLiteral(", ")
                                                    + DbValue::toText(r.value(1))});
    return list;
}

QList<Records::NamedId> owners(Database& db)
{
    QList<Records::NamedId> list;
    // The ID breaks ties, so owners of the same name keep a fixed order and are told apart by the
    // ID returned with each.
    for (const QSqlRecord& r : db.rows(QStringLiteral("SELECT ID, Name FROM Owner ORDER BY Name, ID")))
        list.append({DbValue::toId(r.value(0)), DbValue::toText(r.value(1))});
    return list;
}

QStringList userTypes(Database& db)
{
    QStringList list;
    for (const QSqlRecord& r : db.rows(QStringLiteral("SELECT Name FROM UserType ORDER BY Name")))
        list << DbValue::toText(r.value(0));
    return list;
}

} // namespace EmployeeLists

namespace LoginNames {

QString trimmed(const QString& text)
{
    // Goes through the login's own function, so a change to its trimming rule reaches both sides
    // together.
    return Login::trimSpaces(text);
}

bool taken(Database& db, const QString& userName, qint64 exceptId)
{
    const QString name = trimmed(userName);
    // Employees without a login name may be many; without this test they would clash with one
    // another.
    if (name.isEmpty())
        return false;
    // The name is bound first because the comparison put in for %2 comes before the ID test. If
    // employee 5 holds "ann", then " Ann " is taken for exceptId 0 or 6 but not for 5, so an
    // employee can be saved again under his own name.
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 AND ID <> ?")
                         .arg(db.userTable(), db.equalsNoCase(QStringLiteral("TRIM(Username)"))),
                     {name, exceptId})
               .toLongLong()
           > 0;
}

Records::Refusal takenRefusal()
{
    return {QStringLiteral("Username Exists"),
            QStringLiteral("This username already exists.  Please choose a different username.")};
}

} // namespace LoginNames
