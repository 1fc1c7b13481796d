#pragma once
#include "payouts/OwnerDue.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

class Database;

// The owner checks and the unit-days paid on them. A check is written with an empty QBID and
// ToDelete 0; the accounting link sends it and stores the identifier it gets back in QBID. A
// check that was sent is never removed here: deleting it marks it ToDelete, and the accounting
// link removes it there and then here. Its total is the sum of its detail amounts.
namespace OwnerCheck {

// A unit-day to pay: the owner-due row it was listed as, the amount to pay (as listed or as
// the user changed it) and the memo of the day.
struct PayDay {
    OwnerDueRow day;
    double amount = 0;
    QString memo;
};

// Writes the checks of the days, in the order given, in one transaction: a run of days of one
// owner (by ID) makes one check; the checks get the check date, an empty memo and QBID, and who
// made them and when. A day that the owner-due list would no longer show as the rows stand now,
// with the same due (another user paid it, or a part of it, since the list was filled), is left
// out, so that no day is paid beyond what its lines bill. Nothing is written for no days.
struct Created {
    QList<qint64> checkIds;   // in order
    int alreadyPaid = 0;      // days left out
    QList<qint64> noLongerPaid;   // when not empty nothing was written: see unpaidSince
};
Created create(Database& db, const QList<PayDay>& days, const QDate& checkDate, const QString& enteredBy,
                     const QDateTime& enteredAt);

// The invoices of these days, read again as they stand (held until the caller's transaction
// ends), that no longer hold what the days were listed with: an invoice that is gone, or one
// listed as fully paid whose payments no longer add up to its total, or one whose line no longer
// bills the day's tour item and unit (the tour was saved with its items moved since). By invoice
// number, each once. create() writes nothing while there is any.
QList<qint64> unpaidSince(Database& db, const QList<PayDay>& days);

// A check as the list of existing checks shows it.
struct Listed {
    qint64 ID = 0;
    QDate CheckDate;
    QString OwnerName;              // empty when the owner is gone
    std::optional<double> Total;    // nothing for a check without days
    QString QBID;
    bool ToDelete = false;
    QString EnteredBy;
    QDateTime EnteredDate;
};

// The checks dated from `from` to `to` (both included), by check date, then owner name, then
// number. One statement.
QList<Listed> list(Database& db, const QDate& from, const QDate& to);

enum class Deleted { Removed, MarkedToDelete, Gone };
// Deletes the check, in one transaction: one that was never sent (empty QBID, as stored now)
// goes with its days; a sent one is only marked ToDelete. Gone when there is no such check.
Deleted remove(Database& db, qint64 checkId);

// What the report of the check detail needs: the checks to print, a preview or the printer,
// and the copies. The reports fill it at start-up; until then printing does nothing.
using PrintDetail = std::function<void(const QList<qint64>& checkIds, bool preview, int copies)>;
void setPrintOwnerCheckDetail(PrintDetail print);
// False when nothing is there to print the checks.
bool PrintOwnerCheckDetail(const QList<qint64>& checkIds, bool preview, int copies);

} // namespace OwnerCheck
