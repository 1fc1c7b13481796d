/*
 * Checks the bill calculations by feeding small in-memory item rows to the daily and monthly runs
 * and comparing the resulting bills, line by line, with amounts and dates worked out by hand.
 * Cases build an ItemRow, wrap it in RunInputs, call DailyBills or MonthlyBills, and read the
 * returned Computed, which carries either bills or a refusal. The free helpers at the top supply
 * dates, inputs and lookups, so a case states just what differs from a common March setup.
 * Functions ending in _data fill a table that Qt Test feeds, row by row, to the test of the same
 * name. The rounding and day-overlap functions are also tested directly, without a run.
 */
#include "ItemRows.h"
#include "billing/InvoiceLines.h"
#include "core/Numbers.h"

#include <QtTest>

// addColumn and QFETCH pass values through QVariant, so ItemRow must be a known metatype before a
// table can hold one. The macro has to stand at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(ItemRow)

using namespace Billing;
using namespace ItemCol;

namespace {

// Takes month before day, matching the m/d/yyyy text in the expected descriptions. The default
// year 2024 is a leap year, which the expected values rely on: 2/23 plus 7 days is 3/1, and
// February counts 29 days in the monthly cases.
QDate d(int m, int day, int y = 2024)
{
    return QDate(y, m, day);
}

// The map goes from unit id to unit type and by default knows unit 7 alone. A case with another
// unit passes its own map, or leaves the unit out on purpose to get the "?" type.
RunInputs inputs(std::initializer_list<ItemRow> rows, QHash<qint64, QString> busTypes = {{7, "Bus"}})
{
    RunInputs in;
    in.items = rowsOf(rows);
    in.busTypes = std::move(busTypes);
    return in;
}

// An item of unit 7 that takes part in every daily kind a case switches on.
ItemRow unit7()
{
    ItemRow r;
    // Two travel-in days before 3/3 put the lease start at 3/1, the same day on which march()
    // begins its first bill. Unit ranges therefore start on day one of bill 1; moving either date
    // shifts the day counts in most daily cases.
    r.unit("Unit 7", 7).dates(d(3, 3), d(3, 26)).set({{TravelIn, "2"}, {TravelOut, "2"}});
    return r;
}

// The values are, in order, the first bill's start, the days per bill as typed text, the last day
// to cover, the first due date and the split switch. 3/1 to 3/28 is 28 days, so the default gives
// exactly four weekly bills.
DailyInputs march(const QString& days = "7", bool split = true)
{
    return DailyInputs{d(3, 1), days, d(3, 28), d(2, 23), split};
}

// Keeps the order of the lines in the bill, so comparing its result checks both which lines were
// made and their sequence.
QStringList accounts(const Bill& bill)
{
    QStringList out;
    for (const InvoiceItem& l : bill.lines)
        out << l.Acct;
    return out;
}

// Finds the first line with this account, so with several items on a bill it reaches just the
// first one's line. The pointer points into bill.lines: the bill must outlive it and its lines
// must not change meanwhile. A null result is how the cases test that a kind was withheld.
const InvoiceItem* lineOf(const Bill& bill, const QString& acct)
{
    for (const InvoiceItem& l : bill.lines)
        if (l.Acct == acct)
            return &l;
    return nullptr;
}

// A tax rate of 0 is enough because the sub-total is taken before tax.
double subTotal(const Bill& b)
{
    return Totals(b.lines, 0).subTotal;
}

} // namespace

class tst_InvoiceLines : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The whole daily run of one item: four weekly bills with their unit, team and fuel lines.
    void dailyExample()
    {
        ItemRow item = unit7();
        // 900 at 50 a day is 18 days from 3/1, so the unit range ends on 3/18 and the weekly bills
        // carry 7, 7, 4 and 0 days.
        item.contract(BusRate, "50", BusPmt).set(BusTotal, "900");
        // The team line takes its length from the 18 billed days, not from a total, and at 30 a
        // day falls on the bills as 7, 7, 4 and 0 days as well.
        item.contract(DriverRate, "30", DriverPmt).set({{Driver, "Joe Ray"}, {BilledDays, "18"}});
        item.contract(FuelTotal, "1000", FuelPmt);
        RunInputs in = inputs({item});
        // Index 0 of the taxable flags belongs to the unit line. The team line, whose flag stays
        // unset, is checked below to be untaxed.
        in.taxable[0] = true;
        const Computed c = DailyBills(in, march());
        QVERIFY(!c.refusal);
        // A failed QCOMPARE leaves the test function, so checking the size first keeps the indexed
        // reads below in range.
        QCOMPARE(c.bills.size(), 4);

        const QList<QDate> starts{d(3, 1), d(3, 8), d(3, 15), d(3, 22)};
        // Due dates move by the same 7 days as the periods, counted from the given 2/23 and not
        // from the period start; bill 2 is thus due on 3/1.
        const QList<QDate> dues{d(2, 23), d(3, 1), d(3, 8), d(3, 15)};
        // Bills 1 and 2 are 7 x 50 + 7 x 30 + 250 = 810, bill 3 is 4 x 50 + 4 x 30 + 250 = 570,
        // and bill 4 keeps just its fuel quarter of 250.
        const QList<double> subtotals{810, 810, 570, 250};
        for (int k = 0; k < 4; ++k) {
            const Bill& b = c.bills.at(k);
            QCOMPARE(b.number, k + 1);
            QCOMPARE(b.periodStart, starts.at(k));
            QCOMPARE(b.periodEnd, starts.at(k).addDays(6));
            QCOMPARE(b.dueDate, dues.at(k));
            QCOMPARE(subTotal(b), subtotals.at(k));
        }
        QCOMPARE(accounts(c.bills[0]), QStringList({"Bus", "Team", "Fuel"}));
        // The unit and team ranges are used up by 3/18, before bill 4 starts on 3/22. A kind with
        // no days left gives no line at all rather than a line of quantity 0.
        QCOMPARE(accounts(c.bills[3]), QStringList({"Fuel"}));

        // Builds the full expected unit line for bill 3 so that it is compared as a whole, which
        // also catches a field that a change sets by accident.
        InvoiceItem unit;
        // Item ids in the lines count from 1 in row order; the second row of a later case gets 2.
        unit.TourItemID = 1;
        unit.Qty2 = 4;
        unit.UoM = "Days";
        // The description shows the whole bill period, 3/15 to 3/21, while StartDate and EndDate
        // below hold the days really billed, cut off at 3/18. The two are meant to differ on a
        // partly used bill.
        unit.Description = "Unit 7 (3/15/2024 - 3/21/2024)";
        unit.Rate = 50;
        unit.PriceExt = 200;
        unit.BusID = 7;
        unit.Other = "Unit 7";
        unit.BusType = "Bus";
        unit.Acct = "Bus";
        unit.OrderField = 1;
        unit.Taxable = true;
        unit.StartDate = d(3, 15);
        unit.EndDate = d(3, 18);
        QCOMPARE(c.bills[2].lines.at(0), unit);

        const InvoiceItem* team = lineOf(c.bills[2], "Team");
        QCOMPARE(team->Qty2, 4.0);
        QCOMPARE(team->Description, QStringLiteral("Team"));
        QCOMPARE(team->Other, QStringLiteral("Unit 7 - Joe Ray"));
        QCOMPARE(team->OrderField, 4);
        // Unit type and dates belong to the unit line; the team line must leave them blank.
        QVERIFY(team->BusType.isEmpty() && !team->StartDate.isValid() && !team->Taxable);
        const InvoiceItem* fuel = lineOf(c.bills[2], "Fuel");
        // The fraction is the bill's number over the bill count, and the rate is the same share of
        // the total: 1000 / 4 = 250.
        QCOMPARE(fuel->Description, QStringLiteral("3/4 of Fuel"));
        QCOMPARE(fuel->Other, QStringLiteral("Unit 7 - Fuel"));
        QCOMPARE(fuel->UoM, QStringLiteral("Each"));
        QCOMPARE(fuel->Rate, 250.0);
        QCOMPARE(fuel->OrderField, 14);
        QCOMPARE(c.bills[0].lines.at(0).StartDate, d(3, 1));
    }

    // The expected counts fit (last - first) / days, cut toward zero, plus one. 3/1 to 3/29 gives
    // 28 / 7 + 1 = 5 bills, and the last one runs its full length to 4/4, past the last day asked
    // for.
    void billCount_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QString>("days");
        QTest::addColumn<int>("bills");
        QTest::addColumn<QDate>("lastEnd");
        QTest::newRow("1-28 March by 7") << d(3, 1) << d(3, 28) << "7" << 4 << d(3, 28);
        QTest::newRow("1-29 March by 7") << d(3, 1) << d(3, 29) << "7" << 5 << d(4, 4);
        QTest::newRow("one day") << d(3, 1) << d(3, 1) << "7" << 1 << d(3, 7);
        // A first bill that starts after the last day still gives one bill while the gap is
        // shorter than a bill: -3 / 7 cuts to 0, plus one is 1. At a gap of 7 days the count
        // reaches 0, and at 20 days it stays at 0 instead of turning negative.
        QTest::newRow("first bill 3 days after") << d(3, 4) << d(3, 1) << "7" << 1 << d(3, 10);
        QTest::newRow("first bill 6 days after") << d(3, 7) << d(3, 1) << "7" << 1 << d(3, 13);
        QTest::newRow("first bill 7 days after") << d(3, 8) << d(3, 1) << "7" << 0 << QDate();
        QTest::newRow("first bill 20 days after") << d(3, 21) << d(3, 1) << "7" << 0 << QDate();
        // Days per bill is free text whose leading number is used: "14 days" counts as 14, giving
        // 27 / 14 + 1 = 2 bills.
        QTest::newRow("leading number") << d(3, 1) << d(3, 28) << "14 days" << 2 << d(3, 28);
        QTest::newRow("one day a bill") << d(3, 1) << d(3, 3) << "1" << 3 << d(3, 3);
    }
    void billCount()
    {
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(QString, days);
        QFETCH(int, bills);
        QFETCH(QDate, lastEnd);
        ItemRow item = unit7();
        // A split fuel total puts a line on each bill, whatever the unit's own dates, so the last
        // bill can be checked by its "N/N of Fuel" text.
        item.contract(FuelTotal, "100", FuelPmt);
        const Computed c = DailyBills(inputs({item}), {first, days, last, d(2, 1), true});
        QVERIFY(!c.refusal);
        QCOMPARE(c.bills.size(), bills);
        // A count of zero is a valid result without a refusal, but then there is no last bill to
        // look at.
        if (bills > 0) {
            QCOMPARE(c.bills.last().periodEnd, lastEnd);
            QCOMPARE(lineOf(c.bills.last(), "Fuel")->Description,
                     QStringLiteral("%1/%1 of Fuel").arg(bills));
        }
    }

    // Days per bill must be a whole number above zero. Unlike "14 days" in billCount, "7.5" is
    // refused rather than read as 7, and "a week" has no leading number to use.
    void refusedInputs_data()
    {
        QTest::addColumn<QString>("days");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("travel");
        QTest::addColumn<QString>("text");
        const QString daysText = DaysPerBillText;
        QTest::newRow("no days") << "" << "3/3/2024" << "2" << daysText;
        QTest::newRow("0 days") << "0" << "3/3/2024" << "2" << daysText;
        QTest::newRow("negative days") << "-7" << "3/3/2024" << "2" << daysText;
        QTest::newRow("fraction of days") << "7.5" << "3/3/2024" << "2" << daysText;
        QTest::newRow("not a number") << "a week" << "3/3/2024" << "2" << daysText;
        // A cell that can't be read is reported with its row, counted from 1, its column title and
        // the text as typed, so the user can find it.
        QTest::newRow("start not a date") << "7" << "soon" << "2" << unreadableCellText(1, "Start Date", "soon");
        QTest::newRow("travel not a number") << "7" << "3/3/2024" << "2x" << unreadableCellText(1, "Travel In Days", "2x");
    }
    void refusedInputs()
    {
        QFETCH(QString, days);
        QFETCH(QString, start);
        QFETCH(QString, travel);
        QFETCH(QString, text);
        ItemRow item = unit7();
        // set replaces the good values that unit7() put in, so for each table row just the field
        // under test is bad and the others can't cause the refusal.
        item.set({{StartDate, start}, {TravelIn, travel}}).contract(FuelTotal, "100", FuelPmt);
        const Computed c = DailyBills(inputs({item}), march(days));
        QVERIFY(c.refusal);
        QCOMPARE(c.refusal->title, InvalidEntryTitle);
        QCOMPARE(c.refusal->text, text);
        // A refusal stops the whole run: no bills may come along with it, not even those that
        // could have been worked out.
        QVERIFY(c.bills.isEmpty());
    }

    // The unit range ends the total over the rate, less one, rounded halves to even, after the
    // lease start: 17.5 days bill 17, 18.5 days bill 19.
    void unitRangeRounding_data()
    {
        QTest::addColumn<QString>("total");
        QTest::addColumn<double>("days");
        QTest::addColumn<QDate>("end");
        QTest::newRow("18 days") << "900" << 18.0 << d(3, 18);
        // 875 / 50 = 17.5; less one is 16.5, which rounds to the even 16, and 3/1 plus 16 days is
        // 3/17, so 17 days. For 925 the value 17.5 rounds to 18, ending on 3/19 with 19 days.
        // Rounding before taking off the one would give 18 days in both cases.
        QTest::newRow("17.5 days") << "875" << 17.0 << d(3, 17);
        QTest::newRow("18.5 days") << "925" << 19.0 << d(3, 19);
        QTest::newRow("17.4 days") << "870" << 17.0 << d(3, 17);
        QTest::newRow("no total") << "" << 0.0 << QDate();
        // -900 / 50 puts the end of the range before its start, which counts as no days and so
        // makes no line.
        QTest::newRow("negative total") << "-900" << 0.0 << QDate();
    }
    void unitRangeRounding()
    {
        QFETCH(QString, total);
        QFETCH(double, days);
        QFETCH(QDate, end);
        ItemRow item = unit7();
        item.contract(BusRate, "50", BusPmt).set(BusTotal, total);
        // 31 days per bill covers the whole range with a single bill, so the line's quantity is
        // the full length of the range and is not cut by a bill boundary.
        const Computed c = DailyBills(inputs({item}), march("31"));
        QCOMPARE(c.bills.size(), 1);
        const InvoiceItem* unit = lineOf(c.bills[0], "Bus");
        // A missing line counts as 0 days here, which lets the rows without a billable total share
        // the same check.
        QCOMPARE(unit ? unit->Qty2 : 0.0, days);
        if (unit) {
            QCOMPARE(unit->StartDate, d(3, 1));
            QCOMPARE(unit->EndDate, end);
            QCOMPARE(unit->Description, QStringLiteral("Unit 7 (3/1/2024 - 3/31/2024)"));
        }
    }

    // Each rated kind is made when its own condition holds and is withheld otherwise.
    void dailyKinds_data()
    {
        QTest::addColumn<ItemRow>("row");
        QTest::addColumn<QString>("acct");
        QTest::addColumn<bool>("made");
        QTest::addColumn<QString>("other");
        QTest::addColumn<int>("order");
        QTest::addColumn<double>("qty2");
        QTest::addColumn<QString>("description");

        // Every kind on Contract, each with a rate or total, the bus at 50 over 28 days.
        auto all = [] {
            // The lambda returns a fresh row on each call, so what one table row overrides with
            // set can't leak into the next.
            ItemRow r = unit7();
            // 1400 / 50 = 28 days, the full span of the four bills, and billed days match it. With
            // nothing running out early, a line missing from bill 1 can be due just to the field
            // that a table row changes.
            r.contract(BusRate, "50", BusPmt).set({{BusTotal, "1400"}, {BilledDays, "28"}});
            r.contract(DriverRate, "30", DriverPmt).set(Driver, "Joe");
            r.contract(AddDriverRate, "20", AddDriverPmt).set(AddDriver, "Ann");
            r.contract(DOTRate, "5", DOTPmt);
            r.contract(SatelliteRate, "3", SatellitePmt).set(SatelliteTotal, "30");
            r.contract(InternetRate, "4", InternetPmt).set(InternetTotal, "80");
            r.contract(SuppliesRate, "6", SuppliesPmt);
            r.contract(BusWashRate, "70", BusWashPmt);
            r.contract(LinenRate, "40", LinenPmt);
            // 400 / 100 = 4, so the generator is due on all four bills; the test reads the first.
            r.contract(GeneratorRate, "100", GeneratorPmt).set(GeneratorTotal, "400");
            r.contract(FuelTotal, "1000", FuelPmt);
            r.contract(EngineTotal, "200", EnginePmt);
            return r;
        };
        // Holds what bill 1 shows for each kind. The seven kinds charged by the day have quantity
        // 7, the bus wash, linen and generator count one week, and fuel and engine service are a
        // single quarter share.
        struct Kind { const char* acct; const char* other; int order; double qty2; const char* description; };
        const Kind kinds[] = {
            {"Bus", "Unit 7", 1, 7, "Unit 7 (3/1/2024 - 3/7/2024)"},
            {"Team", "Unit 7 - Joe", 4, 7, "Team"},
            {"Additional Team", "Unit 7 - Ann", 5, 7, "Team"},
            {"DOT Fee", "Unit 7 - DOT Fees", 6, 7, "DOT Fee"},
            {"Satellite", "Unit 7 - Satellite", 7, 7, "Satellite"},
            {"Internet", "Unit 7 - Internet", 8, 7, "Internet"},
            {"Supplies", "Unit 7 - Supplies", 10, 7, "Supplies"},
            {"Bus Wash", "Unit 7 - Bus Wash Inside/Outside", 11, 1, "Bus Wash Inside/Outside"},
            {"Linen", "Unit 7 - Linens", 12, 1, "Linens"},
            {"Generator Service", "Unit 7 Generator Service", 13, 1, "Generator Service"},
            {"Fuel", "Unit 7 - Fuel", 14, 1, "1/4 of Fuel"},
            {"Engine Service", "Unit 7 - Engine Service", 15, 1, "1/4 of Engine Service"},
        };
        for (const Kind& k : kinds)
            QTest::addRow("%s made", k.acct) << all() << k.acct << true << k.other << k.order << k.qty2 << k.description;
        // A "Per Month" row leaves its unit, DOT, satellite and internet to the monthly run and
        // bills every other kind here; a "Per Day" row, or a rate type the monthly run does not
        // take, bills them all.
        const QStringList byMonth{"Bus", "DOT Fee", "Satellite", "Internet"};
        // Splitting the kinds between the two runs keeps them from being billed twice. The four
        // excluded here are the same four that monthlyKinds expects from the monthly run, so a
        // change to one list needs the other changed too.
        for (const Kind& k : kinds) {
            const bool daily = !byMonth.contains(QLatin1String(k.acct));
            QTest::addRow("%s per month", k.acct) << all().set(BusRateType, "Per Month") << k.acct << daily
                                                  << k.other << k.order << k.qty2 << k.description;
        }
        // The rate type is matched with its case: "per month" is not "Per Month", so the daily run
        // keeps the row, just as the monthly run passes over it in monthlyKinds.
        for (const char* type : {"Per Day", "per month"})
            for (const char* acct : {"Bus", "DOT Fee", "Satellite", "Internet"})
                QTest::addRow("%s rated %s", acct, type) << all().set(BusRateType, type) << acct << true << ""
                                                         << 0 << 7.0 << "";

        // A "Driver Collect", "Client Resp" or lower-case responsibility bills nothing.
        const std::pair<const char*, int> pmts[] = {
            {"Bus", BusPmt}, {"Team", DriverPmt}, {"DOT Fee", DOTPmt}, {"Fuel", FuelPmt}, {"Linen", LinenPmt}};
        // The responsibility text is compared with its case as well, so "contract" bills nothing.
        // Five kinds are tried, among them the unit, rated services and a total-based charge.
        for (const auto& [acct, col] : pmts) {
            QTest::addRow("%s driver collect", acct) << all().set(col, "Driver Collect") << acct << false
                                                     << "" << 0 << 0.0 << "";
            QTest::addRow("%s lower case", acct) << all().set(col, "contract") << acct << false << "" << 0 << 0.0 << "";
        }
        // A bus rate of 0 withholds exactly the kinds that name it.
        for (const char* acct : {"Bus", "DOT Fee", "Satellite", "Internet", "Engine Service"})
            QTest::addRow("%s without bus rate", acct) << all().set(BusRate, "0") << acct << false << "" << 0 << 0.0 << "";
        QTest::newRow("team without bus rate") << all().set(BusRate, "") << "Team" << true << "Unit 7 - Joe" << 4 << 7.0
                                               << "Team";
        QTest::newRow("fuel without bus rate") << all().set(BusRate, "0") << "Fuel" << true << "Unit 7 - Fuel" << 14
                                               << 1.0 << "1/4 of Fuel";
        QTest::newRow("satellite rate 0") << all().set(SatelliteRate, "0") << "Satellite" << false << "" << 0 << 0.0 << "";
        QTest::newRow("generator rate 0") << all().set(GeneratorRate, "") << "Generator Service" << false << "" << 0
                                          << 0.0 << "";
        // Team and bus wash draw their length from the billed days, so zero there removes them
        // although their rates are set and the unit itself has a range.
        QTest::newRow("no billed days, no team") << all().set(BilledDays, "0") << "Team" << false << "" << 0 << 0.0 << "";
        QTest::newRow("no billed days, no wash") << all().set(BilledDays, "0") << "Bus Wash" << false << "" << 0 << 0.0
                                                 << "";
        // The DOT fee has a rate but no total of its own; it runs over the unit's range. A bus
        // total of 0 empties that range and takes the fee with it.
        QTest::newRow("no bus total, no DOT") << all().set(BusTotal, "0") << "DOT Fee" << false << "" << 0 << 0.0 << "";
        // Text in a rate cell counts as no rate and withholds the line. It is not refused as an
        // unreadable date or travel count is; the test still expects four bills.
        QTest::newRow("driver rate text") << all().set(DriverRate, "n/a") << "Team" << false << "" << 0 << 0.0 << "";
        QTest::newRow("fuel total 0") << all().set(FuelTotal, "0") << "Fuel" << false << "" << 0 << 0.0 << "";
    }
    void dailyKinds()
    {
        QFETCH(ItemRow, row);
        QFETCH(QString, acct);
        QFETCH(bool, made);
        const Computed c = DailyBills(inputs({row}), march());
        QCOMPARE(c.bills.size(), 4);
        const InvoiceItem* line = lineOf(c.bills[0], acct);
        QCOMPARE(line != nullptr, made);
        // For a withheld line the remaining columns are fillers, so they are not compared.
        if (!made)
            return;
        QFETCH(QString, other);
        QFETCH(int, order);
        QFETCH(double, qty2);
        QFETCH(QString, description);
        QCOMPARE(line->Qty2, qty2);
        if (!description.isEmpty()) {   // rows that only ask whether the line is made give none
            QCOMPARE(line->Other, other);
            QCOMPARE(line->OrderField, order);
            QCOMPARE(line->Description, description);
        }
        QCOMPARE(line->BusID, qint64(7));
        QCOMPARE(line->TourItemID, 1);
        // The unit line is the sole one to carry the unit type; the other kinds leave it blank.
        QCOMPARE(line->BusType.isEmpty(), acct != "Bus");
    }

    // The satellite and internet ranges run their own total over rate: 10 and 20 days.
    void serviceRanges()
    {
        ItemRow r = unit7();
        r.contract(BusRate, "50", BusPmt).set(BusTotal, "1400");
        r.contract(SatelliteRate, "3", SatellitePmt).set(SatelliteTotal, "30");
        r.contract(InternetRate, "4", InternetPmt).set(InternetTotal, "80");
        // At 30 / 3 = 10 days the satellite fills bill 1 and 3 days of bill 2. At 80 / 4 = 20 days
        // the internet reaches 6 days into bill 3. The unit's own range is 28 days, so neither
        // service may borrow its length.
        const Computed c = DailyBills(inputs({r}), march());
        QList<double> sat, net;
        for (const Bill& b : c.bills) {
            // Absent lines are written as 0 so that the lists keep one entry per bill and
            // positions stay comparable.
            sat << (lineOf(b, "Satellite") ? lineOf(b, "Satellite")->Qty2 : 0);
            net << (lineOf(b, "Internet") ? lineOf(b, "Internet")->Qty2 : 0);
        }
        QCOMPARE(sat, QList<double>({7, 3, 0, 0}));
        QCOMPARE(net, QList<double>({7, 7, 6, 0}));
    }

    // Bus wash and linens on the first "Billed Days" \ D bills with D \ 7 weeks; the generator on
    // the bills up to its total over its rate, with at least one week.
    void weeklyRules_data()
    {
        QTest::addColumn<QString>("days");
        QTest::addColumn<QList<double>>("wash");
        QTest::addColumn<QList<double>>("generator");
        QTest::newRow("5 days a bill") << "5" << QList<double>{0, 0, 0, 0, 0, 0} << QList<double>{1, 1, 0, 0, 0, 0};
        QTest::newRow("7 days a bill") << "7" << QList<double>{1, 1, 0, 0} << QList<double>{1, 1, 0, 0};
        QTest::newRow("14 days a bill") << "14" << QList<double>{2, 0} << QList<double>{2, 2};
    }
    void weeklyRules()
    {
        QFETCH(QString, days);
        QFETCH(QList<double>, wash);
        QFETCH(QList<double>, generator);
        ItemRow r = unit7();
        r.set(BilledDays, "20").contract(BusWashRate, "70", BusWashPmt).contract(LinenRate, "40", LinenPmt);
        r.contract(GeneratorRate, "100", GeneratorPmt).set(GeneratorTotal, "250");   // bills 1 and 2 of 2.5
        const Computed c = DailyBills(inputs({r}), march(days));
        QList<double> gotWash, gotLinen, gotGenerator;
        for (const Bill& b : c.bills) {
            gotWash << (lineOf(b, "Bus Wash") ? lineOf(b, "Bus Wash")->Qty2 : 0);
            gotLinen << (lineOf(b, "Linen") ? lineOf(b, "Linen")->Qty2 : 0);
            gotGenerator << (lineOf(b, "Generator Service") ? lineOf(b, "Generator Service")->Qty2 : 0);
        }
        QCOMPARE(gotWash, wash);
        QCOMPARE(gotLinen, wash);
        QCOMPARE(gotGenerator, generator);
        if (const InvoiceItem* g = lineOf(c.bills[0], "Generator Service")) {
            QCOMPARE(g->UoM, QStringLiteral("Weeks"));
            // The price must follow the week count, so a 14-day bill costs 200 and not the single
            // weekly rate.
            QCOMPARE(g->PriceExt, 100.0 * g->Qty2);
        }
    }

    // An item that joins late gets unit lines only where its range meets a bill, but fuel on
    // every bill; a unit without a Bus row is "?" with order 3 and keeps its dates.
    void lateItemAndUnknownUnit()
    {
        ItemRow first = unit7();
        first.contract(BusRate, "50", BusPmt).set(BusTotal, "1400");
        ItemRow late;
        // Unit 9 is missing from the default type map, which is what produces the "?" type and
        // account. With no travel-in days its range starts on 3/20 itself.
        late.unit("Coach 9", 9).dates(d(3, 20), d(3, 28)).set(TravelIn, "0");
        // 900 / 100 = 9 days, 3/20 to 3/28. Bill 3 ends on 3/21 and so holds 2 of them. Fuel
        // doesn't look at that range: 400 / 4 = 100 falls on each bill, including the first, long
        // before the unit joins.
        late.contract(BusRate, "100", BusPmt).set(BusTotal, "900").contract(FuelTotal, "400", FuelPmt);
        const Computed c = DailyBills(inputs({first, late}), march());
        QCOMPARE(c.bills.size(), 4);
        QCOMPARE(accounts(c.bills[0]), QStringList({"Bus", "Fuel"}));
        // Lines come row by row: the first item's unit line precedes all lines of the second.
        QCOMPARE(accounts(c.bills[2]), QStringList({"Bus", "?", "Fuel"}));
        const InvoiceItem& unknown = c.bills[2].lines.at(1);
        QCOMPARE(unknown.BusType, QStringLiteral("?"));
        QCOMPARE(unknown.OrderField, 3);
        QCOMPARE(unknown.TourItemID, 2);
        QCOMPARE(unknown.Qty2, 2.0);
        QCOMPARE(unknown.StartDate, d(3, 20));
        QCOMPARE(unknown.EndDate, d(3, 21));
        QCOMPARE(c.bills[2].lines.at(2).Rate, 100.0);
    }

    // The seven fixed charges: split 1/N over every bill, or whole on the final bill.
    void otherCharges_data()
    {
        QTest::addColumn<bool>("split");
        QTest::addColumn<QString>("days");
        QTest::addColumn<QString>("busRate");
        QTest::addColumn<QString>("hotel");
        // Despite the name, these are money amounts rounded to two decimals, such as 33.33, and
        // not counts of cents.
        QTest::addColumn<QList<double>>("hotelCents");
        QTest::addColumn<QStringList>("lastBill");
        QTest::newRow("split over 4") << true << "7" << "50" << "100" << QList<double>{25, 25, 25, 25}
            << QStringList{"4/4 of Hotel Buy Out", "4/4 of Carpet Cleaning", "4/4 of End of Tour Cleaning",
                           "4/4 of Permits/Tolls/Parking", "4/4 of Misc. - (Ice) (Unit 7)",
                           "4/4 Team Admin Fees (Unit 7)", "4/4 Admin Fee (Unit 7)"};
        QTest::newRow("split 100 over 3") << true << "10" << "50" << "100" << QList<double>{33.33, 33.33, 33.33}
            << QStringList{"3/3 of Hotel Buy Out", "3/3 of Carpet Cleaning", "3/3 of End of Tour Cleaning",
                           "3/3 of Permits/Tolls/Parking", "3/3 of Misc. - (Ice) (Unit 7)",
                           "3/3 Team Admin Fees (Unit 7)", "3/3 Admin Fee (Unit 7)"};
        // 100.25 / 2 = 50.125, exactly half way between two cents, goes to the even 50.12 and not
        // up to 50.13.
        QTest::newRow("split 100.25 over 2") << true << "14" << "50" << "100.25" << QList<double>{50.12, 50.12}
            << QStringList{"2/2 of Hotel Buy Out", "2/2 of Carpet Cleaning", "2/2 of End of Tour Cleaning",
                           "2/2 of Permits/Tolls/Parking", "2/2 of Misc. - (Ice) (Unit 7)",
                           "2/2 Team Admin Fees (Unit 7)", "2/2 Admin Fee (Unit 7)"};
        QTest::newRow("split over 1") << true << "28" << "50" << "100" << QList<double>{100}
            << QStringList{"1/1 of Hotel Buy Out", "1/1 of Carpet Cleaning", "1/1 of End of Tour Cleaning",
                           "1/1 of Permits/Tolls/Parking", "1/1 of Misc. - (Ice) (Unit 7)",
                           "1/1 Team Admin Fees (Unit 7)", "1/1 Admin Fee (Unit 7)"};
        QTest::newRow("final bill") << false << "7" << "50" << "100" << QList<double>{0, 0, 0, 100}
            << QStringList{"Hotel Buy Out", "Carpet Cleaning", "End of Tour Cleaning", "Permits/Tolls/Parking",
                           "Misc. - (Ice) (Unit 7)", "Team Admin Fees (Unit 7)", "Admin Fee (Unit 7)"};
        // Cleaning is split only over a unit with a rate; on the final bill it always comes.
        QTest::newRow("split, no bus rate") << true << "7" << "0" << "100" << QList<double>{25, 25, 25, 25}
            << QStringList{"4/4 of Hotel Buy Out", "4/4 of Carpet Cleaning", "4/4 of Permits/Tolls/Parking",
                           "4/4 of Misc. - (Ice) (Unit 7)", "4/4 Team Admin Fees (Unit 7)", "4/4 Admin Fee (Unit 7)"};
        // A negative total is billed as a credit, so the test for an amount must not demand that
        // it be above zero.
        QTest::newRow("final bill, no bus rate") << false << "7" << "" << "-100" << QList<double>{0, 0, 0, -100}
            << QStringList{"Hotel Buy Out", "Carpet Cleaning", "End of Tour Cleaning", "Permits/Tolls/Parking",
                           "Misc. - (Ice) (Unit 7)", "Team Admin Fees (Unit 7)", "Admin Fee (Unit 7)"};
    }
    void otherCharges()
    {
        QFETCH(bool, split);
        QFETCH(QString, days);
        QFETCH(QString, busRate);
        QFETCH(QString, hotel);
        QFETCH(QList<double>, hotelCents);
        QFETCH(QStringList, lastBill);
        ItemRow r = unit7();
        // A bus total of 0 leaves the unit without a range and therefore without a line. The bills
        // then hold fixed charges alone, and the list of descriptions can be compared in full. The
        // bus rate still matters, as the split of the cleaning charge depends on it.
        r.contract(BusRate, busRate, BusPmt).set(BusTotal, "0");
        r.contract(HotelBuyOutTotal, hotel, HotelBuyOutPmt).contract(CarpetTotal, "60", CarpetPmt);
        r.contract(CleaningTotal, "90", CleaningPmt).contract(PermitTotal, "30", PermitPmt);
        r.contract(MiscTotal, "12", MiscPmt).set(MiscDesc, "Ice");
        r.contract(PayrollFeeTotal, "40", PayrollFeePmt).contract(AdminTotal, "80", AdminPmt);
        RunInputs in = inputs({r});
        // Index 5 is the flag for the hotel charge, checked on the first line of the last bill.
        in.taxable[5] = true;
        const Computed c = DailyBills(in, march(days, split));
        QCOMPARE(c.bills.size(), hotelCents.size());
        QList<double> cents;
        // The account is spelled "Hotel Buyout" while the description says "Hotel Buy Out".
        // Looking up the wrong form would find nothing and read as 0 on each bill.
        for (const Bill& b : c.bills)
            cents << (lineOf(b, "Hotel Buyout") ? Cents(lineOf(b, "Hotel Buyout")->PriceExt) : 0);
        QCOMPARE(cents, hotelCents);
        QStringList descriptions;
        for (const InvoiceItem& l : c.bills.last().lines)
            descriptions << l.Description;
        QCOMPARE(descriptions, lastBill);
        const InvoiceItem& h = c.bills.last().lines.first();
        QCOMPARE(h.Other, QStringLiteral("Unit 7 - Hotel Buy Out"));
        QCOMPARE(h.OrderField, 9);
        QVERIFY(h.Taxable);
        QCOMPARE(h.UoM, QStringLiteral("Each"));
        QCOMPARE(h.Qty2, 1.0);
        QVERIFY(h.BusType.isEmpty() && !h.StartDate.isValid());
        QCOMPARE(c.bills.last().lines.last().OrderField, 21);
        QCOMPARE(c.bills.last().lines.last().Other, QStringLiteral("Unit 7 - Admin Fee"));
    }

    // Two item rows each bill their own admin fee, in grid order, after their rated lines.
    void otherChargesPerRow()
    {
        ItemRow a = unit7();
        // 500 / 50 = 10 days ends the unit range on 3/10, so the last bill shows no unit line and
        // just the charges that wait for it.
        a.contract(BusRate, "50", BusPmt).set(BusTotal, "500").contract(AdminTotal, "80", AdminPmt);
        ItemRow b;
        b.unit("Coach 9", 9).dates(d(3, 3), d(3, 9)).contract(AdminTotal, "40", AdminPmt);
        // Setting "Client Resp" afterwards turns this row's admin fee off again. The last bill
        // therefore has one admin fee, from the first row, and the Misc. line from this one,
        // although this item's dates ended weeks before that bill.
        b.contract(AdminTotal, "40", AdminPmt).set(AdminPmt, "Client Resp").contract(MiscTotal, "8", MiscPmt);
        const Computed c = DailyBills(inputs({a, b}, {{7, "Bus"}, {9, "Trailer"}}), march("7", false));
        QCOMPARE(accounts(c.bills[0]), QStringList({"Bus"}));
        QCOMPARE(accounts(c.bills[3]), QStringList({"Admin Fee", "Misc."}));
        QCOMPARE(c.bills[3].lines[1].Description, QStringLiteral("Misc. - () (Coach 9)"));
        QCOMPARE(c.bills[3].lines[1].TourItemID, 2);
        QCOMPARE(c.bills[3].lines[1].BusID, qint64(9));
    }

    // Tax is rounded per line before adding: 8.25% of 10.10 is 0.83 and of 20.30 is 1.67, together
    // 2.50. Taxing the sum of 30.40 at once would give 2.51.
    void totalsRoundEachLine()
    {
        InvoiceItem a, b, c;
        a.PriceExt = 10.10;
        b.PriceExt = 20.30;
        a.Taxable = b.Taxable = true;
        c.PriceExt = 1.005;   // not taxed; cents of its own (halves to even)
        const BillTotals t = Totals({a, b}, 8.25);
        QCOMPARE(t.tax, 2.50);
        QCOMPARE(t.subTotal, 30.40);
        QCOMPARE(t.total, 32.90);
        const BillTotals u = Totals({a, b, c}, 8.25);
        // The 1.005 line enters as 1.00, taking the sub-total from 30.40 to 31.40; being untaxed,
        // it leaves the tax at 2.50.
        QCOMPARE(u.subTotal, 31.40);
        QCOMPARE(u.total, 33.90);
        QCOMPARE(Totals({}, 8.25).total, 0.0);
    }

    // Both end days count, so ranges that share a single day overlap by 1, and 12/20 to 1/10 is 12
    // + 10 = 22 days. Ranges that don't meet, or one that ends before it begins, must give 0 and
    // not a negative number.
    void overlapDays_data()
    {
        QTest::addColumn<QDate>("s1");
        QTest::addColumn<QDate>("e1");
        QTest::addColumn<QDate>("s2");
        QTest::addColumn<QDate>("e2");
        QTest::addColumn<qint64>("days");
        QTest::newRow("inside") << d(3, 1) << d(3, 31) << d(3, 5) << d(3, 9) << qint64(5);
        QTest::newRow("one end day") << d(3, 1) << d(3, 7) << d(3, 7) << d(3, 20) << qint64(1);
        QTest::newRow("apart") << d(3, 1) << d(3, 7) << d(3, 8) << d(3, 20) << qint64(0);
        QTest::newRow("before") << d(3, 10) << d(3, 17) << d(3, 1) << d(3, 9) << qint64(0);
        QTest::newRow("across years") << d(12, 20, 2023) << d(1, 10) << d(1, 1, 2023) << d(12, 31, 2024) << qint64(22);
        QTest::newRow("range ends before it begins") << d(3, 1) << d(3, 31) << d(3, 10) << d(3, 5) << qint64(0);
    }
    void overlapDays()
    {
        QFETCH(QDate, s1);
        QFETCH(QDate, e1);
        QFETCH(QDate, s2);
        QFETCH(QDate, e2);
        QFETCH(qint64, days);
        QCOMPARE(OverlapDays(s1, e1, s2, e2), days);
        // Swapping the two ranges must not change the result.
        QCOMPARE(OverlapDays(s2, e2, s1, e1), days);
    }

    // The monthly run of one unit from 15 January to 10 March at 3000 with DOT 100.
    void monthlyExample()
    {
        ItemRow r;
        r.unit("Unit 12", 12).dates(d(1, 15), d(3, 10)).set(BusRateType, "Per Month");
        r.contract(BusRate, "3000", BusPmt).contract(DOTRate, "100", DOTPmt);
        RunInputs in = inputs({r}, {{12, "Bus"}});
        // Index 2 is the DOT fee's flag; the unit line, whose flag is unset, is checked below to
        // be untaxed.
        in.taxable[2] = true;
        const Computed c = MonthlyBills(in, {d(1, 15), d(3, 10), d(1, 31)});
        QVERIFY(!c.refusal);
        QCOMPARE(c.bills.size(), 3);
        // Each due date is one month after the one before it. From 1/31 the day is cut to 2/29,
        // and the next is 3/29, not 3/31, because the cut day carries on.
        const QList<QDate> dues{d(1, 31), d(2, 29), d(3, 29)};
        const QList<QDate> starts{d(1, 15), d(2, 1), d(3, 1)};
        const QList<QDate> ends{d(1, 31), d(2, 29), d(3, 10)};
        const QList<double> qty{0.54839, 1, 0.32258};
        // The unit's price comes from its rounded quantity: 17 / 31 becomes 0.54839, and times
        // 3000 that is 1645.17. The unrounded fraction would give 1645.16, so the order of
        // rounding and multiplying shows in the cents.
        const QList<double> unitCents{1645.17, 3000, 967.74};
        const QList<double> dotCents{54.84, 100, 32.26};
        // The DOT quantity stays unrounded, unlike the unit's; the fraction itself is compared,
        // and rounding happens when its price is taken to cents.
        const QList<double> dotQty{17.0 / 31, 1, 10.0 / 31};
        for (int k = 0; k < 3; ++k) {
            const Bill& b = c.bills.at(k);
            QCOMPARE(b.dueDate, dues.at(k));
            QCOMPARE(b.periodStart, starts.at(k));
            QCOMPARE(b.periodEnd, ends.at(k));
            QCOMPARE(b.lines.size(), 2);
            const InvoiceItem& unit = b.lines.at(0);
            QCOMPARE(unit.Qty2, qty.at(k));
            QCOMPARE(Cents(unit.PriceExt), unitCents.at(k));
            QCOMPARE(unit.StartDate, starts.at(k));
            QCOMPARE(unit.EndDate, ends.at(k));
            const InvoiceItem& dot = b.lines.at(1);
            QCOMPARE(dot.Qty2, dotQty.at(k));
            QCOMPARE(Cents(dot.PriceExt), dotCents.at(k));
            QCOMPARE(Totals(b.lines, 10).subTotal, unitCents.at(k) + dotCents.at(k));
        }
        const InvoiceItem& unit = c.bills[0].lines[0];
        QCOMPARE(unit.Description, QStringLiteral("Unit 12 (1/15/2024 - 1/31/2024)"));
        QCOMPARE(unit.UoM, QStringLiteral("Months"));
        QCOMPARE(unit.Acct, QStringLiteral("Bus"));
        QCOMPARE(unit.OrderField, 1);
        QVERIFY(!unit.Taxable);
        const InvoiceItem& dot = c.bills[0].lines[1];
        QCOMPARE(dot.Description, QStringLiteral("DOT Fee (Unit 12)"));
        QCOMPARE(dot.Other, QStringLiteral("Unit 12 - DOT Fees"));
        // Order numbers differ between the runs: the DOT fee is 5 here and 6 in the daily run.
        QCOMPARE(dot.OrderField, 5);
        QVERIFY(dot.Taxable && dot.BusType.isEmpty() && !dot.StartDate.isValid());
        QCOMPARE(c.bills[1].lines[0].Description, QStringLiteral("Unit 12 (2/1/2024 - 2/29/2024)"));
        QCOMPARE(c.bills[2].lines[0].Description, QStringLiteral("Unit 12 (3/1/2024 - 3/10/2024)"));
    }

    // Which lines a "Per Month" row gets, by kind, and the unit's order by type.
    void monthlyKinds_data()
    {
        QTest::addColumn<ItemRow>("row");
        QTest::addColumn<QStringList>("accounts");
        QTest::addColumn<QList<int>>("orders");
        auto row = [](const QString& type = "Per Month") {
            ItemRow r;
            // The row covers 14 of the month's 29 days, so the lines kept in a table row share one
            // quantity.
            r.unit("Unit 12", 12).dates(d(2, 1), d(2, 14)).set(BusRateType, type);
            r.contract(BusRate, "2900", BusPmt).contract(DOTRate, "29", DOTPmt);
            r.contract(SatelliteRate, "58", SatellitePmt).contract(InternetRate, "87", InternetPmt);
            return r;
        };
        QTest::newRow("all four") << row() << QStringList{"Bus", "DOT Fee", "Satellite", "Internet"}
                                  << QList<int>{1, 5, 6, 7};
        // DOT, satellite and internet stand on their own rates here. Taking away the unit line, or
        // the bus rate itself, leaves them in place, whereas the daily run drops them without a
        // bus rate.
        QTest::newRow("unit driver collect") << row().set(BusPmt, "Driver Collect")
                                             << QStringList{"DOT Fee", "Satellite", "Internet"} << QList<int>{5, 6, 7};
        QTest::newRow("no bus rate") << row().set(BusRate, "0") << QStringList{"DOT Fee", "Satellite", "Internet"}
                                     << QList<int>{5, 6, 7};
        QTest::newRow("satellite lower case") << row().set(SatellitePmt, "contract")
                                              << QStringList{"Bus", "DOT Fee", "Internet"} << QList<int>{1, 5, 7};
        QTest::newRow("internet rate empty") << row().set(InternetRate, "")
                                             << QStringList{"Bus", "DOT Fee", "Satellite"} << QList<int>{1, 5, 6};
        QTest::newRow("per day row") << row("Per Day") << QStringList{} << QList<int>{};
        QTest::newRow("rate type in other case") << row("per month") << QStringList{} << QList<int>{};
        QTest::newRow("outside the month") << row().dates(d(3, 1), d(3, 5)) << QStringList{} << QList<int>{};
    }
    // A row that is skipped still leaves one bill for the month, with no lines. The final check
    // rounds the three service quantities itself, since just the unit's quantity arrives rounded
    // to five places.
    void monthlyKinds()
    {
        QFETCH(ItemRow, row);
        QFETCH(QStringList, accounts);
        QFETCH(QList<int>, orders);
        const Computed c = MonthlyBills(inputs({row}, {{12, "Bus"}}), {d(2, 1), d(2, 29), d(2, 1)});
        QCOMPARE(c.bills.size(), 1);
        QStringList got;
        QList<int> gotOrders;
        for (const InvoiceItem& l : c.bills[0].lines) {
            got << l.Acct;
            gotOrders << l.OrderField;
        }
        QCOMPARE(got, accounts);
        QCOMPARE(gotOrders, orders);
        // 14 of February's 29 days.
        for (const InvoiceItem& l : c.bills[0].lines)
            QCOMPARE(l.Acct == "Bus" ? l.Qty2 : Numbers::roundHalfEven(l.Qty2, 5), 0.48276);
    }

    void monthlyUnitTypes_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("hasRow");
        QTest::addColumn<int>("order");
        QTest::newRow("Bus") << "Bus" << true << 1;
        QTest::newRow("Sub-Lease Bus") << "Sub-Lease Bus" << true << 2;
        QTest::newRow("Trailer") << "Trailer" << true << 3;
        // Unit types are matched with their case, so "trailer" falls to 4, the place for types
        // that are not recognised. A unit without a type lands there too, whereas the daily run
        // gives it 3.
        QTest::newRow("trailer in other case") << "trailer" << true << 4;
        QTest::newRow("no Bus row") << "?" << false << 4;
    }
    void monthlyUnitTypes()
    {
        QFETCH(QString, type);
        QFETCH(bool, hasRow);
        QFETCH(int, order);
        ItemRow r;
        r.unit("Unit 12", 12).dates(d(2, 3), d(2, 14)).set(BusRateType, "Per Month").contract(BusRate, "2900", BusPmt);
        // Leaving the unit out of the map, rather than mapping it to something, is what makes the
        // run fall back to "?".
        QHash<qint64, QString> types;
        if (hasRow)
            types.insert(12, type);
        const Computed c = MonthlyBills(inputs({r}, types), {d(2, 1), d(2, 29), d(2, 1)});
        const InvoiceItem& l = c.bills[0].lines.at(0);
        QCOMPARE(l.BusType, type);
        QCOMPARE(l.Acct, type);
        QCOMPARE(l.OrderField, order);
        // The line's dates follow the item, 2/3 to 2/14, while its description names the bill's
        // whole month.
        QCOMPARE(l.StartDate, d(2, 3));
        QCOMPARE(l.EndDate, d(2, 14));
        QCOMPARE(l.Description, QStringLiteral("Unit 12 (2/1/2024 - 2/29/2024)"));
    }

    // A month in which no row bills keeps its place: the next bill is still due a month later.
    void monthlyGapAndDueDates()
    {
        ItemRow a, b;
        // This unit ends in January and the next starts on 3/5, which leaves February without
        // anything to bill.
        a.unit("Unit 12", 12).dates(d(1, 10), d(1, 20)).set(BusRateType, "Per Month").contract(BusRate, "3100", BusPmt);
        b.unit("Unit 14", 14).dates(d(3, 5), d(4, 30)).set(BusRateType, "Per Month").contract(BusRate, "3000", BusPmt);
        const Computed c = MonthlyBills(inputs({a, b}, {{12, "Bus"}, {14, "Bus"}}), {d(1, 10), d(4, 30), d(1, 31)});
        QCOMPARE(c.bills.size(), 4);
        QList<int> lineCounts;
        QList<QDate> dues;
        for (const Bill& bill : c.bills) {
            lineCounts << bill.lines.size();
            dues << bill.dueDate;
        }
        // The empty February bill must stay in the list. Dropping it would move the later bills,
        // and their due dates, up by a month.
        QCOMPARE(lineCounts, QList<int>({1, 0, 1, 1}));
        QCOMPARE(dues, QList<QDate>({d(1, 31), d(2, 29), d(3, 29), d(4, 29)}));
        QCOMPARE(c.bills[0].lines[0].Qty2, 0.35484);   // 11 of 31 days
        QCOMPARE(c.bills[3].lines[0].Qty2, 1.0);
    }

    void monthlyCalendar_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<int>("bills");
        QTest::addColumn<double>("februaryQty");
        // The real calendar: 2100 is no leap year.
        QTest::newRow("February 2100") << d(2, 1, 2100) << d(2, 28, 2100) << 1 << 1.0;
        // 28 of 29 days: 2000 is a leap year although it ends a century, so the last day is
        // missing and the quantity is 0.96552, not a full month.
        QTest::newRow("February 2000") << d(2, 1, 2000) << d(2, 28, 2000) << 1 << 0.96552;
        QTest::newRow("within one month") << d(2, 10, 2023) << d(2, 16, 2023) << 1 << 0.25;
        // November, December, January and February make 4 bills by calendar month. The last holds
        // 5 of 29 days, or 0.17241.
        QTest::newRow("over a year end") << d(11, 20, 2023) << d(2, 5, 2024) << 4 << 0.17241;
    }
    void monthlyCalendar()
    {
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(int, bills);
        QFETCH(double, februaryQty);
        ItemRow r;
        r.unit("Unit 12", 12).dates(first, last).set(BusRateType, "Per Month").contract(BusRate, "1000", BusPmt);
        const Computed c = MonthlyBills(inputs({r}, {{12, "Bus"}}), {first, last, first});
        QCOMPARE(c.bills.size(), bills);
        // Each range in the table ends in February, so the last bill is the February one whatever
        // the count.
        const Bill& feb = c.bills.last();
        QCOMPARE(feb.periodEnd, last);
        QCOMPARE(feb.lines.at(0).Qty2, februaryQty);
        QCOMPARE(feb.lines.at(0).EndDate, last);
    }

    // Travel days are not billed by month: the unit counts from its own start date while the
    // description shows the bill's whole period.
    void monthlyTravelDaysNotBilled()
    {
        ItemRow r;
        r.unit("Unit 12", 12).dates(d(1, 15), d(1, 31)).set({{BusRateType, "Per Month"}, {TravelIn, "5"}});
        r.contract(BusRate, "3100", BusPmt);
        const Computed c = MonthlyBills(inputs({r}, {{12, "Bus"}}), {d(1, 10), d(1, 31), d(1, 10)});
        const InvoiceItem& l = c.bills[0].lines.at(0);
        QCOMPARE(l.Description, QStringLiteral("Unit 12 (1/10/2024 - 1/31/2024)"));
        // 17 of 31 days, 1/15 to 1/31. Counting the five travel days would make it 22 of 31, or
        // 0.70968.
        QCOMPARE(l.Qty2, 0.54839);
        QCOMPARE(l.StartDate, d(1, 15));
    }

    void monthlyRefusesUnreadableDates()
    {
        ItemRow r;
        // The later set replaces the good end date with text that is no date, keeping the start
        // date readable so that the message must name the end date.
        r.unit("Unit 12", 12).dates(d(1, 15), d(1, 31)).set({{BusRateType, "Per Month"}, {EndDate, "31/31/2024"}});
        const Computed c = MonthlyBills(inputs({r}, {{12, "Bus"}}), {d(1, 10), d(1, 31), d(1, 10)});
        QVERIFY(c.refusal);
        QCOMPARE(c.refusal->text, unreadableCellText(1, "End Date", "31/31/2024"));
        // A "Per Day" row is not read by the monthly run at all.
        r.set(BusRateType, "Per Day");
        QVERIFY(!MonthlyBills(inputs({r}), {d(1, 10), d(1, 31), d(1, 10)}).refusal);
    }
};


// Supplies a main() with a core application and no GUI, which is all these calculations need. The
// moc output is included below because a Q_OBJECT class declared in a .cpp file needs its
// generated code in the same translation unit.
QTEST_GUILESS_MAIN(tst_InvoiceLines)
#include "tst_invoicelines.moc"
