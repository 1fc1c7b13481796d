#include "tours/TourItem.h"
#include "core/DateHelpers.h"
#include "core/Numbers.h"

#include <cmath>

namespace Tours {

namespace {

// Every box and cell of the item is read as its box shows it: "1,500" and "$1500" are 1500,
// "5%" is 0.05.
double num(const QString& text)
{
    return Numbers::readShown(text);
}

// Billed months: the share of the start month from the start day, the whole months between,
// and the share of the end month up to the end day; in cents, halves to even.
double billedMonths(const QDate& start, const QDate& end)
{
    const double ds = start.day(), de = end.day();
    const double Ds = DateHelpers::DaysInMonth(start), De = DateHelpers::DaysInMonth(end);
    if (Ds <= 0 || De <= 0)
        return 0;
    const double ms = 12.0 * start.year() + start.month();
    const double me = 12.0 * end.year() + end.month();
    return Numbers::roundHalfEven((Ds - ds + 1) / Ds + (me - ms - 1) + de / De, 2);
}

// Nights at a hotel for one side of the travel: the travel days less one, none below zero.
double nights(const QString& travel)
{
    if (travel.isEmpty())
        return 0;
    const double n = num(travel) - 1;
    return Numbers::roundHalfEven(n > 0 ? n : 0, 0);
}

} // namespace

void recalculate(ItemValues& v)
{
    auto& rate = v.rate;
    auto& total = v.total;

    // Days and months.
    const qint64 tourDays = (v.start.isValid() && v.end.isValid()) ? v.start.daysTo(v.end) + 1 : 0;
    v.tourDays = QString::number(tourDays);
    const QString billedDays =
        Numbers::write(num(v.tourDays) - num(v.discountDays) + num(v.travelIn) + num(v.travelOut));
    if (billedDays != v.billedDays) {
        v.billedDays = billedDays;
        v.busDays = v.satDays = v.intDays = billedDays;
    }
    const QString months = (v.start.isValid() && v.end.isValid())
                               ? Numbers::write(billedMonths(v.start, v.end))
                               : QStringLiteral("0");
    if (months != v.billedMonths) {
        v.billedMonths = months;
        v.busMonths = v.satMonths = v.intMonths = months;
    }
    const double billed = num(v.billedDays);

    auto set = [&](int c, double value) { total[size_t(c)] = Numbers::write(value); };
    auto r = [&](int c) { return num(rate[size_t(c)]); };
    auto t = [&](int c) { return num(total[size_t(c)]); };
    auto quantity = [&](const QString& type, const QString& days, const QString& months) {
        return num(type == PerDay ? days : months);
    };
    // The DOT fee, satellite and internet go with the unit: by its rate type, whatever their own
    // lists say, as the daily and monthly bills charge them (a "Per Month" unit's by the billed
    // months, a "Per Day" unit's by the day boxes).
    const QString& unitType = v.busRateType;
    set(Bus, r(Bus) * quantity(unitType, v.busDays, v.busMonths));
    set(DOT, r(DOT) * quantity(unitType, v.busDays, v.busMonths));
    set(Satellite, r(Satellite) * quantity(unitType, v.satDays, v.satMonths));
    set(Internet, r(Internet) * quantity(unitType, v.intDays, v.intMonths));
    set(Driver, r(Driver) * billed);
    set(AddDriver, r(AddDriver) * billed);
    set(Hotel, r(Hotel) * Numbers::roundHalfEven(nights(v.travelIn) + nights(v.travelOut), 0));
    set(Supplies, r(Supplies) * billed);
    const double weeks = std::trunc(Numbers::roundHalfEven(billed, 0) / 7.0);
    set(BusWash, r(BusWash) * weeks);
    set(Linen, r(Linen) * weeks);
    // Fewer than seven days still pay one week of generator service: the rate as it was typed.
    if (weeks * r(Generator) > 0)
        set(Generator, weeks * r(Generator));
    else
        total[Generator] = rate[Generator];
    const double miles = num(v.totalMiles);
    set(Fuel, r(Fuel) * miles);
    set(Engine, r(Engine) * miles);
    // The fees in cents, as stored and billed.
    auto cents = [](double value) { return Numbers::roundHalfEven(value, 2); };
    set(PayrollFee, cents((t(Driver) + t(AddDriver)) * r(PayrollFee)));
    if (v.allInclusive) {
        double sum = 0;
        for (int c : {DOT, Driver, AddDriver, Satellite, Internet, Hotel, Supplies, BusWash, Linen,
                      Generator, Fuel, Carpet, Cleaning, Permit, Misc, Engine})
            sum += t(c);
        set(Admin, cents(r(Admin) * sum));
    } else {
        set(Admin, 0);
    }

    double budget = 0, contract = 0, driver = 0, client = 0;
    for (int c = 0; c < ChargeCount; ++c) {
        const double amount = t(c);
        budget += amount;
        switch (v.resp[size_t(c)]) {
        case Resp::Contract:
            contract += amount;
            break;
        case Resp::DriverCollect:
            driver += amount;
            break;
        case Resp::ClientResp:
            client += amount;
            break;
        }
    }
    v.budget = Numbers::write(budget);
    v.contract = Numbers::write(contract);
    v.client = Numbers::write(client);
    v.driverCollect = Numbers::write(driver);
}

TourTotals tourTotals(const QList<std::array<QString, 4>>& cells)
{
    TourTotals totals;
    for (const auto& row : cells) {
        totals.budget = Numbers::write(num(totals.budget) + num(row[0]));
        totals.contract = Numbers::write(num(totals.contract) + num(row[1]));
        totals.driverCollect = Numbers::write(num(totals.driverCollect) + num(row[2]));
        totals.client = Numbers::write(num(totals.client) + num(row[3]));
    }
    return totals;
}

} // namespace Tours
