/*
 * Gathers a unit's documents by three routes: those linked to the unit itself, and those linked to
 * its tickets or actions, picked by subqueries that bind the unit's ID. Actions are matched to the
 * unit through their ticket, hence the join.
 */
#include "fleet/BusDocuments.h"
#include "attachments/DocumentRecords.h"

namespace BusDocuments {

QList<DocumentSection> sections(qint64 unitId)
{
    using namespace DocumentRecords;
    return {
        DocumentSection{QStringLiteral("Bus Documents"), true, list(BusMap, unitId)},
        DocumentSection{QStringLiteral("Wrenchbay Tickets"), true,
                        listIn(TicketMap, QStringLiteral("SELECT ID FROM WrenchbayTicket WHERE BusID = ?"), {unitId})},
        DocumentSection{QStringLiteral("Wrenchbay Actions"), true,
                        listIn(ActionMap,
                               QStringLiteral("SELECT WrenchbayAction.ID FROM WrenchbayAction "
                                              "JOIN WrenchbayTicket ON WrenchbayAction.TicketID = WrenchbayTicket.ID "
                                              "WHERE WrenchbayTicket.BusID = ?"),
                               {unitId})},
    };
}

} // namespace BusDocuments
