/*
 * Compares the unit-days that owner checks paid with the days the tour's invoice lines bill, and
 * stops a correction that would leave a paid day without a line to settle it against. A correction
 * reads unbilled before its writes and passes the result to requireBilled after them, both in one
 * transaction, so that only days it stranded itself count. The Unbilled thrown then travels out
 * through that transaction to guarded, which shows it to the user.
 */
#include "billing/OwnerPaidDays.h"
#include "billing/BilledDays.h"
#include "core/Database.h"
#include "core/DbValue.h"
#include "core/Format.h"
#include "shell/MainMod.h"

#include <QDate>
#include <QList>
#include <cmath>
#include <optional>

namespace OwnerPaidDays {

bool carried(const BilledDays::Day& day)
{
    return day.carrying > 0;
}

// Amounts are summed per day and compared in whole cents, so a payment of 80.00 and a take-back of
// -80.00 leave the day unpaid. A detail row whose check is not found counts as paid, because the
// left join leaves ToDelete null.
QList<QPair<qint64, qint64>> unbilled(Database& db, qint64 tourId)
{
    // Each paid unit-day of the tour, through the tour's index of the check days; the checks'
    // sum decides whether the owner keeps any pay for it.
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT d.TourItemID, d.TheDate, SUM(d.Amount) FROM OwnerCheckDetail d "
                       "LEFT JOIN OwnerChecks c ON c.ID = d.CheckID "
                       "WHERE d.TourID = ? AND (c.ToDelete IS NULL OR c.ToDelete <> 1) "
                       "GROUP BY d.TourItemID, d.TheDate ORDER BY d.TourItemID, d.TheDate"),
        {tourId});
    QList<QPair<qint64, qint64>> paid;
    while (q.next())
        if (std::llround(DbValue::toMoney(q.value(2)) * 100) != 0)
            paid.append({q.value(0).toLongLong(), DbValue::toDate(q.value(1)).toJulianDay()});
    if (paid.isEmpty())
        return paid;   // nothing paid: the bills need not be read
    // What the lines bill each day, by amount.
    const BilledDays::Days billed = BilledDays::byDay(BilledDays::ofTour(db, tourId));
    QList<QPair<qint64, qint64>> days;
    for (const auto& [item, julian] : paid)
        if (!carried(billed.value(BilledDays::Key{tourId, item, julian})))
            days.append({item, julian});
    return days;
}

void requireBilled(Database& db, qint64 tourId, const QList<QPair<qint64, qint64>>& before)
{
    // Runs of following days of one item.
    struct Span {
        qint64 item;
        QDate first, last;
    };
    // unbilled sorts by item and day, so looking at the last span is enough. Days 3, 4, 5 and 7 of
    // item 2 make two spans, 3 to 5 and 7 alone.
    QList<Span> spans;
    for (const auto& [item, julian] : unbilled(db, tourId)) {
        if (before.contains({item, julian}))
            continue;   // so before this correction
        const QDate day = QDate::fromJulianDay(julian);
        if (!spans.isEmpty() && spans.last().item == item && spans.last().last.addDays(1) == day)
            spans.last().last = day;
        else
            spans.append({item, day, day});
    }
    if (spans.isEmpty())
        return;
    QStringList days;
    for (const Span& s : spans)
        days << (s.first == s.last ? QStringLiteral("item %1 on %2").arg(s.item).arg(Format::date(s.first))
                                   : QStringLiteral("item %1 from %2 to %3")
                                         .arg(s.item)
                                         .arg(Format::date(s.first), Format::date(s.last)));
    // The text says nothing was changed, which holds only while the caller has not committed yet.
    throw Unbilled{QStringLiteral("The days of %1 were paid to the unit's owner on owner checks, and no invoice line "
                                  "would bill them any more. Nothing was changed. To take such days off the bills, "
                                  "credit them with a Manual Invoice (a credit memo); to change what they bill, "
                                  "credit or bill the difference. Create Owner Checks then settles the owner's pay.")
                       .arg(days.join(QStringLiteral(", ")))};
}

bool guarded(const std::function<void()>& correction)
{
    // The refusal is caught inside the guarded call and shown after it, so a transaction opened
    // within the correction has ended before the message waits for the user.
    std::optional<QString> refusal;
    if (!MainMod::guarded([&] {
            try {
                correction();
            } catch (const Unbilled& refused) {
                refusal = refused.text;
            }
        }))
        return false;
    if (refusal)
        MainMod::ui().message(Title, *refusal, Ui::Icon::Warning, Ui::Buttons::Ok);
    return !refusal;
}

} // namespace OwnerPaidDays
