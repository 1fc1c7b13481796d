#pragma once
#include <QDateTime>
#include <QList>
#include <QVariant>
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

// Holds off, until the transaction ends, the other saves of the tour's items and of the invoice
// lines that name them (the tour's save, its invoice runs, a manual invoice's save): on
// PostgreSQL a lock of the tour's own; SQLite's write lock already does so. Inside a transaction.
void lockItems(Database& db, qint64 tourId);

// The number under which each row's item is stored now, by row: what invoice lines made from
// the rows before the tour is saved must name, so that the save carries them with their items.
// A loaded row (its Stored cell) gives its stored number, whatever its place in the grid now
// (moved, or after a removed item); a row added since gives its place. Nothing when such lines
// would name another item than the one stored under their number: the stored items were changed
// on another machine since the rows were loaded, or rows were added while loaded ones were moved
// or removed, or under the number of a stored item. Rows of which none was loaded give their
// places. At most one statement.
std::optional<QList<qint64>> storedNumbers(Database& db, qint64 tourId, const QList<QStringList>& rows);

// The one rule about items whose days are on owner checks, which the tour's save and its invoice
// runs both apply before they write: such an item is never removed, so its lines stay billed.
// Given the stored number of each row's item (storedNumbers), the refusal of the first stored
// item that owner-check days name and no row holds, with what to do instead (the save's own
// words); nothing when there is none. At most two statements.
std::optional<QString> paidItemRemoval(Database& db, qint64 tourId, const QList<qint64>& numbers);

// The tour's stored items as a window that names them by number reads them: one stamp each,
// in item order (number, unit and dates). A window that saves lines naming items compares it,
// inside its save, with what it read. One statement.
QStringList itemStamps(Database& db, qint64 tourId);
QString itemStamp(const QVariant& id, const QVariant& busId, const QVariant& start, const QVariant& end);

// Writes the tour, then replaces its items and referral fees by the grid rows (103 cells each,
// in the items grid's layout), all in one transaction. A new tour gets DateEntered/EnteredBy, a
// stored one DateEdited/EditedBy. Returns the tour's ID; nothing when the stored tour no longer
// exists (nothing is written then). Invoice lines and owner-check days that name a loaded item
// (by the Stored cell of its row) are carried to the item's new number in the same transaction.
// The rows are refused, and nothing written, when an item that invoice lines or owner-check days
// name is not among them (removed), or when the stored items were changed since the rows were
// loaded (the Stored cell of a row no longer matches): the refusal, which says what to do
// instead, goes to `itemsRefused` when it is given (nothing is returned then), else DbError
// carries it. Throws DbError, after rolling everything back.
std::optional<qint64> saveTour(Database& db, const TourHeader& header, const QList<QStringList>& rows,
                               const QString& userName, const QDateTime& now,
                               std::optional<QString>* itemsRefused = nullptr);

// The stored tour's items as items-grid rows (103 cells each), in item order: names of the unit
// and drivers joined in, "Referral Company" empty, the referral ID and amount "0" when the item
// has none. One statement.
QList<QStringList> loadItemRows(Database& db, qint64 tourId);

// The other tours' stored items that hold the unit on days overlapping start to end (both days
// counted), leaving out closed quotes and the tour of this ID (0: none): one line each,
// "     Customer - Tour - 3/10/2024-3/20/2024", by customer name and tour name. One statement.
QStringList scheduleConflicts(Database& db, qint64 unitId, const QDate& start, const QDate& end, qint64 tourId);

} // namespace TourRecords
