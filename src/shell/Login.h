#pragma once
#include "core/RecordTypes.h"

#include <QDate>
#include <QString>
#include <optional>

class Database;

// Looking up the employee who logs in, and the first administrator of a new database.
namespace Login {

struct User {
    qint64 id = 0;
    QString name; // as stored
    QString type;
};

// Leading and trailing spaces removed (spaces only, as the login always did).
QString trimSpaces(const QString& text);

// The active employee with this user name (letters in any case) and this password (exactly);
// both are trimmed of spaces first. An employee whose Inactive flag is 1 or empty never matches,
// and neither does a name or a password that is empty once trimmed: an employee kept without a
// login name or a password has no login.
std::optional<User> find(Database& db, const QString& userName, const QString& password);

// The longest password, the same in every box that takes one: the stored column that the web site
// reads holds 50 characters. A box takes the whole text typed (a cut would not be seen behind the
// stars) and a longer password is refused with this limit named, before anything is stored.
constexpr int PasswordLimit = 50;
// "Invalid Password" when the password, as it is kept (a login's trimmed), is longer than the limit.
std::optional<Records::Refusal> passwordRefusal(const QString& password);

// Whether the employee table holds no row at all (a brand-new database).
bool noEmployees(Database& db);

// The first administrator as the first-administrator window asks for him.
struct FirstAdministrator {
    QString firstName;
    QString lastName;
    QString userName;
    QString password;
};

// Adds the first administrator (type "Admin", active, with his name) when the employee table is
// still empty, in one transaction. Returns false, adding nothing, when an employee exists by then.
bool addFirstAdministrator(Database& db, const FirstAdministrator& admin, const QDate& today);

} // namespace Login
