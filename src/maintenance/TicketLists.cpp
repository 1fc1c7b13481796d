/*
 * Gathers the entries for the ticket window's lists, with the units narrowed by user type. load
 * builds a fresh set at each call and takes its units from unitsFor, which can also be called
 * alone.
 */
#include "maintenance/TicketLists.h"
#include "maintenance/WrenchbayCategory.h"
#include "maintenance/WrenchbayTicket.h"
#include "core/Database.h"
#include "core/RecordRows.h"
#include "tours/TourPicks.h"

QList<Records::NamedId> TicketLists::unitsFor(Database& db, const QString& userType, qint64 userId)
{
    // IN rather than a join lists a unit once even when the user is linked to its owner twice. An
    // owner without links gets the shop entry alone.
    QList<Records::NamedId> units =
        isOwner(userType)
            ? Records::namedIds(db, QStringLiteral("SELECT ID, Name FROM Bus WHERE OwnerID IN "
                                       "(SELECT OwnerID FROM UserOwner WHERE UserID = ?) ORDER BY Name NULLS FIRST, ID"),
                    {userId})
            : Records::namedIds(db, QStringLiteral("SELECT ID, Name FROM Bus ORDER BY Name NULLS FIRST, ID"));
    // Added after the sorted query, so it stays last.
    units.append({0, WrenchbayTicket::ShopPurchaseOrder});
    return units;
}

TicketLists TicketLists::load(Database& db, const QString& userType, qint64 userId)
{
    TicketLists lists;
    for (const TourPicks::Pick& p : TourPicks::tours(db))
        lists.tours.append({p.id, p.name});
    lists.categories = WrenchbayCategory::list(db);
    lists.drivers = Records::namedIds(db, QStringLiteral("SELECT ID, Name FROM Driver WHERE Inactive = 0 ORDER BY Name NULLS FIRST, ID"));
    lists.units = unitsFor(db, userType, userId);
    return lists;
}
