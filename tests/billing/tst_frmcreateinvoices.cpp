#include "ItemRows.h"
#include "OpenWindows.h"
#include "TestDb.h"
#include "WindowChecks.h"
#include "billing/BillingHooks.h"
#include "billing/ContractPaymentSchedule.h"
#include "billing/InvoiceRun.h"
#include "billing/frmCreateInvoices.h"
#include "core/DbValue.h"
#include "core/Numbers.h"
#include "payouts/OwnerDue.h"
#include "shell/MDI.h"
#include "tours/ToursMenu.h"
#include "tours/frmRentalEntry.h"
#include "widgets/FlexGrid.h"
#include "widgets/FormattedBox.h"
#include "widgets/PickList.h"

#include <QCheckBox>
#include <QMdiSubWindow>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace ItemCol;

namespace {

QDate d(int m, int day, int y = 2024)
{
    return QDate(y, m, day);
}

QStringList snapshot(Database& db)
{
    QStringList out;
    for (const char* sql : {"SELECT * FROM Invoice ORDER BY ID", "SELECT * FROM InvoiceItems ORDER BY ID",
                            "SELECT * FROM QBInvoicesToBeDeleted ORDER BY InvoiceID"}) {
        for (const QSqlRecord& r : db.rows(QString::fromLatin1(sql))) {
            QStringList cells;
            for (int c = 0; c < r.count(); ++c)
                cells << r.value(c).toString();
            out << cells.join('|');
        }
    }
    return out;
}

// The daily example: one item of unit 7 from 3 to 26 March with two travel days each side, the
// unit at 50 (900 in all), a Contract team at 30 for 18 billed days and fuel of 1000.
ItemRow dailyItem()
{
    ItemRow r;
    r.unit("Unit 7", 7).dates(d(3, 3), d(3, 26)).set({{TravelIn, "2"}, {TravelOut, "2"}, {BusRateType, "Per Day"}});
    r.contract(BusRate, "50", BusPmt).set(BusTotal, "900");
    r.contract(DriverRate, "30", DriverPmt).set({{Driver, "Joe Ray"}, {BilledDays, "18"}});
    r.contract(FuelTotal, "1000", FuelPmt);
    return r;
}

// A saved tour whose stored items match the grid rows the test puts into the tour window.
struct TourSetup {
    qint64 tour = 0;
    qint64 customer = 0;
};

TourSetup addTour(Fixture& f, const QList<ItemRow>& rows)
{
    TourSetup s;
    s.customer = f.add("Customer", {{"Name", "Acme Touring"}});
    s.tour = f.add("Tour", {{"TourName", "Spring Run"}, {"CustomerID", s.customer}, {"Status", "Contract - Signed"}});
    f.add("Bus", {{"ID", 7}, {"Name", "Unit 7"}, {"Type", "Bus"}});
    for (int i = 0; i < rows.size(); ++i) {
        const QStringList& c = rows.at(i).cells;
        f.addRow("TourItems", {{"ID", i + 1},
                               {"TourID", s.tour},
                               {"BusID", c.at(BusID).toLongLong()},
                               {"BusRateType", c.at(BusRateType)},
                               {"StartDate", QDate::fromString(c.at(StartDate), "M/d/yyyy")},
                               {"EndDate", QDate::fromString(c.at(EndDate), "M/d/yyyy")},
                               {"TravelDaysIn", c.at(TravelIn).toDouble()},
                               {"TravelDaysOut", c.at(TravelOut).toDouble()}});
    }
    return s;
}

// The tour window showing the tour with these grid rows (as typed, saved or not).
void showRows(frmRentalEntry& w, qint64 tour, const QList<ItemRow>& rows)
{
    w.txtID->setText(QString::number(tour));
    w.vsfgItems->setRows(rows.size() + 1);
    for (int i = 0; i < rows.size(); ++i)
        for (int c = 0; c < Count && c < w.vsfgItems->cols(); ++c)
            w.vsfgItems->setTextMatrix(i + 1, c, c == Number ? QString::number(i + 1) : rows.at(i).cells.at(c));
}

// A tour booked through the tour window: Unit 7 "Per Day" from 1 to 14 March at 500, and
// trailer Unit 12 "Per Month" from 1 March to 30 April at 3,000 a month, with its driver at 300 a
// day when `driver` is set; either item may be left out. Every charge is on the contract.
struct BookedTour {
    qint64 tour = 0;
    qint64 customer = 0;
    qint64 unit7 = 0, unit12 = 0;
};
// The customer, units, owners and driver, before the tour window opens and lists them.
BookedTour addUnits(Fixture& f, bool driver)
{
    for (QString& r : MainMod::run().CompanySettings.ItemResponsibility)
        r = QStringLiteral("Contract");
    BookedTour b;
    b.customer = f.add("Customer", {{"Name", "Acme Touring"}});
    const qint64 joe = f.add("Driver", {{"Name", "Joe Ray"}, {"DefaultRate", 300}, {"Inactive", 0}});
    auto unit = [&](const QString& name, const QString& type, const QString& ownerName, double lease, const QVariant& driverId) {
        const qint64 owner = f.add("Owner", {{"Name", ownerName}});
        return f.add("Bus", {{"Name", name}, {"Type", type}, {"OwnerID", owner}, {"Lease", lease}, {"CommPercent", 0},
                             {"CommAmount", 0}, {"Inactive", 0}, {"MinDailyRate", 0}, {"MinMonthlyRate", 0},
                             {"DefaultDriver", driverId}});
    };
    b.unit7 = unit("Unit 7", "Bus", "Ann Owner", 500, QVariant());
    b.unit12 = unit("Unit 12", "Trailer", "Tom Owner", 3000, driver ? QVariant(joe) : QVariant());
    return b;
}
void bookTour(frmRentalEntry& w, BookedTour& b, bool perDayItem, bool perMonthItem)
{
    w.cmbCustomer->selectById(b.customer);
    w.txtTour->setText("Spring Run");
    w.cmbStatus->selectText("Contract - Signed");
    if (perDayItem) {
        w.cmbBus->selectText("Unit 7");
        w.cmbBusRateType->selectText("Per Day");
        w.dtStart->setDate(d(3, 1));
        w.dtEnd->setDate(d(3, 14));
        w.btnUpdate->click();
    }
    if (perMonthItem) {
        w.cmbBus->selectText("Unit 12");
        w.cmbBusRateType->selectText("Per Month");
        w.dtStart->setDate(d(3, 1));
        w.dtEnd->setDate(d(4, 30));
        w.btnUpdate->click();
    }
    w.btnSave->click();
    b.tour = w.txtID->text().toLongLong();
}

// The generation window as the tour window's Calculate opens it.
frmCreateInvoices* openFromTourWindow(frmRentalEntry& w)
{
    ContractPaymentSchedule::of(w)->btnCalculate->click();
    return MDI::instance().child<frmCreateInvoices>();
}

double sumOf(Database& db, const QString& sql, const QVariantList& args)
{
    return Numbers::roundHalfEven(DbValue::toDouble(db.scalar(sql, args)), 2);
}

} // namespace

class tst_frmCreateInvoices : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { qInfo() << "engine:" << TestDb::engineName(); }
    void initTestCase() { frmCreateInvoices::ConnectCalculate(); }
    void cleanup()
    {
        Tours::setBillingRefresh({});
        Tours::setPricingLock({});
    }

    void loadTourFillsBothTabs()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        ItemRow monthly;
        monthly.unit("Unit 7", 7).dates(d(1, 15), d(3, 10)).set({{TravelIn, "0"}, {TravelOut, "3"}, {BusRateType, "Per Month"}});
        const TourSetup s = addTour(f, {dailyItem(), monthly});
        frmRentalEntry tourWindow;
        frmCreateInvoices* w = frmCreateInvoices::open(&tourWindow);
        QVERIFY(!tourWindow.isEnabled());
        // The tour window's txtID is empty: open() passes no tour; LoadTour fills the tabs.
        w->LoadTour(s.tour);
        QCOMPARE(w->windowTitle(), QStringLiteral("Create Invoices"));
        QCOMPARE(w->txtTourID->text(), QString::number(s.tour));
        QCOMPARE(w->txtTourID2->text(), QString::number(s.tour));
        QCOMPARE(w->txtClient->text(), QStringLiteral("Acme Touring"));
        QCOMPARE(w->txtTourName2->text(), QStringLiteral("Spring Run"));
        QCOMPARE(w->txtCustomerID->text(), QString::number(s.customer));
        QCOMPARE(w->txtFirstDay->text(), QStringLiteral("3/1/2024"));
        QCOMPARE(w->txtLastDay->text(), QStringLiteral("3/28/2024"));
        QCOMPARE(w->txtFirstDay2->text(), QStringLiteral("1/15/2024"));
        QCOMPARE(w->txtLastDay2->text(), QStringLiteral("3/13/2024"));
        QCOMPARE(w->txtDays->text(), QStringLiteral("7"));
        QCOMPARE(w->dtFirstBillDate->date(), d(3, 1));
        QCOMPARE(w->dtFirstDueDate->date(), d(2, 23));
        QCOMPARE(w->dtFirstDueDate2->date(), d(1, 15));
        QVERIFY(w->optSplit->isChecked());
        QVERIFY(!w->chkInvoicesExist->isChecked() && !w->chkInvoicesExist->isEnabled());
        QVERIFY(w->btnCalculate->isEnabled() && w->btnCalculate2->isEnabled());
        QVERIFY(!w->txtFirstDay->isEnabled() && w->txtDays->isEnabled());
        w->btnCancel2->click();
        QVERIFY(tourWindow.isEnabled());

        // Only daily items: the monthly days are empty and its Calculate disabled.
        f.add("Invoice", {{"TourID", s.tour}, {"Type", "Manual"}, {"Paid", 0}});
        f.db().execute("DELETE FROM TourItems WHERE ID = 2");
        QPointer<frmCreateInvoices> again = frmCreateInvoices::open(&tourWindow);
        again->LoadTour(s.tour);
        QVERIFY(again->txtFirstDay2->text().isEmpty() && again->txtLastDay2->text().isEmpty());
        QVERIFY(!again->btnCalculate2->isEnabled() && again->btnCalculate->isEnabled());
        QVERIFY(again->chkInvoicesExist->isChecked() && again->chkInvoicesExist2->isChecked());
        again->close();
        QTRY_VERIFY(again.isNull());
        QVERIFY(tourWindow.isEnabled());
    }

    // The daily example end to end: four invoices due a week apart with the lines of the grid.
    void dailyRunWritesTheBills()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        MainMod::run().CompanySettings.TaxRate = 10;
        MainMod::run().CompanySettings.ItemTaxable[0] = true;
        const TourSetup s = addTour(f, {dailyItem()});
        frmRentalEntry tourWindow;
        showRows(tourWindow, s.tour, {dailyItem()});
        int refreshed = 0, locked = 0;
        Tours::setBillingRefresh([&](frmRentalEntry& w) { refreshed += &w == &tourWindow; });
        Tours::setPricingLock([&](frmRentalEntry& w) { locked += (&w == &tourWindow) && refreshed == 1; });
        QPointer<frmCreateInvoices> w = frmCreateInvoices::open(&tourWindow);
        QCOMPARE(w->txtFirstDay->text(), QStringLiteral("3/1/2024"));
        w->btnCalculate->click();
        QTRY_VERIFY(w.isNull());
        QVERIFY(tourWindow.isEnabled());
        QCOMPARE(refreshed, 1);
        QCOMPARE(locked, 1);
        QCOMPARE(f.ui().count(), 0);   // no invoice existed: no question, nothing deleted

        const auto invoices = f.db().rows("SELECT ID, DueDate, SubTotal, Tax, InvoiceTotal, CustomerID, Type "
                                          "FROM Invoice ORDER BY ID");
        QCOMPARE(invoices.size(), 4);
        const QList<double> subtotals{810, 810, 570, 250}, taxes{35, 35, 20, 0};
        for (int k = 0; k < 4; ++k) {
            QCOMPARE(DbValue::toDate(invoices[k].value(1)), d(2, 23).addDays(7 * k));
            QCOMPARE(DbValue::toMoney(invoices[k].value(2)), subtotals[k]);
            QCOMPARE(DbValue::toMoney(invoices[k].value(3)), taxes[k]);
            QCOMPARE(DbValue::toMoney(invoices[k].value(4)), subtotals[k] + taxes[k]);
            QCOMPARE(DbValue::toId(invoices[k].value(5)), s.customer);
            QCOMPARE(DbValue::toText(invoices[k].value(6)), QStringLiteral("Daily"));
        }
        QStringList lines;
        for (const QSqlRecord& r : f.db().rows(
                 "SELECT InvoiceID, Row, TourItemID, Qty2, UoM, Description, Rate, PriceExt, Other, Acct, OrderField, "
                 "Taxable, StartDate, EndDate FROM InvoiceItems WHERE InvoiceID = ? ORDER BY Row",
                 {invoices[2].value(0)})) {
            lines << QStringLiteral("%1 %2 %3 %4 | %5 | %6 %7 | %8 | %9 %10 %11 | %12 %13")
                         .arg(r.value(1).toString(), r.value(2).toString(), QString::number(DbValue::toDouble(r.value(3))),
                              r.value(4).toString(), r.value(5).toString(),
                              QString::number(DbValue::toMoney(r.value(6))), QString::number(DbValue::toMoney(r.value(7))),
                              r.value(8).toString(), r.value(9).toString(), r.value(10).toString(),
                              QString::number(DbValue::toFlag(r.value(11))))
                         .arg(DbValue::toDate(r.value(12)).toString("M/d"), DbValue::toDate(r.value(13)).toString("M/d"));
        }
        QCOMPARE(lines, QStringList({"1 1 4 Days | Unit 7 (3/15/2024 - 3/21/2024) | 50 200 | Unit 7 | Bus 1 1 | 3/15 3/18",
                                     "2 1 4 Days | Team | 30 120 | Unit 7 - Joe Ray | Team 4 0 |  ",
                                     "3 1 1 Each | 3/4 of Fuel | 250 250 | Unit 7 - Fuel | Fuel 14 0 |  "}));
    }

    // With invoices already there, No to the question closes the window and changes nothing.
    void answeringNoChangesNothing()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        const TourSetup s = addTour(f, {dailyItem()});
        f.add("Invoice", {{"ID", 5}, {"TourID", s.tour}, {"Type", "Daily"}, {"Paid", 0}, {"SubTotal", 99}});
        f.db().execute("INSERT INTO InvoiceItems (InvoiceID, Row, TourID, Type) VALUES (5, 1, ?, 'Daily')", {s.tour});
        frmRentalEntry tourWindow;
        showRows(tourWindow, s.tour, {dailyItem()});
        const QStringList before = snapshot(f.db());
        QPointer<frmCreateInvoices> w = frmCreateInvoices::open(&tourWindow);
        QVERIFY(w->chkInvoicesExist->isChecked());
        f.ui().answers = {Ui::Answer::No};
        w->btnCalculate->click();
        QTRY_VERIFY(w.isNull());
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Delete Confirmation"));
        QCOMPARE(f.ui().last().text, frmCreateInvoices::ConfirmDaily);
        QCOMPARE(f.ui().last().icon, Ui::Icon::None);
        QCOMPARE(f.ui().last().buttons, Ui::Buttons::YesNo);
        QCOMPARE(snapshot(f.db()), before);
        QVERIFY(tourWindow.isEnabled());
    }

    // Yes on the monthly tab: the monthly question, the run, and the message of the invoices
    // that the run deleted.
    void monthlyRunDeletesWhatItNoLongerNeeds()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        ItemRow monthly;
        monthly.unit("Unit 7", 7).dates(d(1, 15), d(3, 10)).set(BusRateType, "Per Month");
        monthly.contract(BusRate, "3000", BusPmt).contract(DOTRate, "100", DOTPmt);
        const TourSetup s = addTour(f, {monthly});
        for (qint64 id : {5, 9, 12, 14})
            f.add("Invoice", {{"ID", id}, {"TourID", s.tour}, {"Type", "Monthly"}, {"Paid", 0},
                              {"InvoiceDate", d(6, 1, 2023)}, {"InvoiceTotal", 1500}, {"QBID", id == 14 ? "QB14" : ""}});
        frmRentalEntry tourWindow;
        showRows(tourWindow, s.tour, {monthly});
        QPointer<frmCreateInvoices> w = frmCreateInvoices::open(&tourWindow);
        w->dtFirstDueDate2->setDate(d(1, 31));
        w->btnCalculate2->click();
        QTRY_VERIFY(w.isNull());
        QCOMPARE(f.ui().count(), 2);
        QCOMPARE(f.ui().shown[0].text, frmCreateInvoices::ConfirmMonthly);
        QCOMPARE(f.ui().shown[1].title, QStringLiteral("Invoices Deleted"));
        QCOMPARE(f.ui().shown[1].text,
                 QStringLiteral("The following invoices will be deleted from Quillory and marked to be removed from QB:\n"
                                "\t14\t06/01/2023\t$1,500.00\n"));
        QCOMPARE(f.ui().shown[1].icon, Ui::Icon::None);
        QCOMPARE(f.db().scalar("SELECT COUNT(*) FROM Invoice WHERE Type = 'Monthly'").toInt(), 3);
        QCOMPARE(f.db().scalar("SELECT SUM(SubTotal) FROM Invoice").toDouble(), 1700.01 + 3100 + 1000);
        QCOMPARE(f.count("QBInvoicesToBeDeleted", "InvoiceID = 14 AND QBID = 'QB14'"), 1);
    }

    // A tour of "Per Day" and "Per Month" items, and tours of one rate type, billed through the
    // tour window's Calculate by every run the window offers: each unit-day once, by its own rate
    // type, every contract charge once over its days, and the invoices adding up to the contract.
    // The window says what is still to bill before, between and after the runs.
    void everyRunBillsEachDayOnce_data()
    {
        QTest::addColumn<bool>("perDayItem");
        QTest::addColumn<bool>("perMonthItem");
        QTest::addColumn<bool>("driver");
        QTest::addColumn<QString>("dailyDays");      // the daily tab's days of lease; empty: no daily run
        QTest::addColumn<QString>("monthlyDays");    // the monthly tab's; empty: no monthly run
        QTest::addColumn<double>("daily");           // what the daily invoices bill before tax
        QTest::addColumn<double>("monthly");
        QTest::newRow("both rate types") << true << true << true << "3/1/2024-4/30/2024" << "3/1/2024-4/30/2024"
                                         << 7000.0 + 18300.0 << 6000.0;
        QTest::newRow("per day only") << true << false << false << "3/1/2024-3/14/2024" << "" << 7000.0 << 0.0;
        QTest::newRow("per month only") << false << true << false << "" << "3/1/2024-4/30/2024" << 0.0 << 6000.0;
        QTest::newRow("per month with a driver") << false << true << true << "3/1/2024-4/30/2024"
                                                 << "3/1/2024-4/30/2024" << 18300.0 << 6000.0;
        QTest::newRow("both, the monthly unit alone") << true << true << false << "3/1/2024-3/14/2024"
                                                      << "3/1/2024-4/30/2024" << 7000.0 << 6000.0;
    }
    void everyRunBillsEachDayOnce()
    {
        QFETCH(bool, perDayItem);
        QFETCH(bool, perMonthItem);
        QFETCH(bool, driver);
        QFETCH(QString, dailyDays);
        QFETCH(QString, monthlyDays);
        QFETCH(double, daily);
        QFETCH(double, monthly);
        Fixture f;
        f.loginAs("anna", "Admin");
        f.clock().set(QDateTime(QDate(2024, 2, 1), QTime(9, 0)));
        BookedTour b = addUnits(f, driver);
        frmRentalEntry w;
        bookTour(w, b, perDayItem, perMonthItem);
        QCOMPARE(f.ui().count(), 0);
        QVERIFY(b.tour > 0);
        const double contract = Numbers::read(w.txtTotalContract->plainText());
        QCOMPARE(contract, daily + monthly);
        auto stillToBill = [](double invoiced, double left) {
            return InvoiceRun::stillToBillText(invoiced + left, invoiced);
        };

        QPointer<frmCreateInvoices> c = openFromTourWindow(w);
        QVERIFY(c);
        QCOMPARE(c->lblStillToBill->text(), stillToBill(0, contract));
        QCOMPARE(c->txtFirstDay->text() + (dailyDays.isEmpty() ? "" : "-") + c->txtLastDay->text(), dailyDays);
        QCOMPARE(c->txtFirstDay2->text() + (monthlyDays.isEmpty() ? "" : "-") + c->txtLastDay2->text(), monthlyDays);
        QCOMPARE(c->btnCalculate->isEnabled(), !dailyDays.isEmpty());
        QCOMPARE(c->btnCalculate2->isEnabled(), !monthlyDays.isEmpty());
        double invoiced = 0;
        if (c->btnCalculate->isEnabled()) {
            c->btnCalculate->click();
            QTRY_VERIFY(c.isNull());
            invoiced += daily;
            c = openFromTourWindow(w);
            QCOMPARE(c->lblStillToBill->text(), stillToBill(invoiced, contract - invoiced));
        }
        if (c->btnCalculate2->isEnabled()) {
            c->btnCalculate2->click();
            QTRY_VERIFY(c.isNull());
            invoiced += monthly;
            c = openFromTourWindow(w);
        }
        QCOMPARE(c->lblStillToBill->text(), stillToBill(contract, 0));
        c->btnCancel->click();
        QTRY_VERIFY(c.isNull());
        QVERIFY(w.isEnabled());

        // What each run billed, and all of it together: the contract.
        const QString byType = "SELECT SUM(SubTotal) FROM Invoice WHERE TourID = ? AND Type = ?";
        QCOMPARE(sumOf(f.db(), byType, {b.tour, "Daily"}), daily);
        QCOMPARE(sumOf(f.db(), byType, {b.tour, "Monthly"}), monthly);
        QCOMPARE(sumOf(f.db(), "SELECT SUM(SubTotal) FROM Invoice WHERE TourID = ?", {b.tour}), contract);

        // The "Per Month" unit only by month: March and April once each, none of its days daily.
        const int monthlyItem = perDayItem ? 2 : 1;
        QCOMPARE(f.count("InvoiceItems", "Type = 'Daily' AND TourItemID = ? AND BusType <> ''", {monthlyItem}), 0);
        if (perMonthItem) {
            const auto months = f.db().rows("SELECT Qty2, PriceExt, StartDate, EndDate FROM InvoiceItems "
                                            "WHERE Type = 'Monthly' AND TourItemID = ? ORDER BY StartDate",
                                            {monthlyItem});
            QCOMPARE(months.size(), 2);
            for (int m = 0; m < 2; ++m) {
                QCOMPARE(DbValue::toDouble(months[m].value(0)), 1.0);
                QCOMPARE(DbValue::toMoney(months[m].value(1)), 3000.0);
                QCOMPARE(DbValue::toDate(months[m].value(2)), d(3 + m, 1));
                QCOMPARE(DbValue::toDate(months[m].value(3)), d(3 + m, m == 0 ? 31 : 30));
            }
        }
        // The driver's 61 days, each on one bill.
        if (driver) {
            QCOMPARE(sumOf(f.db(), "SELECT SUM(Qty2) FROM InvoiceItems WHERE Acct = 'Team' AND TourItemID = ?",
                           {monthlyItem}),
                     61.0);
            QCOMPARE(sumOf(f.db(), "SELECT SUM(PriceExt) FROM InvoiceItems WHERE Acct = 'Team'", {}), 18300.0);
        }

        // Owner pay over those days: each day of each unit once, from the line of its own run.
        QHash<QPair<qint64, QDate>, int> seen;
        QHash<qint64, int> days;
        for (const OwnerDueRow& r : OwnerDueRow::query(f.db(), d(2, 1), d(5, 31))) {
            ++seen[{r.BusID, r.TheDate}];
            ++days[r.BusID];
            QCOMPARE(r.InvoiceType, r.BusID == b.unit7 ? QStringLiteral("Daily") : QStringLiteral("Monthly"));
        }
        for (auto it = seen.begin(); it != seen.end(); ++it)
            QVERIFY2(it.value() == 1, qPrintable(it.key().second.toString()));
        QCOMPARE(days.value(b.unit7), perDayItem ? 14 : 0);
        QCOMPARE(days.value(b.unit12), perMonthItem ? 61 : 0);
    }

    // A "Per Month" unit's DOT fee, satellite and internet are priced by month, as the unit is and
    // as the monthly run bills them, whatever rate type their own list is asked for: on entry,
    // clicked and updated unchanged, and under the lock, where a clerk's Update keeps every price,
    // one stored by an older version included. The run bills them by month with the unit.
    void monthlyUnitsChargesPricedByMonth_data()
    {
        QTest::addColumn<QString>("charge");   // the charge's key in its controls
        QTest::addColumn<QString>("acct");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<double>("priced");     // over the billed months, 2.35
        QTest::addColumn<double>("billed");     // 10 March to 20 May 2024: 22/31, 1 and 20/31 of a month
        QTest::newRow("DOT 10") << "DOT" << "DOT Fee" << "10" << 23.5 << 7.10 + 10 + 6.45;
        QTest::newRow("satellite 15") << "Satellite" << "Satellite" << "15" << 35.25 << 10.65 + 15 + 9.68;
        QTest::newRow("internet 25") << "Internet" << "Internet" << "25" << 58.75 << 17.74 + 25 + 16.13;
    }
    void monthlyUnitsChargesPricedByMonth()
    {
        QFETCH(QString, charge);
        QFETCH(QString, acct);
        QFETCH(QString, rate);
        QFETCH(double, priced);
        QFETCH(double, billed);
        Fixture f;
        f.loginAs("anna", "Admin");
        Billing::ConnectTourWindow();
        f.clock().set(QDateTime(d(2, 1), QTime(9, 0)));
        BookedTour b = addUnits(f, false);
        const double unitPriced = 7050;
        const double unitBilled = 2129.04 + 3000 + 1935.48;
        frmRentalEntry w;
        w.cmbCustomer->selectById(b.customer);
        w.txtTour->setText("Spring Run");
        w.cmbStatus->selectText("Contract - Signed");
        w.cmbBus->selectText("Unit 7");
        w.cmbBusRateType->selectText("Per Month");
        w.txtBusRate->setPlainText("3000");
        w.dtStart->setDate(d(3, 10));
        w.dtEnd->setDate(d(5, 20));
        auto* type = w.findChild<PickList*>("cmb" + charge + "RateType");
        auto* rateBox = w.findChild<FormattedBox*>("txt" + charge + "Rate");
        auto* total = w.findChild<FormattedBox*>("txt" + charge + "Total");
        QVERIFY(type && rateBox && total);
        type->selectText("Per Day");
        QCOMPARE(type->currentName(), QStringLiteral("Per Month"));   // kept to the unit's
        rateBox->setPlainText(rate);
        QCOMPARE(Numbers::read(total->plainText()), priced);
        w.btnUpdate->click();
        QCOMPARE(w.vsfgItems->rows(), 2);
        const QString row = w.vsfgItems->rowText(1);
        const QString contract = w.txtTotalContract->plainText();
        QCOMPARE(Numbers::read(contract), unitPriced + priced);
        QCOMPARE(w.txtTotalTourBudget->plainText(), contract);

        // Clicked (the unit's day box now holds a month count) and updated unchanged.
        w.vsfgItems->select(1, 3);
        w.LoadItemIntoEditor();
        QCOMPARE(type->currentName(), QStringLiteral("Per Month"));
        QCOMPARE(Numbers::read(total->plainText()), priced);
        w.btnUpdate->click();
        QCOMPARE(w.vsfgItems->rowText(1), row);
        QCOMPARE(w.txtTotalContract->plainText(), contract);
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 0);
        b.tour = w.txtID->text().toLongLong();
        QVERIFY(b.tour > 0);

        // Billed by month with the unit: the monthly run charges each month's share.
        QPointer<frmCreateInvoices> c = openFromTourWindow(w);
        QVERIFY(c && c->btnCalculate2->isEnabled());
        QVERIFY(!c->btnCalculate->isEnabled());
        c->btnCalculate2->click();
        QTRY_VERIFY(c.isNull());
        QCOMPARE(f.count("Invoice", "TourID = ?", {b.tour}), 3);
        QCOMPARE(sumOf(f.db(), "SELECT SUM(SubTotal) FROM Invoice WHERE TourID = ?", {b.tour}), unitBilled + billed);
        QCOMPARE(sumOf(f.db(), "SELECT SUM(PriceExt) FROM InvoiceItems WHERE TourID = ? AND Acct = ?", {b.tour, acct}),
                 billed);

        // Under the lock: a clerk opens the invoiced tour, clicks the item and updates its pickup
        // note. No price moves, also in a row an older version priced by day.
        f.loginAs("clerk", "User", {"Tour Entry/Edit"});
        frmRentalEntry locked;
        locked.FillForm(b.tour);
        QVERIFY(!locked.btnUpdate->isEnabled());
        const int typeCol = charge == "DOT" ? DOTRateType : charge == "Satellite" ? SatelliteRateType : InternetRateType;
        const int totalCol = charge == "DOT" ? DOTTotal : charge == "Satellite" ? SatelliteTotal : InternetTotal;
        for (const bool older : {false, true}) {
            if (older) {
                locked.vsfgItems->setTextMatrix(1, typeCol, "Per Day");
                locked.vsfgItems->setTextMatrix(1, totalCol, QString::number(72 * rate.toDouble()));
            }
            QStringList before;
            for (int col = 0; col < Count; ++col)
                before << locked.vsfgItems->textMatrix(1, col);
            const QString budget = locked.txtTotalTourBudget->plainText();
            locked.vsfgItems->select(1, 3);
            locked.LoadItemIntoEditor();
            locked.txtPickupNote->setPlainText(older ? "Dock 5" : "Dock 4");
            locked.btnUpdate2->click();
            QCOMPARE(f.ui().count(), 0);
            QCOMPARE(locked.vsfgItems->rows(), 2);
            before[PickupNotes] = older ? "Dock 5" : "Dock 4";
            for (int col = 0; col < Count; ++col)
                QCOMPARE(locked.vsfgItems->textMatrix(1, col), before.at(col));
            QCOMPARE(locked.txtTotalTourBudget->plainText(), budget);
            if (!older) {
                locked.btnSave->click();
                QCOMPARE(f.ui().count(), 0);
                QCOMPARE(sumOf(f.db(), "SELECT IncludedInContract FROM Tour WHERE ID = ?", {b.tour}),
                         Numbers::read(contract));
                QCOMPARE(sumOf(f.db(), "SELECT " + charge + "Total FROM TourItems WHERE TourID = ?", {b.tour}), priced);
            }
        }
        // The pickup tab's Update adds no item to an invoiced tour.
        locked.ClearItem();
        locked.btnUpdate2->click();
        QCOMPARE(locked.vsfgItems->rows(), 2);
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Pricing Locked"));
    }

    // A fee of half a cent: the stored fee, the item's budget and the tour's totals agree to the
    // cent, the tour saved, reopened and updated unchanged keeps every stored value, and the
    // daily run bills the contract.
    void feeHalfCentStoredAsBilled_data()
    {
        QTest::addColumn<bool>("allInclusive");
        QTest::addColumn<double>("admin");
        QTest::newRow("team admin fee 7.5 %") << false << 0.0;
        QTest::newRow("and admin fee 3.33 %") << true << 95.74;
    }
    void feeHalfCentStoredAsBilled()
    {
        QFETCH(bool, allInclusive);
        QFETCH(double, admin);
        Fixture f;
        f.loginAs("anna", "Admin");
        f.clock().set(QDateTime(d(2, 1), QTime(9, 0)));
        BookedTour b = addUnits(f, false);
        const double budget = 14500 + 2875 + 215.62 + admin;
        {
            frmRentalEntry w;
            w.cmbCustomer->selectById(b.customer);
            w.txtTour->setText("Spring Run");
            w.cmbStatus->selectText("Contract - Signed");
            w.chkAllInclusive->setChecked(allInclusive);
            w.cmbBus->selectText("Unit 7");
            w.txtBusRate->setPlainText("1450");
            w.dtStart->setDate(d(6, 1));
            w.dtEnd->setDate(d(6, 10));
            w.txtDriverRate->setPlainText("287.50");
            w.txtPayrollFeeRate->setPlainText("7.5%");
            w.txtAdminFeeRate->setPlainText(allInclusive ? "3.33%" : "0");
            QCOMPARE(w.txtPayrollFeeTotal->plainText(), QStringLiteral("215.62"));
            w.btnUpdate->click();
            QCOMPARE(Numbers::read(w.txtTotalTourBudget->plainText()), budget);
            w.btnSave->click();
            QCOMPARE(f.ui().count(), 0);
            b.tour = w.txtID->text().toLongLong();
        }
        QVERIFY(b.tour > 0);
        auto money = [&](const QString& sql) { return sumOf(f.db(), sql, {b.tour}); };
        QCOMPARE(money("SELECT PayrollFeeTotal FROM TourItems WHERE TourID = ?"), 215.62);
        QCOMPARE(money("SELECT AdminTotal FROM TourItems WHERE TourID = ?"), admin);
        for (const char* column : {"TourBudget", "IncludedInContract"})
            QCOMPARE(money(QStringLiteral("SELECT %1 FROM TourItems WHERE TourID = ?").arg(QLatin1String(column))), budget);
        // Stored exactly as the cents, not a half cent rounded by a reader.
        QCOMPARE(DbValue::toMoney(f.db().scalar("SELECT TotalTourBudget FROM Tour WHERE ID = ?", {b.tour})), budget);
        QCOMPARE(DbValue::toMoney(f.db().scalar("SELECT IncludedInContract FROM Tour WHERE ID = ?", {b.tour})), budget);
        auto stored = [&] {
            QStringList out;
            for (const QSqlRecord& r : f.db().rows("SELECT * FROM TourItems WHERE TourID = ?", {b.tour}))
                for (int c = 0; c < r.count(); ++c)
                    out << r.fieldName(c) + '=' + r.value(c).toString();
            for (const QSqlRecord& r : f.db().rows("SELECT TotalTourBudget, IncludedInContract, ClientResp FROM Tour "
                                                   "WHERE ID = ?", {b.tour}))
                for (int c = 0; c < r.count(); ++c)
                    out << r.fieldName(c) + '=' + r.value(c).toString();
            return out;
        };
        const QStringList saved = stored();

        // Reopened, clicked, updated and saved unchanged: every stored value as it was.
        frmRentalEntry w;
        w.FillForm(b.tour);
        w.vsfgItems->select(1, 3);
        w.LoadItemIntoEditor();
        QCOMPARE(w.txtPayrollFeeTotal->plainText(), QStringLiteral("215.62"));
        w.btnUpdate->click();
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(stored(), saved);

        // The daily run bills what the contract includes.
        QPointer<frmCreateInvoices> c = openFromTourWindow(w);
        QVERIFY(c && c->btnCalculate->isEnabled());
        c->btnCalculate->click();
        QTRY_VERIFY(c.isNull());
        QCOMPARE(money("SELECT SUM(SubTotal) FROM Invoice WHERE TourID = ?"), budget);
        QCOMPARE(money("SELECT SUM(PriceExt) FROM InvoiceItems WHERE TourID = ? AND Acct = 'Team Admin Fees'"), 215.62);
    }

    // Days per bill that cannot cut the lease, or no number the run can count with: a message,
    // nothing written, the window stays.
    void refusedDaysPerBill_data()
    {
        QTest::addColumn<QString>("days");
        for (const char* days : {"0", "1e20", "1e15", "nan", "inf", "-inf", "1e309"})
            QTest::newRow(days) << QString::fromLatin1(days);
    }
    void refusedDaysPerBill()
    {
        QFETCH(QString, days);
        Fixture f;
        f.loginAs("anna", "Admin");
        const TourSetup s = addTour(f, {dailyItem()});
        frmRentalEntry tourWindow;
        showRows(tourWindow, s.tour, {dailyItem()});
        QPointer<frmCreateInvoices> w = frmCreateInvoices::open(&tourWindow);
        w->txtDays->setText(days);
        w->btnCalculate->click();
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Entry"));
        QCOMPARE(f.ui().last().text,
                 QStringLiteral("The Number of Days Per Bill must be a whole number greater than 0."));
        QCOMPARE(f.count("Invoice"), 0);
        QVERIFY(!w.isNull() && !tourWindow.isEnabled());
        w->btnCancel->click();
        QTRY_VERIFY(w.isNull());
        QVERIFY(tourWindow.isEnabled());
    }

    // Create Invoices acts only for the tour it was opened for: once the tour window shows
    // another tour (opened the way a list's "Open Tour" opens one) or was closed from its frame,
    // Calculate says so, writes and queues nothing, and the window closes.
    void tourWindowMovedOn_data()
    {
        QTest::addColumn<bool>("closed");
        QTest::newRow("another tour opened") << false;
        QTest::newRow("tour window closed") << true;
    }
    void tourWindowMovedOn()
    {
        QFETCH(bool, closed);
        Fixture f;
        f.loginAs("anna", "Admin");
        const TourSetup a = addTour(f, {dailyItem()});
        f.add("Invoice", {{"ID", 5}, {"TourID", a.tour}, {"Type", "Daily"}, {"Paid", 0}, {"SubTotal", 99}, {"QBID", "QB5"}});
        f.db().execute("INSERT INTO InvoiceItems (InvoiceID, Row, TourID, TourItemID, Type) VALUES (5, 1, ?, 1, 'Daily')",
                       {a.tour});
        const qint64 other = f.add("Tour", {{"TourName", "Other Run"}, {"CustomerID", a.customer}, {"Status", "Contract - Signed"}});
        f.add("Bus", {{"ID", 12}, {"Name", "Unit 12"}, {"Type", "Bus"}});
        f.addRow("TourItems", {{"ID", 1}, {"TourID", other}, {"BusID", 12}, {"BusRateType", "Per Day"}, {"BusRate", 900},
                               {"StartDate", d(3, 1)}, {"EndDate", d(3, 7)}});
        MDI::instance().show();
        frmRentalEntry* tourWindow = Tours::OpenTourWindow();
        showRows(*tourWindow, a.tour, {dailyItem()});
        const QStringList before = snapshot(f.db());
        QPointer<frmCreateInvoices> w = frmCreateInvoices::open(tourWindow);
        QVERIFY(!tourWindow->isEnabled());
        if (closed) {
            QVERIFY(MDI::frameOf(tourWindow)->close());   // the frame's own close, which the lock leaves usable
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        } else {
            Tours::OpenTourWindow()->FillForm(other);
            QCOMPARE(tourWindow->tourId(), other);
        }
        QVERIFY(!w.isNull());
        f.ui().answers = {Ui::Answer::Yes};
        w->btnCalculate->click();
        QTRY_VERIFY(w.isNull());
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Tour Not Shown"));
        QCOMPARE(f.ui().last().text, frmCreateInvoices::TourGoneText.arg(a.tour));
        QCOMPARE(snapshot(f.db()), before);
        closeAllWindows();
    }

    void screenshot()
    {
        if (qEnvironmentVariable("QUILLORY_SHOT_DIR").isEmpty())
            QSKIP("QUILLORY_SHOT_DIR is not set");
        Fixture f;
        f.loginAs("anna", "Admin");
        ItemRow monthly;
        monthly.unit("Unit 7", 7).dates(d(1, 15), d(3, 10)).set(BusRateType, "Per Month");
        const TourSetup s = addTour(f, {dailyItem(), monthly});
        f.add("Invoice", {{"TourID", s.tour}, {"Type", "Manual"}, {"Paid", 0}});
        frmRentalEntry tourWindow;
        showRows(tourWindow, s.tour, {dailyItem(), monthly});
        frmCreateInvoices* w = frmCreateInvoices::open(&tourWindow);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        for (int tab = 0; tab < 2; ++tab) {
            w->SSTab1->setCurrentIndex(tab);
            QVERIFY(WindowChecks::shoot(*w, QStringLiteral("frmCreateInvoices-%1").arg(tab)));
        }
        w->close();
    }
};

QTEST_MAIN(tst_frmCreateInvoices)
#include "tst_frmcreateinvoices.moc"
