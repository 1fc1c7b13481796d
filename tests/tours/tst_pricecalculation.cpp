/*
 * Checks the arithmetic and text handling behind a tour item: days and months from its dates, the
 * total of each charge, the fees, the split of the budget by who pays, and the row of grid cells
 * made from the result. Most tests fill an ItemValues, call recalculate() and compare the texts it
 * leaves in the same object. Some call it again on that object, because a second pass depends on
 * what the first one stored. Other tests feed a company record or a stored row through
 * clearedItem(), itemRow() and takeOverFromRow(), or call the helpers for tour totals, commission
 * and minimum rate directly. Amounts are mostly compared as text, so a trailing zero or an empty
 * string counts as a difference.
 */
#include "tours/ItemColumns.h"
#include "tours/TourItem.h"
#include "shell/Company.h"

#include <QtTest>

using namespace Tours;

namespace {

// Sets the two dates and leaves all else at the ItemValues defaults. Nothing is derived here, so a
// test fills in its rates first and then calls recalculate().
ItemValues item(QDate start, QDate end)
{
    ItemValues v;
    v.start = start;
    v.end = end;
    return v;
}

// Lets a test give every responsibility as one string, a letter per charge in index order. Any
// letter other than D or L becomes Contract, so a mistyped one shows up only as a wrong split of
// the sums.
Resp resp(char code)
{
    return code == 'D' ? Resp::DriverCollect : code == 'L' ? Resp::ClientResp : Resp::Contract;
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data fills the table for
// the slot of the same name, which then runs once per row. A failed QCOMPARE returns from the
// slot, so later steps on the same item are skipped.
class tst_PriceCalculation : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Both end dates count as tour days. Each calendar month adds its covered days divided by its
    // own length, and the sum is rounded to two decimals. For 15 January to 14 March 2023 that is
    // 17/31 + 1 + 14/31 = 2, over 17 + 28 + 14 = 59 days.
    void daysAndMonths_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QString>("tourDays");
        QTest::addColumn<QString>("billedMonths");
        QTest::newRow("same day, 31-day month") << QDate(2024, 3, 5) << QDate(2024, 3, 5) << "1" << "0.03";
        QTest::newRow("5 to 20 March") << QDate(2024, 3, 5) << QDate(2024, 3, 20) << "16" << "0.52";
        QTest::newRow("all April") << QDate(2024, 4, 1) << QDate(2024, 4, 30) << "30" << "1";
        QTest::newRow("February, common year") << QDate(2023, 2, 1) << QDate(2023, 2, 28) << "28" << "1";
        // The divisor is the real length of that February: 28/29 is 0.97 here, while the same
        // dates in a common year make a whole month.
        QTest::newRow("1-28 February, leap year") << QDate(2024, 2, 1) << QDate(2024, 2, 28) << "28" << "0.97";
        QTest::newRow("1-29 February, leap year") << QDate(2024, 2, 1) << QDate(2024, 2, 29) << "29" << "1";
        QTest::newRow("15 Jan to 14 Mar") << QDate(2023, 1, 15) << QDate(2023, 3, 14) << "59" << "2";
        QTest::newRow("31 Jan to 1 Feb") << QDate(2023, 1, 31) << QDate(2023, 2, 1) << "2" << "0.07";
        // With both ends counted this is 4 - 5 + 1 = 0 days, so the row does not show what a wider
        // reversed range gives.
        QTest::newRow("end before start") << QDate(2024, 3, 5) << QDate(2024, 3, 4) << "0" << "0";
        // 22/28 + 1 + 1 + 3/31 = 2.8825, kept as 2.88. workedMonthlyItem() prices this same range.
        QTest::newRow("7 Feb to 3 May") << QDate(2023, 2, 7) << QDate(2023, 5, 3) << "86" << "2.88";
        // A century year that is not a leap year has a 28-day February.
        QTest::newRow("February 2100") << QDate(2100, 2, 1) << QDate(2100, 2, 28) << "28" << "1";
    }
    void daysAndMonths()
    {
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(QString, tourDays);
        QFETCH(QString, billedMonths);
        ItemValues v = item(start, end);
        // The driver is charged by the day, so a rate of 100 makes the billed days readable in the
        // total checked at the end.
        v.rate[Driver] = "100";
        recalculate(v);
        QCOMPARE(v.tourDays, tourDays);
        QCOMPARE(v.billedDays, tourDays);
        QCOMPARE(v.billedMonths, billedMonths);
        // The quantity boxes follow billed days and months.
        QCOMPARE(v.busDays, tourDays);
        QCOMPARE(v.satDays, tourDays);
        QCOMPARE(v.intMonths, billedMonths);
        QCOMPARE(v.total[Driver], QString::number(100 * tourDays.toInt()));
    }

    void billedDaysFromDiscountAndTravel()
    {
        // Billed days are tour days less discount days plus travel in and out: 10 - 2 + 1.5 + 0 =
        // 9.5.
        ItemValues v = item(QDate(2024, 6, 1), QDate(2024, 6, 10));
        v.discountDays = "2";
        v.travelIn = "1.5";
        v.travelOut = "abc";   // no leading number: 0
        recalculate(v);
        QCOMPARE(v.billedDays, QString("9.5"));
        // 10 - 12 + 1.5 = -0.5. The result is not held at zero, so a discount longer than the tour
        // gives negative billed days.
        v.discountDays = "12";
        recalculate(v);
        QCOMPARE(v.billedDays, QString("-0.5"));
    }

    void weeksGeneratorHotel_data()
    {
        // Bus wash and linen are charged per full week of billed days, so 13 days make one week
        // and 6 days none. The generator is charged for at least one week: 6 days still cost 75.
        QTest::addColumn<int>("tourDays");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("generatorRate");
        QTest::addColumn<QString>("busWash");
        QTest::addColumn<QString>("linen");
        QTest::addColumn<QString>("generator");
        QTest::newRow("6 days") << 6 << "" << "75" << "0" << "0" << "75";
        QTest::newRow("7 days") << 7 << "" << "75" << "50" << "20" << "75";
        QTest::newRow("13 days") << 13 << "" << "75" << "50" << "20" << "75";
        QTest::newRow("14 days") << 14 << "" << "75" << "100" << "40" << "150";
        // Billed days are rounded to a whole number before the division by 7, with halves going to
        // the even neighbour. So 13.5 becomes 14 and makes two weeks, while 6.5 in the next row
        // becomes 6 and makes none.
        QTest::newRow("13.5 days round to 14") << 14 << "0.5" << "75" << "100" << "40" << "150";
        QTest::newRow("6.5 days round to 6") << 7 << "0.5" << "75" << "0" << "0" << "75";
        // Below two weeks the generator total is the rate text itself, so an empty rate gives an
        // empty total, not "0", and "75.50" further down keeps its last zero.
        QTest::newRow("empty generator rate") << 3 << "" << "" << "0" << "0" << "";
        QTest::newRow("generator rate 0") << 21 << "" << "0" << "150" << "60" << "0";
        QTest::newRow("generator rate as typed") << 3 << "" << "75.50" << "0" << "0" << "75.50";
    }
    void weeksGeneratorHotel()
    {
        QFETCH(int, tourDays);
        QFETCH(QString, discount);
        QFETCH(QString, generatorRate);
        QFETCH(QString, busWash);
        QFETCH(QString, linen);
        QFETCH(QString, generator);
        // One day less is added because the end date is itself a tour day.
        ItemValues v = item(QDate(2024, 1, 1), QDate(2024, 1, 1).addDays(tourDays - 1));
        v.discountDays = discount;
        v.rate[BusWash] = "50";
        v.rate[Linen] = "20";
        v.rate[Generator] = generatorRate;
        recalculate(v);
        QCOMPARE(v.total[BusWash], busWash);
        QCOMPARE(v.total[Linen], linen);
        QCOMPARE(v.total[Generator], generator);
    }

    void hotelNights_data()
    {
        // Each travel leg costs its days less one in hotel nights, and a leg never goes below
        // zero. 3 in and 2 out give 2 + 1 = 3 nights; 3 in and 0 out give 2, not 1.
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("total");
        QTest::newRow("1 in, 1 out") << "1" << "1" << "0";
        QTest::newRow("3 in, 0 out") << "3" << "0" << "200";
        QTest::newRow("3 in, 2 out") << "3" << "2" << "300";
        QTest::newRow("empty") << "" << "" << "0";
        // Half nights also round to the even number, so 1.5 and 2.5 nights both come out as 2.
        QTest::newRow("2.5 in rounds 1.5 to 2") << "2.5" << "" << "200";
        QTest::newRow("3.5 in rounds 2.5 to 2") << "3.5" << "" << "200";
    }
    void hotelNights()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QFETCH(QString, total);
        ItemValues v = item(QDate(2024, 1, 1), QDate(2024, 1, 5));
        v.travelIn = in;
        v.travelOut = out;
        v.rate[Hotel] = "100";
        recalculate(v);
        QCOMPARE(v.total[Hotel], total);
    }

    // A daily item with every charge, the fees and the all-inclusive admin fee.
    void workedDailyItem()
    {
        // 14 tour days - 1 discount + 2 in + 3 out = 18 billed days. The billed months come from
        // the dates alone, 14/31 = 0.45, and ignore discount and travel.
        ItemValues v = item(QDate(2024, 3, 4), QDate(2024, 3, 17));
        v.discountDays = "1";
        v.travelIn = "2";
        v.travelOut = "3";
        v.totalMiles = "1234";
        v.rate[Bus] = "450";
        v.rate[Driver] = "300";
        v.rate[AddDriver] = "150";
        v.rate[DOT] = "12.5";
        v.rate[Satellite] = "5";
        v.rate[Internet] = "7.25";
        v.rate[Hotel] = "120";
        v.rate[Supplies] = "10";
        v.rate[BusWash] = "45";
        v.rate[Linen] = "30";
        v.rate[Generator] = "80";
        v.rate[Fuel] = "0.55";
        v.rate[Engine] = "0.1";
        // Carpet, cleaning, permit and misc are typed in as totals. recalculate() leaves them as
        // they are and adds them to the sums.
        v.total[Carpet] = "150";
        v.total[Cleaning] = "250";
        v.total[Permit] = "75.5";
        v.total[Misc] = "20";
        v.rate[PayrollFee] = "0.05";
        v.rate[Admin] = "0.1";
        v.allInclusive = true;
        // The letters follow the order of the charge indexes, the same order as the expected
        // totals below. Inserting or moving a charge means changing both lists.
        const char* codes = "CDDCLLLCCCCCCCCLDDC";
        for (int c = 0; c < ChargeCount; ++c)
            v.resp[size_t(c)] = resp(codes[c]);
        recalculate(v);
        QCOMPARE(v.tourDays, QString("14"));
        QCOMPARE(v.billedDays, QString("18"));
        QCOMPARE(v.billedMonths, QString("0.45"));
        // The unit is 450 x 18 = 8100, the hotel 120 x 3 nights = 360, the bus wash 45 x 2 weeks =
        // 90 and fuel 0.55 x 1234 miles = 678.7. The payroll fee is 5 % of both drivers, 0.05 x
        // 8100 = 405. The admin fee is taken on all charges except the unit and the payroll fee:
        // 0.1 x 10693.1 = 1069.31.
        const QStringList expected{"8100", "5400", "2700", "225", "90",  "130.5", "360",
                                   "180",  "90",   "60",   "160", "678.7", "123.4", "150",
                                   "250",  "75.5", "20",   "405", "1069.31"};
        for (int c = 0; c < ChargeCount; ++c)
            QCOMPARE(v.total[size_t(c)], expected.at(c));
        // The three shares below must add up to the budget: 11086.41 + 8525 + 656 = 20267.41. The
        // driver's share is 5400 + 2700 + 20 + 405, from the D letters.
        QCOMPARE(v.budget, QString("20267.41"));
        QCOMPARE(v.contract, QString("11086.41"));
        QCOMPARE(v.driverCollect, QString("8525"));
        QCOMPARE(v.client, QString("656"));

        // Not all-inclusive: no admin fee, whatever its rate.
        v.allInclusive = false;
        // The admin total is reset to "0" and the budget falls by exactly the fee: 20267.41 -
        // 1069.31 = 19198.1.
        recalculate(v);
        QCOMPARE(v.total[Admin], QString("0"));
        QCOMPARE(v.budget, QString("19198.1"));
    }

    // A monthly item: the unit, DOT, satellite and internet by months, the rest by days.
    void workedMonthlyItem()
    {
        // 86 tour days and two travel days give 88 billed days, while the billed months stay at
        // the 2.88 of the dates.
        ItemValues v = item(QDate(2023, 2, 7), QDate(2023, 5, 3));
        v.travelIn = "1";
        v.travelOut = "1";
        v.totalMiles = "5000";
        v.busRateType = v.dotRateType = v.satelliteRateType = v.internetRateType = PerMonth;
        v.rate[Bus] = "3000";
        v.rate[Driver] = "275";
        v.rate[DOT] = "100";
        v.rate[Satellite] = "40";
        v.rate[Internet] = "25";
        v.rate[Hotel] = "100";
        v.rate[Supplies] = "5";
        v.rate[BusWash] = "40";
        v.rate[Linen] = "25";
        v.rate[Generator] = "60";
        v.rate[Fuel] = "0.6";
        v.rate[Engine] = "0.08";
        v.total[Carpet] = "0";
        v.total[Cleaning] = "300";
        v.total[Permit] = "0";
        v.rate[PayrollFee] = "0.1";
        v.rate[Admin] = "0.1";
        const char* codes = "CLCCDDCLCCCCCCDCCLC";
        for (int c = 0; c < ChargeCount; ++c)
            v.resp[size_t(c)] = resp(codes[c]);
        recalculate(v);
        QCOMPARE(v.billedDays, QString("88"));
        QCOMPARE(v.billedMonths, QString("2.88"));
        // Monthly charges multiply the rounded month count: 3000 x 2.88 = 8640, where the
        // unrounded 2.8825 would give more. The driver stays daily, 275 x 88 = 24200, and the
        // weekly charges use 88 / 7 = 12 full weeks. One travel day each way makes no hotel night.
        // The misc total was never typed, so it stays empty and adds nothing, and the admin fee is
        // 0 because the item is not all-inclusive.
        const QStringList expected{"8640", "24200", "0",   "288", "115.2", "72",  "0",
                                   "440",  "480",   "300", "720", "3000",  "400", "0",
                                   "300",  "0",     "",    "2420", "0"};
        for (int c = 0; c < ChargeCount; ++c)
            QCOMPARE(v.total[size_t(c)], expected.at(c));
        QCOMPARE(v.budget, QString("41375.2"));
        QCOMPARE(v.contract, QString("13828"));
        QCOMPARE(v.driverCollect, QString("487.2"));
        QCOMPARE(v.client, QString("27060"));
    }

    // The DOT fee, satellite and internet go by the unit's rate type, whatever their own say:
    // over the billed months for a "Per Month" unit, over the day boxes otherwise.
    void chargesGoByTheUnitsRateType_data()
    {
        QTest::addColumn<QString>("unitType");
        QTest::addColumn<QString>("ownType");
        QTest::addColumn<QStringList>("totals");   // unit, DOT, satellite, internet
        // 10 March to 20 May 2024: 22/31, 1 and 20/31 of a month; 72 days.
        QTest::newRow("per month, own per day") << "Per Month" << "Per Day"
                                                << QStringList{"7050", "23.5", "35.25", "58.75"};
        QTest::newRow("per month, own per month") << "Per Month" << "Per Month"
                                                  << QStringList{"7050", "23.5", "35.25", "58.75"};
        QTest::newRow("per day, own per month") << "Per Day" << "Per Month"
                                                << QStringList{"216000", "720", "1080", "1800"};
    }
    void chargesGoByTheUnitsRateType()
    {
        // The DOT, satellite and internet types are set to ownType on purpose, so a calculation
        // that read them would fail the two rows where they differ from the unit's.
        QFETCH(QString, unitType);
        QFETCH(QString, ownType);
        QFETCH(QStringList, totals);
        ItemValues v = item(QDate(2024, 3, 10), QDate(2024, 5, 20));
        v.busRateType = unitType;
        v.dotRateType = v.satelliteRateType = v.internetRateType = ownType;
        v.rate[Bus] = "3000";
        v.rate[DOT] = "10";
        v.rate[Satellite] = "15";
        v.rate[Internet] = "25";
        recalculate(v);
        QCOMPARE(v.billedMonths, QString("2.35"));
        // The extra parentheses keep the commas inside the braces from being taken as separate
        // macro arguments.
        QCOMPARE((QStringList{v.total[Bus], v.total[DOT], v.total[Satellite], v.total[Internet]}), totals);
        // A month count left in the day boxes by loading a monthly item changes nothing.
        if (unitType == PerMonth) {
            // 2.35484 is the same span before rounding, 22/31 + 1 + 20/31. If the boxes were used
            // for a monthly unit, DOT would come to 23.5484 and not 23.5.
            v.busDays = v.satDays = v.intDays = "2.35484";
            recalculate(v);
            QCOMPARE(v.total[DOT], totals.at(1));
            QCOMPARE(v.total[Satellite], totals.at(2));
        }
    }

    // The fees are kept in cents as the grid stores them, and the budget adds them so: 7.5 % of a
    // team's 2,875.00 is 215.625, kept as 215.62; 3.33 % of it 95.7375, kept as 95.74.
    void feesInCentsAndTheBudgetAddsThem()
    {
        // Ten days of driver at 287.5 give the 2,875.00 that both fees are based on. The unit adds
        // 14500 to the budget but nothing to either fee.
        ItemValues v = item(QDate(2024, 6, 1), QDate(2024, 6, 10));
        v.rate[Bus] = "1450";
        v.rate[Driver] = "287.5";
        v.rate[PayrollFee] = "0.075";
        v.rate[Admin] = "0.0333";
        // The payroll fee gets a payer of its own, so its rounded amount can be read alone in the
        // client share.
        v.resp[PayrollFee] = Resp::ClientResp;
        recalculate(v);
        QCOMPARE(v.total[PayrollFee], QString("215.62"));
        // 14500 + 2875 + 215.62. Adding the unrounded 215.625 would leave the budget out of step
        // with the fee shown beside it.
        QCOMPARE(v.budget, QString("17590.62"));
        QCOMPARE(v.contract, QString("17375"));
        QCOMPARE(v.client, QString("215.62"));
        v.allInclusive = true;
        recalculate(v);
        QCOMPARE(v.total[Admin], QString("95.74"));
        QCOMPARE(v.budget, QString("17686.36"));
        // The row must repeat the texts already calculated, so that the stored fees and the stored
        // budget still agree to the cent.
        TourItem it;
        it.calc = v;
        const QStringList row = itemRow(it, "1");
        QCOMPARE(row[ItemCol::PayrollFeeTotal], v.total[PayrollFee]);
        QCOMPARE(row[ItemCol::AdminTotal], v.total[Admin]);
        QCOMPARE(row[ItemCol::Budget], v.budget);
    }

    void dayBoxOverrideHoldsUntilBilledDaysChange()
    {
        // A day box follows the billed days only when these change between two calls. The same
        // object therefore has to be reused here, as it carries the earlier billed days.
        ItemValues v = item(QDate(2024, 5, 1), QDate(2024, 5, 10));
        v.rate[Satellite] = "5";
        recalculate(v);
        QCOMPARE(v.total[Satellite], QString("50"));
        v.satDays = "4";   // typed over
        // The rate and the payer change but the billed days stay at 10, so the typed 4 must
        // survive: 4 x 6 = 24.
        v.rate[Satellite] = "6";
        v.resp[Satellite] = Resp::ClientResp;
        recalculate(v);
        QCOMPARE(v.satDays, QString("4"));
        QCOMPARE(v.total[Satellite], QString("24"));
        // Billed days go from 10 to 12, which replaces the typed 4: 12 x 6 = 72.
        v.travelIn = "2";
        recalculate(v);
        QCOMPARE(v.satDays, QString("12"));
        QCOMPARE(v.total[Satellite], QString("72"));
    }

    void allZeroAndTeamAdminFee()
    {
        // With no rates set, the budget is just the typed totals, 10 + 5. No payer was chosen, and
        // both amounts land under contract, the default.
        ItemValues v = item(QDate(2024, 5, 1), QDate(2024, 5, 1));
        v.total[Carpet] = "10";
        v.total[Permit] = "5";
        recalculate(v);
        QCOMPARE(v.budget, QString("15"));
        QCOMPARE(v.contract, QString("15"));
        QCOMPARE(v.client, QString("0"));

        // The payroll fee covers the second driver too: (200 + 100) x 10 days x 0.05 = 150.
        v.end = QDate(2024, 5, 10);
        v.rate[Driver] = "200";
        v.rate[AddDriver] = "100";
        v.rate[PayrollFee] = "0.05";
        v.resp[Driver] = Resp::ClientResp;
        recalculate(v);
        QCOMPARE(v.total[PayrollFee], QString("150"));
    }

    void tourTotalsSumGridCells()
    {
        // No rows give "0.0", while sums over rows are written without a forced decimal, as in
        // "250".
        const TourTotals none = tourTotals({});
        QCOMPARE(none.budget, QString("0.0"));
        QCOMPARE(none.client, QString("0.0"));
        // The cells of a row are budget, contract, driver collect and client, in that order. Text
        // that is not a number, or an empty cell, counts as 0, so the last two sums come from the
        // first row alone.
        const TourTotals two = tourTotals({{"100.5", "50", "25", "25.5"}, {"200", "200", "x", ""}});
        QCOMPARE(two.budget, QString("300.5"));
        QCOMPARE(two.contract, QString("250"));
        QCOMPARE(two.driverCollect, QString("25"));
        QCOMPARE(two.client, QString("25.5"));
    }

    void commission_data()
    {
        // The percent is a fraction, 0.1 for 10 %. The column is a double, so each row needs a
        // literal such as 0.0: Qt Test stops on a value whose type differs from the column's.
        QTest::addColumn<QString>("rate");
        QTest::addColumn<double>("percent");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("perDay");
        QTest::addColumn<QString>("perMonth");
        QTest::newRow("per day") << "450" << 0.1 << "Per Day" << "45" << "0";
        QTest::newRow("per month") << "3000" << 0.1 << "Per Month" << "0" << "300";
        QTest::newRow("fixed-amount unit") << "3000" << 0.0 << "Per Month" << "0" << "0";
        // The starting values 7 and 8 come back, showing that an unreadable rate leaves both boxes
        // alone. An unknown rate type does the same, whereas a valid type fills its own box and
        // sets the other to 0.
        QTest::newRow("rate not a number") << "" << 0.1 << "Per Day" << "7" << "8";
        QTest::newRow("rate as the office writes it") << "$1,500" << 0.1 << "Per Day" << "150" << "0";
        QTest::newRow("other rate type") << "450" << 0.1 << "Weekly" << "7" << "8";
        // A percent stored outside 0 to 100 % (20 meaning 20 %) proposes no commission.
        QTest::newRow("all of the rate") << "450" << 1.0 << "Per Day" << "450" << "0";
        QTest::newRow("stored 20 for 20 %") << "450" << 20.0 << "Per Day" << "0" << "0";
        QTest::newRow("stored 20 for 20 %, per month") << "3000" << 20.0 << "Per Month" << "0" << "0";
        QTest::newRow("below nothing") << "450" << -0.1 << "Per Day" << "0" << "0";
    }
    void commission()
    {
        QFETCH(QString, rate);
        QFETCH(double, percent);
        QFETCH(QString, type);
        QFETCH(QString, perDay);
        QFETCH(QString, perMonth);
        // Distinct values other than 0 make "left unchanged" and "set to zero" tell apart.
        QString day = "7", month = "8";
        commissionStep(rate, percent, type, day, month);
        QCOMPARE(day, perDay);
        QCOMPARE(month, perMonth);
    }

    void minimumRate_data()
    {
        // Each row is one call: the new rate and type, the previously stored pair, and the minimum
        // for the new type.
        QTest::addColumn<bool>("override");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("prevRate");
        QTest::addColumn<QString>("prevType");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("below minimum") << false << "450" << "Per Day" << "0" << "" << 500.0 << false;
        QTest::newRow("with override") << true << "450" << "Per Day" << "0" << "" << 500.0 << true;
        // An item already stored below the minimum can be saved again, as long as both its rate
        // and its type are unchanged.
        QTest::newRow("unchanged stored rate") << false << "450" << "Per Day" << "450" << "Per Day" << 500.0 << true;
        // The number is still 450, but under another type it no longer counts as the stored rate
        // and is held to the new minimum.
        QTest::newRow("rate type changed") << false << "450" << "Per Month" << "450" << "Per Day" << 9000.0 << false;
        QTest::newRow("at the minimum") << false << "500" << "Per Day" << "0" << "" << 500.0 << true;
        QTest::newRow("grouped, above the minimum") << false << "1,500" << "Per Day" << "0" << "" << 500.0 << true;
        QTest::newRow("no minimum, zero") << false << "0" << "Per Day" << "0" << "" << 0.0 << true;
        // A minimum of 0 is still a limit: 0 passes because the bound is inclusive, and -1 is
        // refused.
        QTest::newRow("no minimum, negative") << false << "-1" << "Per Day" << "0" << "" << 0.0 << false;
        QTest::newRow("empty rate counts as 0") << false << "" << "Per Day" << "0" << "" << 100.0 << false;
    }
    void minimumRate()
    {
        QFETCH(bool, override);
        QFETCH(QString, rate);
        QFETCH(QString, type);
        QFETCH(QString, prevRate);
        QFETCH(QString, prevType);
        QFETCH(double, minimum);
        QFETCH(bool, allowed);
        QCOMPARE(isBusRateAllowed(override, rate, type, prevRate, prevType, minimum), allowed);
    }

    void clearedItemTakesCompanyDefaults()
    {
        // The company's lists have their own order, which differs from the charge order: DOT sits
        // at 13, after the misc total, and the unit and the teams come last in the
        // responsibilities. Giving each rate a different number makes a shifted index visible.
        CompanyRecord company;
        for (int i = 0; i < 16; ++i)
            company.ItemRates[size_t(i)] = 10 + i;   // satellite 10 ... admin 25
        // The two fee rates are fractions, so they replace the counted-up values 24 and 25.
        company.ItemRates[14] = 0.05;
        company.ItemRates[15] = 0.1;
        for (auto& r : company.ItemResponsibility)
            r = "Contract";
        // Responsibilities are texts here. "Client Resp." with a full stop, "Client Resp" without
        // one and, for DOT, an empty text must all give ClientResp.
        company.ItemResponsibility[0] = "Driver Collect";   // satellite
        company.ItemResponsibility[1] = "Client Resp.";     // internet
        company.ItemResponsibility[13] = "";                // DOT
        company.ItemResponsibility[16] = "Driver Collect";  // unit
        company.ItemResponsibility[17] = "Client Resp";     // both teams
        // The date becomes both start and end, so the new item is one day long, and its totals are
        // already calculated when it is returned.
        const TourItem item = clearedItem(company, QDate(2024, 7, 4));
        const ItemValues& v = item.calc;
        QCOMPARE(v.start, QDate(2024, 7, 4));
        QCOMPARE(v.end, QDate(2024, 7, 4));
        QCOMPARE(v.tourDays, QString("1"));
        QCOMPARE(v.billedDays, QString("1"));
        QCOMPARE(v.busDays, QString("1"));
        QCOMPARE(v.rate[Satellite], QString("10"));
        QCOMPARE(v.rate[Engine], QString("18"));
        QCOMPARE(v.total[Carpet], QString("19"));
        QCOMPARE(v.total[Misc], QString("22"));
        QCOMPARE(v.rate[DOT], QString("23"));
        QCOMPARE(v.rate[PayrollFee], QString("0.05"));
        QCOMPARE(v.rate[Admin], QString("0.1"));
        // The company has no default price for the unit or the driver, so those rates stay empty
        // while the driver total is a calculated "0".
        QVERIFY(v.rate[Bus].isEmpty() && v.rate[Driver].isEmpty() && v.total[Driver] == "0");
        QCOMPARE(v.resp[Satellite], Resp::DriverCollect);
        QCOMPARE(v.resp[Internet], Resp::ClientResp);
        QCOMPARE(v.resp[DOT], Resp::ClientResp);
        QCOMPARE(v.resp[Bus], Resp::DriverCollect);
        QCOMPARE(v.resp[Driver], Resp::ClientResp);
        QCOMPARE(v.resp[AddDriver], Resp::ClientResp);
        QCOMPARE(v.resp[Hotel], Resp::Contract);
        // One day at the default prices: satellite 10, internet 11, supplies 13, generator one
        // week 16, DOT 23, and the four typed totals 19 + 20 + 21 + 22.
        QCOMPARE(v.budget, QString("155"));
        // Satellite alone is 10. The client pays internet and DOT, 11 + 23 = 34.
        QCOMPARE(v.driverCollect, QString("10"));
        QCOMPARE(v.client, QString("34"));
        QCOMPARE(item.commission, QString("0"));
        QCOMPARE(item.referralFee, QString("0"));
    }

    void gridRowAndFeeRounding_data()
    {
        // The fee text is put straight into the totals without recalculate(), so the rounding seen
        // here is done by itemRow().
        QTest::addColumn<QString>("fee");
        QTest::addColumn<QString>("cell");
        QTest::newRow("half to even, down") << "0.125" << "0.12";
        QTest::newRow("half to even, up") << "0.135" << "0.14";
        // As a binary double 2.675 lies just below the half and would round to 2.67. Expecting
        // 2.68 requires rounding on the decimal value.
        QTest::newRow("decimal half") << "2.675" << "2.68";
        QTest::newRow("plain") << "1234.5651" << "1234.57";
        QTest::newRow("not a number") << "abc" << "0";
    }
    void gridRowAndFeeRounding()
    {
        QFETCH(QString, fee);
        QFETCH(QString, cell);
        TourItem item;
        item.calc = ItemValues{};
        item.calc.start = QDate(2024, 12, 25);
        item.calc.end = QDate(2025, 1, 2);
        item.calc.total[PayrollFee] = fee;
        item.calc.total[Admin] = fee;
        item.calc.resp[Permit] = Resp::ClientResp;
        item.calc.resp[Fuel] = Resp::DriverCollect;
        item.unitName = "Coach 7";
        item.unitId = "42";
        // The first and the last pickup entry are set to check both ends of the block of pickup
        // columns.
        item.pickup[0] = "3/1 8am";
        item.pickup[19] = "Gate B";
        // Numbers go in as the plain number the editor read, for every later reader of the cell.
        item.calc.travelIn = "2 days";
        item.calc.totalMiles = "1,200";
        item.calc.rate[Bus] = "$1,500.00";
        item.calc.rate[Satellite] = "abc";
        // Brackets mark a negative amount, so the cell must hold -5.
        item.commission = "(5)";
        const QStringList row = itemRow(item, "3");
        QCOMPARE(row[ItemCol::TravelIn], QString("2"));
        QCOMPARE(row[ItemCol::TotalMiles], QString("1200"));
        QCOMPARE(row[ItemCol::BusRate], QString("1500"));
        QCOMPARE(row[ItemCol::SatelliteRate], QString("0"));
        QCOMPARE(row[ItemCol::Commission], QString("-5"));
        // An empty number stays empty in the row, unlike unreadable text such as "abc", which
        // becomes 0.
        QCOMPARE(row[ItemCol::TravelOut], QString());
        QCOMPARE(row.size(), ItemCol::Count);
        QCOMPARE(row[ItemCol::PayrollFeeTotal], cell);
        QCOMPARE(row[ItemCol::AdminTotal], cell);
        QCOMPARE(row[ItemCol::Number], QString("3"));
        QCOMPARE(row[ItemCol::BusID], QString("42"));
        // Dates are written month/day/year without leading zeros, as the end date 1/2/2025 shows.
        QCOMPARE(row[ItemCol::StartDate], QString("12/25/2024"));
        QCOMPARE(row[ItemCol::EndDate], QString("1/2/2025"));
        QCOMPARE(row[ItemCol::BusRateType], QString("Per Day"));
        QCOMPARE(row[ItemCol::PermitPmt], QString("Client Resp"));
        QCOMPARE(row[ItemCol::FuelPmt], QString("Driver Collect"));
        QCOMPARE(row[ItemCol::BusPmt], QString("Contract"));
        QCOMPARE(row[ItemCol::PickupDate], QString("3/1 8am"));
        QCOMPARE(row[ItemCol::PickupNotes], QString("Gate B"));
        QCOMPARE(row[ItemCol::ReferralCompanyID], QString("0"));
        QCOMPARE(row[ItemCol::ReferralAmount], QString("0"));
        // A row is longer than the 102 headers. Index 102 is the first cell without a header, and
        // it must exist and be empty.
        QVERIFY(row[102].isEmpty());
    }

    void takeOverFromLastRow()
    {
        // Starts from a full-width row of empty cells, so that every column index is valid, and
        // fills just the cells that the new item should take over.
        QStringList last(ItemCol::Count);
        last[ItemCol::StartDate] = "3/4/2024";
        last[ItemCol::EndDate] = "3/10/2024";
        last[ItemCol::DiscountDays] = "1";
        last[ItemCol::TravelIn] = "";
        last[ItemCol::TravelOut] = "2 days";
        last[ItemCol::TotalMiles] = "1,200";
        TourItem item = clearedItem(CompanyRecord{}, QDate(2024, 1, 1));
        // The item starts with other dates and an earlier calculation, so this also checks that
        // taking over a row replaces them and recalculates: 7 days - 1 + 0 + 2 = 8 billed days.
        takeOverFromRow(item, last);
        QCOMPARE(item.calc.start, QDate(2024, 3, 4));
        QCOMPARE(item.calc.end, QDate(2024, 3, 10));
        QCOMPARE(item.calc.discountDays, QString("1"));
        // The empty cell is read as 0 here, whereas itemRow() writes an empty value as an empty
        // cell.
        QCOMPARE(item.calc.travelIn, QString("0"));
        QCOMPARE(item.calc.travelOut, QString("2"));
        QCOMPARE(item.calc.totalMiles, QString("1200"));   // read as the editor shows it
        QCOMPARE(item.calc.billedDays, QString("8"));
    }

    void headersAndLayout()
    {
        // Ties the column indexes to the header texts at several places, so a column added or
        // removed in one of them but not the other shows up as a wrong text or count.
        QCOMPARE(ItemCol::headers().size(), 102);
        QCOMPARE(ItemCol::headers().at(ItemCol::Commission), QString("Bus/Trailer Commision/Day"));
        QCOMPARE(ItemCol::headers().at(ItemCol::ReferralAmount), QString("Referral Amount"));
        QCOMPARE(ItemCol::headers().at(ItemCol::PickupNotes), QString("Pickup Notes"));
        QCOMPARE(ItemCol::headers().at(ItemCol::MiscDesc), QString("Misc. Desc."));
    }
};

// Runs the tests with a core application and no GUI, so no display is needed. The moc file is
// included after it because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_GUILESS_MAIN(tst_PriceCalculation)
#include "tst_pricecalculation.moc"
