#include "employees/EmployeeSave.h"
#include "core/Database.h"
#include "core/DbValue.h"

#include <QSet>
#include <QSqlRecord>

using DbValue::textValue;

namespace EmployeeSave {

namespace {

// Two users saving employees at once check and write the login names one after the other.
constexpr qint64 LoginNameLock = 0x5155494C4C0010;

// Whether a user who is not an Admin would raise the employee's rights: make him Admin, or grant
// a permission he does not hold yet.
bool raisesRights(Database& db, const Employee& e, const EmployeeAccess& access)
{
    QString storedType;
    QSet<qint64> stored;
    if (e.ID != 0) {
        storedType = DbValue::toText(
            db.scalar(QStringLiteral("SELECT Type FROM %1 WHERE ID = ?").arg(db.userTable()), {e.ID}));
        for (const QSqlRecord& r :
             db.rows(QStringLiteral("SELECT PermissionID FROM UserPermission WHERE UserID = ?"), {e.ID}))
            stored.insert(DbValue::toId(r.value(0)));
    }
    if (e.Type == Employee::AdminType && storedType != Employee::AdminType)
        return true;
    if (e.Type == Employee::AdminType)
        return false;   // an Admin keeps no permission rows
    for (qint64 id : access.permissionIds)
        if (!stored.contains(id))
            return true;
    return false;
}

void rewriteAccess(Database& db, qint64 id, const Employee& e, const EmployeeAccess& access)
{
    db.execute(QStringLiteral("DELETE FROM UserOwner WHERE UserID = ?"), {id});
    if (e.Type == Employee::OwnerType) {
        QSet<qint64> written;
        for (qint64 owner : access.ownerIds)
            if (!written.contains(owner)) {
                written.insert(owner);
                db.insertRow(QStringLiteral("UserOwner"), {QStringLiteral("UserID"), QStringLiteral("OwnerID")},
                             {id, owner});
            }
    }
    db.execute(QStringLiteral("DELETE FROM UserPermission WHERE UserID = ?"), {id});
    if (e.Type != Employee::AdminType) {
        QSet<qint64> written;
        for (auto it = access.permissionIds.crbegin(); it != access.permissionIds.crend(); ++it)
            if (!written.contains(*it)) {
                written.insert(*it);
                db.insertRow(QStringLiteral("UserPermission"),
                             {QStringLiteral("UserID"), QStringLiteral("PermissionID")}, {id, *it});
            }
    }
    db.execute(QStringLiteral("DELETE FROM WebUserCustomers WHERE UserID = ?"), {id});
    if (WebAccess::listsCustomers(WebAccess::fromStored(e.WebPermission))) {
        // Names compare without regard to case: one row for a name however it is spelt.
        QSet<QString> written;
        for (const QString& name : access.customers) {
            const QString key = name.toCaseFolded();
            if (name.isEmpty() || written.contains(key))
                continue;
            written.insert(key);
            db.insertRow(QStringLiteral("WebUserCustomers"), {QStringLiteral("UserID"), QStringLiteral("CustomerName")},
                         {id, name});
        }
    }
}

} // namespace

Records::Refusal requiredRefusal()
{
    return {QStringLiteral("Required Fields"), QStringLiteral("First Name, Last Name, and Type are Required.")};
}

Records::Refusal adminOnlyRefusal()
{
    return {QStringLiteral("Invalid Permission"),
            QStringLiteral("Only an Admin may make an employee Admin or grant permissions.")};
}

Records::Refusal goneRefusal()
{
    return Records::goneRefusal(QStringLiteral("employee"));
}

std::optional<Records::Refusal> checkRequired(const Employee& e)
{
    if (e.Type.isEmpty() || e.LastName.isEmpty() || e.FirstName.isEmpty())
        return requiredRefusal();
    return std::nullopt;
}

Result save(Database& db, const Employee& e, const EmployeeAccess& access, const QString& userName,
            const QString& userType, const QDate& today)
{
    Result result;
    Transaction tx(db);
    db.lockForTransaction(LoginNameLock);
    const QString userNameStored = LoginNames::trimmed(e.Username);
    if (LoginNames::taken(db, userNameStored, e.ID)) {
        result.refusal = LoginNames::takenRefusal();
        return result;
    }
    if (userType != Employee::AdminType && raisesRights(db, e, access)) {
        result.refusal = adminOnlyRefusal();
        return result;
    }

    // Each column beside the value written to it.
    QStringList columns;
    QVariantList values;
    const auto set = [&](const char* column, const QVariant& value) {
        columns << QLatin1String(column);
        values << value;
    };
    set("EditedDate", today);
    set("EditedBy", textValue(userName));
    set("FirstName", textValue(e.FirstName));
    set("MiddleName", textValue(e.MiddleName));
    set("LastName", textValue(e.LastName));
    set("Address1", textValue(e.Address1));
    set("Address2", textValue(e.Address2));
    set("City", textValue(e.City));
    set("State", textValue(e.State));
    set("Zip", textValue(e.Zip));
    set("Phone", textValue(e.Phone));
    set("Cell", textValue(e.Cell));
    set("Fax", textValue(e.Fax));
    set("Email", textValue(e.Email));
    set("SSN", textValue(e.SSN));
    set("DLN", textValue(e.DLN));
    set("Gender", textValue(e.Gender));
    set("DOB", DbValue::orNull(e.DOB));
    set("FamilyInfo", textValue(e.FamilyInfo));
    set("MedicalInfo", textValue(e.MedicalInfo));
    set("EmergencyInfo", textValue(e.EmergencyInfo));
    set("Inactive", e.Inactive ? 1 : 0);
    set("HireDate", DbValue::orNull(e.HireDate));
    set("ReleaseDate", e.ReleaseDate ? DbValue::orNull(*e.ReleaseDate) : DbValue::null());
    set("JobTitle", textValue(e.JobTitle));
    set("PayType", textValue(e.PayType));
    set("PayRate", e.PayRate ? QVariant(*e.PayRate) : DbValue::null());
    set("WorkResponsibilities", textValue(e.WorkResponsibilities));
    set("SpecialSkills", textValue(e.SpecialSkills));
    set("VacationDays", e.VacationDays);
    set("PersonalDays", e.PersonalDays);
    set("SickDays", e.SickDays);
    set("Type", textValue(e.Type));
    set("Username", textValue(userNameStored));
    set("WebPermission", textValue(WebAccess::stored(WebAccess::fromStored(e.WebPermission))));
    // A typed password replaces the stored one; a new employee without one gets an empty one.
    if (e.Password || e.ID == 0)
        set("Password", textValue(LoginNames::trimmed(e.Password.value_or(QString()))));

    if (e.ID == 0) {
        result.id = db.insert(db.userTable(), QStringList{QStringLiteral("EnteredDate"), QStringLiteral("EnteredBy")} + columns,
                              QVariantList{today, textValue(userName)} + values);
        result.outcome = Records::SaveResult::Added;
    } else {
        if (db.updateById(db.userTable(), e.ID, columns, values) == 0) {
            result.outcome = Records::SaveResult::Gone;
            result.refusal = goneRefusal();
            return result;
        }
        result.id = e.ID;
        result.outcome = Records::SaveResult::Changed;
    }
    rewriteAccess(db, result.id, e, access);
    tx.commit();
    return result;
}

} // namespace EmployeeSave
