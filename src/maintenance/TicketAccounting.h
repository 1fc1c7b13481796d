#pragma once
#include "core/RecordTypes.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Database;

// The accounting data of a ticket's first action (the ticket window's "QB Data" frame): the
// accounting sync target, a vendor and an account of that target, a reference number, the amount,
// whom the cost is billed to and the billable amount. Nothing sends maintenance actions to the
// accounting application; the values are stored with the action for the reports.
namespace Maintenance {

// The kinds of bill-to, in list order.
inline const QString BillToCompany = QStringLiteral("Company");
inline const QString BillToDriver = QStringLiteral("Driver");
inline const QString BillToInvestor = QStringLiteral("Investor");
inline const QString BillToTour = QStringLiteral("Tour");
inline QStringList billableKinds() { return {BillToCompany, BillToDriver, BillToInvestor, BillToTour}; }

// Every sync target by name. One statement.
QList<Records::NamedId> syncTargets(Database& db);
// The vendors and the accounts of one sync target, by name. One statement each.
QList<Records::NamedId> vendors(Database& db, qint64 syncId);
QList<Records::NamedId> accounts(Database& db, qint64 syncId);

// The "Bill To" entries of a kind: "Company" alone (ID 0: it names no record), the active drivers,
// the active owners, or every tour as "Customer - Tour"; none for any other text. One statement,
// none for "Company".
QList<Records::NamedId> billTo(Database& db, const QString& kind);

// The frame as the window shows it: the texts of its boxes and whether each list shows a choice.
struct QBFrameValues {
    bool targetChosen = false;
    QString action;   // the Action box
    bool vendorChosen = false;
    bool accountChosen = false;
    QString refNumber;
    QString amount;
    bool billableChosen = false;
    bool billToChosen = false;
    QString billableAmount;
};

// With a sync target every field must be given and both amounts must be numbers; without one
// nothing is tested.
std::optional<Records::Refusal> checkSync(const QBFrameValues& frame);
Records::Refusal syncRefusal();

// An amount box as the action stores it: 0 when empty, else the number it reads as ("$1,500.00",
// "1,500", "(5)"); nothing when the text is no number or no number the column can hold.
std::optional<double> amountValue(const QString& text);
// The refusal of such an amount when the action is written without a sync target (which tests
// nothing else): the amount would otherwise be stored as something the user did not type.
Records::Refusal amountRefusal();

} // namespace Maintenance
