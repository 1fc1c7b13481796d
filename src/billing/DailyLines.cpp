#include "billing/InvoiceLines.h"
#include "billing/ItemCells.h"
#include "core/DateHelpers.h"
#include "core/Numbers.h"
#include "tours/TourItem.h"

namespace Billing {

using namespace Cells;

namespace {

// What an item row gives every bill: its lease start and the ranges its day charges cover.
struct DailyItem {
    int number = 0;
    const QStringList* row = nullptr;
    QString unit;
    qint64 busId = 0;
    QString busType;
    QDate leaseStart;
    QDate unitEnd, billedEnd, satelliteEnd, internetEnd;
    double billedDays = 0;
    // A "Per Month" unit, its DOT fee, satellite and internet are billed by calendar month; the
    // daily run bills only the item's other charges.
    bool monthly = false;
};

// The seven fixed charges of an item, in the order they are billed.
struct OtherCharge {
    int total, pmt;
    const char* acct;
    int orderField;
    int taxIndex;
    const char* suffix;     // of Other
    const char* name;       // of the description
};
constexpr OtherCharge OtherCharges[] = {
    {ItemCol::HotelBuyOutTotal, ItemCol::HotelBuyOutPmt, "Hotel Buyout", 9, 5, " - Hotel Buy Out", "Hotel Buy Out"},
    {ItemCol::CarpetTotal, ItemCol::CarpetPmt, "Carpet Cleaning", 16, 12, " - Carpet Cleaning", "Carpet Cleaning"},
    {ItemCol::CleaningTotal, ItemCol::CleaningPmt, "End of Tour Cleaning", 17, 13, " - End of Tour Cleaning",
     "End of Tour Cleaning"},
    {ItemCol::PermitTotal, ItemCol::PermitPmt, "Permits/Tolls/Parking", 18, 14, " - Permits/Tolls/Parking",
     "Permits/Tolls/Parking"},
    {ItemCol::MiscTotal, ItemCol::MiscPmt, "Misc.", 19, 15, " - Misc.", "Misc."},
    {ItemCol::PayrollFeeTotal, ItemCol::PayrollFeePmt, "Team Admin Fees", 20, 16, " - Team Admin Fees",
     "Team Admin Fees"},
    {ItemCol::AdminTotal, ItemCol::AdminPmt, "Admin Fee", 21, 17, " - Admin Fee", "Admin Fee"},
};

class DailyRun
{
public:
    DailyRun(const RunInputs& in, qint64 daysPerBill, qint64 billCount, bool split)
        : m_in(in), m_d(daysPerBill), m_n(billCount), m_split(split)
    {
    }

    void addLines(Bill& bill, const DailyItem& item)
    {
        m_bill = &bill;
        m_item = &item;
        const QStringList& r = *item.row;
        const int k = bill.number;
        const bool busRate = number(r, ItemCol::BusRate) != 0;
        const bool byDay = !item.monthly;
        const QString& unit = item.unit;

        if (byDay && isContract(r, ItemCol::BusPmt) && busRate) {
            const QString period = Tours::gridDate(bill.periodStart) + QStringLiteral(" - ")
                                   + Tours::gridDate(bill.periodEnd);
            InvoiceItem line = make(days(item.unitEnd), QStringLiteral("Days"), number(r, ItemCol::BusRate),
                                    unit + QStringLiteral(" (") + period + QLatin1Char(')'), unit, item.busType,
                                    unitOrder(item.busType), 0);
            line.BusType = item.busType;
            if (!line.BusType.isEmpty()) {
                line.StartDate = std::max(bill.periodStart, item.leaseStart);
                line.EndDate = std::min(bill.periodEnd, item.unitEnd);
            }
            add(line);
        }
        if (isContract(r, ItemCol::DriverPmt))
            add(make(days(item.billedEnd), QStringLiteral("Days"), number(r, ItemCol::DriverRate),
                     QStringLiteral("Team"), unit + QStringLiteral(" - ") + text(r, ItemCol::Driver),
                     QStringLiteral("Team"), 4, 1));
        if (isContract(r, ItemCol::AddDriverPmt))
            add(make(days(item.billedEnd), QStringLiteral("Days"), number(r, ItemCol::AddDriverRate),
                     QStringLiteral("Team"), unit + QStringLiteral(" - ") + text(r, ItemCol::AddDriver),
                     QStringLiteral("Additional Team"), 5, 1));
        if (byDay && isContract(r, ItemCol::DOTPmt) && busRate)
            add(make(days(item.unitEnd), QStringLiteral("Days"), number(r, ItemCol::DOTRate), QStringLiteral("DOT Fee"),
                     unit + QStringLiteral(" - DOT Fees"), QStringLiteral("DOT Fee"), 6, 2));
        if (byDay && isContract(r, ItemCol::SatellitePmt) && number(r, ItemCol::SatelliteRate) != 0 && busRate)
            add(make(days(item.satelliteEnd), QStringLiteral("Days"), number(r, ItemCol::SatelliteRate),
                     QStringLiteral("Satellite"), unit + QStringLiteral(" - Satellite"), QStringLiteral("Satellite"), 7, 3));
        if (byDay && isContract(r, ItemCol::InternetPmt) && number(r, ItemCol::InternetRate) != 0 && busRate)
            add(make(days(item.internetEnd), QStringLiteral("Days"), number(r, ItemCol::InternetRate),
                     QStringLiteral("Internet"), unit + QStringLiteral(" - Internet"), QStringLiteral("Internet"), 8, 4));
        if (isContract(r, ItemCol::SuppliesPmt))
            add(make(days(item.billedEnd), QStringLiteral("Days"), number(r, ItemCol::SuppliesRate),
                     QStringLiteral("Supplies"), unit + QStringLiteral(" - Supplies"), QStringLiteral("Supplies"), 10, 6));

        // The weekly charges go by bill number, not by the days the item covers: bus wash and
        // linens on the first "Billed Days" \ D bills, the generator on the bills up to its total
        // over its rate, each with the whole weeks of a bill (D \ 7), the same on every such bill.
        // So with bills shorter than a week there is no wash or linen line at all, while the
        // generator then bills one week a bill.
        const qint64 weeks = m_d / 7;
        const qint64 weeklyBills = wholeDays(item.billedDays) / m_d;
        if (isContract(r, ItemCol::BusWashPmt) && k <= weeklyBills)
            add(make(double(weeks), QStringLiteral("Weeks"), number(r, ItemCol::BusWashRate),
                     QStringLiteral("Bus Wash Inside/Outside"), unit + QStringLiteral(" - Bus Wash Inside/Outside"),
                     QStringLiteral("Bus Wash"), 11, 7));
        if (isContract(r, ItemCol::LinenPmt) && k <= weeklyBills)
            add(make(double(weeks), QStringLiteral("Weeks"), number(r, ItemCol::LinenRate), QStringLiteral("Linens"),
                     unit + QStringLiteral(" - Linens"), QStringLiteral("Linen"), 12, 8));
        const double generatorRate = number(r, ItemCol::GeneratorRate);
        if (isContract(r, ItemCol::GeneratorPmt) && generatorRate != 0
            && k <= number(r, ItemCol::GeneratorTotal) / generatorRate)
            add(make(double(weeks == 0 ? 1 : weeks), QStringLiteral("Weeks"), generatorRate,
                     QStringLiteral("Generator Service"), unit + QStringLiteral(" Generator Service"),
                     QStringLiteral("Generator Service"), 13, 9));

        // Fuel and engine service: an equal share of the total on every bill.
        const QString share = QString::number(k) + QLatin1Char('/') + QString::number(m_n);
        if (isContract(r, ItemCol::FuelPmt))
            add(make(1, QStringLiteral("Each"), number(r, ItemCol::FuelTotal) / double(m_n),
                     share + QStringLiteral(" of Fuel"), unit + QStringLiteral(" - Fuel"), QStringLiteral("Fuel"), 14, 10));
        if (isContract(r, ItemCol::EnginePmt) && busRate)
            add(make(1, QStringLiteral("Each"), number(r, ItemCol::EngineTotal) / double(m_n),
                     share + QStringLiteral(" of Engine Service"), unit + QStringLiteral(" - Engine Service"),
                     QStringLiteral("Engine Service"), 15, 11));

        addOtherCharges(share, busRate);
    }

private:
    // The fixed charges: split in equal parts over every bill, or whole on the final bill.
    void addOtherCharges(const QString& share, bool busRate)
    {
        const QStringList& r = *m_item->row;
        const bool finalBill = m_bill->number == m_n;
        if (!m_split && !finalBill)
            return;
        const QString unitPart = QStringLiteral(" (") + m_item->unit + QLatin1Char(')');
        for (const OtherCharge& c : OtherCharges) {
            if (!isContract(r, c.pmt))
                continue;
            const double total = number(r, c.total);
            const QString name = QString::fromLatin1(c.name);
            QString description;
            if (c.total == ItemCol::MiscTotal) {
                description = QStringLiteral("Misc. - (") + text(r, ItemCol::MiscDesc) + QLatin1Char(')') + unitPart;
                if (m_split)
                    description = share + QStringLiteral(" of ") + description;
            } else if (c.total == ItemCol::PayrollFeeTotal || c.total == ItemCol::AdminTotal) {
                description = (m_split ? share + QLatin1Char(' ') : QString()) + name + unitPart;
            } else {
                description = m_split ? share + QStringLiteral(" of ") + name : name;
            }
            // End of Tour Cleaning is split only over a unit that has a rate.
            if (m_split && c.total == ItemCol::CleaningTotal && !busRate)
                continue;
            add(make(1, QStringLiteral("Each"), m_split ? total / double(m_n) : total, description,
                     m_item->unit + QString::fromLatin1(c.suffix), QString::fromLatin1(c.acct), c.orderField,
                     c.taxIndex));
        }
    }

    qint64 days(const QDate& rangeEnd) const
    {
        return OverlapDays(m_bill->periodStart, m_bill->periodEnd, m_item->leaseStart, rangeEnd);
    }

    static int unitOrder(const QString& busType)
    {
        if (busType == QLatin1String("Bus"))
            return 1;
        if (busType == QLatin1String("Sub-Lease Bus"))
            return 2;
        return 3;
    }

    InvoiceItem make(double qty2, const QString& uom, double rate, const QString& description, const QString& other,
                     const QString& acct, int orderField, int taxIndex) const
    {
        InvoiceItem line;
        line.TourItemID = m_item->number;
        line.Qty1 = 1;
        line.Qty2 = qty2;
        line.UoM = uom;
        line.Rate = rate;
        line.PriceExt = line.Qty1 * qty2 * rate;
        line.Description = description;
        line.BusID = m_item->busId;
        line.Other = other;
        line.Acct = acct;
        line.OrderField = orderField;
        line.Taxable = m_in.taxable.at(std::size_t(taxIndex));
        return line;
    }

    // A line is billed only when its quantities and rate are all other than 0.
    void add(const InvoiceItem& line)
    {
        if (line.Qty1 != 0 && line.Qty2 != 0 && line.Rate != 0)
            m_bill->lines << line;
    }

    const RunInputs& m_in;
    qint64 m_d;
    qint64 m_n;
    bool m_split;
    Bill* m_bill = nullptr;
    const DailyItem* m_item = nullptr;
};

// Days per bill: the number the text starts with ("14 days" is 14), which must be whole and
// at least 1; "NaN" and "inf" read as 0 and a huge number is past the limit, so both are refused.
std::optional<qint64> daysPerBill(const QString& text)
{
    const double d = Numbers::read(text);
    if (!(d >= 1) || d != double(qint64(d)) || d > 100000)
        return std::nullopt;
    return qint64(d);
}

} // namespace

Computed DailyBills(const RunInputs& in, const DailyInputs& daily)
{
    Computed out;
    const std::optional<qint64> d = daysPerBill(daily.daysPerBill);
    if (!d) {
        out.refusal = Refusal{InvalidEntryTitle, DaysPerBillText};
        return out;
    }
    if (!daily.firstBillDate.isValid() || !daily.lastDay.isValid() || !daily.firstDueDate.isValid()) {
        out.refusal = Refusal{InvalidEntryTitle, QStringLiteral("The first bill date, the last day of lease and "
                                                                "the due date of the first bill must be dates.")};
        return out;
    }

    // Every item row takes part, whatever its rate type; all of them must be readable first. A
    // "Per Month" row gives no unit, DOT, satellite or internet line: the monthly run bills those,
    // and its other charges (the team, supplies, the weekly and fixed charges) are billed here.
    QList<DailyItem> items;
    for (int i = 0; i < in.items.size(); ++i) {
        const QStringList& r = in.items.at(i);
        DailyItem item;
        item.number = i + 1;
        item.row = &r;
        const QDate start = DateHelpers::TextToDate(text(r, ItemCol::StartDate));
        if (!start.isValid()) {
            out.refusal = Refusal{InvalidEntryTitle, unreadableCellText(item.number, QStringLiteral("Start Date"),
                                                                        text(r, ItemCol::StartDate))};
            return out;
        }
        // Travel days in must be a number in full (an empty cell is none).
        const QString travelText = text(r, ItemCol::TravelIn).trimmed();
        const std::optional<double> read = travelText.isEmpty() ? 0.0 : Numbers::readStrict(travelText);
        const double travel = read.value_or(0.0);
        if (!read) {
            out.refusal = Refusal{InvalidEntryTitle, unreadableCellText(item.number, QStringLiteral("Travel In Days"),
                                                                        text(r, ItemCol::TravelIn))};
            return out;
        }
        item.unit = text(r, ItemCol::Unit);
        item.busId = busIdOf(r);
        item.busType = in.busTypes.value(item.busId, QStringLiteral("?"));
        item.monthly = text(r, ItemCol::BusRateType) == Tours::PerMonth;
        item.leaseStart = start.addDays(-wholeDays(travel));
        const auto quotient = [&r](int total, int rate) {
            const double rateValue = number(r, rate);
            return rateValue != 0 ? number(r, total) / rateValue : 0.0;
        };
        item.billedDays = number(r, ItemCol::BilledDays);
        item.unitEnd = rangeEnd(item.leaseStart, quotient(ItemCol::BusTotal, ItemCol::BusRate));
        item.billedEnd = rangeEnd(item.leaseStart, item.billedDays);
        item.satelliteEnd = rangeEnd(item.leaseStart, quotient(ItemCol::SatelliteTotal, ItemCol::SatelliteRate));
        item.internetEnd = rangeEnd(item.leaseStart, quotient(ItemCol::InternetTotal, ItemCol::InternetRate));
        items << item;
    }

    // N = (L - F) \ D + 1, the division dropping its remainder toward zero: a first bill date up
    // to D - 1 days after the last day of lease still gives one bill, a later one none.
    const qint64 n = daily.firstBillDate.daysTo(daily.lastDay) / *d + 1;
    DailyRun run(in, *d, n, daily.splitOtherCharges);
    for (qint64 k = 1; k <= n; ++k) {
        Bill bill;
        bill.number = int(k);
        bill.periodStart = daily.firstBillDate.addDays((k - 1) * *d);
        bill.periodEnd = bill.periodStart.addDays(*d - 1);
        bill.dueDate = daily.firstDueDate.addDays((k - 1) * *d);
        for (const DailyItem& item : items)
            run.addLines(bill, item);
        out.bills << bill;
    }
    return out;
}

} // namespace Billing
