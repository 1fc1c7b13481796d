#include "OwnerPayFixture.h"
#include "billing/BillingHooks.h"
#include "billing/frmCreateInvoices.h"
#include "billing/frmManualInvoices.h"
#include "billing/frmReceivePayment2.h"
#include "core/DbValue.h"
#include "core/Numbers.h"
#include "payouts/OwnerCheck.h"
#include "payouts/OwnerDue.h"
#include "payouts/frmCreateOwnerChecks.h"
#include "shell/MainMod.h"
#include "tours/ItemColumns.h"
#include "tours/ToursMenu.h"
#include "tours/frmRentalEntry.h"
#include "widgets/FlexGrid.h"
#include "widgets/FormattedBox.h"
#include "widgets/PickList.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

using namespace OwnerPayFixture;

namespace {

QDate d(int m, int day)
{
    return QDate(2024, m, day);
}

// Units of two owners, and the customer whose tours they serve.
struct Office {
    qint64 alpha, beta, band;
};

Office office(Fixture& f)
{
    // Every charge is the contract's.
    for (QString& r : MainMod::run().CompanySettings.ItemResponsibility)
        r = QStringLiteral("Contract");
    Office o;
    o.alpha = owner(f, "Alpha");
    o.beta = owner(f, "Beta");
    o.band = customer(f, "The Band");
    for (const auto& [name, ownerId] : {std::pair{"Unit 7", o.alpha}, std::pair{"Unit 12", o.beta}})
        f.add("Bus", {{"Name", name}, {"Type", "Bus"}, {"OwnerID", ownerId}, {"Lease", 0}, {"CommPercent", 0},
                      {"CommAmount", 0}, {"Inactive", 0}, {"MinDailyRate", 0}, {"MinMonthlyRate", 0}});
    return o;
}

// Enters an item in the tour window's editor, rated per day, and presses Update.
void enterItem(frmRentalEntry& w, const QString& unit, const QString& rate, const QString& commission, QDate start,
               QDate end)
{
    w.cmbBus->selectText(unit);
    w.txtBusRate->setPlainText(rate);
    w.dtStart->setDate(start);
    w.dtEnd->setDate(end);
    w.txtCommission->setPlainText(commission);
    w.btnUpdate->click();
}

// Picks a row of the items grid, as a click does: the item goes into the editor.
void pick(frmRentalEntry& w, int row)
{
    w.vsfgItems->select(row, 0);
    Q_EMIT w.vsfgItems->clicked(row, 0);
}

// A contract tour of the items, saved through the tour window; its ID.
qint64 saveTour(frmRentalEntry& w, const Office& o, const std::function<void()>& items)
{
    w.cmbCustomer->selectById(o.band);
    w.txtTour->setText("Spring Run");
    w.cmbStatus->selectText("Contract - Signed");
    items();
    w.btnSave->click();
    return w.txtID->text().toLongLong();
}

// The daily run of the invoice generation window over the tour the window shows, bills of a
// week from `first`; Yes to the question when invoices exist.
void calculateDaily(Fixture& f, frmRentalEntry& w, QDate first)
{
    QPointer<frmCreateInvoices> run = frmCreateInvoices::open(&w);
    run->LoadTour(w.txtID->text().toLongLong());
    run->dtFirstBillDate->setDate(first);
    run->txtDays->setText("7");
    f.ui().answers = {Ui::Answer::Yes};
    run->btnCalculate->click();
    QTRY_VERIFY(run.isNull());
}

// Every invoice of the tour paid in full by the customer.
void payInvoices(Fixture& f, qint64 tour, qint64 customerId)
{
    for (const QSqlRecord& r : f.db().rows("SELECT ID, InvoiceTotal, Paid FROM Invoice WHERE TourID = ? ORDER BY ID", {tour})) {
        const double owed = DbValue::toMoney(r.value(1)) - DbValue::toMoney(r.value(2));
        if (owed != 0)
            payment(f, customerId, DbValue::toId(r.value(0)), owed, d(4, 2));
    }
}

// The owner-check window over February and March: Select All Paid, then Create Checks.
void payOwners()
{
    frmCreateOwnerChecks w;
    w.dtStartDate->setDate(d(2, 1));
    w.dtEndDate->setDate(d(3, 31));
    w.btnRefreshNew->click();
    w.btnNewSelectAll->click();
    w.btnSendNewInvoices->click();
}

// A manual invoice of the tour written in the Manual Invoice window: one unit line of the
// tour's first item, `qty` "Day" at `rate` over the days; its ID.
qint64 manualInvoice(Fixture& f, qint64 tour, const QString& qty, const QString& rate, QDate start, QDate end)
{
    const qint64 before = DbValue::toId(f.db().scalar("SELECT MAX(ID) FROM Invoice"));
    frmManualInvoices w;
    w.LoadTour(tour);
    w.txtQty->setText(qty);
    w.cmbUoM->setEditText("Day");
    w.txtDescription->setText("Unit 7");
    w.txtRate->setPlainText(rate);
    w.cmbAcct->selectText("Bus");
    w.cmbBus->setCurrentIndex(0);
    w.dtStartDate->setDate(start);
    w.dtEndDAte->setDate(end);
    w.btnAdd->click();
    w.btnSave->click();
    const qint64 id = DbValue::toId(f.db().scalar("SELECT MAX(ID) FROM Invoice"));
    return id > before ? id : 0;
}

// A payment (or, of a negative amount, a refund) recorded in the Receive Payment window, each
// invoice given the amount applied to it; whether it was saved.
bool receivePayment(Fixture& f, qint64 customerId, const QList<QPair<qint64, double>>& shares)
{
    double amount = 0;
    for (const auto& share : shares)
        amount += share.second;
    frmReceivePayment2 w;
    w.NewPaymentFor(customerId);
    w.txtPaymentAmount->setPlainText(Numbers::write(amount));
    w.cmbPaymentMethod->selectText("Check");
    w.txtCheckNumber->setText("1001");
    auto* m = w.vsfgInvoices->model();
    for (const auto& [invoice, applied] : shares)
        for (int row = 1; row < w.vsfgInvoices->rows(); ++row)
            if (w.vsfgInvoices->textMatrix(row, frmReceivePayment2::ColInvoice).toLongLong() == invoice)
                m->setData(m->index(row, frmReceivePayment2::ColApplied), Numbers::write(applied), Qt::EditRole);
    const int said = f.ui().count();
    w.btnSave->click();
    return f.ui().count() == said;
}

QList<OwnerDueRow> due(Fixture& f)
{
    return OwnerDueRow::query(f.db(), d(2, 1), d(3, 31));
}

// What the checks paid each owner, by owner name.
QMap<QString, double> paid(Fixture& f)
{
    QMap<QString, double> result;
    for (const QSqlRecord& r : f.db().rows("SELECT o.Name, SUM(d.Amount) FROM OwnerCheckDetail d "
                                           "JOIN Owner o ON o.ID = d.OwnerID GROUP BY o.Name"))
        result[DbValue::toText(r.value(0))] = DbValue::toMoney(r.value(1));
    return result;
}

// Invoice lines and owner-check days of units that name no item of the tour, or an item of
// another unit.
int strayReferences(Fixture& f)
{
    return f.db()
               .scalar("SELECT COUNT(*) FROM InvoiceItems ii LEFT JOIN TourItems ti ON ti.TourID = ii.TourID "
                       "AND ti.ID = ii.TourItemID WHERE ii.BusType = 'Bus' AND (ti.ID IS NULL OR ti.BusID <> ii.BusID)")
               .toInt()
           + f.db()
                 .scalar("SELECT COUNT(*) FROM OwnerCheckDetail d LEFT JOIN TourItems ti ON ti.TourID = d.TourID "
                         "AND ti.ID = d.TourItemID WHERE ti.ID IS NULL OR ti.BusID <> d.BusID")
                 .toInt();
}

} // namespace

// Owner pay over tours changed in the tour window after their invoices and owner checks.
class tst_ownerpaytours : public QObject
{
    Q_OBJECT

    // Unit 7 (Alpha) at 500 a day, commission 100, and Unit 12 (Beta) at 900, commission 180,
    // both 3/1-3/7: invoiced, paid, and both owners paid (2,800.00 and 5,040.00).
    static qint64 paidTour(Fixture& f, frmRentalEntry& w, const Office& o)
    {
        const qint64 tour = saveTour(w, o, [&] {
            enterItem(w, "Unit 7", "500", "100", d(3, 1), d(3, 7));
            enterItem(w, "Unit 12", "900", "180", d(3, 1), d(3, 7));
        });
        calculateDaily(f, w, d(3, 1));
        payInvoices(f, tour, o.band);
        payOwners();
        return tour;
    }

private Q_SLOTS:
    void init()
    {
        qInfo() << "engine:" << TestDb::engineName();
        Billing::ConnectTourWindow();
    }
    void cleanup()
    {
        Tours::setBillingRefresh({});
        Tours::setPricingLock({});
    }

    // The invoiced tour, both owners paid: the lock holds the arrows as it holds Remove; moved
    // by a user allowed to, the lines and paid days go with their items, and nothing comes due.
    void movedItemsKeepTheirLinesAndPaidDays()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        const Office o = office(f);
        frmRentalEntry w;
        const qint64 tour = paidTour(f, w, o);
        QCOMPARE(paid(f), (QMap<QString, double>{{"Alpha", 2800}, {"Beta", 5040}}));
        QVERIFY(due(f).isEmpty());

        f.loginAs("bob", "User", {"Tour Entry/Edit"});
        frmRentalEntry locked;
        locked.FillForm(tour);
        for (QPushButton* b : {locked.btnBuggyUp, locked.btnBuggyDown, locked.btnRemove})
            QVERIFY(!b->isEnabled());
        QVERIFY(locked.btnSave->isEnabled());

        f.loginAs("bob", "User", {"Tour Entry/Edit", "Edit Tour Pricing After Invoiced"});
        frmRentalEntry allowed;
        allowed.FillForm(tour);
        QVERIFY(allowed.btnBuggyUp->isEnabled());
        pick(allowed, 2);
        allowed.btnBuggyUp->click();
        allowed.btnSave->click();
        QVERIFY2(f.ui().count() == 0, qPrintable(f.ui().count() ? f.ui().last().text : QString()));
        QCOMPARE(DbValue::toText(f.db().scalar("SELECT b.Name FROM TourItems ti JOIN Bus b ON b.ID = ti.BusID "
                                               "WHERE ti.TourID = ? AND ti.ID = 1", {tour})),
                 QStringLiteral("Unit 12"));
        QCOMPARE(strayReferences(f), 0);
        QVERIFY(due(f).isEmpty());
        payOwners();
        QCOMPARE(paid(f), (QMap<QString, double>{{"Alpha", 2800}, {"Beta", 5040}}));
    }

    // The owner-check window lists the paid days; the tour is saved with its items moved before
    // Create Checks: nothing is written under the items' old numbers, and once the list is read
    // again each owner is paid for his own unit's days.
    void checksOfAListReadBeforeItemsMoved()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        const Office o = office(f);
        frmRentalEntry w;
        const qint64 tour = saveTour(w, o, [&] {
            enterItem(w, "Unit 7", "500", "100", d(3, 1), d(3, 7));
            enterItem(w, "Unit 12", "900", "180", d(3, 1), d(3, 7));
        });
        calculateDaily(f, w, d(3, 1));
        payInvoices(f, tour, o.band);

        frmCreateOwnerChecks checks;
        checks.dtStartDate->setDate(d(2, 1));
        checks.dtEndDate->setDate(d(3, 31));
        checks.btnRefreshNew->click();
        checks.btnNewSelectAll->click();

        frmRentalEntry other;
        other.FillForm(tour);
        pick(other, 2);
        other.btnBuggyUp->click();
        other.btnSave->click();
        QCOMPARE(strayReferences(f), 0);

        const int before = f.ui().count();
        checks.btnSendNewInvoices->click();
        QCOMPARE(f.ui().count(), before + 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Create Checks"));
        QVERIFY2(f.ui().last().text.contains("no longer as this list showed"), qPrintable(f.ui().last().text));
        QCOMPARE(f.db().scalar("SELECT COUNT(*) FROM OwnerCheckDetail").toInt(), 0);

        checks.btnNewSelectAll->click();
        checks.btnSendNewInvoices->click();
        QCOMPARE(paid(f), (QMap<QString, double>{{"Alpha", 2800}, {"Beta", 5040}}));
        QCOMPARE(strayReferences(f), 0);
        QVERIFY(due(f).isEmpty());
    }

    // An item that invoices and owner checks name is not removed: the save says so and writes
    // nothing. Another item goes, and the rest keep their lines.
    void invoicedItemIsNotRemoved()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        const Office o = office(f);
        frmRentalEntry w;
        const qint64 tour = paidTour(f, w, o);
        // An April leg of Unit 7, not invoiced, put first.
        enterItem(w, "Unit 7", "500", "100", d(4, 1), d(4, 3));
        pick(w, 3);
        w.btnBuggyUp->click();
        w.btnBuggyUp->click();
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(strayReferences(f), 0);

        frmRentalEntry other;
        other.FillForm(tour);
        pick(other, 2);   // Unit 7's March item
        other.btnRemove->click();
        f.ui().clear();
        other.btnSave->click();
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Invoiced Items"));
        QCOMPARE(f.ui().last().text, QStringLiteral("Item 2 is on an owner check: its days were paid to the unit's owner, "
                                                    "and it cannot be removed. Open the tour again to keep it."));
        QCOMPARE(f.count("TourItems", "TourID = ?", {tour}), 3);

        // The April leg goes; the March items move up with their lines and paid days.
        other.FillForm(tour);
        pick(other, 1);
        other.btnRemove->click();
        f.ui().clear();
        other.btnSave->click();
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(f.count("TourItems", "TourID = ?", {tour}), 2);
        QCOMPARE(strayReferences(f), 0);
        QVERIFY(due(f).isEmpty());
    }

    // A window opened before another machine moved the items and saved: its save would put the
    // old numbers back under lines that moved; it is refused with a word, and the window opened
    // again saves.
    void saveOfAWindowOpenedBeforeIsRefused()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        const Office o = office(f);
        frmRentalEntry w;
        const qint64 tour = paidTour(f, w, o);
        frmRentalEntry first, second;
        first.FillForm(tour);
        second.FillForm(tour);
        pick(second, 2);
        second.btnBuggyUp->click();
        second.btnSave->click();
        QCOMPARE(f.ui().count(), 0);

        first.txtTour->setText("Spring Run 2");
        first.btnSave->click();
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Invoiced Items"));
        QVERIFY(f.ui().last().text.startsWith("The items of this tour were changed on another machine"));
        QCOMPARE(DbValue::toText(f.db().scalar("SELECT TourName FROM Tour WHERE ID = ?", {tour})), QStringLiteral("Spring Run"));
        QCOMPARE(strayReferences(f), 0);
        QVERIFY(due(f).isEmpty());

        first.FillForm(tour);
        first.txtTour->setText("Spring Run 2");
        f.ui().clear();
        first.btnSave->click();
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(DbValue::toText(f.db().scalar("SELECT TourName FROM Tour WHERE ID = ?", {tour})), QStringLiteral("Spring Run 2"));
        QCOMPARE(strayReferences(f), 0);
    }

    // Items moved but not saved yet are billed under the numbers they are stored under, which
    // the save then carries; items changed elsewhere since the window loaded them are not billed
    // until the tour is opened again.
    void calculateBillsMovedItemsUnderTheirStoredNumbers()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        const Office o = office(f);
        frmRentalEntry w;
        const qint64 tour = saveTour(w, o, [&] {
            enterItem(w, "Unit 7", "500", "100", d(3, 1), d(3, 7));
            enterItem(w, "Unit 12", "900", "180", d(3, 1), d(3, 7));
        });
        pick(w, 2);
        w.btnBuggyUp->click();
        calculateDaily(f, w, d(3, 1));
        QCOMPARE(f.count("InvoiceItems", "BusType = 'Bus'"), 2);
        QCOMPARE(strayReferences(f), 0);
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(strayReferences(f), 0);
        payInvoices(f, tour, o.band);
        payOwners();
        QCOMPARE(paid(f), (QMap<QString, double>{{"Alpha", 2800}, {"Beta", 5040}}));

        // A window opened before the items were moved again and saved elsewhere waits.
        frmRentalEntry stale;
        stale.FillForm(tour);
        pick(w, 2);
        w.btnBuggyUp->click();
        w.btnSave->click();
        f.ui().clear();
        QPointer<frmCreateInvoices> again = frmCreateInvoices::open(&stale);
        again->LoadTour(tour);
        again->btnCalculate->click();
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, frmCreateInvoices::UnsavedItemsTitle);
        again->btnCancel->click();
        QTRY_VERIFY(again.isNull());
        QCOMPARE(strayReferences(f), 0);
        QVERIFY(due(f).isEmpty());
    }

    // An invoice opened with Edit Invoice while the tour window moves its items and saves: its
    // Save, which would put the lines back on the items' old numbers, is refused with a word and
    // writes nothing; opened again, it saves, and each owner is due and paid his own unit's days.
    void editedInvoiceSavedAfterItemsMoved()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        const Office o = office(f);
        frmRentalEntry w;
        const qint64 tour = saveTour(w, o, [&] {
            enterItem(w, "Unit 7", "500", "100", d(3, 1), d(3, 7));
            enterItem(w, "Unit 12", "900", "180", d(3, 1), d(3, 7));
        });
        calculateDaily(f, w, d(3, 1));
        payInvoices(f, tour, o.band);
        const qint64 bill = DbValue::toId(f.db().scalar("SELECT ID FROM Invoice WHERE TourID = ?", {tour}));
        auto dueByOwner = [&] {
            QMap<QString, double> sums;
            for (const OwnerDueRow& r : due(f))
                sums[r.OwnerName] += r.Due;
            return sums;
        };
        const QMap<QString, double> owed = dueByOwner();
        QCOMPARE(owed, (QMap<QString, double>{{"Alpha", 2800}, {"Beta", 5040}}));

        auto edit = [&] {
            QPointer<frmManualInvoices> window = new frmManualInvoices;
            window->setOwnerWindow(&w);
            window->SetupGrid();
            window->LoadInvoice(bill);
            return window;
        };
        QPointer<frmManualInvoices> first = edit();
        QVERIFY(w.isEnabled());
        pick(w, 2);
        w.btnBuggyUp->click();
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(strayReferences(f), 0);

        first->txtNotes2->setPlainText("PO 4471");
        first->btnSave->click();
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, frmManualInvoices::ItemsChangedTitle);
        QCOMPARE(f.ui().last().text, frmManualInvoices::ItemsChangedText);
        QVERIFY(!first.isNull());
        QVERIFY(DbValue::toText(f.db().scalar("SELECT Notes2 FROM Invoice WHERE ID = ?", {bill})).isEmpty());
        QCOMPARE(strayReferences(f), 0);
        QCOMPARE(dueByOwner(), owed);
        first->close();
        QTRY_VERIFY(first.isNull());

        QPointer<frmManualInvoices> again = edit();
        again->txtNotes2->setPlainText("PO 4471");
        f.ui().clear();
        again->btnSave->click();
        QCOMPARE(f.ui().count(), 0);
        QTRY_VERIFY(again.isNull());
        QCOMPARE(DbValue::toText(f.db().scalar("SELECT Notes2 FROM Invoice WHERE ID = ?", {bill})), QStringLiteral("PO 4471"));
        QCOMPARE(strayReferences(f), 0);
        QCOMPARE(dueByOwner(), owed);
        payOwners();
        QCOMPARE(paid(f), (QMap<QString, double>{{"Alpha", 2800}, {"Beta", 5040}}));
    }

    // The customer cancels the first unit of a tour whose invoice holds a deposit: Save says to
    // calculate the invoices again without it; that run keeps the invoice and its payment, the
    // save then drops the unit, and only the other owner is due and paid.
    void cancelledFirstUnitDroppedAndInvoicedAgain()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        const Office o = office(f);
        frmRentalEntry w;
        const qint64 tour = saveTour(w, o, [&] {
            enterItem(w, "Unit 7", "500", "100", d(3, 1), d(3, 7));
            enterItem(w, "Unit 12", "900", "180", d(3, 1), d(3, 7));
        });
        calculateDaily(f, w, d(3, 1));
        const qint64 bill = DbValue::toId(f.db().scalar("SELECT ID FROM Invoice WHERE TourID = ?", {tour}));
        payment(f, o.band, bill, 1000, d(2, 20));

        pick(w, 1);
        w.btnRemove->click();
        f.ui().clear();
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Invoiced Items"));
        QCOMPARE(f.ui().last().text,
                 QStringLiteral("Item 1 is on invoice %1 and cannot be removed while its lines are there. To drop it, "
                                "remove it and press Calculate to bill the tour again without it, then Save. Open the "
                                "tour again to keep it.")
                     .arg(bill));
        QCOMPARE(f.count("TourItems", "TourID = ?", {tour}), 2);

        // The run, with the unit removed and not saved: the invoice keeps its number and deposit.
        calculateDaily(f, w, d(3, 1));
        QCOMPARE(DbValue::toId(f.db().scalar("SELECT ID FROM Invoice WHERE TourID = ?", {tour})), bill);
        QCOMPARE(f.count("InvoiceItems", "TourID = ? AND BusType = 'Bus'", {tour}), 1);
        QCOMPARE(strayReferences(f), 0);
        f.ui().clear();
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(f.count("TourItems", "TourID = ?", {tour}), 1);
        QCOMPARE(DbValue::toText(f.db().scalar("SELECT b.Name FROM TourItems ti JOIN Bus b ON b.ID = ti.BusID "
                                               "WHERE ti.TourID = ? AND ti.ID = 1", {tour})),
                 QStringLiteral("Unit 12"));
        QCOMPARE(strayReferences(f), 0);
        QCOMPARE(DbValue::toMoney(f.db().scalar("SELECT SUM(Amount) FROM ReceivePaymentDetail WHERE InvoiceID = ?", {bill})),
                 1000.0);
        QCOMPARE(DbValue::toMoney(f.db().scalar("SELECT Paid FROM Invoice WHERE ID = ?", {bill})), 1000.0);
        QCOMPARE(DbValue::toMoney(f.db().scalar("SELECT InvoiceTotal FROM Invoice WHERE ID = ?", {bill})), 6300.0);

        payInvoices(f, tour, o.band);
        QCOMPARE(DbValue::toMoney(f.db().scalar("SELECT SUM(Amount) FROM ReceivePaymentDetail WHERE InvoiceID = ?", {bill})),
                 6300.0);
        payOwners();
        QCOMPARE(paid(f), (QMap<QString, double>{{"Beta", 5040}}));
        QVERIFY(due(f).isEmpty());
    }

    // The paid invoice, then its item's unit replaced and saved: the days stay paid, for either
    // owner.
    void unitReplacedAfterItsDaysWerePaid()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        const Office o = office(f);
        frmRentalEntry w;
        const qint64 tour = saveTour(w, o, [&] { enterItem(w, "Unit 7", "250", "37.5", d(3, 1), d(3, 7)); });
        calculateDaily(f, w, d(3, 1));
        payInvoices(f, tour, o.band);
        payOwners();
        QCOMPARE(paid(f), (QMap<QString, double>{{"Alpha", 1487.5}}));

        pick(w, 1);
        w.cmbBus->selectText("Unit 12");
        w.btnUpdate->click();
        w.btnSave->click();
        QCOMPARE(DbValue::toText(f.db().scalar("SELECT b.Name FROM TourItems ti JOIN Bus b ON b.ID = ti.BusID "
                                               "WHERE ti.TourID = ?", {tour})),
                 QStringLiteral("Unit 12"));
        QVERIFY(due(f).isEmpty());
        payOwners();
        QCOMPARE(paid(f), (QMap<QString, double>{{"Alpha", 1487.5}}));
    }

    // Both weekly bills paid and their days paid to the owner; an earlier leg added and the run
    // calculated again from its first day renumbers the bills: no day is paid twice.
    void calculatedAgainPaysNoDayTwice()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        const Office o = office(f);
        frmRentalEntry w;
        const qint64 tour = saveTour(w, o, [&] { enterItem(w, "Unit 7", "250", "37.5", d(3, 1), d(3, 14)); });
        calculateDaily(f, w, d(3, 1));
        QCOMPARE(f.count("Invoice", "TourID = ?", {tour}), 2);
        payInvoices(f, tour, o.band);
        payOwners();
        QCOMPARE(paid(f), (QMap<QString, double>{{"Alpha", 2975}}));

        enterItem(w, "Unit 12", "250", "37.5", d(2, 23), d(2, 29));
        w.btnSave->click();
        calculateDaily(f, w, d(2, 23));
        QCOMPARE(f.count("Invoice", "TourID = ?", {tour}), 3);
        // Unit 7's days now lie on the second and third bills.
        QCOMPARE(f.count("InvoiceItems", "TourItemID = 1 AND BusType = 'Bus' AND InvoiceID = "
                                         "(SELECT MIN(ID) FROM Invoice WHERE TourID = ?)", {tour}),
                 0);
        for (const OwnerDueRow& r : due(f))
            QCOMPARE(r.OwnerName, QStringLiteral("Beta"));
        QCOMPARE(due(f).size(), 7);
        payInvoices(f, tour, o.band);
        payOwners();
        QVERIFY(due(f).isEmpty());
        QCOMPARE(paid(f), (QMap<QString, double>{{"Alpha", 2975}, {"Beta", 1487.5}}));
        QCOMPARE(strayReferences(f), 0);
    }

    // A bill corrected by a credit memo and a rebill, or days credited and billed again: each day
    // is paid as many times as lines bill it net of credit lines, whenever the owner checks are
    // written. Unit 7 (Alpha) 3/1-3/7 at 250 a day, commission 37.50. Steps: 1 the week
    // calculated and paid; then either 2 credit memo (7 Day at -250) and rebill (7 Day at 300)
    // settled by one payment, or 2 a credit of the last two days refunded and 3 those days billed
    // again and paid. Create Owner Checks runs after the steps listed.
    void correctedBillsPayEachDayOnce_data()
    {
        QTest::addColumn<bool>("rebillWeek");
        QTest::addColumn<QList<int>>("checksAfter");
        QTest::addColumn<double>("share");
        QTest::newRow("owner paid before the credit memo and rebill") << true << QList<int>{1, 2} << 1785.0;
        QTest::newRow("first owner check after the rebill") << true << QList<int>{2} << 1785.0;
        QTest::newRow("credit refunded, then billed again, paid at each step") << false << QList<int>{1, 2, 3} << 1487.5;
        QTest::newRow("credit refunded, then billed again, paid before and at the end") << false << QList<int>{1, 3} << 1487.5;
        QTest::newRow("credit refunded, then billed again, paid at the end") << false << QList<int>{3} << 1487.5;
        QTest::newRow("credit refunded, then billed again, paid from the credit") << false << QList<int>{2, 3} << 1487.5;
    }
    void correctedBillsPayEachDayOnce()
    {
        QFETCH(bool, rebillWeek);
        QFETCH(QList<int>, checksAfter);
        QFETCH(double, share);
        Fixture f;
        f.loginAs("anna", "Admin");
        const Office o = office(f);
        frmRentalEntry w;
        const qint64 tour = saveTour(w, o, [&] { enterItem(w, "Unit 7", "250", "37.5", d(3, 1), d(3, 7)); });
        calculateDaily(f, w, d(3, 1));
        const qint64 bill = DbValue::toId(f.db().scalar("SELECT MAX(ID) FROM Invoice WHERE TourID = ?", {tour}));
        QCOMPARE(DbValue::toMoney(f.db().scalar("SELECT InvoiceTotal FROM Invoice WHERE ID = ?", {bill})), 1750.0);
        QVERIFY(receivePayment(f, o.band, {{bill, 1750}}));
        const int steps = rebillWeek ? 2 : 3;
        for (int step = 1; step <= steps; ++step) {
            if (step == 2 && rebillWeek) {
                const qint64 credit = manualInvoice(f, tour, "7", "-250", d(3, 1), d(3, 7));
                const qint64 rebill = manualInvoice(f, tour, "7", "300", d(3, 1), d(3, 7));
                QVERIFY(credit && rebill);
                QVERIFY(receivePayment(f, o.band, {{credit, -1750}, {rebill, 2100}}));
            } else if (step == 2) {
                const qint64 credit = manualInvoice(f, tour, "2", "-250", d(3, 6), d(3, 7));
                QVERIFY(credit);
                QVERIFY(receivePayment(f, o.band, {{credit, -500}}));
            } else if (step == 3) {
                const qint64 again = manualInvoice(f, tour, "2", "250", d(3, 6), d(3, 7));
                QVERIFY(again);
                QVERIFY(receivePayment(f, o.band, {{again, 500}}));
            }
            if (checksAfter.contains(step))
                payOwners();
        }
        QCOMPARE(paid(f), (QMap<QString, double>{{"Alpha", share}}));
        QVERIFY(due(f).isEmpty());
        // The customer paid what the corrected bills ask.
        QCOMPARE(DbValue::toMoney(f.db().scalar("SELECT SUM(Amount) FROM ReceivePaymentDetail")),
                 rebillWeek ? 2100.0 : 1750.0);
    }

    // Two owner-check windows read the list after the rebill; the first writes its checks, the
    // second's Create Checks then pays no day again and says how many it left out.
    void rebilledDaysOfAStaleListArePaidOnce()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        const Office o = office(f);
        frmRentalEntry w;
        const qint64 tour = saveTour(w, o, [&] { enterItem(w, "Unit 7", "250", "37.5", d(3, 1), d(3, 7)); });
        calculateDaily(f, w, d(3, 1));
        const qint64 bill = DbValue::toId(f.db().scalar("SELECT MAX(ID) FROM Invoice WHERE TourID = ?", {tour}));
        QVERIFY(receivePayment(f, o.band, {{bill, 1750}}));
        payOwners();
        const qint64 credit = manualInvoice(f, tour, "7", "-250", d(3, 1), d(3, 7));
        const qint64 rebill = manualInvoice(f, tour, "7", "300", d(3, 1), d(3, 7));
        QVERIFY(receivePayment(f, o.band, {{credit, -1750}, {rebill, 2100}}));
        QMap<qint64, int> listed;
        for (const OwnerDueRow& r : due(f))
            ++listed[r.InvoiceID];
        QCOMPARE(listed, (QMap<qint64, int>{{credit, 7}, {rebill, 7}}));

        frmCreateOwnerChecks first, second;
        for (frmCreateOwnerChecks* c : {&first, &second}) {
            c->dtStartDate->setDate(d(2, 1));
            c->dtEndDate->setDate(d(3, 31));
            c->btnRefreshNew->click();
            c->btnNewSelectAll->click();
        }
        first.btnSendNewInvoices->click();
        QCOMPARE(f.ui().count(), 0);
        second.btnSendNewInvoices->click();
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().text, QStringLiteral("14 of the ticked days had been put on a check in the meantime and "
                                                    "were left out."));
        QCOMPARE(paid(f), (QMap<QString, double>{{"Alpha", 1785}}));
        QVERIFY(due(f).isEmpty());
    }

    // Manual unit lines whose quantity is not their number of days are spread over their days by
    // what they billed: the owner's pay is the owner's part of the line, to the cent. A credit
    // memo over paid days lists them again, for its own amount.
    void manualLinesPayTheOwnersPartOfTheLine_data()
    {
        QTest::addColumn<double>("qty");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<double>("owed");
        QTest::newRow("1 Each 3,000.00 over 14 days") << 1.0 << 3000.0 << d(3, 14) << 2550.0;
        QTest::newRow("2 Week 1,500.00 over 14 days") << 2.0 << 3000.0 << d(3, 14) << 2550.0;
        QTest::newRow("5 Day 250.00 over 7 days") << 5.0 << 1250.0 << d(3, 7) << 1062.5;
        QTest::newRow("14 Day 250.00 over 14 days") << 14.0 << 3500.0 << d(3, 14) << 2975.0;
        QTest::newRow("1 Each 1,000.00 over 3 days") << 1.0 << 1000.0 << d(3, 3) << 850.0;
    }
    void manualLinesPayTheOwnersPartOfTheLine()
    {
        QFETCH(double, qty);
        QFETCH(double, amount);
        QFETCH(QDate, end);
        QFETCH(double, owed);
        Fixture f;
        f.loginAs("anna", "Admin");
        const Office o = office(f);
        const qint64 bus = DbValue::toId(f.db().scalar("SELECT ID FROM Bus WHERE Name = 'Unit 7'"));
        const Item item = tour(f, o.band, bus, "Per Day", 250, 37.5);
        const qint64 bill = invoice(f, item, o.band, bus, d(3, 1), end, amount, qty, "Manual");
        payment(f, o.band, bill, amount, d(4, 2));
        double listed = 0;
        for (const OwnerDueRow& r : due(f))
            listed += r.Due;
        QCOMPARE(qRound64(listed * 100), qRound64(owed * 100));
        payOwners();
        QCOMPARE(qRound64(paid(f).value("Alpha") * 100), qRound64(owed * 100));
        QVERIFY(due(f).isEmpty());

        // "1 Each -500.00" over the last two days.
        const qint64 credit = invoice(f, item, o.band, bus, end.addDays(-1), end, -500, 1, "Manual");
        const QList<OwnerDueRow> rows = due(f);
        QCOMPARE(rows.size(), 2);
        for (const OwnerDueRow& r : rows) {
            QCOMPARE(r.InvoiceID, credit);
            QCOMPARE(r.Due, -212.5);
        }
        payment(f, o.band, credit, -500, d(4, 3));
        payOwners();
        QCOMPARE(qRound64(paid(f).value("Alpha") * 100), qRound64((owed - 425) * 100));
        QVERIFY(due(f).isEmpty());
    }
};

QTEST_MAIN(tst_ownerpaytours)
#include "tst_ownerpaytours.moc"
