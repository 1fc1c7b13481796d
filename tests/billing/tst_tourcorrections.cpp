#include "../payouts/OwnerPayWindows.h"
#include "RealProgram.h"
#include "billing/BilledDays.h"
#include "billing/BillingHooks.h"
#include "billing/CorrectedDays.h"
#include "billing/Invoice.h"
#include "billing/frmCreateInvoices.h"
#include "billing/BillingMenu.h"
#include "billing/ManualInvoiceMenu.h"
#include "payouts/PayoutsMenu.h"
#include "shell/Company.h"
#include "shell/MDI.h"
#include "shell/MenuCommands.h"
#include "shell/QtUi.h"
#include "shell/Startup.h"
#include "shell/frmLogin.h"
#include "billing/InvoiceRun.h"
#include "billing/OwnerPaidDays.h"
#include "reports/Output.h"
#include "reports/Report.h"
#include "reports/Reports.h"
#include "reports/TourPL.h"
#include "reports/UtilizationSummary.h"
#include "reports/ReportData.h"
#include "tours/ToursMenu.h"

#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

using namespace OwnerPayWindows;

namespace {

// The office of the figures: customer Acme; Ray's Unit 7 ("Per Day" 250, commission 37.50:
// 212.50 a day to him), Sam's Unit 12 (200, commission 40: 160.00 a day), and Una's Unit 21.
struct Acme {
    Office o;
    qint64 una = 0;
};

Acme acme(Fixture& f)
{
    for (QString& r : MainMod::run().CompanySettings.ItemResponsibility)
        r = QStringLiteral("Contract");
    Acme a;
    a.o.alpha = owner(f, "Ray");
    a.o.beta = owner(f, "Sam");
    a.una = owner(f, "Una");
    a.o.band = customer(f, "Acme");
    for (const auto& [name, ownerId] :
         {std::pair{"Unit 7", a.o.alpha}, std::pair{"Unit 12", a.o.beta}, std::pair{"Unit 21", a.una}})
        f.add("Bus", {{"Name", name}, {"Type", "Bus"}, {"OwnerID", ownerId}, {"Lease", 0}, {"CommPercent", 0},
                      {"CommAmount", 0}, {"Inactive", 0}, {"MinDailyRate", 0}, {"MinMonthlyRate", 0}});
    return a;
}

// "Summer Run": Unit 7 and Unit 12, 3/1-3/14, calculated in bills of 7 days (3,150.00 each),
// paid, and both owners paid for the 28 unit-days (Ray 2,975.00, Sam 2,240.00).
qint64 summerRun(Fixture& f, frmRentalEntry& w, const Acme& a)
{
    const qint64 tour = saveTour(w, a.o, [&] {
        enterItem(w, "Unit 7", "250", "37.5", d(3, 1), d(3, 14));
        enterItem(w, "Unit 12", "200", "40", d(3, 1), d(3, 14));
    });
    calculateDaily(f, w, d(3, 1));
    payInvoices(f, tour, a.o.band);
    payOwners();
    return tour;
}

// A line of a manual invoice: the item, its days and the rate of each.
struct ManualLine {
    int item;
    QDate start, end;
    QString rate;
};

// A Manual Invoice of the lines, written in its window; its number.
qint64 manual(Fixture& f, qint64 tour, const QList<ManualLine>& lines)
{
    const qint64 before = DbValue::toId(f.db().scalar("SELECT MAX(ID) FROM Invoice"));
    frmManualInvoices w;
    w.LoadTour(tour);
    for (const ManualLine& l : lines) {
        w.txtQty->setText(QString::number(l.start.daysTo(l.end) + 1));
        w.cmbUoM->setEditText("Day");
        w.txtDescription->setText("Unit");
        w.txtRate->setPlainText(l.rate);
        w.cmbAcct->selectText("Bus");
        w.cmbBus->setCurrentIndex(l.item - 1);
        w.dtStartDate->setDate(l.start);
        w.dtEndDAte->setDate(l.end);
        w.btnAdd->click();
    }
    w.btnSave->click();
    const qint64 id = DbValue::toId(f.db().scalar("SELECT MAX(ID) FROM Invoice"));
    return id > before ? id : 0;
}

// The tour window's Calculate, daily bills of 7 days from 3/1, answered Yes; the titles of the
// messages it showed besides its question, the window closed either way.
QStringList calculate(Fixture& f, frmRentalEntry& w)
{
    const int said = f.ui().count();
    QPointer<frmCreateInvoices> run = frmCreateInvoices::open(&w);
    run->LoadTour(w.txtID->text().toLongLong());
    run->dtFirstBillDate->setDate(d(3, 1));
    run->txtDays->setText("7");
    f.ui().answers = {Ui::Answer::Yes};
    run->btnCalculate->click();
    if (!run.isNull())
        run->close();
    QStringList titles;
    for (int i = said; i < f.ui().count(); ++i)
        if (f.ui().shown.at(i).title != QStringLiteral("Delete Confirmation"))   // the question answered Yes
            titles << f.ui().shown.at(i).title;
    return titles;
}

// What the invoice generation window says is still to bill.
QString stillToBill(frmRentalEntry& w)
{
    QPointer<frmCreateInvoices> run = frmCreateInvoices::open(&w);
    run->LoadTour(w.txtID->text().toLongLong());
    const QString text = run->findChild<QLabel*>("lblStillToBill")->text();
    run->btnCancel->click();
    return text.section(QLatin1Char('\n'), -1);
}

// The owner-check window: every listed day ticked by hand (a memo that bills as much as it
// credits has nothing paid on it, and Select All Paid leaves it), then Create Checks.
void payEveryListedDay()
{
    frmCreateOwnerChecks w;
    w.dtStartDate->setDate(d(2, 1));
    w.dtEndDate->setDate(d(3, 31));
    w.btnRefreshNew->click();
    for (int row = 1; row < w.vsfgNew->rows(); ++row)
        w.vsfgNew->setTextMatrix(row, frmCreateOwnerChecks::ColCreate, QStringLiteral("True"));
    w.btnSendNewInvoices->click();
}

// Changes an item in the tour window's editor and saves the tour.
void changeItem(Fixture& f, frmRentalEntry& w, int row, const std::function<void()>& change)
{
    pick(w, row);
    change();
    w.btnUpdate->click();
    f.ui().clear();
    w.btnSave->click();
}

qint64 cents(double v)
{
    return qRound64(v * 100);
}

// Unit-day by unit-day from 2/1 to 4/30, what the tour's unit lines bill net (each line's amount
// spread evenly over its days) against what the tour's items hold: the item's daily rate on its
// days, 0 on every other day. One text for each day that differs.
QStringList misbilled(Fixture& f, qint64 tour)
{
    QMap<QString, qint64> billed, held;
    auto key = [](const QVariant& item, const QDate& day) { return QStringLiteral("item %1 %2").arg(item.toString(), Format::isoDate(day)); };
    for (const QSqlRecord& r : f.db().rows("SELECT TourItemID, StartDate, EndDate, PriceExt FROM InvoiceItems WHERE TourID = ? "
                                           "AND BusType = 'Bus'", {tour})) {
        const QDate start = DbValue::toDate(r.value(1)), end = DbValue::toDate(r.value(2));
        for (QDate day = start; day <= end; day = day.addDays(1))
            billed[key(r.value(0), day)] += cents(DbValue::toMoney(r.value(3)) / double(start.daysTo(end) + 1));
    }
    for (const QSqlRecord& r : f.db().rows("SELECT ID, StartDate, EndDate, BusRate FROM TourItems WHERE TourID = ?", {tour}))
        for (QDate day = DbValue::toDate(r.value(1)); day <= DbValue::toDate(r.value(2)); day = day.addDays(1))
            if (cents(DbValue::toMoney(r.value(3))) != 0)
                held[key(r.value(0), day)] = cents(DbValue::toMoney(r.value(3)));
    QStringList differ;
    QStringList keys = billed.keys() + held.keys();
    keys.removeDuplicates();
    for (const QString& k : keys)
        if (billed.value(k) != held.value(k))
            differ << QStringLiteral("%1: billed %2, held %3").arg(k).arg(billed.value(k)).arg(held.value(k));
    return differ;
}

// Each customer's invoices less his payments, by SQL, against what the open invoices report
// lists for him (its invoice totals less what they were paid); one text for each that differs.
QStringList balancesDiffer(Fixture& f)
{
    QMap<qint64, qint64> rows, reported;
    for (const QSqlRecord& r : f.db().rows("SELECT c.ID, (SELECT COALESCE(SUM(i.InvoiceTotal), 0) FROM Invoice i WHERE i.CustomerID = c.ID), "
                                           "(SELECT COALESCE(SUM(p.Amount), 0) FROM ReceivePayment p WHERE p.CustomerID = c.ID) "
                                           "FROM Customer c"))
        rows[DbValue::toId(r.value(0))] = cents(DbValue::toMoney(r.value(1))) - cents(DbValue::toMoney(r.value(2)));
    Reports::PrintOpenInvoicesReport(QStringLiteral("12/31/2024"));
    const Reports::RowSet& report = Reports::lastReport()->rows();
    for (int r = 0; r < report.size(); ++r)
        reported[report.value(r, "CustomerID").toLongLong()] +=
            cents(report.value(r, "InvoiceTotal").toDouble()) - cents(report.value(r, "Paid").toDouble());
    QStringList differ;
    for (auto it = rows.cbegin(); it != rows.cend(); ++it)
        if (reported.value(it.key()) != it.value())
            differ << QStringLiteral("customer %1: %2 by the rows, %3 reported").arg(it.key()).arg(it.value()).arg(reported.value(it.key()));
    return differ;
}

// The tour's invoices net before tax.
double invoiced(Fixture& f, qint64 tour)
{
    return DbValue::toMoney(f.db().scalar("SELECT SUM(SubTotal) FROM Invoice WHERE TourID = ?", {tour}));
}

// Sales by customer over March: the unit totals of the tour's items, summed.
double salesOfUnits(Fixture& f, qint64 customerId)
{
    const int said = f.ui().count();
    Reports::PrintSalesByCustomerReport(QString::number(customerId), QStringLiteral("Acme"), QStringLiteral("03/01/2024"),
                                        QStringLiteral("03/31/2024"));
    [&] { QCOMPARE(f.ui().count(), said); }();
    const Reports::RowSet& rows = Reports::lastReport()->rows();
    double sum = 0;
    for (int r = 0; r < rows.size(); ++r)
        sum += rows.value(r, "BusTotal").toDouble();
    return sum;
}

// The owner income and expense report of the owner's units over March: the days its daily part
// lists, each with the rate of the line it shows, "mm/dd rate".
QStringList ownerDays(Fixture&, qint64 ownerId)
{
    Reports::PrintOwnerIncomeExpenseReport(QString::number(ownerId), QStringLiteral("***All Buses And Trailers***"),
                                           QStringLiteral("03/01/2024"), QStringLiteral("03/31/2024"), true);
    const Reports::RowSet& daily = *Reports::lastReport()->subreportRows(QStringLiteral("Daily"));
    QStringList days;
    for (int r = 0; r < daily.size(); ++r)
        days << QStringLiteral("%1 %2").arg(daily.value(r, "DateField").toDate().toString("MM/dd"))
                    .arg(daily.value(r, "InvoiceItemsRate").toDouble());
    return days;
}

// The tour P&L's unit line of each item: billed days and amount, quoted amount, and the owners'
// cost, as text "item: days billed / billed / quoted / cost".
QStringList profitAndLoss(Fixture& f, qint64 tour)
{
    const TourPL::Expenses e = TourPL::readExpenses(f.db());
    const auto billed = TourPL::readBilled(f.db(), tour);
    QStringList out;
    for (const TourPL::Item& item : TourPL::readItems(f.db(), tour))
        for (const TourPL::Line& l : TourPL::lines(item, billed.value(item.id), e))
            if (l.order == 0)
                out << QStringLiteral("%1: %2 / %3 / %4 / %5")
                           .arg(item.id)
                           .arg(l.billedQty)
                           .arg(l.billedExt, 0, 'f', 2)
                           .arg(l.quoteExt, 0, 'f', 2)
                           .arg(l.expExt, 0, 'f', 2);
    return out;
}

// The utilization summary's days in March of Unit 7 and Unit 12.
QMap<QString, double> utilizedInMarch(Fixture& f)
{
    const QList<qint64> buses{DbValue::toId(f.db().scalar("SELECT ID FROM Bus WHERE Name = 'Unit 7'")),
                              DbValue::toId(f.db().scalar("SELECT ID FROM Bus WHERE Name = 'Unit 12'"))};
    QList<UtilizationSummary::Unit> units = UtilizationSummary::readUnits(f.db(), buses);
    UtilizationSummary::compute(units, UtilizationSummary::readItems(f.db(), buses, 2024, 2024), 2024, 2024);
    QMap<QString, double> march;
    for (const UtilizationSummary::Unit& u : units)
        march[u.name] = u.month[std::size_t(UtilizationSummary::monthIndex(1, 3, UtilizationSummary::Days))];
    return march;
}

// The name of each of the tour's invoices' customers, by invoice number.
QMap<qint64, QString> billedTo(Fixture& f, qint64 tour)
{
    QMap<qint64, QString> to;
    for (const QSqlRecord& r : f.db().rows("SELECT i.ID, c.Name FROM Invoice i LEFT JOIN Customer c ON c.ID = i.CustomerID "
                                           "WHERE i.TourID = ?",
                                           {tour}))
        to[DbValue::toId(r.value(0))] = DbValue::toText(r.value(1));
    return to;
}

// The IDs a query of one bound value lists.
QList<qint64> ids(Fixture& f, const char* sql, qint64 value)
{
    QList<qint64> found;
    for (const QSqlRecord& r : f.db().rows(QString::fromLatin1(sql), {value}))
        found << DbValue::toId(r.value(0));
    return found;
}

// The tour window's customer changed to this one, and the tour saved.
void moveTour(Fixture& f, frmRentalEntry& w, qint64 customerId)
{
    w.cmbCustomer->selectById(customerId);
    f.ui().clear();
    w.btnSave->click();
}

// Edit Invoice opened on the invoice and saved as it stands; the titles of what it said.
QStringList saveAgain(Fixture& f, frmRentalEntry& w, qint64 invoice)
{
    QPointer<frmManualInvoices> edit = editInvoice(w, invoice);
    const int said = f.ui().count();
    edit->btnSave->click();
    if (!edit.isNull())
        edit->close();
    QStringList titles;
    for (int i = said; i < f.ui().count(); ++i)
        titles << f.ui().shown.at(i).title;
    return titles;
}

// The rules after each step: every unit-day billed net once at the item's rate, each
// customer's invoices less his payments as the open invoices report has them, each owner
// holding his share of what stands billed.
void holds(Fixture& f, qint64 tour)
{
    QCOMPARE(misbilled(f, tour), QStringList());
    QCOMPARE(balancesDiffer(f), QStringList());
    QCOMPARE(unsettled(f), QStringList());
}

} // namespace

// A tour corrected after its customer and owners were paid, each by the way the program names,
// then Calculate again and the owner run: each unit-day stands billed net once while an item
// holds it and net 0 once none does, the customer's balance is his invoices less his payments,
// each owner holds his share of what stands billed, and the reports agree with the bills.
class tst_tourcorrections : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A line's days add up to the line to the cent, credits and odd cents included; a part of
    // a line bills the part's days (a day-rated line at its rate, any other by its cents).
    void daysAddUpToTheLine_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("qty2");
        QTest::addColumn<int>("days");
        QTest::addColumn<QList<qint64>>("shares");
        QTest::newRow("7 Day x 250") << 1750.0 << 7.0 << 7 << QList<qint64>{25000, 25000, 25000, 25000, 25000, 25000, 25000};
        QTest::newRow("1 Each 1,000.00 over 3 days") << 1000.0 << 1.0 << 3 << QList<qint64>{33334, 33333, 33333};
        QTest::newRow("credit of 1,000.00 over 3 days") << -1000.0 << 3.0 << 3 << QList<qint64>{-33334, -33333, -33333};
        QTest::newRow("0.02 over 3 days") << 0.02 << 1.0 << 3 << QList<qint64>{1, 1, 0};
        QTest::newRow("priced 0") << 0.0 << 2.0 << 2 << QList<qint64>{0, 0};
    }
    void daysAddUpToTheLine()
    {
        QFETCH(double, amount);
        QFETCH(double, qty2);
        QFETCH(int, days);
        QFETCH(QList<qint64>, shares);
        BilledDays::Line line;
        line.start = d(3, 1);
        line.end = d(3, days);
        line.cents = qRound64(amount * 100);
        QList<qint64> got;
        for (QDate day = d(2, 29); day <= d(3, days + 1); day = day.addDays(1))
            if (line.centsOn(day) != 0 || (day >= line.start && day <= line.end))
                got << line.centsOn(day);
        QCOMPARE(got, shares);
        // The last two days as a part of the line, as a run keeps them.
        InvoiceItem l;
        l.Qty2 = qty2;
        l.Rate = amount / qty2;
        l.PriceExt = amount;
        l.BusType = "Bus";
        l.StartDate = line.start;
        l.EndDate = line.end;
        const InvoiceItem p = CorrectedDays::part(l, d(3, days - 1), d(3, days));
        QCOMPARE(qRound64(p.PriceExt * 100), shares.at(days - 2) + shares.at(days - 1));
        QCOMPARE(p.StartDate, d(3, days - 1));
        if (qty2 == days && qRound64(l.Rate * 100) * days == line.cents)
            QCOMPARE(p.Qty2, 2.0);
    }

    // The run's old line of a day a manual line covers goes on the bill whose period holds it,
    // bills of the run's length added where the days lie beyond the last; the items' line
    // leaves those days.
    void keptDaysGoOnTheirBills()
    {
        Billing::Bill week;
        week.number = 1;
        week.periodStart = d(3, 1);
        week.periodEnd = d(3, 7);
        week.dueDate = d(2, 23);
        InvoiceItem item;
        item.TourItemID = 1;
        item.Qty2 = 7;
        item.Rate = 300;
        item.PriceExt = 2100;
        item.BusType = "Bus";
        item.StartDate = d(3, 1);
        item.EndDate = d(3, 7);
        week.lines = {item};
        InvoiceItem old = item;
        old.Qty2 = 14;
        old.Rate = 250;
        old.PriceExt = 3500;
        old.EndDate = d(3, 14);
        CorrectedDays::ItemDays corrected;
        for (int day : {6, 7, 8, 9})
            corrected[1].insert(d(3, day).toJulianDay());
        const QList<Billing::Bill> bills = CorrectedDays::keep({week}, corrected, {old});
        QCOMPARE(bills.size(), 2);
        QCOMPARE(bills.at(1).periodStart, d(3, 8));
        QCOMPARE(bills.at(1).periodEnd, d(3, 14));
        QCOMPARE(bills.at(1).dueDate, d(3, 1));
        auto text = [](const Billing::Bill& b) {
            QStringList lines;
            for (const InvoiceItem& l : b.lines)
                lines << QStringLiteral("%1-%2 %3 x %4").arg(l.StartDate.day()).arg(l.EndDate.day()).arg(l.Qty2).arg(l.Rate);
            return lines;
        };
        QCOMPARE(text(bills.at(0)), (QStringList{"1-5 5 x 300", "6-7 2 x 250"}));
        QCOMPARE(text(bills.at(1)), (QStringList{"8-9 2 x 250"}));
    }

    void init()
    {
        qInfo() << "engine:" << TestDb::engineName();
        Billing::ConnectTourWindow();
    }
    void cleanup()
    {
        Tours::setBillingRefresh({});
        Tours::setPricingLock({});
        Reports::forgetLastReport();
    }

    // The tour ends on 3/10: Calculate is refused with the way, the credit memo of 3/11-3/14
    // takes the owners' pay back, and Calculate again keeps what the memo credited; repriced
    // later, it bills the new price on the days the items hold and leaves the credited days at 0.
    void tourEndedEarly()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        const Acme a = acme(f);
        frmRentalEntry w;
        const qint64 tour = summerRun(f, w, a);
        QCOMPARE(paid(f), (QMap<QString, double>{{"Ray", 2975}, {"Sam", 2240}}));
        const qint64 second = DbValue::toId(f.db().scalar("SELECT MAX(ID) FROM Invoice WHERE TourID = ?", {tour}));

        for (int row : {1, 2})
            changeItem(f, w, row, [&] { w.dtEnd->setDate(d(3, 10)); });
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(calculate(f, w), QStringList{OwnerPaidDays::Title});
        QCOMPARE(invoiced(f, tour), 6300.0);

        const qint64 memo = manual(f, tour, {{1, d(3, 11), d(3, 14), "-250"}, {2, d(3, 11), d(3, 14), "-200"}});
        QVERIFY(memo);
        QCOMPARE(DbValue::toMoney(f.db().scalar("SELECT InvoiceTotal FROM Invoice WHERE ID = ?", {memo})), -1800.0);
        QVERIFY(receivePayment(f, a.o.band, {{memo, -1800}}));
        payOwners();
        QCOMPARE(paid(f), (QMap<QString, double>{{"Ray", 2125}, {"Sam", 1600}}));
        QCOMPARE(stillToBill(w), QStringLiteral("Still to Bill: $0.00"));

        QCOMPARE(calculate(f, w), QStringList());
        QCOMPARE(DbValue::toMoney(f.db().scalar("SELECT InvoiceTotal FROM Invoice WHERE ID = ?", {second})), 3150.0);
        // Its unit lines are whole again, as the first run wrote them.
        QCOMPARE(f.count("InvoiceItems", "InvoiceID = ? AND BusType = 'Bus' AND StartDate = ? AND EndDate = ?",
                         {second, d(3, 8), d(3, 14)}),
                 2);
        QCOMPARE(invoiced(f, tour), 4500.0);
        QCOMPARE(misbilled(f, tour), QStringList());
        QCOMPARE(balancesDiffer(f), QStringList());
        QCOMPARE(DbValue::toMoney(f.db().scalar("SELECT SUM(InvoiceTotal - Paid) FROM Invoice WHERE CustomerID = ?", {a.o.band})),
                 0.0);
        QCOMPARE(stillToBill(w), QStringLiteral("Still to Bill: $0.00"));
        QVERIFY(due(f).isEmpty());
        payOwners();
        QCOMPARE(paid(f), (QMap<QString, double>{{"Ray", 2125}, {"Sam", 1600}}));
        QCOMPARE(unsettled(f), QStringList());
        QCOMPARE(salesOfUnits(f, a.o.band), 4500.0);
        QCOMPARE(profitAndLoss(f, tour), (QStringList{"1: 10 / 2500.00 / 2500.00 / 2125.00", "2: 10 / 2000.00 / 2000.00 / 1600.00"}));
        QStringList tenDays;
        for (QDate day = d(3, 1); day <= d(3, 10); day = day.addDays(1))
            tenDays << day.toString("MM/dd") + QStringLiteral(" 250");
        QCOMPARE(ownerDays(f, a.o.alpha), tenDays);

        // Unit 7 repriced to 500 a day and calculated: its ten days at 450, its credited days
        // still at 0; the customer pays the difference and the list pays Ray his share.
        changeItem(f, w, 1, [&] { w.txtBusRate->setPlainText("500"); });
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(stillToBill(w), QStringLiteral("Still to Bill: $2,500.00"));
        QCOMPARE(calculate(f, w), QStringList());
        QCOMPARE(invoiced(f, tour), 7000.0);
        QCOMPARE(misbilled(f, tour), QStringList());
        QCOMPARE(stillToBill(w), QStringLiteral("Still to Bill: $0.00"));
        payInvoices(f, tour, a.o.band);
        payOwners();
        QCOMPARE(unsettled(f), QStringList());
        // Ray's ten days at the item's new rate less its commission, as the editor left it.
        const double commission = DbValue::toMoney(f.db().scalar("SELECT Commission FROM TourItems WHERE TourID = ? AND ID = 1", {tour}));
        QCOMPARE(paid(f), (QMap<QString, double>{{"Ray", 10 * (500 - commission)}, {"Sam", 1600}}));
        QCOMPARE(balancesDiffer(f), QStringList());
    }

    // Una's Unit 21 replaces Unit 7 from 3/8: item 1 ends 3/7, item 3 holds 3/8-3/14. Calculate
    // is refused; item 1's days are credited (and, in one case, item 3's billed on the same
    // memo); Calculate then bills what is left, and each owner holds his own days.
    void unitSwapped_data()
    {
        QTest::addColumn<bool>("billedOnTheMemo");
        QTest::addColumn<QString>("still");
        QTest::newRow("memo credits Unit 7's week") << false << "Still to Bill: $1,750.00";
        QTest::newRow("memo credits Unit 7's week and bills Unit 21's") << true << "Still to Bill: $0.00";
    }
    void unitSwapped()
    {
        QFETCH(bool, billedOnTheMemo);
        QFETCH(QString, still);
        Fixture f;
        f.loginAs("anna", "Admin");
        const Acme a = acme(f);
        frmRentalEntry w;
        const qint64 tour = summerRun(f, w, a);
        changeItem(f, w, 1, [&] { w.dtEnd->setDate(d(3, 7)); });
        enterItem(w, "Unit 21", "250", "37.5", d(3, 8), d(3, 14));
        f.ui().clear();
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(calculate(f, w), QStringList{OwnerPaidDays::Title});

        QList<ManualLine> lines{{1, d(3, 8), d(3, 14), "-250"}};
        if (billedOnTheMemo)
            lines.append({3, d(3, 8), d(3, 14), "250"});
        QVERIFY(manual(f, tour, lines));
        QCOMPARE(stillToBill(w), still);
        QCOMPARE(calculate(f, w), QStringList());
        QCOMPARE(invoiced(f, tour), 6300.0);
        QCOMPARE(misbilled(f, tour), QStringList());
        QCOMPARE(stillToBill(w), QStringLiteral("Still to Bill: $0.00"));
        payInvoices(f, tour, a.o.band);
        payEveryListedDay();
        QCOMPARE(paid(f), (QMap<QString, double>{{"Ray", 1487.5}, {"Sam", 2240}, {"Una", 1487.5}}));
        QCOMPARE(unsettled(f), QStringList());
        QCOMPARE(balancesDiffer(f), QStringList());
        QCOMPARE(salesOfUnits(f, a.o.band), 6300.0);
        // Calculate once more changes nothing.
        QCOMPARE(calculate(f, w), QStringList());
        QCOMPARE(invoiced(f, tour), 6300.0);
        QVERIFY(due(f).isEmpty());
    }

    // Unit 12 dropped: Remove is refused with the way; its days credited and its rate set to 0,
    // the tour says what the office did, Calculate keeps the credit, Sam is paid nothing, and
    // the reports count Unit 7 alone.
    void unitDropped()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        const Acme a = acme(f);
        frmRentalEntry w;
        const qint64 tour = summerRun(f, w, a);
        pick(w, 2);
        w.btnRemove->click();
        f.ui().clear();
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().text,
                 QStringLiteral("Item 2 is on an owner check: its days were paid to the unit's owner, and it cannot be "
                                "removed. To stop billing it, keep it, set its rate to 0 and credit its days with a Manual "
                                "Invoice (a credit memo); Create Owner Checks then takes the owner's pay back. Open the tour "
                                "again to keep it."));
        w.FillForm(tour);

        // Its rate set to 0 before the credit: Calculate would leave the paid days billed for
        // nothing, and is refused.
        changeItem(f, w, 2, [&] { w.txtBusRate->setPlainText("0"); });
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(calculate(f, w), QStringList{OwnerPaidDays::Title});
        QCOMPARE(invoiced(f, tour), 6300.0);

        QVERIFY(manual(f, tour, {{2, d(3, 1), d(3, 14), "-200"}}));
        QCOMPARE(invoiced(f, tour), 3500.0);
        payInvoices(f, tour, a.o.band);
        QCOMPARE(stillToBill(w), QStringLiteral("Still to Bill: $0.00"));
        QCOMPARE(calculate(f, w), QStringList());
        QCOMPARE(invoiced(f, tour), 3500.0);
        QCOMPARE(misbilled(f, tour), QStringList());
        payOwners();
        QCOMPARE(paid(f), (QMap<QString, double>{{"Ray", 2975}, {"Sam", 0}}));
        QCOMPARE(unsettled(f), QStringList());
        QCOMPARE(balancesDiffer(f), QStringList());
        QCOMPARE(salesOfUnits(f, a.o.band), 3500.0);
        QCOMPARE(profitAndLoss(f, tour), (QStringList{"1: 14 / 3500.00 / 3500.00 / 2975.00", "2: 0 / 0.00 / 0.00 / 0.00"}));
        QCOMPARE(ownerDays(f, a.o.beta), QStringList());
        QCOMPARE(ownerDays(f, a.o.alpha).size(), 14);
        // The utilization summary counts Unit 7's days alone.
        QCOMPARE(utilizedInMarch(f), (QMap<QString, double>{{"Unit 7", 14}, {"Unit 12", 0}}));
    }

    // A paid day priced 0 by Edit Invoice, or by Calculate after the item's rate went to 0, is
    // refused with the way: the credit memo it names takes the owner's pay back.
    void paidDayPricedZero()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        const Acme a = acme(f);
        frmRentalEntry w;
        const qint64 tour = summerRun(f, w, a);
        const qint64 first = DbValue::toId(f.db().scalar("SELECT MIN(ID) FROM Invoice WHERE TourID = ?", {tour}));
        QPointer<frmManualInvoices> edit = editInvoice(w, first);
        for (int row = 1; row < edit->vsfgInvoiceItems->rows(); ++row)
            if (edit->vsfgInvoiceItems->textMatrix(row, frmManualInvoices::ColTourItemID) == "1"
                && edit->vsfgInvoiceItems->textMatrix(row, frmManualInvoices::ColAcct) == "Bus")
                edit->vsfgInvoiceItems->setRow(row);
        edit->txtRate->setPlainText("0");
        edit->btnAdd->click();
        f.ui().clear();
        edit->btnSave->click();
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, OwnerPaidDays::Title);
        QVERIFY2(f.ui().last().text.startsWith("The days of item 1 from 03/01/2024 to 03/07/2024 were paid"),
                 qPrintable(f.ui().last().text));
        edit->close();
        QCOMPARE(DbValue::toMoney(f.db().scalar("SELECT InvoiceTotal FROM Invoice WHERE ID = ?", {first})), 3150.0);

        // The way: the week credited and refunded; the list takes Ray's pay back.
        const qint64 memo = manual(f, tour, {{1, d(3, 1), d(3, 7), "-250"}});
        QVERIFY(receivePayment(f, a.o.band, {{memo, -1750}}));
        payOwners();
        QCOMPARE(paid(f), (QMap<QString, double>{{"Ray", 1487.5}, {"Sam", 2240}}));
        QCOMPARE(unsettled(f), QStringList());
        // Calculate again keeps the credited week as the memo left it.
        QCOMPARE(calculate(f, w), QStringList());
        QCOMPARE(invoiced(f, tour), 4550.0);
        QCOMPARE(balancesDiffer(f), QStringList());
        QVERIFY(due(f).isEmpty());
    }

    // Unit 7's price lowered to 200 after all was paid: the difference credited and refunded,
    // and the item set to 200 to say so. Calculate again neither takes the difference off a
    // second time nor bills it back; the owner keeps his share of 200 a day.
    void priceLoweredByCreditingTheDifference()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        const Acme a = acme(f);
        frmRentalEntry w;
        const qint64 tour = summerRun(f, w, a);
        const qint64 memo = manual(f, tour, {{1, d(3, 1), d(3, 14), "-50"}});
        QVERIFY(receivePayment(f, a.o.band, {{memo, -700}}));
        changeItem(f, w, 1, [&] {
            w.txtBusRate->setPlainText("200");
            w.txtCommission->setPlainText("37.5");
        });
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(stillToBill(w), QStringLiteral("Still to Bill: $0.00"));
        QCOMPARE(calculate(f, w), QStringList());
        QCOMPARE(invoiced(f, tour), 5600.0);
        QCOMPARE(misbilled(f, tour), QStringList());
        payOwners();
        QCOMPARE(unsettled(f), QStringList());
        QCOMPARE(paid(f), (QMap<QString, double>{{"Ray", 14 * 162.5}, {"Sam", 2240}}));
        QCOMPARE(balancesDiffer(f), QStringList());
        QCOMPARE(DbValue::toMoney(f.db().scalar("SELECT SUM(InvoiceTotal - Paid) FROM Invoice WHERE CustomerID = ?", {a.o.band})),
                 0.0);
    }

    // 3/3 billed twice, the duplicate paid and its day paid to Ray. Delete Invoice of the paid
    // duplicate is refused, writing nothing; each way the refusal names is followed to the end,
    // then Calculate again, Edit Invoice, the owner run and the reports: the day stands billed
    // once, Ray holds his share, and the open invoices report's balance is the customer's
    // invoices less his payments at every step. The tour also gained 3/15, billed by hand and
    // unpaid: the invoice the payment is moved to.
    void paidInvoiceDeleted_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("credited with a memo and refunded") << "credit";
        QTest::newRow("payment moved to another invoice") << "move";
        QTest::newRow("payment deleted") << "delete";
    }
    void paidInvoiceDeleted()
    {
        QFETCH(QString, way);
        Fixture f;
        f.loginAs("anna", "Admin");
        const Acme a = acme(f);
        frmRentalEntry w;
        const qint64 tour = summerRun(f, w, a);
        changeItem(f, w, 1, [&] { w.dtEnd->setDate(d(3, 15)); });
        const qint64 extra = manual(f, tour, {{1, d(3, 15), d(3, 15), "250"}});
        const qint64 twice = manual(f, tour, {{1, d(3, 3), d(3, 3), "250"}});
        QVERIFY(extra && twice);
        QVERIFY(receivePayment(f, a.o.band, {{twice, 250}}));
        payOwners();
        QCOMPARE(paid(f), (QMap<QString, double>{{"Ray", 3187.5}, {"Sam", 2240}}));
        QCOMPARE(balancesDiffer(f), QStringList());

        const QStringList before = billingRows(f);
        f.ui().clear();
        QCOMPARE(deleteInvoice(f, w, twice), 1);
        QCOMPARE(f.ui().last().title, Invoice::HoldsPaymentsTitle);
        QCOMPARE(f.ui().last().text,
                 QStringLiteral("Payments are applied to invoice %1 (Paid $250.00): deleting it would leave their money on "
                                "no invoice. To take its charges off, credit them with a Manual Invoice (a credit memo). To "
                                "delete it, first move its payments to other invoices in Receive Payment, or delete those "
                                "payments. No invoice was changed.")
                     .arg(twice));
        QCOMPARE(billingRows(f), before);

        if (way == "credit") {
            const qint64 memo = manual(f, tour, {{1, d(3, 3), d(3, 3), "-250"}});
            QVERIFY(memo);
            QCOMPARE(balancesDiffer(f), QStringList());
            QVERIFY(receivePayment(f, a.o.band, {{memo, -250}}));
        } else {
            const qint64 payment = DbValue::toId(f.db().scalar("SELECT ReceivePaymentID FROM ReceivePaymentDetail WHERE InvoiceID = ?", {twice}));
            if (way == "move")
                QVERIFY(reapplyPayment(f, payment, {{twice, 0}, {extra, 250}}));
            else
                QCOMPARE(deletePaymentsOf(f, twice), 1);
            QCOMPARE(balancesDiffer(f), QStringList());
            f.ui().clear();
            QCOMPARE(deleteInvoice(f, w, twice), 0);
            QCOMPARE(f.count("Invoice", "ID = ?", {twice}), 0);
        }
        QCOMPARE(balancesDiffer(f), QStringList());

        QCOMPARE(calculate(f, w), QStringList());
        QCOMPARE(invoiced(f, tour), 6550.0);
        QCOMPARE(misbilled(f, tour), QStringList());
        QCOMPARE(balancesDiffer(f), QStringList());
        // Edit Invoice of the day billed by hand, saved as it is, changes nothing.
        QPointer<frmManualInvoices> edit = editInvoice(w, extra);
        const QStringList edited = billingRows(f);
        f.ui().clear();
        edit->btnSave->click();
        QCOMPARE(f.ui().count(), 0);
        if (!edit.isNull())
            edit->close();
        QCOMPARE(billingRows(f), edited);
        payInvoices(f, tour, a.o.band);
        payOwners();
        QCOMPARE(paid(f), (QMap<QString, double>{{"Ray", 3187.5}, {"Sam", 2240}}));
        QCOMPARE(unsettled(f), QStringList());
        QVERIFY(due(f).isEmpty());
        QCOMPARE(balancesDiffer(f), QStringList());
        QCOMPARE(DbValue::toMoney(f.db().scalar("SELECT SUM(InvoiceTotal - Paid) FROM Invoice WHERE CustomerID = ?", {a.o.band})),
                 0.0);
        QCOMPARE(salesOfUnits(f, a.o.band), 6550.0);
    }

    // Summer Run billed and paid, its owners not paid yet, then ended on 3/7: Calculate would
    // delete invoice 2, which holds the customer's payment, and is refused with the ways. Each
    // followed to the end, then Calculate again and the owner run: 3/1-3/7 stand billed once,
    // the owners are paid for those days alone, and the balances agree at every step.
    void shortenedAfterThePayment_data()
    {
        QTest::addColumn<bool>("credited");
        QTest::newRow("week credited with a memo and refunded") << true;
        QTest::newRow("payment deleted") << false;
    }
    void shortenedAfterThePayment()
    {
        QFETCH(bool, credited);
        Fixture f;
        f.loginAs("anna", "Admin");
        const Acme a = acme(f);
        frmRentalEntry w;
        const qint64 tour = saveTour(w, a.o, [&] {
            enterItem(w, "Unit 7", "250", "37.5", d(3, 1), d(3, 14));
            enterItem(w, "Unit 12", "200", "40", d(3, 1), d(3, 14));
        });
        calculateDaily(f, w, d(3, 1));
        payInvoices(f, tour, a.o.band);
        const qint64 second = DbValue::toId(f.db().scalar("SELECT MAX(ID) FROM Invoice WHERE TourID = ?", {tour}));
        for (int row : {1, 2})
            changeItem(f, w, row, [&] { w.dtEnd->setDate(d(3, 7)); });
        const QStringList before = billingRows(f);
        QCOMPARE(calculate(f, w), QStringList{InvoiceRun::PaymentsTitle});
        QCOMPARE(billingRows(f), before);

        if (credited) {
            const qint64 memo = manual(f, tour, {{1, d(3, 8), d(3, 14), "-250"}, {2, d(3, 8), d(3, 14), "-200"}});
            QVERIFY(memo);
            QCOMPARE(balancesDiffer(f), QStringList());
            QVERIFY(receivePayment(f, a.o.band, {{memo, -3150}}));
        } else {
            QCOMPARE(deletePaymentsOf(f, second), 1);
        }
        QCOMPARE(balancesDiffer(f), QStringList());
        QCOMPARE(calculate(f, w), credited ? QStringList() : QStringList{InvoiceRun::DeletedTitle});
        QCOMPARE(f.count("Invoice", "ID = ?", {second}), credited ? 1 : 0);
        QCOMPARE(invoiced(f, tour), 3150.0);
        QCOMPARE(misbilled(f, tour), QStringList());
        QCOMPARE(balancesDiffer(f), QStringList());
        QCOMPARE(calculate(f, w), QStringList());
        payOwners();
        QCOMPARE(paid(f), (QMap<QString, double>{{"Ray", 1487.5}, {"Sam", 1120}}));
        QCOMPARE(unsettled(f), QStringList());
        QCOMPARE(DbValue::toMoney(f.db().scalar("SELECT SUM(InvoiceTotal - Paid) FROM Invoice WHERE CustomerID = ?", {a.o.band})),
                 0.0);
        QCOMPARE(salesOfUnits(f, a.o.band), 3150.0);
    }

    // The tour extended by a day that a manual invoice bills: Calculate bills the day once.
    // Dropped after all (its days credited and refunded, its status "Quote - Closed"), Calculate
    // bills none of them again.
    void daysOfManualInvoicesAreNotBilledAgain()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        const Acme a = acme(f);
        frmRentalEntry w;
        const qint64 tour = summerRun(f, w, a);
        for (int row : {1, 2})
            changeItem(f, w, row, [&] { w.dtEnd->setDate(d(3, 15)); });
        QVERIFY(manual(f, tour, {{1, d(3, 15), d(3, 15), "250"}, {2, d(3, 15), d(3, 15), "200"}}));
        QCOMPARE(calculate(f, w), QStringList());
        QCOMPARE(invoiced(f, tour), 6750.0);
        QCOMPARE(misbilled(f, tour), QStringList());
        payInvoices(f, tour, a.o.band);
        payOwners();
        QCOMPARE(paid(f), (QMap<QString, double>{{"Ray", 3187.5}, {"Sam", 2400}}));
        QCOMPARE(unsettled(f), QStringList());

        const qint64 memo = manual(f, tour, {{1, d(3, 1), d(3, 15), "-250"}, {2, d(3, 1), d(3, 15), "-200"}});
        QVERIFY(receivePayment(f, a.o.band, {{memo, -6750}}));
        w.cmbStatus->selectText("Quote - Closed");
        f.ui().clear();
        w.btnSave->click();
        QCOMPARE(calculate(f, w), QStringList());
        QCOMPARE(invoiced(f, tour), 0.0);
        QCOMPARE(balancesDiffer(f), QStringList());
        QCOMPARE(DbValue::toMoney(f.db().scalar("SELECT SUM(InvoiceTotal - Paid) FROM Invoice WHERE CustomerID = ?", {a.o.band})),
                 0.0);
    }

    // Bravo takes the tour over once Acme paid its two bills: the tour saved under Bravo and
    // extended a week. The bills Acme paid stay his, Calculate and Edit Invoice saying so; the
    // new week is Bravo's. Each customer's balance stays his invoices less his payments.
    void tourMovedToAnotherCustomer()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        const Acme a = acme(f);
        const qint64 bravo = customer(f, "Bravo");
        frmRentalEntry w;
        const qint64 tour = summerRun(f, w, a);
        const qint64 first = DbValue::toId(f.db().scalar("SELECT MIN(ID) FROM Invoice WHERE TourID = ?", {tour}));
        const qint64 second = first + 1;

        moveTour(f, w, bravo);
        for (int row : {1, 2})
            changeItem(f, w, row, [&] { w.dtEnd->setDate(d(3, 21)); });
        QCOMPARE(f.ui().count(), 0);
        const QStringList said = calculate(f, w);
        QCOMPARE(balancesDiffer(f), QStringList());
        QCOMPARE(said, QStringList{Invoice::KeptCustomerTitle});
        QCOMPARE(f.ui().last().text,
                 QStringLiteral("Invoice %1 stays with Acme, whose payments are applied to it.\nInvoice %2 stays with "
                                "Acme, whose payments are applied to it.\nTo bill such an invoice to Bravo instead, take "
                                "those payments off it in Receive Payment, then Calculate or Edit Invoice again.")
                     .arg(first)
                     .arg(second));
        const qint64 third = DbValue::toId(f.db().scalar("SELECT MAX(ID) FROM Invoice WHERE TourID = ?", {tour}));
        QCOMPARE(billedTo(f, tour), (QMap<qint64, QString>{{first, "Acme"}, {second, "Acme"}, {third, "Bravo"}}));
        QCOMPARE(invoiced(f, tour), 9450.0);
        QCOMPARE(saveAgain(f, w, first), QStringList{Invoice::KeptCustomerTitle});
        QCOMPARE(billedTo(f, tour).value(first), QStringLiteral("Acme"));

        QVERIFY(receivePayment(f, bravo, {{third, 3150}}));
        payOwners();
        QCOMPARE(paid(f), (QMap<QString, double>{{"Ray", 21 * 212.5}, {"Sam", 21 * 160}}));
        holds(f, tour);
        QCOMPARE(calculate(f, w), QStringList{Invoice::KeptCustomerTitle});
        QCOMPARE(invoiced(f, tour), 9450.0);
        QVERIFY(due(f).isEmpty());
        holds(f, tour);
        // The reports: sales by customer counts the tour under its customer now; the tour's P&L,
        // the owner's days and the utilization follow the bills.
        QCOMPARE(salesOfUnits(f, a.o.band), 0.0);
        QCOMPARE(salesOfUnits(f, bravo), 9450.0);
        QCOMPARE(profitAndLoss(f, tour), (QStringList{"1: 21 / 5250.00 / 5250.00 / 4462.50", "2: 21 / 4200.00 / 4200.00 / 3360.00"}));
        QCOMPARE(ownerDays(f, a.o.alpha).size(), 21);
        QCOMPARE(utilizedInMarch(f), (QMap<QString, double>{{"Unit 7", 21}, {"Unit 12", 21}}));
    }

    // The tour was Bravo's all along, entered under Acme: both bills went to Acme and were paid
    // under his name, the owners paid. Saved under Bravo, Calculate keeps the bills with Acme and
    // names the way; followed (Acme's payments deleted, or moved to Bravo), Calculate or Edit
    // Invoice bills them to Bravo, who pays; no day is billed or paid to an owner twice.
    void billSentToTheWrongCustomer_data()
    {
        QTest::addColumn<bool>("paymentMoved");
        QTest::addColumn<bool>("byEditInvoice");
        QTest::newRow("Acme's payments deleted, Calculate") << false << false;
        QTest::newRow("Acme's payments moved to Bravo, Edit Invoice") << true << true;
    }
    void billSentToTheWrongCustomer()
    {
        QFETCH(bool, paymentMoved);
        QFETCH(bool, byEditInvoice);
        Fixture f;
        f.loginAs("anna", "Admin");
        const Acme a = acme(f);
        const qint64 bravo = customer(f, "Bravo");
        frmRentalEntry w;
        const qint64 tour = summerRun(f, w, a);
        const QList<qint64> bills = ids(f, "SELECT ID FROM Invoice WHERE TourID = ? ORDER BY ID", tour);

        moveTour(f, w, bravo);
        QCOMPARE(f.ui().count(), 0);
        const QStringList said = calculate(f, w);
        holds(f, tour);
        QCOMPARE(said, QStringList{Invoice::KeptCustomerTitle});
        QCOMPARE(billedTo(f, tour), (QMap<qint64, QString>{{bills.at(0), "Acme"}, {bills.at(1), "Acme"}}));

        for (qint64 payment : ids(f, "SELECT ID FROM ReceivePayment WHERE CustomerID = ?", a.o.band)) {
            frmReceivePayment2 p;
            p.LoadPayment(payment);
            if (paymentMoved) {
                p.cmbCustomer->selectById(bravo);
                p.txtCheckNumber->setText("1001");   // the fixture's payments were entered without
                const int said = f.ui().count();
                p.btnSave->click();
                QVERIFY2(f.ui().count() == said, qPrintable(f.ui().last().title + ": " + f.ui().last().text));
            } else {
                f.ui().answers = {Ui::Answer::Yes};
                p.btnDelete->click();
            }
        }
        if (byEditInvoice) {
            for (qint64 bill : bills)
                QVERIFY2(saveAgain(f, w, bill).isEmpty(), qPrintable(f.ui().last().title + ": " + f.ui().last().text));
        } else {
            QCOMPARE(calculate(f, w), QStringList());
        }
        QCOMPARE(billedTo(f, tour), (QMap<qint64, QString>{{bills.at(0), "Bravo"}, {bills.at(1), "Bravo"}}));
        holds(f, tour);
        if (!paymentMoved)
            payInvoices(f, tour, bravo);
        QCOMPARE(DbValue::toMoney(f.db().scalar("SELECT SUM(InvoiceTotal - Paid) FROM Invoice WHERE TourID = ?", {tour})), 0.0);
        QVERIFY(due(f).isEmpty());
        payOwners();
        QCOMPARE(paid(f), (QMap<QString, double>{{"Ray", 2975}, {"Sam", 2240}}));
        QCOMPARE(calculate(f, w), QStringList());
        QCOMPARE(invoiced(f, tour), 6300.0);
        holds(f, tour);
        QCOMPARE(salesOfUnits(f, bravo), 6300.0);
        QCOMPARE(salesOfUnits(f, a.o.band), 0.0);
        QCOMPARE(profitAndLoss(f, tour), (QStringList{"1: 14 / 3500.00 / 3500.00 / 2975.00", "2: 14 / 2800.00 / 2800.00 / 2240.00"}));
        QCOMPARE(ownerDays(f, a.o.beta).size(), 14);
        QCOMPARE(utilizedInMarch(f), (QMap<QString, double>{{"Unit 7", 14}, {"Unit 12", 14}}));
    }

    // The same, corrected by bills: while the tour is still Acme's, a credit memo of all its
    // days, refunded to Acme; then the tour moved to Bravo and the days billed to him on a new
    // Manual Invoice, which he pays. Every day stands billed once net, the owners keep their pay,
    // and Calculate again leaves Acme's paid bills with him.
    void billSentToTheWrongCustomerCreditedAndBilledAgain()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        const Acme a = acme(f);
        const qint64 bravo = customer(f, "Bravo");
        frmRentalEntry w;
        const qint64 tour = summerRun(f, w, a);

        const qint64 memo = manual(f, tour, {{1, d(3, 1), d(3, 14), "-250"}, {2, d(3, 1), d(3, 14), "-200"}});
        QVERIFY(memo);
        QVERIFY(receivePayment(f, a.o.band, {{memo, -6300}}));
        moveTour(f, w, bravo);
        QCOMPARE(f.ui().count(), 0);
        const qint64 bill = manual(f, tour, {{1, d(3, 1), d(3, 14), "250"}, {2, d(3, 1), d(3, 14), "200"}});
        QVERIFY(bill);
        QCOMPARE(billedTo(f, tour).value(memo), QStringLiteral("Acme"));
        QCOMPARE(billedTo(f, tour).value(bill), QStringLiteral("Bravo"));
        QVERIFY(receivePayment(f, bravo, {{bill, 6300}}));
        holds(f, tour);
        // The list takes the memo's days back and pays the new bill's: nothing net.
        QMap<QString, qint64> listed;
        for (const OwnerDueRow& r : due(f))
            listed[r.OwnerName] += cents(r.Due);
        QCOMPARE(listed, (QMap<QString, qint64>{{"Ray", 0}, {"Sam", 0}}));

        QCOMPARE(calculate(f, w), QStringList{Invoice::KeptCustomerTitle});
        QCOMPARE(invoiced(f, tour), 6300.0);
        QCOMPARE(DbValue::toMoney(f.db().scalar("SELECT SUM(InvoiceTotal - Paid) FROM Invoice WHERE TourID = ?", {tour})), 0.0);
        payOwners();
        QCOMPARE(paid(f), (QMap<QString, double>{{"Ray", 2975}, {"Sam", 2240}}));
        holds(f, tour);
        QCOMPARE(salesOfUnits(f, bravo), 6300.0);
        QCOMPARE(salesOfUnits(f, a.o.band), 0.0);
        QCOMPARE(profitAndLoss(f, tour), (QStringList{"1: 14 / 3500.00 / 3500.00 / 2975.00", "2: 14 / 2800.00 / 2800.00 / 2240.00"}));
        QCOMPARE(utilizedInMarch(f), (QMap<QString, double>{{"Unit 7", 14}, {"Unit 12", 14}}));
    }

    // The tour ended early after all was paid, walked once in the real program: its start-up
    // from a config, the login, the menus and the tour window's commands, the message boxes
    // read and answered as a user would. Calculate is refused with the way; the credit memo it
    // names and its refund, the owner run, and Calculate again leave what the memo credited
    // credited once. The rows are read through the test's own connection.
    void tourEndedEarlyInTheRealProgram()
    {
        if (TestDb::engineName() != QStringLiteral("SQLite"))
            QSKIP("Walked once, on the embedded database; the windows' work is the same on both engines.");
        Fixture f;
        RealProgram::addOffice(f);
        const Acme a = acme(f);
        QTemporaryDir dir;
        const QString config = RealProgram::writeConfig(dir, f.connectionString());
        // What the program's own start connects, as far as this walk goes.
        Tours::ConnectMenuCommands();
        Payouts::ConnectMenuCommands();
        Billing::ConnectReceivePayment();
        frmCreateInvoices::ConnectCalculate();
        Billing::ConnectManualInvoices();
        QVERIFY(RealProgram::startAndLogIn(config, QStringLiteral("quillory-tourcorrections-%1").arg(QCoreApplication::applicationPid())));
        auto ended = qScopeGuard([] { MainMod::ExitApplication(); });
        for (QString& r : MainMod::run().CompanySettings.ItemResponsibility)
            r = QStringLiteral("Contract");

        // The boxes are read and answered from their own event loop: Yes where asked.
        RealProgram::Boxes boxes(true);
        QStringList& said = boxes.said;
        const auto click = [](QAbstractButton* button) { RealProgram::click(button); };

        QVERIFY(MenuCommands::run(QStringLiteral("LeaseEntry")));
        QPointer<frmRentalEntry> w = MDI::instance().child<frmRentalEntry>();
        QVERIFY(w);
        const qint64 tour = saveTour(*w, a.o, [&] {
            enterItem(*w, "Unit 7", "250", "37.5", d(3, 1), d(3, 14));
            enterItem(*w, "Unit 12", "200", "40", d(3, 1), d(3, 14));
        });
        QVERIFY(tour > 0);
        auto* tab = ContractPaymentSchedule::of(*w);
        const auto calculateWeekly = [&] {
            said.clear();
            click(tab->btnCalculate);
            QPointer<frmCreateInvoices> run = MDI::instance().child<frmCreateInvoices>();
            QVERIFY(run);
            run->dtFirstBillDate->setDate(d(3, 1));
            run->txtDays->setText("7");
            click(run->btnCalculate);
            if (run)
                run->close();
        };
        const auto receive = [&](const QList<QPair<qint64, double>>& shares) {
            QVERIFY(MenuCommands::run(QStringLiteral("ReceivePayments")));
            QPointer<frmReceivePayment2> p = MDI::instance().child<frmReceivePayment2>();
            QVERIFY(p);
            double amount = 0;
            p->NewPaymentFor(a.o.band);
            auto* m = p->vsfgInvoices->model();
            for (const auto& [invoice, applied] : shares) {
                amount += applied;
                for (int row = 1; row < p->vsfgInvoices->rows(); ++row)
                    if (p->vsfgInvoices->textMatrix(row, frmReceivePayment2::ColInvoice).toLongLong() == invoice)
                        m->setData(m->index(row, frmReceivePayment2::ColApplied), Numbers::write(applied), Qt::EditRole);
            }
            p->txtPaymentAmount->setPlainText(Numbers::write(amount));
            p->cmbPaymentMethod->selectText("Check");
            p->txtCheckNumber->setText("1001");
            said.clear();
            click(p->btnSave);
            QCOMPARE(said, QStringList());
            p->close();
        };
        const auto payTheOwners = [&] {
            QVERIFY(MenuCommands::run(QStringLiteral("CreateOwnerChecks")));
            QPointer<frmCreateOwnerChecks> c = MDI::instance().child<frmCreateOwnerChecks>();
            QVERIFY(c);
            c->dtStartDate->setDate(d(2, 1));
            c->dtEndDate->setDate(d(3, 31));
            click(c->btnRefreshNew);
            click(c->btnNewSelectAll);
            click(c->btnSendNewInvoices);
            c->close();
        };

        calculateWeekly();
        const QList<qint64> bills = ids(f, "SELECT ID FROM Invoice WHERE TourID = ? ORDER BY ID", tour);
        QCOMPARE(bills.size(), 2);
        receive({{bills.at(0), 3150}, {bills.at(1), 3150}});
        payTheOwners();
        QCOMPARE(paid(f), (QMap<QString, double>{{"Ray", 2975}, {"Sam", 2240}}));

        // The tour ends on 3/10.
        for (int row : {1, 2}) {
            pick(*w, row);
            w->dtEnd->setDate(d(3, 10));
            w->btnUpdate->click();
        }
        said.clear();
        click(w->btnSave);
        QCOMPARE(said, QStringList());
        calculateWeekly();
        QCOMPARE(said.size(), 2);   // the question, then the refusal with its way
        QVERIFY2(said.last().contains(QStringLiteral("credit them with a Manual Invoice")), qPrintable(said.last()));
        QCOMPARE(invoiced(f, tour), 6300.0);

        // The way: a Manual Invoice crediting 3/11-3/14 of both units, refunded.
        click(tab->btnManualInvoice);
        QPointer<frmManualInvoices> memo = MDI::instance().child<frmManualInvoices>();
        QVERIFY(memo);
        for (const auto& [item, rate] : {std::pair{0, "-250"}, std::pair{1, "-200"}}) {
            memo->txtQty->setText("4");
            memo->cmbUoM->setEditText("Day");
            memo->txtDescription->setText("Unit");
            memo->txtRate->setPlainText(rate);
            memo->cmbAcct->selectText("Bus");
            memo->cmbBus->setCurrentIndex(item);
            memo->dtStartDate->setDate(d(3, 11));
            memo->dtEndDAte->setDate(d(3, 14));
            memo->btnAdd->click();
        }
        said.clear();
        click(memo->btnSave);
        QCOMPARE(said, QStringList());
        QTRY_VERIFY(!memo);
        const qint64 credit = DbValue::toId(f.db().scalar("SELECT MAX(ID) FROM Invoice WHERE TourID = ?", {tour}));
        QCOMPARE(DbValue::toMoney(f.db().scalar("SELECT InvoiceTotal FROM Invoice WHERE ID = ?", {credit})), -1800.0);
        receive({{credit, -1800}});
        payTheOwners();
        QCOMPARE(paid(f), (QMap<QString, double>{{"Ray", 2125}, {"Sam", 1600}}));

        // Calculate again, and the owner run: what the memo credited stays credited once.
        calculateWeekly();
        QCOMPARE(said.size(), 1);   // the question alone
        QCOMPARE(DbValue::toMoney(f.db().scalar("SELECT InvoiceTotal FROM Invoice WHERE ID = ?", {bills.at(1)})), 3150.0);
        QCOMPARE(invoiced(f, tour), 4500.0);
        payTheOwners();
        QCOMPARE(paid(f), (QMap<QString, double>{{"Ray", 2125}, {"Sam", 1600}}));
        holds(f, tour);
        QCOMPARE(DbValue::toMoney(f.db().scalar("SELECT SUM(InvoiceTotal - Paid) FROM Invoice WHERE CustomerID = ?", {a.o.band})),
                 0.0);
        w->close();
    }
};

QTEST_MAIN(tst_tourcorrections)
#include "tst_tourcorrections.moc"
