/*
 * Turns a tour item into the texts of its grid row and sets up new items. clearedItem starts one
 * from the company's default prices, takeOverFromRow carries dates, day counts and miles over from
 * an earlier row, and itemRow writes the finished item out. The first two end in recalculate,
 * because totals depend on the values they set; itemRow calculates no charges anew and expects
 * them to be up to date. The company's price order, the charge numbers and the grid columns are
 * three different numberings, joined here by tables.
 */
#include "tours/TourItem.h"
#include "tours/ItemColumns.h"
#include "core/Numbers.h"
#include "fleet/Bus.h"
#include "shell/Company.h"

#include <cmath>

namespace Tours {

QString gridDate(const QDate& date)
{
    return date.toString(GridDateForm);
}

// Expects the form gridDate writes; any other text, an empty one included, gives an invalid date,
// which callers must test for.
QDate readGridDate(const QString& text)
{
    return QDate::fromString(text.trimmed(), GridDateForm);
}

QString respText(Resp resp)
{
    switch (resp) {
    case Resp::Contract:
        return QStringLiteral("Contract");
    case Resp::DriverCollect:
        return QStringLiteral("Driver Collect");
    case Resp::ClientResp:
        break;
    }
    return QStringLiteral("Client Resp");
}

// The reverse of respText. The match is exact, and any unknown or empty text counts as the
// client's responsibility.
Resp respFromText(const QString& text)
{
    if (text == QLatin1String("Contract"))
        return Resp::Contract;
    if (text == QLatin1String("Driver Collect"))
        return Resp::DriverCollect;
    return Resp::ClientResp;
}

// The keys stand in the order of the charge numbers. The index is not checked, so charge must be
// from 0 to ChargeCount - 1.
QString chargeKey(int charge)
{
    static const char* keys[ChargeCount] = {
        "Bus",   "Driver",    "AddDriver", "DOT",    "Satellite", "Internet", "Hotel",
        "Supplies", "BusWash", "Linen",    "Generator", "Fuel",   "Engine",   "Carpet",
        "Cleaning", "Permit",  "Misc",     "PayrollFee", "Admin"};
    return QString::fromLatin1(keys[charge]);
}

// Sets the commission for the unit's rate type and zeroes the other one. The percent is a
// fraction: 0.1 of "1,500" per day gives 150 per day and 0 per month. When it returns false, both
// texts are as they were.
bool commissionStep(const QString& busRate, double percent, const QString& rateType,
                    QString& perDay, QString& perMonth)
{
    // The rate as the calculation reads it; a text that holds no number changes nothing.
    if (!Numbers::showsNumber(busRate))
        return false;
    const double rate = Numbers::readShown(busRate);
    if (!std::isfinite(rate))
        return false;
    // An unusable percent still counts as a step: the commission becomes 0 instead of keeping its
    // former value.
    if (!commissionPercentUsable(percent))
        percent = 0;
    if (rateType == PerDay) {
        perMonth = QStringLiteral("0");
        perDay = Numbers::write(percent * rate);
        return true;
    }
    if (rateType == PerMonth) {
        perDay = QStringLiteral("0");
        perMonth = Numbers::write(percent * rate);
        return true;
    }
    return false;
}

bool commissionPercentUsable(double percent)
{
    // The leading :: reaches the name from fleet/Bus.h; Bus alone is a charge number in this
    // namespace.
    return ::Bus::commissionPercentUsable(percent);
}

Records::Refusal commissionPercentToCorrect(const QString& unitName, double percent)
{
    return ::Bus::commissionPercentToCorrect(unitName, percent);
}

namespace {
// A number that must be a number in full; anything else counts as 0.
double strict(const QString& text)
{
    return Numbers::readStrict(text).value_or(0.0);
}

// A rate as the calculation reads it.
double shown(const QString& text)
{
    return Numbers::readShown(text);
}
} // namespace

// A rate below the minimum may stay if neither it nor its type was changed. With a minimum of 500,
// a former 450 is still accepted, but 460 is refused, and so is 450 under another rate type.
bool isBusRateAllowed(bool hasOverride, const QString& rateText, const QString& rateType,
                      const QString& previousRate, const QString& previousType, double minimum)
{
    if (hasOverride)
        return true;
    const double rate = shown(rateText);
    // Compared as numbers, so retyping "1500" as "1,500" is no change.
    if (rateType == previousType && rate == shown(previousRate))
        return true;
    return rate >= minimum;
}

TourItem clearedItem(const CompanyRecord& company, const QDate& today)
{
    TourItem item;
    ItemValues& v = item.calc;
    // Start and end on the same day make one tour day, as recalculate counts both ends.
    v.start = today;
    v.end = today;
    // Default prices by their company index.
    static const int rateCharge[16] = {Satellite, Internet, Hotel,   Supplies, BusWash, Linen,
                                       Generator, Fuel,      Engine,  Carpet,   Cleaning, Permit,
                                       Misc,      DOT,       PayrollFee, Admin};
    // Position i is the company's price index, the entry is the charge it belongs to. Charges with
    // a typed total get the price there, since recalculate would not carry a rate over into it.
    // Bus and the two drivers have no default price.
    for (int i = 0; i < 16; ++i) {
        const int c = rateCharge[i];
        const QString text = Numbers::write(company.ItemRates[size_t(i)]);
        if (isTypedTotal(c))
            v.total[size_t(c)] = text;
        else
            v.rate[size_t(c)] = text;
    }
    static const int respCharge[17] = {Satellite, Internet, Hotel, Supplies, BusWash, Linen,
                                       Generator, Fuel,     Engine, Carpet,  Cleaning, Permit,
                                       Misc,      DOT,      PayrollFee, Admin, Bus};
    // The first sixteen entries follow the price order above, and index 16 is the unit itself.
    for (int i = 0; i < 17; ++i)
        v.resp[size_t(respCharge[i])] = respFromText(company.ItemResponsibility[size_t(i)]);
    // Both drivers share the company's last setting, index 17.
    v.resp[Driver] = v.resp[AddDriver] = respFromText(company.ItemResponsibility[17]);
    recalculate(v);
    return item;
}

// Prices and responsibilities stay as the item has them. An unreadable date leaves the item's own
// in place, whereas the day counts and miles are replaced in any case.
void takeOverFromRow(TourItem& item, const QStringList& lastRow)
{
    // A row shorter than the grid reads as empty cells instead of running past its end.
    auto cell = [&](int col) { return col < lastRow.size() ? lastRow.at(col) : QString(); };
    auto number = [&](int col) { return Numbers::write(Numbers::readShown(cell(col))); };
    ItemValues& v = item.calc;
    const QDate start = readGridDate(cell(ItemCol::StartDate));
    const QDate end = readGridDate(cell(ItemCol::EndDate));
    if (start.isValid())
        v.start = start;
    if (end.isValid())
        v.end = end;
    v.discountDays = number(ItemCol::DiscountDays);
    v.travelIn = number(ItemCol::TravelIn);
    v.travelOut = number(ItemCol::TravelOut);
    v.totalMiles = number(ItemCol::TotalMiles);
    recalculate(v);
}

QStringList itemRow(const TourItem& item, const QString& number)
{
    const ItemValues& v = item.calc;
    // A number goes into the grid as the editor showed it and the calculation read it, so that
    // the save, invoicing and every later reader of the cell read that number too.
    auto plain = [](const QString& text) { return Numbers::shownAsPlain(text); };
    // All cells start empty, and those not set below stay so; Stored is one of them, which marks
    // the row as not loaded with the tour.
    QStringList row(ItemCol::Count);
    row[ItemCol::Number] = number;
    row[ItemCol::Unit] = item.unitName;
    row[ItemCol::BusID] = item.unitId;
    row[ItemCol::StartDate] = gridDate(v.start);
    row[ItemCol::EndDate] = gridDate(v.end);
    row[ItemCol::Driver] = item.driverName;
    row[ItemCol::DriverID] = item.driverId;
    row[ItemCol::AddDriver] = item.addDriverName;
    row[ItemCol::AddDriverID] = item.addDriverId;
    row[ItemCol::Budget] = plain(v.budget);
    row[ItemCol::Contract] = plain(v.contract);
    row[ItemCol::DriverCollect] = plain(v.driverCollect);
    row[ItemCol::Client] = plain(v.client);
    row[ItemCol::DiscountDays] = plain(v.discountDays);
    row[ItemCol::TravelIn] = plain(v.travelIn);
    row[ItemCol::TravelOut] = plain(v.travelOut);
    row[ItemCol::TourDays] = plain(v.tourDays);
    row[ItemCol::BilledDays] = plain(v.billedDays);
    row[ItemCol::BilledMonths] = plain(v.billedMonths);
    row[ItemCol::TotalMiles] = plain(v.totalMiles);
    row[ItemCol::PriceNotes] = item.priceNotes;
    // The DOT fee, satellite and internet go by the unit's rate type, and say so.
    const std::array<QString, ChargeCount> types{v.busRateType, {}, {}, v.busRateType, v.busRateType,
                                                 v.busRateType};
    // Relies on ItemCol::Charges standing in the order of the charge numbers. A column of -1 must
    // be skipped, as it is no valid index; total and payment columns exist for every charge.
    for (int c = 0; c < ChargeCount; ++c) {
        const ItemCol::ChargeColumns& cols = ItemCol::Charges[size_t(c)];
        if (cols.rate >= 0)
            row[cols.rate] = plain(v.rate[size_t(c)]);
        if (cols.rateType >= 0)
            row[cols.rateType] = types[size_t(c)];
        row[cols.total] = plain(v.total[size_t(c)]);
        row[cols.pmt] = respText(v.resp[size_t(c)]);
    }
    // The two fees go into the grid in cents.
    auto cents = [](const QString& text) {
        return Numbers::write(Numbers::roundHalfEven(strict(text), 2));
    };
    // Has to follow the loop, which has already put the unrounded texts into these two cells.
    // Halves go to the even cent: 0.125 becomes 0.12.
    row[ItemCol::PayrollFeeTotal] = cents(v.total[PayrollFee]);
    row[ItemCol::AdminTotal] = cents(v.total[Admin]);
    row[ItemCol::MiscDesc] = item.miscDesc;
    // Fills columns 77 to 96, so item.pickup must keep the column order from PickupDate to
    // PickupNotes.
    for (int i = 0; i < 20; ++i)
        row[ItemCol::PickupFirst + i] = item.pickup[size_t(i)];
    row[ItemCol::Commission] = plain(item.commission);
    row[ItemCol::CommissionPerMonth] = plain(item.commissionPerMonth);
    row[ItemCol::ReferralCompany] = item.referralName;
    // No referral company is written as "0", not as an empty cell.
    row[ItemCol::ReferralCompanyID] = item.referralId.isEmpty() ? QStringLiteral("0") : item.referralId;
    row[ItemCol::ReferralAmount] = plain(item.referralFee);
    return row;
}

} // namespace Tours
