/*
 * Builds the field list of a tour item and, from that list, the matching columns for a select
 * statement. Most names are put together from a charge's prefix and a fixed set of endings, so the
 * order of the loops is the order of the fields. tourItemColumns walks the same list, which keeps
 * the statement and the contract in step.
 */
#include "reports/TourItemFields.h"

#include <QStringList>

namespace Reports {

Contract tourItemFields(const TourItemBlock& variant)
{
    using namespace Types;
    Contract c{{"ID", Int},           {"TourID", Int},        {"StartDate", Date},   {"EndDate", Date},
               {"DiscountedDays", Int}, {"TravelDaysIn", Int}, {"TravelDaysOut", Int}, {"TourDays", Int},
               {"BilledDays", Int},   {"TotalMileage", Int},  {"PriceNotes", Txt, 255}};
    // "Bus" gives BusID, BusRate, BusTotal, BusContract, BusDriver and BusClient; "Driver" gives
    // DriverDriver among others.
    for (const char* who : {"Bus", "Driver", "AddDriver"}) {
        const QString p = QLatin1String(who);
        c += Contract{{p + "ID", Int}, {p + "Rate", Num}, {p + "Total", Num}, {p + "Contract", Bool}, {p + "Driver", Bool},
                      {p + "Client", Bool}};
    }
    for (const char* charge : {"DOT", "Satellite", "Internet", "HotelBuyOut", "Supplies", "BusWash", "Linen", "Generator", "Fuel", "Engine"}) {
        const QString p = QLatin1String(charge);
        c += Contract{{p + "Rate", Num}, {p + "Total", Num}, {p + "Contract", Bool}, {p + "Driver", Bool}, {p + "Client", Bool}};
    }
    // These charges have a total but no rate, so they cannot join the loop above.
    for (const char* charge : {"Carpet", "Cleaning", "Permit"}) {
        const QString p = QLatin1String(charge);
        c += Contract{{p + "Total", Num}, {p + "Contract", Bool}, {p + "Driver", Bool}, {p + "Client", Bool}};
    }
    // Misc. stands alone because of its description, and it has to stay between Permit and
    // PayrollFee to keep the order.
    c += Contract{{"MiscDesc", Txt, 250}, {"MiscTotal", Num}, {"MiscContract", Bool}, {"MiscDriver", Bool}, {"MiscClient", Bool}};
    for (const char* charge : {"PayrollFee", "Admin"}) {
        const QString p = QLatin1String(charge);
        c += Contract{{p + "Total", Num}, {p + "Contract", Bool}, {p + "Driver", Bool}, {p + "Client", Bool}};
    }
    // The variant changes only the type or length of MinimumBunks and PickupNotes. The length 255
    // applies to notes of type Text; another type gets 0.
    c += Contract{{"TourBudget", Num}, {"IncludedInContract", Num}, {"DriverCollect", Num}, {"ClientResp", Num},
                  {"PickupDate", Txt, 100}, {"PickupLocation", Txt, 100}, {"PickupAddress", Txt, 50}, {"PickupCity", Txt, 50},
                  {"PickupState", Txt, 50}, {"PickupZip", Txt, 50}, {"PickupPhone", Txt, 50}, {"PickupContacts", Txt, 255},
                  {"HotelRoomAtPickup", Txt, 50}, {"FirstDrive", Txt, 50}, {"EndingDate", Txt, 100}, {"EndingLocation", Txt, 100},
                  {"EndingAddress", Txt, 50}, {"EndingCity", Txt, 50}, {"EndingState", Txt, 50}, {"EndingZip", Txt, 50},
                  {"EndingPhone", Txt, 50}, {"MinimumBunks", Txt, variant.minimumBunksLength}, {"Passengers", Txt, 50},
                  {"PickupNotes", variant.pickupNotes, variant.pickupNotes == FieldType::Text ? 255 : 0},
                  {"Commission", Num}, {"BilledMonths", Num}, {"BusRateType", Txt, 50}, {"DOTRateType", Txt, 50},
                  {"SatelliteRateType", Txt, 50}, {"InternetRateType", Txt, 50}, {"CommissionPerMonth", Num}};
    return c;
}

QString tourItemColumns(const QString& table)
{
    QStringList columns;
    // The default variant serves here for every caller, because a variant alters no name and no
    // position. With the table "TI" the list begins TI.ID,TI.TourID.
    for (const Field& f : tourItemFields())
        columns << table + QLatin1Char('.') + f.name;
    return columns.join(QLatin1Char(','));
}

} // namespace Reports
