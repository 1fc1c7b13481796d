#pragma once
#include "employees/Employee.h"
#include "employees/EmployeeAccess.h"

#include <optional>

class Database;

// Saving an employee with his access, in one transaction: the [User] row, then his owners,
// permissions and web customers rewritten whole. Nothing is written when the login name is
// another employee's, when the password is longer than a password can be, when the date of birth
// is after today, when a user who is not an Admin would raise anyone's rights (a user who may
// only edit employees could otherwise raise his own): make him Admin, grant him a permission, a
// higher web level or a web customer, link an "Owner" to a further owner or change an "Owner" to
// another type; or would change what decides an Admin's login: his login name, password (and so
// log in as him), type or "Inactive"; and when the save would leave nobody who can log in as an
// Admin (active, with a login name and a password), whoever saves. Taking rights away passes.
namespace EmployeeSave {

Records::Refusal requiredRefusal();
Records::Refusal adminOnlyRefusal();
Records::Refusal webOnlyRefusal();
Records::Refusal ownerOnlyRefusal();
Records::Refusal adminLoginRefusal();
Records::Refusal adminStatusRefusal();
Records::Refusal lastAdminRefusal();
Records::Refusal goneRefusal();

// First name, last name and type must not be empty (blanks count as text).
std::optional<Records::Refusal> checkRequired(const Employee& e);
// A date of birth after today (none is no date).
std::optional<Records::Refusal> checkBirthDate(const QDate& dateOfBirth, const QDate& today);

struct Result {
    Records::SaveResult outcome = Records::SaveResult::Added;
    qint64 id = 0;                           // the employee's ID once written
    std::optional<Records::Refusal> refusal; // why nothing was written (Gone has one too)
};

// Writes a new row for ID 0 (with who entered it and when), else the row of ID. The login name
// and a typed password are stored trimmed; without a typed password the stored one stays. The
// audit dates are the day alone. `userName`, `userType` and `userId` are the logged-in user's
// (his own password he may change whatever his type).
Result save(Database& db, const Employee& employee, const EmployeeAccess& access, const QString& userName,
            const QString& userType, const QDate& today, qint64 userId = 0);

} // namespace EmployeeSave
