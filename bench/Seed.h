#pragma once
#include <QDate>

class Database;

// An office of a chosen size, written quickly (multi-row inserts in one transaction) into a
// database that has the schema and no units yet.
namespace Bench {

struct OfficeSize {
    int units = 1000;        // four in five buses, the rest trailers
    int customers = 20000;
    int items = 200000;      // tour items, two to a tour
    int years = 3;           // the items' dates: over this many years up to half a year ahead
    int drivers = 300;
};

// The employee the benchmark logs in as, holding every permission.
inline constexpr const char* UserName = "bench";
inline constexpr const char* Password = "bench";

// Whether the database already holds an office (its units).
bool seeded(Database& db);

// Writes the office: units with pictures, documents, maintenance values and tickets; customers;
// drivers; tours and their items over the years up to `today`; the company row and the user.
void seed(Database& db, const OfficeSize& size, const QDate& today);
// The money history of the tours written (SeedMoney.cpp): owners, invoices, payments,
// commissions, owner checks, and the log books turned in.
void seedMoney(Database& db, const OfficeSize& size, const QDate& today);

} // namespace Bench
