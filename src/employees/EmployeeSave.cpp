#include "employees/EmployeeSave.h"
#include "core/Database.h"
#include "core/DbValue.h"
#include "shell/Login.h"

#include <QSet>
#include <QSqlRecord>

using DbValue::textValue;

namespace EmployeeSave {

namespace {

// Two users saving employees at once check and write the login names one after the other.
constexpr qint64 LoginNameLock = 0x5155494C4C0010;

// An employee who can log in as an Admin: of type "Admin" (exactly), active, with a login name and
// a password, as the login finds him. One bound value: the type.
QString adminLogin(Database& db)
{
    return QStringLiteral("%1 AND Inactive <> 1 AND TRIM(Username) <> '' AND TRIM(Password) <> ''")
        .arg(db.equalsExactly(QStringLiteral("Type")));
}

// The employee's row as stored before the save: what the rules below compare with.
struct Stored {
    bool exists = false;
    QString type;
    QString userName;          // trimmed
    bool adminLogin = false;   // he can log in as an Admin
    bool inactive = false;
    WebAccess::Level web = WebAccess::Level::None;
};

Stored stored(Database& db, qint64 id)
{
    Stored s;
    if (id == 0)
        return s;
    // The password stays in the database: only whether it is set comes back.
    const auto row = db.row(QStringLiteral("SELECT Type, Username, CASE WHEN %1 THEN 1 ELSE 0 END, Inactive, WebPermission "
                                           "FROM %2 WHERE ID = ?")
                                .arg(adminLogin(db), db.userTable()),
                            {Employee::AdminType, id});
    if (!row)
        return s;
    s.exists = true;
    s.type = DbValue::toText(row->value(0));
    s.userName = LoginNames::trimmed(DbValue::toText(row->value(1)));
    s.adminLogin = DbValue::toFlag(row->value(2));
    s.inactive = DbValue::toFlag(row->value(3));
    s.web = WebAccess::fromStored(DbValue::toText(row->value(4)));
    return s;
}

// Whether any employee can still log in as an Admin.
bool anyAdminLogin(Database& db)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(db.userTable(), adminLogin(db)),
                     {Employee::AdminType})
               .toLongLong()
           > 0;
}

// How much of the web site a level opens: each level sees at least what the levels below it see
// (a web admin every customer, a sales rep and a customer only the customers linked to them).
int webRank(WebAccess::Level level)
{
    switch (level) {
    case WebAccess::Level::None: return 0;
    case WebAccess::Level::Customer: return 1;
    case WebAccess::Level::SalesRep: return 2;
    case WebAccess::Level::Admin: return 3;
    }
    return 0;
}

// Whether a user who is not an Admin would raise the employee's rights, and the word for it:
// make him Admin, grant a permission he does not hold yet, a higher web level or a web customer
// he does not see yet, link an "Owner" to an owner he is not linked to, or change an "Owner" to
// a type that sees every owner's units. Taking rights away passes.
std::optional<Records::Refusal> raisedRight(Database& db, const Employee& e, const Stored& before,
                                            const EmployeeAccess& access)
{
    if (e.Type == Employee::AdminType && before.type != Employee::AdminType)
        return adminOnlyRefusal();
    if (before.type == Employee::OwnerType && e.Type != Employee::OwnerType)
        return ownerOnlyRefusal();
    if (e.Type != Employee::AdminType) {   // an Admin keeps no permission rows
        QSet<qint64> granted;
        if (before.exists)
            for (const QSqlRecord& r :
                 db.rows(QStringLiteral("SELECT PermissionID FROM UserPermission WHERE UserID = ?"), {e.ID}))
                granted.insert(DbValue::toId(r.value(0)));
        for (qint64 id : access.permissionIds)
            if (!granted.contains(id))
                return adminOnlyRefusal();
    }
    // Owner links narrow what an "Owner" sees; for any other type they are not stored.
    if (e.Type == Employee::OwnerType && before.type == Employee::OwnerType) {
        QSet<qint64> linked;
        for (const QSqlRecord& r : db.rows(QStringLiteral("SELECT OwnerID FROM UserOwner WHERE UserID = ?"), {e.ID}))
            linked.insert(DbValue::toId(r.value(0)));
        for (qint64 owner : access.ownerIds)
            if (!linked.contains(owner))
                return ownerOnlyRefusal();
    }
    const WebAccess::Level web = WebAccess::fromStored(e.WebPermission);
    if (webRank(web) > webRank(before.web))
        return webOnlyRefusal();
    // A level that lists its customers, after one that listed them too: no customer added.
    // (After a web admin, who sees every customer, any list narrows.) Names compare as the
    // rewrite below stores them, without regard to case.
    if (WebAccess::listsCustomers(web) && WebAccess::listsCustomers(before.web)) {
        QSet<QString> seen;
        for (const QSqlRecord& r :
             db.rows(QStringLiteral("SELECT CustomerName FROM WebUserCustomers WHERE UserID = ?"), {e.ID}))
            seen.insert(DbValue::toText(r.value(0)).toCaseFolded());
        for (const QString& name : access.customers)
            if (!name.isEmpty() && !seen.contains(name.toCaseFolded()))
                return webOnlyRefusal();
    }
    return std::nullopt;
}

// Whether a user who is not an Admin would change what decides an Admin's login, and the word
// for it: his login name, his password unless it is the user's own, his type or "Inactive".
std::optional<Records::Refusal> changedAdminLogin(const Employee& e, const Stored& before, qint64 userId)
{
    if (!before.exists || before.type != Employee::AdminType)
        return std::nullopt;
    if (LoginNames::trimmed(e.Username) != before.userName)
        return adminLoginRefusal();
    if (e.Password.has_value() && e.ID != userId)
        return adminLoginRefusal();
    if (e.Type != before.type || e.Inactive != before.inactive)
        return adminStatusRefusal();
    return std::nullopt;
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

Records::Refusal webOnlyRefusal()
{
    return {QStringLiteral("Invalid Permission"),
            QStringLiteral("Only an Admin may raise an employee's web access or give him web customers.")};
}

Records::Refusal ownerOnlyRefusal()
{
    return {QStringLiteral("Invalid Permission"),
            QStringLiteral("Only an Admin may link an Owner user to further owners or change his type.")};
}

Records::Refusal adminStatusRefusal()
{
    return {QStringLiteral("Invalid Permission"),
            QStringLiteral("Only an Admin may change an Admin's type or whether he is inactive.")};
}

Records::Refusal adminLoginRefusal()
{
    return {QStringLiteral("Invalid Permission"), QStringLiteral("Only an Admin may change an Admin's username or password.")};
}

Records::Refusal lastAdminRefusal()
{
    return {QStringLiteral("Admin Required"),
            QStringLiteral("The office must keep at least one active Admin with a username and a password. Make another "
                           "employee Admin first. Nothing was saved.")};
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

std::optional<Records::Refusal> checkBirthDate(const QDate& dateOfBirth, const QDate& today)
{
    if (dateOfBirth.isValid() && dateOfBirth > today)
        return Records::Refusal{QStringLiteral("Invalid Entry"),
                                QStringLiteral("The date of birth (DOB) cannot be after today.")};
    return std::nullopt;
}

Result save(Database& db, const Employee& e, const EmployeeAccess& access, const QString& userName,
            const QString& userType, const QDate& today, qint64 userId)
{
    Result result;
    if (auto refusal = checkBirthDate(e.DOB, today)) {
        result.refusal = std::move(refusal);
        return result;
    }
    if (e.Password) {
        if (auto refusal = Login::passwordRefusal(LoginNames::trimmed(*e.Password))) {
            result.refusal = std::move(refusal);
            return result;
        }
    }
    // Two machines saving employees at once check and write one after the other, so that each
    // sees what the other left: never both the last two Admins taken away.
    Transaction tx(db);
    db.lockForTransaction(LoginNameLock);
    const QString userNameStored = LoginNames::trimmed(e.Username);
    if (LoginNames::taken(db, userNameStored, e.ID)) {
        result.refusal = LoginNames::takenRefusal();
        return result;
    }
    const Stored before = stored(db, e.ID);
    if (userType != Employee::AdminType) {
        std::optional<Records::Refusal> refusal = changedAdminLogin(e, before, userId);
        if (!refusal)
            refusal = raisedRight(db, e, before, access);
        if (refusal) {
            result.refusal = std::move(refusal);
            return result;
        }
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
        // The row as written: an Admin's type, Inactive, login name or password changed so that
        // nobody can log in as an Admin any more is rolled back.
        if (before.adminLogin && !anyAdminLogin(db)) {
            result.refusal = lastAdminRefusal();
            return result;
        }
    }
    rewriteAccess(db, result.id, e, access);
    tx.commit();
    return result;
}

} // namespace EmployeeSave
