/*
 * Reads the pick lists of the accounting frame and decides whether the values in it may be stored.
 * Vendors and accounts are read by a sync target's ID and the bill-to entries by a kind text, so a
 * caller has the target or the kind before it asks for them. The checks work on texts and flags
 * alone and hand back a refusal to show; nothing here writes to the database.
 */
#include "maintenance/TicketAccounting.h"
#include "core/Database.h"
#include "core/RecordRows.h"
#include "core/Numbers.h"
#include "tours/TourPicks.h"

namespace Maintenance {

QList<Records::NamedId> syncTargets(Database& db)
{
    return Records::namedIds(db, QStringLiteral("SELECT ID, Name FROM WrenchbayQBSync ORDER BY Name NULLS FIRST, ID"));
}

QList<Records::NamedId> vendors(Database& db, qint64 syncId)
{
    return Records::namedIds(db, QStringLiteral("SELECT ID, Name FROM WrenchbayVendor WHERE WrenchbayQBSyncID = ? "
                                    "ORDER BY Name NULLS FIRST, ID"),
                 {syncId});
}

QList<Records::NamedId> accounts(Database& db, qint64 syncId)
{
    return Records::namedIds(db, QStringLiteral("SELECT ID, Name FROM WrenchbayQBAccount WHERE WrenchbayQBSyncID = ? "
                                    "ORDER BY Name NULLS FIRST, ID"),
                 {syncId});
}

QList<Records::NamedId> billTo(Database& db, const QString& kind)
{
    // Kinds are compared as exact text, case included: "company" matches none of the four and ends
    // at the empty list.
    if (kind == BillToCompany)
        return {{0, BillToCompany}};
    if (kind == BillToDriver)
        return Records::namedIds(db, QStringLiteral("SELECT ID, Name FROM Driver WHERE Inactive = 0 ORDER BY Name NULLS FIRST, ID"));
    if (kind == BillToInvestor)
        return Records::namedIds(db, QStringLiteral("SELECT ID, Name FROM Owner WHERE Inactive = 0 ORDER BY Name NULLS FIRST, ID"));
    if (kind == BillToTour) {
        QList<Records::NamedId> list;
        for (const TourPicks::Pick& p : TourPicks::tours(db))
            list.append({p.id, p.name});
        return list;
    }
    return {};
}

Records::Refusal syncRefusal()
{
    return {QStringLiteral("Invalid QB Data"),
            QStringLiteral("For QB Sync you must specify Action, Vendor, Account, Ref. No., Amount, Billable, Bill To, "
                           "and Billable Amount.")};
}

std::optional<Records::Refusal> checkSync(const QBFrameValues& f)
{
    if (!f.targetChosen)
        return std::nullopt;
    // Emptiness has to be tested apart from the numbers, because amountValue takes an empty box as
    // 0 and would let it pass.
    const bool complete = !f.action.isEmpty() && f.vendorChosen && f.accountChosen && !f.refNumber.isEmpty()
                          && !f.amount.isEmpty() && f.billableChosen && f.billToChosen && !f.billableAmount.isEmpty();
    // This asks whether a number was read, not whether it is zero: "0" passes, "abc" is refused.
    if (!complete || !amountValue(f.amount) || !amountValue(f.billableAmount))
        return syncRefusal();
    return std::nullopt;
}

std::optional<double> amountValue(const QString& text)
{
    return Numbers::readAmount(text);
}

Records::Refusal amountRefusal()
{
    return {QStringLiteral("Invalid Amount"),
            QStringLiteral("Amount and Billable Amount must be blank or a number before the action can be saved.")};
}

} // namespace Maintenance
