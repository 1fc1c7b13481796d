#pragma once
#include "core/RecordTypes.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>

struct CompanyRecord;

// One tour item as the item editor holds it, and the rules that price it. Every box of the
// editor is held as its text, because some rules write a text through unchanged (the generator
// total); the rules read each text as its box shows it (Numbers::readShown: "1,500" is 1500,
// "5%" is 0.05), and the item's grid row holds that number.
namespace Tours {

inline const QString PerDay = QStringLiteral("Per Day");
inline const QString PerMonth = QStringLiteral("Per Month");

// The one short date form of the items grid and the caption line; billing reads it back.
inline const QString GridDateForm = QStringLiteral("M/d/yyyy");
QString gridDate(const QDate& date);
QDate readGridDate(const QString& text);

// Who pays a charge.
enum class Resp { Contract, DriverCollect, ClientResp };
// The grid's payment-method text: "Contract", "Driver Collect" or "Client Resp".
QString respText(Resp resp);
// A company default: exactly "Contract" or "Driver Collect"; any other text is Client Resp.
Resp respFromText(const QString& text);

// The nineteen charges, in the order of the editor's rows.
enum Charge {
    Bus, Driver, AddDriver, DOT, Satellite, Internet, Hotel, Supplies, BusWash, Linen, Generator,
    Fuel, Engine, Carpet, Cleaning, Permit, Misc, PayrollFee, Admin, ChargeCount
};
// The charge's key in control names ("optBusWashContract", "txtBusWashRate").
QString chargeKey(int charge);
// Charges whose total the user types (carpet, cleaning, permits, misc.).
inline bool isTypedTotal(int c) { return c >= Carpet && c <= Misc; }
// Charges with a rate box (the typed totals have none).
inline bool hasRate(int c) { return !isTypedTotal(c); }

// Everything the price calculation reads and writes.
struct ItemValues {
    QDate start, end;
    QString discountDays, travelIn, travelOut;
    QString tourDays, billedDays, billedMonths;
    QString totalMiles;
    QString busDays, busMonths, satDays, satMonths, intDays, intMonths;
    QString busRateType = PerDay, dotRateType = PerDay, satelliteRateType = PerDay,
            internetRateType = PerDay;
    std::array<QString, ChargeCount> rate;   // empty for the typed totals
    std::array<QString, ChargeCount> total;
    std::array<Resp, ChargeCount> resp{};    // Contract for all
    bool allInclusive = false;
    // The item's budget and its split.
    QString budget, contract, driverCollect, client;
};

// The price calculation: tour days, billed days and months, the nineteen totals, the budget and
// its split. A change of billed days (months) copies them into the unit, satellite and internet
// day (month) boxes before the totals are computed; a day box typed over keeps its text while the
// billed days stay as they were. The DOT fee, satellite and internet go by the unit's rate type,
// whatever their own lists say: over the day boxes, or over the month boxes (billed months). The
// two fees are kept in cents (halves to even), as the grid stores and the invoices bill
// them, so that the budget and its split add up the charges as stored.
void recalculate(ItemValues& v);

// The four tour totals: the sums of the grid's budget, contract, driver-collect and client cells.
struct TourTotals {
    QString budget = QStringLiteral("0.0"), contract = QStringLiteral("0.0"),
            driverCollect = QStringLiteral("0.0"), client = QStringLiteral("0.0");
};
// cells: for each item row, its cells 9 to 12 in that order.
TourTotals tourTotals(const QList<std::array<QString, 4>>& cells);

// The unit commission that follows the unit rate. Changes nothing when the rate text is not a
// number or the rate type is neither "Per Day" nor "Per Month"; returns whether it changed. A
// stored percent that is no fraction from 0 to 1 (an earlier version's 20 for 20 %) proposes no
// commission: it counts as 0.
bool commissionStep(const QString& busRate, double percent, const QString& rateType,
                    QString& perDay, QString& perMonth);
// A unit's stored commission percent that the window may compute from, and what the window says
// of one it may not (the unit record's rule).
bool commissionPercentUsable(double percent);
Records::Refusal commissionPercentToCorrect(const QString& unitName, double percent);

// Whether the unit rate may be taken: with the override always; an unchanged rate and rate type
// always; otherwise when the rate is not below the unit's minimum. Rates that are not numbers
// count as 0.
bool isBusRateAllowed(bool hasOverride, const QString& rateText, const QString& rateType,
                      const QString& previousRate, const QString& previousType, double minimum);

// The whole item: what the calculation uses plus the lists' choices and the other boxes.
struct TourItem {
    ItemValues calc;
    QString unitName, unitId;
    QString driverName, driverId, addDriverName, addDriverId;
    QString priceNotes, miscDesc;
    QString commission = QStringLiteral("0"), commissionPerMonth = QStringLiteral("0");
    QString referralName, referralId, referralFee = QStringLiteral("0");
    std::array<QString, 20> pickup;   // grid columns 77 to 96, in order
};

// The editor cleared for a new item: today's dates, the company's default prices and
// responsibilities, no unit or drivers, and freshly calculated.
TourItem clearedItem(const CompanyRecord& company, const QDate& today);

// The editor's New after clearing: the dates, discount and travel days and miles of the grid's
// last item row (its 103 cells), then calculated again.
void takeOverFromRow(TourItem& item, const QStringList& lastRow);

// The grid row of the item: 103 cells, the first the item number; a number typed as the office
// writes it ("$1,500", "5%") goes in as the plain number read from it. The two fee totals are
// rounded to cents (halves to even); the DOT, satellite and internet rate types are the unit's,
// by which they are priced and billed; the referral company ID is "0" when none is chosen.
QStringList itemRow(const TourItem& item, const QString& number);

} // namespace Tours
