#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <functional>

class Database;
namespace BilledDays {
struct Day;
}

// The days of a tour's units that owner checks paid to the units' owners. A correction of the
// tour's bills (an invoice deleted or edited, the invoices calculated again) may take lines off
// such days: where a line of the unit-day that bills or credits it is left, the owner-check list
// settles the owner's pay against it; where none is left (no line, or only lines priced 0),
// nothing could carry a take-back, and the correction is refused.
namespace OwnerPaidDays {

// Thrown from inside a correction's transaction, which it rolls back: nothing is written.
struct Unbilled {
    QString text;
};

inline const QString Title = QStringLiteral("Days Paid to the Owner");

// Whether the owner's pay of a paid day can be settled on its bills (BilledDays): some unit
// line gives the day a share other than 0, which Create Owner Checks settles the owner's pay
// against. A day credited in full by a credit memo is carried (the memo's line takes the pay
// back) though it stands billed for nothing; a day no line covers, or whose only lines are
// priced 0, is not.
bool carried(const BilledDays::Day& day);

// The days of the tour's items that checks not marked for deletion paid (their amounts not
// adding up to 0) and that the bills do not carry, as the rows stand now: item and Julian day.
// One statement, and one more when any day of the tour is paid.
QList<QPair<qint64, qint64>> unbilled(Database& db, qint64 tourId);

// Inside the caller's transaction and after its writes: throws Unbilled when the correction
// left such days that were not so before it (`before`, read inside the same transaction before
// the writes). The text names the items and days and the way that works. As `unbilled`.
void requireBilled(Database& db, qint64 tourId, const QList<QPair<qint64, qint64>>& before);

// A window's correction: a database error is shown as every command shows it, a refusal under
// Title with its text. True when the correction went through.
bool guarded(const std::function<void()>& correction);

} // namespace OwnerPaidDays
