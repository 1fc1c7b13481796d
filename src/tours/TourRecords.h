#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

class Database;

// Reading and writing a tour: its Tour row, its TourItems and its Referrals.
namespace TourRecords {

// The header of a tour as the tour window holds it.
struct TourHeader {
    qint64 id = 0;            // 0: a tour not saved yet
    qint64 customerId = 0;
    QString address1, address2, city, state, zip;
    QString contact1, phone1, fax1, email1, contact2, phone2, fax2, email2;
    QString tourName, status, notes;
    QString totalTourBudget, includedInContract, clientResp;   // box texts, read as numbers
    bool allInclusive = false;
    bool payCommission = false;
};

// The refusal of the first number of the tour or its items that the database cannot hold
// ("NaN", "inf", 1e20), naming its field and item ("Item 2: Bus Rate must be a number between
// ..."); nothing when every number can be stored. saveTour refuses such a tour before writing.
std::optional<QString> unstorableNumber(const TourHeader& header, const QList<QStringList>& rows);

// Why the rows cannot replace the stored items of the tour: an item that an invoice line or an
// owner-check day names is not among them (removed), or the stored items were changed since the
// rows were loaded (the Stored cell of a row no longer matches). Nothing when they can be saved.
std::optional<QString> itemsRefusal(Database& db, qint64 tourId, const QList<QStringList>& rows);

// Whether invoice lines made from the rows would name other items than the ones stored under
// their numbers: a loaded item numbered otherwise than it is stored (moved, or after a removed
// one), an item added since under the number of a stored one, or stored items changed on another
// machine since the rows were loaded. Rows of which none was loaded (no Stored cell) never do.
// At most one statement.
bool itemsDifferFromStored(Database& db, qint64 tourId, const QList<QStringList>& rows);

// Writes the tour, then replaces its items and referral fees by the grid rows (103 cells each,
// in the items grid's layout), all in one transaction. A new tour gets DateEntered/EnteredBy, a
// stored one DateEdited/EditedBy. Returns the tour's ID; nothing when the stored tour no longer
// exists (nothing is written then). Invoice lines and owner-check days that name a loaded item
// (by the Stored cell of its row) are carried to the item's new number in the same transaction;
// when itemsRefusal refuses the rows, nothing is written and DbError carries the refusal. Throws
// DbError, after rolling everything back.
std::optional<qint64> saveTour(Database& db, const TourHeader& header, const QList<QStringList>& rows,
                               const QString& userName, const QDateTime& now);

// The stored tour's items as items-grid rows (103 cells each), in item order: names of the unit
// and drivers joined in, "Referral Company" empty, the referral ID and amount "0" when the item
// has none. One statement.
QList<QStringList> loadItemRows(Database& db, qint64 tourId);

// The other tours' stored items that hold the unit on days overlapping start to end (both days
// counted), leaving out closed quotes and the tour of this ID (0: none): one line each,
// "     Customer - Tour - 3/10/2024-3/20/2024", by customer name and tour name. One statement.
QStringList scheduleConflicts(Database& db, qint64 unitId, const QDate& start, const QDate& end, qint64 tourId);

} // namespace TourRecords
