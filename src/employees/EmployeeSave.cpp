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

    QStringList columns{
        QStringLiteral("EditedDate"),   QStringLiteral("EditedBy"),      QStringLiteral("FirstName"),
        QStringLiteral("MiddleName"),   QStringLiteral("LastName"),      QStringLiteral("Address1"),
        QStringLiteral("Address2"),     QStringLiteral("City"),          QStringLiteral("State"),
        QStringLiteral("Zip"),          QStringLiteral("Phone"),         QStringLiteral("Cell"),
        QStringLiteral("Fax"),          QStringLiteral("Email"),         QStringLiteral("SSN"),
        QStringLiteral("DLN"),          QStringLiteral("Gender"),        QStringLiteral("DOB"),
        QStringLiteral("FamilyInfo"),   QStringLiteral("MedicalInfo"),   QStringLiteral("EmergencyInfo"),
        QStringLiteral("Inactive"),     QStringLiteral("HireDate"),      QStringLiteral("ReleaseDate"),
        QStringLiteral("JobTitle"),     QStringLiteral("PayType"),       QStringLiteral("PayRate"),
        QStringLiteral("WorkResponsibilities"), QStringLiteral("SpecialSkills"), QStringLiteral("VacationDays"),
        QStringLiteral("PersonalDays"), QStringLiteral("SickDays"),      QStringLiteral("Type"),
        QStringLiteral("Username"),     QStringLiteral("WebPermission")};
    QVariantList values{today,
                        textValue(userName),
                        textValue(e.FirstName),
                        textValue(e.MiddleName),
                        textValue(e.LastName),
                        textValue(e.Address1),
                        textValue(e.Address2),
                        textValue(e.City),
                        textValue(e.State),
                        textValue(e.Zip),
                        textValue(e.Phone),
                        textValue(e.Cell),
                        textValue(e.Fax),
                        textValue(e.Email),
                        textValue(e.SSN),
                        textValue(e.DLN),
                        textValue(e.Gender),
                        DbValue::orNull(e.DOB),
                        textValue(e.FamilyInfo),
                        textValue(e.MedicalInfo),
                        textValue(e.EmergencyInfo),
                        e.Inactive ? 1 : 0,
                        DbValue::orNull(e.HireDate),
                        e.ReleaseDate ? DbValue::orNull(*e.ReleaseDate) : DbValue::null(),
                        textValue(e.JobTitle),
                        textValue(e.PayType),
                        e.PayRate ? QVariant(*e.PayRate) : DbValue::null(),
                        textValue(e.WorkResponsibilities),
                        textValue(e.SpecialSkills),
                        e.VacationDays,
                        e.PersonalDays,
                        e.SickDays,
                        textValue(e.Type),
                        textValue(userNameStored),
                        textValue(WebAccess::stored(WebAccess::fromStored(e.WebPermission)))};
    // A typed password replaces the stored one; a new employee without one gets an empty one.
    if (e.Password || e.ID == 0) {
        columns << QStringLiteral("Password");
        values << textValue(LoginNames::trimmed(e.Password.value_or(QString())));
    }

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
