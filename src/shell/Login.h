#pragma once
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
// both are trimmed of spaces first. An employee whose Inactive flag is 1 or empty never matches.
std::optional<User> find(Database& db, const QString& userName, const QString& password);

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
