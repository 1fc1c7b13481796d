#pragma once
#include <QString>
#include <QStringList>
#include <array>

// The column layout of the tour window's items grid (vsfgItems). Saving, loading and invoicing
// read the grid by these positions, so they are the one place the layout is written down.
// Row 0 is the header; item n stands in row n with n in column Number.
namespace ItemCol {

constexpr int Count = 103;

constexpr int Number = 0, Unit = 1, BusID = 2, StartDate = 3, EndDate = 4, Driver = 5,
              DriverID = 6, AddDriver = 7, AddDriverID = 8;
constexpr int Budget = 9, Contract = 10, DriverCollect = 11, Client = 12;
constexpr int DiscountDays = 13, TravelIn = 14, TravelOut = 15, TourDays = 16, BilledDays = 17,
              BilledMonths = 18, TotalMiles = 19, PriceNotes = 20;
constexpr int BusRate = 21, BusRateType = 22, BusTotal = 23, BusPmt = 24;
constexpr int DriverRate = 25, DriverTotal = 26, DriverPmt = 27;
constexpr int AddDriverRate = 28, AddDriverTotal = 29, AddDriverPmt = 30;
constexpr int DOTRate = 31, DOTRateType = 32, DOTTotal = 33, DOTPmt = 34;
constexpr int SatelliteRate = 35, SatelliteRateType = 36, SatelliteTotal = 37, SatellitePmt = 38;
constexpr int InternetRate = 39, InternetRateType = 40, InternetTotal = 41, InternetPmt = 42;
constexpr int HotelBuyOutRate = 43, HotelBuyOutTotal = 44, HotelBuyOutPmt = 45;
constexpr int SuppliesRate = 46, SuppliesTotal = 47, SuppliesPmt = 48;
constexpr int BusWashRate = 49, BusWashTotal = 50, BusWashPmt = 51;
constexpr int LinenRate = 52, LinenTotal = 53, LinenPmt = 54;
constexpr int GeneratorRate = 55, GeneratorTotal = 56, GeneratorPmt = 57;
constexpr int FuelRate = 58, FuelTotal = 59, FuelPmt = 60;
constexpr int EngineRate = 61, EngineTotal = 62, EnginePmt = 63;
constexpr int CarpetTotal = 64, CarpetPmt = 65;
constexpr int CleaningTotal = 66, CleaningPmt = 67;
constexpr int PermitTotal = 68, PermitPmt = 69;
constexpr int MiscDesc = 70, MiscTotal = 71, MiscPmt = 72;
constexpr int PayrollFeeTotal = 73, PayrollFeePmt = 74;
constexpr int AdminTotal = 75, AdminPmt = 76;
// The pickup and drop-off block, 20 columns from PickupDate to PickupNotes.
constexpr int PickupDate = 77, PickupLocation = 78, PickupAddress = 79, PickupCity = 80,
              PickupState = 81, PickupZip = 82, PickupPhone = 83, PickupContacts = 84,
              HotelRoomAtPickup = 85, FirstDrive = 86, EndingDate = 87, EndingLocation = 88,
              EndingAddress = 89, EndingCity = 90, EndingState = 91, EndingZip = 92,
              EndingPhone = 93, MinimumBunks = 94, Passengers = 95, PickupNotes = 96;
constexpr int PickupFirst = PickupDate, PickupLast = PickupNotes;
constexpr int Commission = 97, CommissionPerMonth = 98;
constexpr int ReferralCompany = 99, ReferralCompanyID = 100, ReferralAmount = 101;
// The last, unnamed column: the item as it was stored when the tour was loaded (its number, unit
// and dates), empty for an item added since. Not stored; saving carries the invoice lines and
// owner-check days that name the item over to its new number by it.
constexpr int Stored = 102;

// The columns of a charge, in the order of the item editor's charge rows; -1 where the charge
// has no such column.
struct ChargeColumns {
    int rate;
    int rateType;
    int total;
    int pmt;
};
inline constexpr std::array<ChargeColumns, 19> Charges{{
    {BusRate, BusRateType, BusTotal, BusPmt},
    {DriverRate, -1, DriverTotal, DriverPmt},
    {AddDriverRate, -1, AddDriverTotal, AddDriverPmt},
    {DOTRate, DOTRateType, DOTTotal, DOTPmt},
    {SatelliteRate, SatelliteRateType, SatelliteTotal, SatellitePmt},
    {InternetRate, InternetRateType, InternetTotal, InternetPmt},
    {HotelBuyOutRate, -1, HotelBuyOutTotal, HotelBuyOutPmt},
    {SuppliesRate, -1, SuppliesTotal, SuppliesPmt},
    {BusWashRate, -1, BusWashTotal, BusWashPmt},
    {LinenRate, -1, LinenTotal, LinenPmt},
    {GeneratorRate, -1, GeneratorTotal, GeneratorPmt},
    {FuelRate, -1, FuelTotal, FuelPmt},
    {EngineRate, -1, EngineTotal, EnginePmt},
    {-1, -1, CarpetTotal, CarpetPmt},
    {-1, -1, CleaningTotal, CleaningPmt},
    {-1, -1, PermitTotal, PermitPmt},
    {-1, -1, MiscTotal, MiscPmt},
    {-1, -1, PayrollFeeTotal, PayrollFeePmt},
    {-1, -1, AdminTotal, AdminPmt},
}};

// The money columns, shown as "$#,###.##".
inline constexpr std::array<int, 39> MoneyColumns{
    9,  10, 11, 12, 21, 23, 25, 26, 28, 29, 31, 33, 35, 37, 39, 41, 43, 44, 46, 47,
    49, 50, 52, 53, 55, 56, 58, 59, 61, 62, 64, 66, 68, 71, 73, 75, 97, 98, 101};

// The hidden ID columns.
inline constexpr std::array<int, 3> HiddenColumns{BusID, DriverID, AddDriverID};

// The 102 header texts of columns 0 to 101 (column 102 has none).
const QStringList& headers();

} // namespace ItemCol
