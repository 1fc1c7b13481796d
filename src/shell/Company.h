#pragma once
#include <QString>
#include <QVariant>
#include <array>
#include <optional>

class Database;
class QSqlRecord;

// The company row (table Company, one row) and the settings the program holds from it.
namespace Company {

// The eighteen charges of a tour item, in charge-item order (the number is the position).
constexpr int ChargeCount = 18;

struct Charge {
    const char* caption;        // as the settings window shows it
    const char* rateColumn;     // default rate or total; nullptr for the unit and the drivers
    const char* unit;           // "Rate/Day", ...; nullptr when none
    const char* optionPrefix;   // option buttons: "opt" + prefix + "Contract" / "Driver" / "Client"
    const char* contractColumn; // default responsibility
    bool percent;               // the two fee rates: fractions shown as percentages
};
const std::array<Charge, ChargeCount>& charges();
// "Tax" followed by the charge number: "Tax0" ... "Tax17".
QString taxColumn(int charge);
// The expense-side column of a charge that has a default rate: the rate column with "E" behind.
QString expenseColumn(int charge);

// The three responsibilities. A stored text is exactly one of them; the window saves
// "Client Resp" without the full stop its option's caption carries.
inline const QString Contract = QStringLiteral("Contract");
inline const QString DriverCollect = QStringLiteral("Driver Collect");
inline const QString ClientResp = QStringLiteral("Client Resp");

// The row as the settings window edits it: every column but CommissionInvoiceStartDate,
// which is set with the database and never written by the program.
struct Row {
    QString Name, Address1, Address2, City, State, Zip, Phone, Fax, Website, Email;
    std::optional<double> KeyPressDelay; // seconds; empty when the column is NULL
    std::optional<double> TaxRate;       // percent; empty when the column is NULL
    QString MaintenanceEmail, EmailFromAddress, EmailFromName, EmailServer, CheckingAccountName;
    std::array<double, ChargeCount> rate{};            // by charge; 0 and 1 have none
    std::array<QString, ChargeCount> responsibility;   // by charge
    std::array<bool, ChargeCount> taxable{};           // by charge
    std::array<double, ChargeCount> expense{};         // by charge; 0 and 1 have none
};

// The first row of the table, if there is one.
std::optional<Row> readRow(Database& db);
// Writes the row: changes the row there is, or adds it to an empty table (one transaction).
void saveRow(Database& db, const Row& row);

} // namespace Company

// The company settings the program holds for the whole run. ItemRates and ItemResponsibility
// follow the tour item editor's order (see positions()), ItemTaxable the charge numbers.
struct CompanyRecord {
    double KeyPressDelay = 0; // seconds
    QString Name, Address1, Address2, City, State, Zip, Phone, Fax, Website, Email;
    double TaxRate = 0; // percent: 8.25 means 8.25 %
    QString MaintenanceEmail, EmailFromAddress, EmailFromName, EmailServer, CheckingAccountName;
    // First invoice date that earns commission, as YYYY-MM-DD; empty: every invoice date does.
    QString CommissionInvoiceStartDate;
    std::array<double, 16> ItemRates{};
    std::array<QString, 18> ItemResponsibility;
    std::array<bool, 18> ItemTaxable{};

    // The charge number behind each position of ItemRates (0-15) and ItemResponsibility (0-17):
    // satellite, internet, hotel, supplies, bus wash, linens, generator, fuel, engine, carpet,
    // cleaning, permits, misc., DOT, team admin fee, admin fee, then the unit and the drivers.
    static const std::array<int, 18>& positions();

    // The settings held for a stored row (values as stored: nothing rounded, trimmed or checked).
    static CompanyRecord fromRecord(const QSqlRecord& record);
};

namespace MainMod {
// Loads the company settings into the run state. When the table holds no row, opens the
// company settings window instead (on the main frame) and leaves the settings as they were.
void LoadCompanySettings();
} // namespace MainMod
