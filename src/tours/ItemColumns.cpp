/*
 * Supplies the header texts of the items grid, matched to the ItemCol constants by position alone.
 */
#include "tours/ItemColumns.h"

namespace ItemCol {

// Text n belongs to column n: "#" is 0, "Bus Rate" is 21 (BusRate) and "Referral Amount" is 101
// (ReferralAmount). Inserting or moving a text without renumbering the constants would put wrong
// captions over the columns after it. The list is one shorter than Count, so a loop up to Count
// must not index it.
const QStringList& headers()
{
    // Built on the first call and shared by later ones. "Rate Type" stands here four times (22,
    // 32, 36 and 40), so a column cannot be found by its text.
    static const QStringList list{
        "#", "Bus/Trailer", "BusID", "Start Date", "End Date", "Driver", "DriverID",
        "Add. Driver", "Add. Driver ID", "Bus Budget", "Bus Contract Amt.",
        "Bus Driver Collect Amt.", "Bus Client Amt.", "Discount Days", "Travel In Days",
        "Travel Out Days", "Tour Days", "Billed Days", "Billed Months", "Total Miles", "Notes",
        "Bus Rate", "Rate Type", "Bus Total", "Bus Pmt Method", "Driver Rate", "Driver Total",
        "Driver Pmt Method", "Add. Driver Rate", "Add. Driver Total", "Add. Driver Pmt Method",
        "DOT Rate", "Rate Type", "DOT Total", "DOT Pmt Method", "Satellite Rate", "Rate Type",
        "Satellite Total", "Satellite Pmt Method", "Internet Rate", "Rate Type",
        "Internet Total", "Internet Pmt Method", "Hotel Buy Out Rate", "Hotel Buy Out Total",
        "Hotel Buy Out Pmt Method", "Supplies Rate", "Supplies Total", "Supplies Pmt Method",
        "Bus Wash Rate", "Bus Wash Total", "Bus Wash Pmt Method", "Linen Rate", "Linen Total",
        "Linen Pmt Method", "Generator Rate", "Generator Total", "Generator Pmt Method",
        "Fuel Rate", "Fuel Total", "Fuel Pmt Method", "Engine Rate", "Engine Total",
        "Engine Pmt Method", "Carpet Total", "Carpet Pmt Method", "Cleaning Total",
        "Cleaning Pmt Method", "Permits Total", "Permits Pmt Method", "Misc. Desc.",
        "Misc. Total", "Misc. Pmt Method", "Payroll Fee Total", "Payroll Fee Pmt Method",
        "Admin Total", "Admin Pmt Method", "Pickup Date", "Pickup Location", "Pickup Address",
        "Pickup City", "Pickup State", "Pickup Zip", "Pickup Phone", "Pickup Contact(s)",
        "Hotel Room At Pickup", "First Drive", "Ending Date", "Ending Location",
        "Ending Address", "Ending City", "Ending State", "Ending Zip", "Ending Phone",
        "Minimum Bunks", "Passengers", "Pickup Notes", "Bus/Trailer Commision/Day",
        "Bus/Trailer Commision/Month", "Referral Company", "Referral Company ID",
        "Referral Amount"};
    return list;
}

} // namespace ItemCol
