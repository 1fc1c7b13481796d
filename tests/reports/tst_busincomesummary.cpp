/*
 * Checks the unit income summary against a tour carried through its real life cycle: saved,
 * invoiced, paid, and its owner paid by check. The tests first build these records in a Fixture
 * through the program's own save code, then print the report and read the result from
 * lastReport(): its rows, its Income, Usage and Checks sections, and the text of its PDF. heldDays
 * stands apart, since it calls the day calculation directly with no database. The order of
 * building matters, as invoices need a saved tour, and payments and owner checks need what was
 * billed. The last report and the open windows are shared between tests, so cleanup resets them
 * after each one.
 */
#include "TestDb.h"
#include "OpenWindows.h"
#include "TourFixture.h"
#include "ReportFiles.h"
#include "billing/ManualInvoice.h"
#include "billing/Payment.h"
#include "payouts/OwnerCheck.h"
#include "reports/BusIncomeDays.h"
#include "reports/Output.h"
#include "reports/Reports.h"
#include "reports/Viewer.h"
#include "shell/MDI.h"

#include <QtTest>

using namespace Reports;
using ReportFiles::column;
using TItem = TourFixture::Item;

// The unit income summary, on a tour saved by the tour window's save, its invoice and payment
// made by billing's own code and the owner checks written by the owner-check window's.
class tst_busincomesummary : public QObject
{
    Q_OBJECT

    static const inline QDateTime Now{QDate(2024, 6, 20), QTime(10, 0)};
    // Takes 1 to 30; june(31) would be an invalid QDate, not July 1.
    static QDate june(int day) { return QDate(2024, 6, day); }
    // A manual invoice of one unit line billing the item's days.
    static qint64 bill(Fixture& f, qint64 tour, qint64 customer, qint64 bus, int item, const QDate& from, const QDate& to, double amount)
    {
        // Both end dates count: 06/02 to 06/05 is daysTo 3 plus 1, so a quantity of 4 and, for
        // 400, a rate of 100. A negative amount makes a credit with a negative rate. The end must
        // not precede the start: the day before it would give quantity 0 and a division by zero.
        // The ID is read after the save, which fills it in.
        Invoice inv;
        inv.TourID = tour;
        inv.CustomerID = customer;
        inv.InvoiceDate = from;
        inv.Type = InvoiceType::Manual;
        inv.SubTotal = inv.InvoiceTotal = amount;
        InvoiceItem line;
        line.Acct = line.BusType = QStringLiteral("Bus");
        line.BusID = bus;
        line.TourItemID = item;
        line.Qty2 = double(from.daysTo(to) + 1);
        line.Rate = amount / line.Qty2;
        line.PriceExt = amount;
        line.StartDate = from;
        line.EndDate = to;
        ManualInvoice::save(f.db(), inv, {line}, QStringLiteral("anna"), Now);
        return inv.ID;
    }

    // The IDs a test needs to name its units and invoice; each stays 0 until office() has inserted
    // its record.
    struct Office {
        qint64 coachA = 0, coachB = 0, idle = 0, acme = 0, tour = 0, invoice = 0;
    };
    // Coach A (owner Zed) on a signed tour from 06/03 with one travel day in, 4 days at 100 and a
    // commission of 15, billed 06/02-06/05 and paid 300; Coach B on the same tour, also billed;
    // every owner-due day of June put on checks. A rate-0 item on the idle coach.
    static Office office(Fixture& f)
    {
        Office o;
        const qint64 zed = f.add("Owner", {{"Name", "Zed O'Neil"}});
        o.coachA = f.add("Bus", {{"Name", "Coach A"}, {"Type", "Bus"}, {"OwnerID", zed}, {"Inactive", 0}});
        o.coachB = f.add("Bus", {{"Name", "Coach B"}, {"Type", "Bus"}, {"OwnerID", zed}, {"Inactive", 0}});
        o.idle = f.add("Bus", {{"Name", "Coach Idle"}, {"Type", "Bus"}, {"Inactive", 0}});
        // The value unitDays expects back as CurrentMiles, both in the report's rows and in its
        // PDF.
        f.addRow("BusWrenchbay", {{"BusID", o.coachA}, {"BusWrenchbayFieldID", 30}, {"FieldValue", "123456"}});
        o.acme = f.add("Customer", {{"Name", "Acme"}});
        const qint64 dan = f.add("Driver", {{"Name", "Dan"}, {"Inactive", 0}});
        TItem a{o.coachA, june(3), june(5), dan};
        a.travelIn = 1;
        // The total has to fit the days held, because a daily item's length comes from total
        // divided by rate: 06/03 to 06/05 plus the travel day in is 4 days, 400 at 100 a day.
        a.busTotal = 400;
        TItem b{o.coachB, june(3), june(5)};
        b.travelIn = 1;
        b.busTotal = 400;
        o.tour = TourFixture::save(f, o.acme, "Spring", "Contract - Signed", {a, b});
        // Applies to both items, and has to run between the save that writes them and the
        // owner-due query below. It turns a day of 100 into 85 due to the owner, the CheckAmount
        // unitDays expects.
        f.db().execute("UPDATE TourItems SET Commission = 15 WHERE TourID = ?", {o.tour});
        // The item numbers 1 and 2 follow the order of the list given to the save: a, then b.
        o.invoice = bill(f, o.tour, o.acme, o.coachA, 1, june(2), june(5), 400);
        const qint64 other = bill(f, o.tour, o.acme, o.coachB, 2, june(2), june(5), 400);
        Payment p;
        p.CustomerID = o.acme;
        p.PaymentDate = june(10);
        p.Amount = 300;
        p.PaymentMethod = QStringLiteral("Check");
        // Pays 300 of the 400 on Coach A's invoice and nothing on Coach B's. The owner's days are
        // due all the same: the check total of 680 expected in unitDays includes Coach B's four
        // days.
        p.save(f.db(), {PaymentShare{0, 0, o.invoice, 300}}, QStringLiteral("anna"), Now);
        Q_UNUSED(other);
        QList<OwnerCheck::PayDay> days;
        for (const OwnerDueRow& row : OwnerDueRow::query(f.db(), june(1), june(30)))
            days.append({row, row.Due, QStringLiteral("June")});
        // Both coaches have the same owner, so one call puts their days on a single check: 4 days
        // at 85 is 340 for each coach, 680 together.
        OwnerCheck::create(f.db(), days, june(15), QStringLiteral("anna"), Now);
        // Its dates cover the whole week the tests print, so if a rate of 0 were taken to hold
        // days, the idle coach would show as used on all seven.
        TItem zero{o.idle, june(1), june(7)};
        zero.busRate = 0;
        TourFixture::save(f, o.acme, "Free", "Quote - Closed", {zero});
        return o;
    }

private Q_SLOTS:
    void init() { qInfo() << "engine:" << TestDb::engineName(); }
    // Qt Test runs this after each test and each data row, also when one fails. Without it,
    // lastReport() could hand a test the report of the one before.
    void cleanup()
    {
        closeAllWindows();
        forgetLastReport();
    }

    // An invalid "first" means the item holds no day at all. Each row starts from the fixed 06/03
    // with one travel day in, so a held range begins on 06/02.
    void heldDays_data()
    {
        QTest::addColumn<QString>("rateType");
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("total");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<double>("travelOut");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        const QDate latest(9999, 12, 31);
        QTest::newRow("4 days") << "Per Day" << 100.0 << 400.0 << june(5) << 0.0 << june(2) << june(5);
        // 1050 / 100 is 10.5, cut to 10 days: 06/02 to 06/11. The item's own end, 06/05, plays no
        // part for a daily rate.
        QTest::newRow("fraction dropped") << "Per Day" << 100.0 << 1050.0 << june(5) << 0.0 << june(2) << june(11);
        QTest::newRow("rate 0") << "Per Day" << 0.0 << 400.0 << june(5) << 0.0 << QDate() << QDate();
        QTest::newRow("total 0") << "Per Day" << 100.0 << 0.0 << june(5) << 0.0 << QDate() << QDate();
        // The total is built from the day count so that the quotient ends exactly on the last date
        // allowed. The numbers are whole and small enough for a double to hold exactly, so no day
        // is lost to rounding.
        QTest::newRow("to 12/31/9999") << "Per Day" << 100.0 << 100.0 * double(june(2).daysTo(latest) + 1) << latest << 0.0
                                       << june(2) << latest;
        // "Per Month": the item's own dates, whatever months its quotient counts.
        QTest::newRow("month, own dates") << "Per Month" << 1000.0 << 2000.0 << QDate(2024, 7, 20) << 0.0 << june(2)
                                          << QDate(2024, 7, 20);
        // 5610 / 3000 is 1.87, yet the range still runs to the item's end on 07/28.
        QTest::newRow("month, 1.87 months") << "Per Month" << 3000.0 << 5610.0 << QDate(2024, 7, 28) << 0.0 << june(2)
                                            << QDate(2024, 7, 28);
        QTest::newRow("month, travel days out") << "Per Month" << 1000.0 << 2000.0 << QDate(2024, 7, 20) << 2.0 << june(2)
                                                << QDate(2024, 7, 22);
        // With no end date the start date serves as the end, so the travel day in and 06/03 itself
        // are held.
        QTest::newRow("month, no end date") << "Per Month" << 1000.0 << 1000.0 << QDate() << 0.0 << june(2) << june(3);
        QTest::newRow("month, ends before it starts") << "Per Month" << 1000.0 << 1000.0 << june(1) << 0.0 << QDate() << QDate();
        // The two travel days out would pass the last date, so the range stops there.
        QTest::newRow("month, to 12/31/9999") << "Per Month" << 1000.0 << 1000.0 << latest << 2.0 << june(2) << latest;
        // A zero rate holds nothing even though a monthly item's days come from its dates and not
        // from the quotient.
        QTest::newRow("month, rate 0") << "Per Month" << 0.0 << 1000.0 << QDate(2024, 7, 20) << 0.0 << QDate() << QDate();
    }
    // From the start less the travel days in: "Per Day" items the quotient's whole days,
    // "Per Month" items to their end plus their travel days out.
    void heldDays()
    {
        QFETCH(QString, rateType);
        QFETCH(double, rate);
        QFETCH(double, total);
        QFETCH(QDate, end);
        QFETCH(double, travelOut);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        BusIncomeDays::Item it;
        it.startDate = june(3);
        it.endDate = end;
        it.travelDaysIn = 1;
        it.travelDaysOut = travelOut;
        it.busRate = rate;
        it.busTotal = total;
        it.busRateType = rateType;
        const auto held = BusIncomeDays::heldDays(it);
        QCOMPARE(held.first, first);
        // With no day held, the end of the range has no meaning and is not compared.
        if (first.isValid())
            QCOMPARE(held.second, last);
    }

    // The period is the whole calendar months around the item, which leaves idle days on both
    // sides. The days used count both ends: 22 in March, 30 in April and 20 in May make 72; 17 in
    // January, 29 in the leap February and 10 in March make 56.
    void monthlyItemDays_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<double>("total");  // 3,000 a month times the billed months
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<int>("used");
        // 2.35 months, which whole months would end on 5/9; 1.87, which would end on 3/14.
        QTest::newRow("3/10-5/20") << QDate(2024, 3, 10) << QDate(2024, 5, 20) << 7050.0 << QDate(2024, 3, 1) << QDate(2024, 5, 31) << 72;
        QTest::newRow("1/15-3/10") << QDate(2024, 1, 15) << QDate(2024, 3, 10) << 5610.0 << QDate(2024, 1, 1) << QDate(2024, 3, 31) << 56;
    }
    // A "Per Month" item billed by the monthly run, paid, and its owner paid for every billed
    // day: the summary holds the unit on the item's own days, so that its day rows, "Days used"
    // and the check days on them agree with its Owner Checks section, with the owner-due days
    // and with the utilization report.
    void monthlyItemDays()
    {
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(double, total);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(int, used);
        Fixture f;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        const qint64 zed = f.add("Owner", {{"Name", "Zed"}});
        const qint64 unit = f.add("Bus", {{"Name", "Unit 7"}, {"Type", "Bus"}, {"OwnerID", zed}, {"Inactive", 0}});
        const qint64 acme = f.add("Customer", {{"Name", "Acme"}});
        TItem item{unit, start, end};
        item.rateType = Tours::PerMonth;
        item.busRate = 3000;
        item.busTotal = total;
        const qint64 tour = TourFixture::save(f, acme, "Residency", "Contract - Signed", {item});
        const QList<qint64> invoices = TourFixture::invoiceMonthly(f, tour, acme, {item}, start, end);
        // One invoice for each calendar month the item touches, three in both data rows.
        QCOMPARE(invoices.size(), 3);
        QList<PaymentShare> shares;
        double paid = 0;
        // Each invoice is paid in full, and the shares add up to the payment's amount.
        for (const QSqlRecord& r : f.db().rows("SELECT ID, InvoiceTotal FROM Invoice WHERE TourID = ? ORDER BY ID", {tour})) {
            shares << PaymentShare{0, 0, r.value(0).toLongLong(), r.value(1).toDouble()};
            paid += r.value(1).toDouble();
        }
        Payment p;
        p.CustomerID = acme;
        p.PaymentDate = end;
        p.Amount = paid;
        p.PaymentMethod = QStringLiteral("Check");
        p.save(f.db(), shares, QStringLiteral("anna"), Now);
        QList<OwnerCheck::PayDay> days;
        double due = 0;
        for (const OwnerDueRow& row : OwnerDueRow::query(f.db(), from, to)) {
            days.append({row, row.Due, QStringLiteral("Residency")});
            due += row.Due;
        }
        // One due row for each used day. Checked before printing, so that a wrong day count in the
        // owner-due query is not mistaken for a fault of the report.
        QCOMPARE(days.size(), used);
        QCOMPARE(OwnerCheck::create(f.db(), days, end, QStringLiteral("anna"), Now).checkIds.size(), 1);

        const QString period[] = {from.toString(QStringLiteral("MM/dd/yyyy")), to.toString(QStringLiteral("MM/dd/yyyy"))};
        PrintBusIncomeSummaryReport(QString::number(unit), period[0], period[1], true);
        // A refused selection would show a message; none means the report was printed.
        QCOMPARE(f.ui().count(), 0);
        auto report = lastReport();
        const RowSet& rows = *report->subreportRows(QStringLiteral("Income"));
        QCOMPARE(rows.size(), int(from.daysTo(to) + 1));  // a row a day: one line and one check on each used day
        double checkDays = 0;
        for (int i = 0; i < rows.size(); ++i) {
            const QDate day = from.addDays(i);
            const bool held = day >= start && day <= end;
            QCOMPARE(rows.value(i, "TheDate").toDate(), day);
            // Passes when the field is null exactly on the days not held: filled on each day from
            // start to end, empty on the idle days around them. The next two checks work the same
            // way.
            QVERIFY2(rows.value(i, "TI_ID").isNull() != held, qPrintable(day.toString(Qt::ISODate)));
            QVERIFY2(rows.value(i, "Invoice").isNull() != held, qPrintable(day.toString(Qt::ISODate)));
            QVERIFY2(rows.value(i, "CheckNumber").isNull() != held, qPrintable(day.toString(Qt::ISODate)));
            // A null amount converts to 0, so idle days add nothing.
            checkDays += rows.value(i, "CheckAmount").toDouble();
        }
        QCOMPARE(column(*report->subreportRows(QStringLiteral("Usage")), "DaysUsed"), QStringList({QString::number(used)}));
        const QStringList portions = column(*report->subreportRows(QStringLiteral("Checks")), "BusPortion");
        QCOMPARE(portions.size(), 1);
        // The check section, the sum of the day rows and the owner-due total must agree to within
        // half a cent, which leaves room for rounding in the daily amounts.
        QVERIFY2(qAbs(portions.first().toDouble() - checkDays) < 0.005, qPrintable(portions.first()));
        QVERIFY(qAbs(checkDays - due) < 0.005);
        // "72 of 92" or "56 of 91". The same text is looked for in both reports, so they cannot
        // drift apart in how they count days.
        const QString days_ = QStringLiteral("%1 of %2").arg(used).arg(from.daysTo(to) + 1);
        const QString pdf = ReportFiles::pdfText(report, "busincome-monthly");
        QVERIFY2(pdf.contains(QStringLiteral("Days used ") + days_), qPrintable(pdf));

        PrintBusTrailerUtilizationReport(QString::number(unit), period[0], period[1], true);
        const QString utilization = ReportFiles::pdfText(lastReport(), "utilization-monthly");
        QVERIFY2(utilization.contains(QStringLiteral("Days leased ") + days_), qPrintable(utilization));
    }

    void unitDays()
    {
        Fixture f;
        // The login name comes back below as the report's CurrentUserName text.
        f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        const Office o = office(f);
        PrintBusIncomeSummaryReport(QString::number(o.coachA), QStringLiteral("06/01/2024"), QStringLiteral("06/07/2024"), true);
        QCOMPARE(f.ui().count(), 0);
        auto report = lastReport();
        QCOMPARE(Viewer::existing()->report(), report);
        QCOMPARE(column(report->rows(), "Name"), QStringList({"Coach A"}));
        QCOMPARE(column(report->rows(), "CurrentMiles"), QStringList({"123456"}));
        const RowSet& days = *report->subreportRows(QStringLiteral("Income"));
        QCOMPARE(column(days, "TheDate"), QStringList({"06/01/2024", "06/02/2024", "06/03/2024", "06/04/2024", "06/05/2024",
                                                       "06/06/2024", "06/07/2024"}));
        QCOMPARE(column(days, "C_Name"), QStringList({"", "Acme", "Acme", "Acme", "Acme", "", ""}));
        QCOMPARE(column(days, "O_Name"), QStringList(7, "Zed O'Neil"));
        QCOMPARE(column(days, "TI_CommissionRate"), QStringList({"", "0.15", "0.15", "0.15", "0.15", "", ""}));
        QCOMPARE(column(days, "Invoice").at(1), QString::number(o.invoice));
        // Row 4 is 06/05, the last billed day. It shows the payment of 300, not the 400 billed.
        QCOMPARE(column(days, "Paid").at(4), QStringLiteral("300"));
        QCOMPARE(column(days, "PaidDate").at(4), QStringLiteral("06/10/2024"));
        QCOMPARE(column(days, "D_Name").at(2), QStringLiteral("Dan"));
        QCOMPARE(column(days, "CheckAmount"), QStringList({"", "85", "85", "85", "85", "", ""}));
        QVERIFY(!days.value(3, "CheckNumber").isNull());
        const RowSet& usage = *report->subreportRows(QStringLiteral("Usage"));
        QCOMPARE(column(usage, "DaysTotal"), QStringList({"7"}));
        QCOMPARE(column(usage, "DaysUsed"), QStringList({"4"}));
        // The checks of the chosen unit only: Coach B's days are on the same check.
        const RowSet& checks = *report->subreportRows(QStringLiteral("Checks"));
        QCOMPARE(column(checks, "BusID"), QStringList({QString::number(o.coachA)}));
        QCOMPARE(column(checks, "BusPortion"), QStringList({"340"}));
        QCOMPARE(column(checks, "CheckTotal"), QStringList({"680"}));
        QCOMPARE(report->textsSet(), (QList<QPair<QString, QString>>{{"CurrentUserName", "anna"}}));

        const QString pdf = ReportFiles::pdfText(report, "busincomesummary");
        for (const char* want : {"Bus/Trailer Income Summary", "Coach A", "Zed O'Neil", "123456", "(idle)", "Days used 4 of 7", "$340.00",
                                 "$680.00"})
            QVERIFY2(pdf.contains(QLatin1String(want)), want);
    }

    // One unit on one item 06/01-06/06 at 500.00 a day, invoiced by the invoice run, its last
    // three days credited on a credit memo; then its days paid to the owner on a check that was
    // sent and deleted, and again on its replacement. The rows repeat days (one for each unit
    // line and each check of the day), yet each day is used once: 6 of 6, never above 100 %.
    void daysUsedCountEachDayOnce()
    {
        Fixture f;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        const qint64 zed = f.add("Owner", {{"Name", "Zed"}});
        const qint64 coach = f.add("Bus", {{"Name", "Coach 7"}, {"Type", "Bus"}, {"OwnerID", zed}, {"Inactive", 0}});
        const qint64 acme = f.add("Customer", {{"Name", "Acme"}});
        TItem item{coach, june(1), june(6)};
        item.busRate = 500;
        item.busTotal = 3000;
        const qint64 tour = TourFixture::save(f, acme, "Spring", "Contract - Signed", {item});
        QCOMPARE(TourFixture::invoiceDaily(f, tour, acme, {item}, june(1), june(6), QStringLiteral("6")).size(), 1);
        // Three days at -500 a day, on the same item and dates the invoice run has already billed.
        bill(f, tour, acme, coach, 1, june(4), june(6), -1500);
        auto print = [&] {
            PrintBusIncomeSummaryReport(QString::number(coach), QStringLiteral("06/01/2024"), QStringLiteral("06/06/2024"), true);
            return lastReport();
        };
        // A failed comparison leaves only this lambda; the test is marked as failed but its later
        // steps still run.
        auto check = [&](const std::shared_ptr<const Report>& report, const QString& name) {
            QCOMPARE(column(*report->subreportRows(QStringLiteral("Usage")), "DaysUsed"), QStringList({"6"}));
            const QString pdf = ReportFiles::pdfText(report, name);
            QVERIFY2(pdf.contains(QLatin1String("Days used 6 of 6")), qPrintable(pdf));
            QVERIFY2(pdf.contains(QLatin1String("100.00%")), qPrintable(pdf));
        };
        auto report = print();
        // Six days with one invoice line each, plus a second row for each of the three credited
        // days.
        QCOMPARE(report->subreportRows(QStringLiteral("Income"))->size(), 9);
        check(report, QStringLiteral("busincome-credit"));

        // Queries afresh on each call, so it pays whatever is due at that moment. The second call
        // finds days only because removing the first check made them due again.
        auto payDue = [&] {
            QList<OwnerCheck::PayDay> days;
            for (const OwnerDueRow& row : OwnerDueRow::query(f.db(), june(1), june(6)))
                days.append({row, row.Due, QStringLiteral("June")});
            return OwnerCheck::create(f.db(), days, june(15), QStringLiteral("anna"), Now).checkIds;
        };
        const QList<qint64> sent = payDue();
        QCOMPARE(sent.size(), 1);
        // Sent to the accounting application, then deleted: kept, marked for deletion.
        f.db().execute("UPDATE OwnerChecks SET QBID = ? WHERE ID = ?", {QStringLiteral("QB-1"), sent.first()});
        OwnerCheck::remove(f.db(), sent.first());
        QCOMPARE(payDue().size(), 1);
        report = print();
        QVERIFY(report->subreportRows(QStringLiteral("Income"))->size() > 9);
        check(report, QStringLiteral("busincome-two-checks"));
        QCOMPARE(f.ui().count(), 0);
    }

    // All units: a rate-0 item fills no day, so its unit is idle throughout and has no usage.
    void allUnits()
    {
        Fixture f;
        const Office o = office(f);
        PrintBusIncomeSummaryReport(QStringLiteral("***All Buses***"), QStringLiteral("06/01/2024"), QStringLiteral("06/07/2024"), true);
        auto report = lastReport();
        QCOMPARE(column(report->rows(), "Name"), QStringList({"Coach A", "Coach B", "Coach Idle"}));
        const RowSet& days = *report->subreportRows(QStringLiteral("Income"));
        // Three units times seven days; the ID numbers the rows straight through all units.
        QCOMPARE(days.size(), 21);
        QCOMPARE(column(days, "ID").last(), QStringLiteral("21"));
        QCOMPARE(column(days, "O_Name").last(), QString());
        // Row 20 is Coach Idle on 06/07. The coach was added without an owner, and its rate-0 item
        // covers that day but must not appear on it.
        QVERIFY(days.value(20, "O_ID").isNull());
        QVERIFY(days.value(20, "TI_ID").isNull());
        QCOMPARE(column(*report->subreportRows(QStringLiteral("Usage")), "Name"), QStringList({"Coach A", "Coach B"}));
        // One check, but a row for each of the two units it pays.
        QCOMPARE(report->subreportRows(QStringLiteral("Checks"))->size(), 2);
        // A start after the end: no days, no usage.
        PrintBusIncomeSummaryReport(QStringLiteral("***All Buses***"), QStringLiteral("06/07/2024"), QStringLiteral("06/01/2024"), true);
        QCOMPARE(lastReport()->subreportRows(QStringLiteral("Income"))->size(), 0);
        QCOMPARE(lastReport()->subreportRows(QStringLiteral("Usage"))->size(), 0);
        Q_UNUSED(o);
    }
};

// The class with Q_OBJECT is defined in this source file, so moc's output has to be included here,
// after the class.
QTEST_MAIN(tst_busincomesummary)
#include "tst_busincomesummary.moc"
