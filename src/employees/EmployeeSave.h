#pragma once
#include "employees/Employee.h"
#include "employees/EmployeeAccess.h"

#include <optional>

class Database;

// Saving an employee with his access, in one transaction: the [User] row, then his owners,
// permissions and web customers rewritten whole. Nothing is written when the login name is
// another employee's, when the password is longer than a password can be, when a user who is not
// an Admin would make an employee Admin or grant him a permission (a user who may only edit
// employees could otherwise make himself Admin) or change an Admin's login name or password (and
// so log in as him), and when the save would leave nobody who can log in as an Admin (active,
// with a login name and a password), whoever saves.
namespace EmployeeSave {

Records::Refusal requiredRefusal();
Records::Refusal adminOnlyRefusal();
Records::Refusal adminLoginRefusal();
Records::Refusal lastAdminRefusal();
Records::Refusal goneRefusal();

// First name, last name and type must not be empty (blanks count as text).
std::optional<Records::Refusal> checkRequired(const Employee& e);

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
