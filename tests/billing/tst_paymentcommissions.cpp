#include "TestDb.h"
#include "billing/Invoice.h"
#include "billing/PaymentCommissions.h"
#include "billing/ReceivePayments.h"
#include "core/DbError.h"
#include "core/DbValue.h"
#include "payouts/DroppedTours.h"
#include "shell/Company.h"
#include "shell/MainMod.h"

#include <QSqlRecord>
#include <QtTest>

namespace {

const QDateTime Saved(QDate(2024, 6, 2), QTime(14, 40));
const QDateTime Edited(QDate(2024, 6, 9), QTime(9, 5, 30));
const QDate Start(2024, 1, 1);

// The example invoice: 800.00 with 50.00 tax; "Bus" lines 600.00, "Driver" lines 150.00.
// E1 earns 5 % of "Bus", E2 2 % of "Driver".
struct Example {
    Fixture& f;
    qint64 customer = 0;
    qint64 tour = 0;
    qint64 e1 = 0;
    qint64 e2 = 0;
    qint64 invoice = 0;

    explicit Example(Fixture& fixture, int payCommission = 1, QDate invoiceDate = QDate(2024, 3, 1)) : f(fixture)
    {
        customer = f.add("Customer", {{"Name", "O'Brien Touring"}});
        tour = f.add("Tour", {{"CustomerID", customer}, {"TourName", "Summer Run"}, {"PayCommission", payCommission}});
        e1 = f.addUser("ella", "pw1");
        e2 = f.addUser("ed", "pw2");
        rate(e1, "Bus", 0.05);
        rate(e2, "Driver", 0.02);
        invoice = addInvoice(800, 50, invoiceDate, {{"Bus", 400}, {"Bus", 200}, {"Driver", 150}});
    }

    qint64 type(const QString& name)
    {
        return DbValue::toId(f.db().scalar("SELECT ID FROM CommissionTypes WHERE Name = ?", {name}));
    }
    void rate(qint64 employee, const QString& typeName, double rate)
    {
        f.add("EmployeeCommissionRate", {{"EmployeeID", employee}, {"TypeID", type(typeName)}, {"Rate", rate}});
    }
    qint64 addInvoice(double total, double tax, QDate date, const QList<QPair<QString, double>>& lines)
    {
        Invoice i;
        i.TourID = tour;
        i.CustomerID = customer;
        i.InvoiceDate = date;
        i.DueDate = date;
        i.SubTotal = total - tax;
        i.Tax = tax;
        i.InvoiceTotal = total;
        i.Type = InvoiceType::Manual;
        const qint64 id = i.add(f.db(), "anna", Saved);
        QList<InvoiceItem> items;
        for (const auto& [acct, amount] : lines) {
            InvoiceItem l;
            l.TourID = tour;
            l.Qty2 = 1;
            l.Rate = amount;
            l.PriceExt = amount;
            l.Acct = acct;
            items << l;
        }
        Invoice::replaceItems(f.db(), id, items);
        return id;
    }
};

Billing::CommissionRun at(const QDateTime& now, QDate start = Start)
{
    return {QStringLiteral("anna"), now, start};
}

Payment payment(qint64 customer, double amount)
{
    Payment p;
    p.CustomerID = customer;
    p.PaymentDate = QDate(2024, 6, 1);
    p.Amount = amount;
    p.PaymentMethod = "Check";
    p.ReferenceNumber = "5521";
    return p;
}

// Saves the payment with one share per invoice, as a window that loaded it now would.
void save(Fixture& f, Payment& p, const QList<QPair<qint64, double>>& shares, const QDateTime& now,
          QDate start = Start)
{
    QList<PaymentShare> list;
    double total = 0;
    for (const auto& [invoice, amount] : shares) {
        list << PaymentShare{0, 0, invoice, amount};
        total += amount;
    }
    p.Amount = total;
    std::optional<ReceivePayments::Loaded> loaded;
    if (p.ID)
        loaded = ReceivePayments::Loaded::of(*Payment::load(f.db(), p.ID), Payment::shares(f.db(), p.ID));
    QCOMPARE(ReceivePayments::save(f.db(), p, list, loaded, at(now, start)), ReceivePayments::SaveResult::Saved);
}

// The ledger rows from the given ID on: "employee|amount|date|description".
QStringList ledger(Fixture& f, qint64 fromId = 0)
{
    QStringList out;
    for (const QSqlRecord& r : f.db().rows("SELECT u.UserName, ec.Amount, ec.TranDate, ec.Description, ec.TranType "
                                           "FROM EmployeeCommission ec JOIN " + f.db().userTable()
                                               + " u ON u.ID = ec.EmployeeID WHERE ec.ID > ? ORDER BY ec.ID",
                                           {fromId}))
        out << QStringLiteral("%1|%2|%3|%4")
                   .arg(DbValue::toText(r.value(0)), QString::number(DbValue::toMoney(r.value(1)), 'f', 2),
                        DbValue::toDate(r.value(2)).toString(Qt::ISODate), DbValue::toText(r.value(3)));
    return out;
}

qint64 lastLedgerId(Fixture& f)
{
    return DbValue::toId(f.db().scalar("SELECT COALESCE(MAX(ID), 0) FROM EmployeeCommission"));
}

double balanceOf(Fixture& f, qint64 employee)
{
    return DbValue::toMoney(f.db().scalar("SELECT COALESCE(SUM(Amount), 0) FROM EmployeeCommission WHERE EmployeeID = ?",
                                          {employee}));
}

} // namespace

class tst_PaymentCommissions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { qInfo() << "engine:" << TestDb::engineName(); }

    // A new payment earns on the paid share of each account; every edit brings the ledger to
    // what the payment now earns with rows of the difference; a deletion reverses every row.
    void postsCorrectsAndReverses()
    {
        Fixture f;
        Example x(f);
        const QString names = "O'Brien Touring - Summer Run";
        Payment p = payment(x.customer, 400);
        save(f, p, {{x.invoice, 400}}, Saved);
        QCOMPARE(ledger(f), (QStringList{"ella|15.00|2024-06-01|" + names, "ed|1.50|2024-06-01|" + names}));
        QCOMPARE(f.count("EmployeeCommission", "TranType = ? AND PaymentID = ? AND InvoiceID = ?",
                         {"Commission", p.ID, x.invoice}),
                 2);

        qint64 mark = lastLedgerId(f);
        save(f, p, {{x.invoice, 480}}, Edited);
        const QString edited = "(Payment Edited: anna-6/9/2024 9:05:30 AM) " + names;
        QCOMPARE(ledger(f, mark), (QStringList{"ella|3.00|2024-06-01|" + edited, "ed|0.30|2024-06-01|" + edited}));

        mark = lastLedgerId(f);
        save(f, p, {{x.invoice, 480}}, Edited);
        QCOMPARE(ledger(f, mark), QStringList{});   // nothing changed, nothing written

        save(f, p, {{x.invoice, 200}}, Edited);
        QCOMPARE(ledger(f, mark), (QStringList{"ella|-10.50|2024-06-01|" + edited, "ed|-1.05|2024-06-01|" + edited}));
        QCOMPARE(balanceOf(f, x.e1), 7.5);
        QCOMPARE(balanceOf(f, x.e2), 0.75);

        // Deleted on a later day: a negated copy of each of the six rows, dated that day.
        mark = lastLedgerId(f);
        const QDateTime deleted(QDate(2024, 7, 4), QTime(16, 0));
        QVERIFY(ReceivePayments::remove(f.db(), p.ID, at(deleted)));
        const QStringList reversals = ledger(f, mark);
        QCOMPARE(reversals.size(), 6);
        QCOMPARE(reversals.first(), "ella|-15.00|2024-07-04|(Payment Deleted: anna-7/4/2024 4:00:00 PM) " + names);
        QCOMPARE(reversals.at(2), "ella|-3.00|2024-07-04|(Payment Deleted: anna-7/4/2024 4:00:00 PM) " + edited);
        QCOMPARE(balanceOf(f, x.e1), 0.0);
        QCOMPARE(balanceOf(f, x.e2), 0.0);
        QCOMPARE(f.count("EmployeeCommission", "TranType <> ?", {"Commission"}), 0);
        // Deleting a payment that earned nothing writes nothing.
        f.db().execute("UPDATE Tour SET PayCommission = 0 WHERE ID = ?", {x.tour});
        Payment none = payment(x.customer, 0);
        save(f, none, {{x.invoice, 100}}, Saved);
        mark = lastLedgerId(f);
        QVERIFY(ReceivePayments::remove(f.db(), none.ID, at(deleted)));
        QCOMPARE(ledger(f, mark), QStringList{});
    }

    // A dropped tour's commission taken back by "Remove Commissions" is taken back once: the
    // payment deleted (a bounced cheque) or corrected afterwards leaves each employee's balance
    // for the tour at 0, the tour on neither list while unpaid, and once it is paid in full each
    // balance is what the payments on file earn.
    void droppedTourTakenBackOnce_data()
    {
        QTest::addColumn<double>("corrected");   // 0: the payment is deleted
        QTest::newRow("payment deleted") << 0.0;
        QTest::newRow("payment corrected to 200.00") << 200.0;
    }
    void droppedTourTakenBackOnce()
    {
        QFETCH(double, corrected);
        Fixture f;
        Example x(f);
        f.addRow("TourItems", {{"TourID", x.tour}, {"ID", 1}, {"StartDate", QDate(2024, 3, 1)}, {"EndDate", QDate(2024, 3, 31)},
                               {"TravelDaysIn", 0}, {"TravelDaysOut", 0}, {"BusRate", 500.0}, {"BusRateType", "Per Day"}});
        Payment p = payment(x.customer, 400);
        save(f, p, {{x.invoice, 400}}, Saved);
        QCOMPARE(balanceOf(f, x.e1), 15.0);
        QCOMPARE(balanceOf(f, x.e2), 1.5);

        const QDate today(2024, 7, 1);
        auto listed = [&](const QList<DroppedTours::Tour>& tours) {
            return std::any_of(tours.cbegin(), tours.cend(), [&](const DroppedTours::Tour& t) { return t.ID == x.tour; });
        };
        QVERIFY(listed(DroppedTours::pastDue(f.db(), today)));
        const DroppedTours::Posting removal{today, QStringLiteral("anna"), QDateTime(today, QTime(10, 0))};
        QCOMPARE(DroppedTours::removeCommissions(f.db(), {x.tour}, removal), 2);
        QCOMPARE(balanceOf(f, x.e1), 0.0);
        QCOMPARE(balanceOf(f, x.e2), 0.0);

        if (corrected == 0)
            QVERIFY(ReceivePayments::remove(f.db(), p.ID, at(Edited.addDays(30))));
        else
            save(f, p, {{x.invoice, corrected}}, Edited.addDays(30));
        QCOMPARE(balanceOf(f, x.e1), 0.0);
        QCOMPARE(balanceOf(f, x.e2), 0.0);
        QVERIFY(!listed(DroppedTours::pastDue(f.db(), today)));
        QVERIFY(!listed(DroppedTours::paid(f.db())));

        // The rest paid later: the new payment earns, the tour's reversal is added back, and each
        // balance is what the tour's payments earn: 5 % of 600.00 and 2 % of 150.00.
        Payment rest = payment(x.customer, 800 - corrected);
        save(f, rest, {{x.invoice, 800 - corrected}}, Edited.addDays(40));
        // The removal stands until it is added back, so the new payment's commission waits too.
        QCOMPARE(balanceOf(f, x.e1), 0.0);
        QVERIFY(listed(DroppedTours::paid(f.db())));
        QCOMPARE(DroppedTours::addBackCommissions(f.db(), {x.tour}, removal), 2);
        QCOMPARE(balanceOf(f, x.e1), 30.0);
        QCOMPARE(balanceOf(f, x.e2), 3.0);
    }

    // Whatever the order of corrections, deletions and new payments after "Remove Commissions",
    // while the tour is unpaid each employee's balance for it is 0 and the tour is on neither
    // list; paid in full and added back, each balance is what the payments on file earn. Each
    // sequence ends with one payment of 400.00 on file. Steps: "edit N" corrects the latest
    // payment to N, "delete" deletes it, "delete first" deletes the first, "enter N" enters a new one.
    void removedCommissionStaysRemoved_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::newRow("nothing") << "";
        QTest::newRow("corrected down and back") << "edit 200;edit 400";
        QTest::newRow("deleted, entered again") << "delete;enter 400";
        QTest::newRow("entered again, the first deleted") << "enter 400;delete first";
        QTest::newRow("corrected, deleted, entered again") << "edit 200;delete;enter 400";
        QTest::newRow("raised above, then back") << "edit 600;edit 400";
    }
    void removedCommissionStaysRemoved()
    {
        QFETCH(QString, steps);
        Fixture f;
        Example x(f);
        f.addRow("TourItems", {{"TourID", x.tour}, {"ID", 1}, {"StartDate", QDate(2024, 3, 1)}, {"EndDate", QDate(2024, 3, 31)},
                               {"TravelDaysIn", 0}, {"TravelDaysOut", 0}, {"BusRate", 500.0}, {"BusRateType", "Per Day"}});
        QList<Payment> onFile{payment(x.customer, 400)};
        save(f, onFile.last(), {{x.invoice, 400}}, Saved);
        QCOMPARE(balanceOf(f, x.e1), 15.0);

        const QDate today(2024, 7, 1);
        auto listed = [&](const QList<DroppedTours::Tour>& tours) {
            return std::any_of(tours.cbegin(), tours.cend(), [&](const DroppedTours::Tour& t) { return t.ID == x.tour; });
        };
        const DroppedTours::Posting removal{today, QStringLiteral("anna"), QDateTime(today, QTime(10, 0))};
        QCOMPARE(DroppedTours::removeCommissions(f.db(), {x.tour}, removal), 2);

        QDateTime when = Edited.addDays(30);
        for (const QString& step : steps.split(u';', Qt::SkipEmptyParts)) {
            when = when.addDays(1);
            const double amount = step.section(u' ', 1).toDouble();
            if (step.startsWith("edit")) {
                save(f, onFile.last(), {{x.invoice, amount}}, when);
            } else if (step.startsWith("enter")) {
                onFile << payment(x.customer, amount);
                save(f, onFile.last(), {{x.invoice, amount}}, when);
            } else {
                const qsizetype which = step == "delete first" ? 0 : onFile.size() - 1;
                QVERIFY(ReceivePayments::remove(f.db(), onFile.at(which).ID, at(when)));
                onFile.removeAt(which);
            }
            QCOMPARE(balanceOf(f, x.e1), 0.0);
            QCOMPARE(balanceOf(f, x.e2), 0.0);
        }
        QCOMPARE(onFile.size(), 1);
        QCOMPARE(DbValue::toMoney(f.db().scalar("SELECT SUM(Amount) FROM ReceivePaymentDetail")), 400.0);
        QCOMPARE(balanceOf(f, x.e1), 0.0);
        QCOMPARE(balanceOf(f, x.e2), 0.0);
        QVERIFY(!listed(DroppedTours::pastDue(f.db(), today)));
        QVERIFY(!listed(DroppedTours::paid(f.db())));

        // Removing again takes nothing more.
        QCOMPARE(DroppedTours::removeCommissions(f.db(), {x.tour}, removal), 0);

        // The rest paid: the tour comes to the paid list, and Add Back returns what the payments
        // on file earn (5 % of 600.00, 2 % of 150.00), once.
        onFile << payment(x.customer, 400);
        save(f, onFile.last(), {{x.invoice, 400}}, when.addDays(5));
        QCOMPARE(balanceOf(f, x.e1), 0.0);
        QVERIFY(listed(DroppedTours::paid(f.db())));
        DroppedTours::addBackCommissions(f.db(), {x.tour}, removal);
        QCOMPARE(balanceOf(f, x.e1), 30.0);
        QCOMPARE(balanceOf(f, x.e2), 3.0);
        QVERIFY(!listed(DroppedTours::paid(f.db())));

        // Added back, the tour's payments earn and take back as any other's.
        const qint64 mark = lastLedgerId(f);
        save(f, onFile.last(), {{x.invoice, 200}}, when.addDays(6));
        QCOMPARE(balanceOf(f, x.e1), 22.5);
        QCOMPARE(balanceOf(f, x.e2), 2.25);
        QCOMPARE(f.count("EmployeeCommission", "ID > ? AND TranType = 'Commission Reversed'", {mark}), 0);
    }

    // An invoice that the edit takes out of the payment, or whose rate was set to 0 since, goes
    // back to 0; a share added by the edit earns in full.
    void editTakesBackWhatIsNoLongerEarned()
    {
        Fixture f;
        Example x(f);
        const qint64 second = x.addInvoice(100, 0, QDate(2024, 3, 2), {{"Bus", 100}});
        Payment p = payment(x.customer, 500);
        save(f, p, {{x.invoice, 400}, {second, 100}}, Saved);
        QCOMPARE(balanceOf(f, x.e1), 20.0);   // 15.00 + 5.00

        f.db().execute("UPDATE EmployeeCommissionRate SET Rate = 0 WHERE EmployeeID = ?", {x.e2});
        const qint64 mark = lastLedgerId(f);
        save(f, p, {{second, 100}}, Edited);
        const QString edited = "(Payment Edited: anna-6/9/2024 9:05:30 AM) O'Brien Touring - Summer Run";
        QCOMPARE(ledger(f, mark), (QStringList{"ella|-15.00|2024-06-01|" + edited, "ed|-1.50|2024-06-01|" + edited}));
        QCOMPARE(balanceOf(f, x.e1), 5.0);
        QCOMPARE(balanceOf(f, x.e2), 0.0);
    }

    // The difference an edit posts, without a database. Earned shares "employee/type/invoice/
    // share/amount/description", posted "employee/type/invoice/amount/description", rows
    // "employee/type/invoice/share/amount/date/description".
    void editPostsTheDifference_data()
    {
        QTest::addColumn<QStringList>("earned");
        QTest::addColumn<QStringList>("posted");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("nothing posted yet") << QStringList{"1/2/3/30/15.00/A - Run"} << QStringList{}
                                            << QStringList{"1/2/3/30/15.00/2024-06-01/(E) A - Run"};
        QTest::newRow("as posted: no row") << QStringList{"1/2/3/30/15.00/A - Run"} << QStringList{"1/2/3/15.00/A - Run"}
                                           << QStringList{};
        QTest::newRow("less than posted") << QStringList{"1/2/3/30/10.00/A - Run"} << QStringList{"1/2/3/15.00/A - Run"}
                                          << QStringList{"1/2/3/30/-5.00/2024-06-01/(E) A - Run"};
        QTest::newRow("two shares of one invoice add up, the last named")
            << QStringList{"1/2/3/30/7.50/A - Run", "1/2/3/31/7.50/A - Run"} << QStringList{"1/2/3/10.00/A - Run"}
            << QStringList{"1/2/3/31/5.00/2024-06-01/(E) A - Run"};
        QTest::newRow("no longer earned goes back to 0, dated the payment")
            << QStringList{"1/2/3/30/15.00/A - Run"} << QStringList{"1/2/3/15.00/A - Run", "4/2/3/1.50/A - Run"}
            << QStringList{"4/2/3/0/-1.50/2024-06-02/(E) A - Run"};
        QTest::newRow("a difference of cents that float sums leave over")
            << QStringList{"1/2/3/30/0.10/A - Run", "1/2/3/31/0.20/A - Run"} << QStringList{"1/2/3/0.30/A - Run"}
            << QStringList{};
        QTest::newRow("earned in the order first met, then what is gone")
            << QStringList{"5/2/9/40/1.00/B - Leg", "1/2/3/30/2.00/A - Run"} << QStringList{"7/1/1/3.00/C - Old"}
            << QStringList{"5/2/9/40/1.00/2024-06-01/(E) B - Leg", "1/2/3/30/2.00/2024-06-01/(E) A - Run",
                           "7/1/1/0/-3.00/2024-06-02/(E) C - Old"};
    }
    void editPostsTheDifference()
    {
        QFETCH(QStringList, earned);
        QFETCH(QStringList, posted);
        QFETCH(QStringList, rows);
        QList<Billing::EarnedCommission> e;
        for (const QString& text : earned) {
            const QStringList p = text.split('/');
            e << Billing::EarnedCommission{p[0].toLongLong(), p[1].toLongLong(), p[2].toLongLong(), p[3].toLongLong(),
                                           p[4].toDouble(), p[5], QDate(2024, 6, 1)};
        }
        QList<Billing::PostedCommission> d;
        for (const QString& text : posted) {
            const QStringList p = text.split('/');
            d << Billing::PostedCommission{p[0].toLongLong(), p[1].toLongLong(), p[2].toLongLong(), p[3].toDouble(), p[4]};
        }
        QStringList out;
        for (const Billing::CommissionRow& r : Billing::commissionDifference(e, d, QDate(2024, 6, 2), "(E) "))
            out << QStringLiteral("%1/%2/%3/%4/%5/%6/%7")
                       .arg(r.employeeId)
                       .arg(r.typeId)
                       .arg(r.invoiceId)
                       .arg(r.detailId)
                       .arg(QString::number(r.amount, 'f', 2), r.tranDate.toString(Qt::ISODate), r.description);
        QCOMPARE(out, rows);
    }

    void whatEarns_data()
    {
        QTest::addColumn<int>("payCommission");
        QTest::addColumn<QDate>("invoiceDate");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<double>("e1");
        QTest::addColumn<double>("e2");
        QTest::newRow("after the start") << 1 << QDate(2024, 3, 1) << Start << 15.0 << 1.5;
        QTest::newRow("on the start date") << 1 << Start << Start << 15.0 << 1.5;
        QTest::newRow("the day before") << 1 << Start.addDays(-1) << Start << 0.0 << 0.0;
        QTest::newRow("no start date set") << 1 << QDate(2001, 1, 1) << QDate() << 15.0 << 1.5;
        QTest::newRow("tour pays none") << 0 << QDate(2024, 3, 1) << Start << 0.0 << 0.0;
    }
    void whatEarns()
    {
        QFETCH(int, payCommission);
        QFETCH(QDate, invoiceDate);
        QFETCH(QDate, start);
        QFETCH(double, e1);
        QFETCH(double, e2);
        Fixture f;
        Example x(f, payCommission, invoiceDate);
        // An inactive employee earns like any other.
        f.db().execute("UPDATE " + f.db().userTable() + " SET Inactive = 1 WHERE ID = ?", {x.e1});
        Payment p = payment(x.customer, 400);
        save(f, p, {{x.invoice, 400}}, Saved, start);
        QCOMPARE(balanceOf(f, x.e1), e1);
        QCOMPARE(balanceOf(f, x.e2), e2);
    }

    // The first invoice date that earns commission is set with the database, as the office
    // writes a date: each form is read as that day on both engines, and an invoice dated before
    // it earns nothing.
    void startDateAsTheOfficeWritesIt_data()
    {
        QTest::addColumn<QString>("written");
        QTest::newRow("1/1/2024") << "1/1/2024";
        QTest::newRow("01/01/2024") << "01/01/2024";
        QTest::newRow("Jan 1 2024") << "Jan 1 2024";
        QTest::newRow("2024-01-01") << "2024-01-01";
    }
    void startDateAsTheOfficeWritesIt()
    {
        QFETCH(QString, written);
        Fixture f;
        Company::saveRow(f.db(), Company::Row{});
        // Written into the column as the database's keeper would, a literal in the statement.
        f.db().execute(QStringLiteral("UPDATE Company SET CommissionInvoiceStartDate = '%1'").arg(written));
        MainMod::LoadCompanySettings();
        const QString held = MainMod::run().CompanySettings.CommissionInvoiceStartDate;
        QCOMPARE(held, QStringLiteral("2024-01-01"));
        // The payment window's run takes the start from the settings.
        const QDate start = QDate::fromString(held, Qt::ISODate);
        Example x(f, 1, QDate(2023, 6, 1));
        const qint64 current = x.addInvoice(800, 50, QDate(2024, 3, 1), {{"Bus", 600}, {"Driver", 150}});
        Payment p = payment(x.customer, 0);
        save(f, p, {{x.invoice, 800}}, Saved, start);
        QCOMPARE(balanceOf(f, x.e1), 0.0);
        save(f, p, {{x.invoice, 800}, {current, 400}}, Edited, start);
        QCOMPARE(balanceOf(f, x.e1), 15.0);
        QCOMPARE(balanceOf(f, x.e2), 1.5);
    }

    // Shares are rounded with halves away from zero, commissions with halves to even; an
    // invoice of 0 and an account without a commission type earn nothing.
    void rounding_data()
    {
        QTest::addColumn<double>("busLines");
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("commission");
        QTest::newRow("12.50 at 5 %: half to even") << 25.0 << 0.05 << 0.62;
        QTest::newRow("12.625 -> 12.63 at 20 %") << 25.25 << 0.20 << 2.53;
        QTest::newRow("12.375 -> 12.38 at 5 %") << 24.75 << 0.05 << 0.62;
    }
    void rounding()
    {
        QFETCH(double, busLines);
        QFETCH(double, rate);
        QFETCH(double, commission);
        Fixture f;
        Example x(f);
        f.db().execute("UPDATE EmployeeCommissionRate SET Rate = ? WHERE EmployeeID = ?", {rate, x.e1});
        const qint64 invoice = x.addInvoice(100, 0, QDate(2024, 3, 1), {{"Bus", busLines}, {"Road Snacks", 40}});
        Payment p = payment(x.customer, 50);
        save(f, p, {{invoice, 50}}, Saved);
        QCOMPARE(balanceOf(f, x.e1), commission);
        QCOMPARE(f.count("EmployeeCommission"), 1);
    }

    void invoiceOfZeroEarnsNothing()
    {
        Fixture f;
        Example x(f);
        const qint64 credit = x.addInvoice(0, 0, QDate(2024, 3, 1), {{"Bus", 100}, {"Bus", -100}});
        Payment p = payment(x.customer, 10);
        save(f, p, {{credit, 10}}, Saved);
        QCOMPARE(f.count("EmployeeCommission"), 0);
    }

    // A failure while the commissions are posted leaves the payment, its shares, the invoices'
    // Paid and the ledger as they were.
    void failedPostingWritesNothing()
    {
        Fixture f;
        Example x(f);
        Payment p = payment(x.customer, 400);
        save(f, p, {{x.invoice, 400}}, Saved);
        const auto state = [&f] {
            QStringList out;
            for (const char* sql : {"SELECT ID, Amount, EditedDate FROM ReceivePayment ORDER BY ID",
                                    "SELECT ReceivePaymentID, InvoiceID, Amount FROM ReceivePaymentDetail ORDER BY ID",
                                    "SELECT ID, Paid FROM Invoice ORDER BY ID",
                                    "SELECT ID, Amount FROM EmployeeCommission ORDER BY ID"})
                for (const QSqlRecord& r : f.db().rows(sql)) {
                    QStringList cells;
                    for (int c = 0; c < r.count(); ++c)
                        cells << r.value(c).toString();
                    out << cells.join('|');
                }
            return out;
        };
        const QStringList before = state();
        // The ledger refuses any further row.
        if (f.db().isPostgres()) {
            f.db().exec("ALTER TABLE EmployeeCommission ADD CONSTRAINT ledger_closed CHECK (Amount IS NULL) NOT VALID");
        } else {
            f.db().exec("CREATE TRIGGER refuse BEFORE INSERT ON EmployeeCommission "
                        "BEGIN SELECT RAISE(ABORT, 'ledger closed'); END");
        }
        Payment edit = *Payment::load(f.db(), p.ID);
        const auto loaded = ReceivePayments::Loaded::of(edit, Payment::shares(f.db(), p.ID));
        edit.Amount = 480;
        QVERIFY_THROWS_EXCEPTION(DbError, ReceivePayments::save(f.db(), edit, {PaymentShare{0, 0, x.invoice, 480}},
                                                                loaded, at(Edited)));
        QCOMPARE(state(), before);
        QVERIFY_THROWS_EXCEPTION(DbError, ReceivePayments::remove(f.db(), p.ID, at(Edited)));
        QCOMPARE(state(), before);
        QVERIFY(!f.db().inTransaction());
    }

    // Two windows hold one payment: the second save finds it changed and writes nothing, and
    // the invoices' Paid still equal the sum of the shares.
    void secondWindowIsRefused()
    {
        Fixture f;
        Example x(f);
        Payment p = payment(x.customer, 400);
        save(f, p, {{x.invoice, 400}}, Saved);
        auto other = Database::connect(MainMod::run().ConnectionString, QStringLiteral("second window"));

        Payment mine = *Payment::load(f.db(), p.ID);
        const auto mineLoaded = ReceivePayments::Loaded::of(mine, Payment::shares(f.db(), p.ID));
        Payment theirs = *Payment::load(*other, p.ID);
        const auto theirsLoaded = ReceivePayments::Loaded::of(theirs, Payment::shares(*other, p.ID));

        mine.Amount = 300;
        QCOMPARE(ReceivePayments::save(f.db(), mine, {PaymentShare{0, 0, x.invoice, 300}}, mineLoaded, at(Edited)),
                 ReceivePayments::SaveResult::Saved);
        theirs.Amount = 350;
        QCOMPARE(ReceivePayments::save(*other, theirs, {PaymentShare{0, 0, x.invoice, 350}}, theirsLoaded, at(Edited)),
                 ReceivePayments::SaveResult::Changed);
        QCOMPARE(DbValue::toMoney(f.db().scalar("SELECT Paid FROM Invoice WHERE ID = ?", {x.invoice})), 300.0);
        QCOMPARE(DbValue::toMoney(f.db().scalar("SELECT SUM(Amount) FROM ReceivePaymentDetail")), 300.0);
        QCOMPARE(balanceOf(f, x.e1), 11.25);

        // A payment deleted elsewhere: the save is refused too, and writes nothing.
        QVERIFY(ReceivePayments::remove(*other, p.ID, at(Edited)));
        const auto before = f.count("EmployeeCommission");
        mine.Amount = 200;
        QCOMPARE(ReceivePayments::save(f.db(), mine, {PaymentShare{0, 0, x.invoice, 200}},
                                       ReceivePayments::Loaded::of(mine, {PaymentShare{0, 0, x.invoice, 300}}), at(Edited)),
                 ReceivePayments::SaveResult::Changed);
        QCOMPARE(f.count("ReceivePayment"), 0);
        QCOMPARE(f.count("EmployeeCommission"), before);
        QCOMPARE(DbValue::toMoney(f.db().scalar("SELECT Paid FROM Invoice WHERE ID = ?", {x.invoice})), 0.0);
        other->close();
    }
};

QTEST_GUILESS_MAIN(tst_PaymentCommissions)
#include "tst_paymentcommissions.moc"
