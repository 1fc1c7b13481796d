#include "OwnerPayWindows.h"
#include "billing/BillingHooks.h"
#include "billing/ContractPaymentSchedule.h"
#include "billing/OwnerPaidDays.h"
#include "core/Format.h"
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
using namespace OwnerPayWindows;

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
        QCOMPARE(f.ui().last().text,
                 QStringLiteral("Item 2 is on an owner check: its days were paid to the unit's owner, and it cannot be "
                                "removed. To stop billing it, keep it, set its rate to 0 and credit its days with a Manual "
                                "Invoice (a credit memo); Create Owner Checks then takes the owner's pay back. Open the tour "
                                "again to keep it."));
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

    // Unit 7 (Alpha) "Per Day" at 250, commission 37.50 (212.50 a day to the owner), 3/1-3/7,
    // calculated, paid and paid to the owner (1,487.50); its invoice.
    static qint64 paidWeek(Fixture& f, frmRentalEntry& w, const Office& o, qint64* tour)
    {
        *tour = saveTour(w, o, [&] { enterItem(w, "Unit 7", "250", "37.5", d(3, 1), d(3, 7)); });
        calculateDaily(f, w, d(3, 1));
        const qint64 bill = DbValue::toId(f.db().scalar("SELECT MAX(ID) FROM Invoice WHERE TourID = ?", {*tour}));
        [&] { QVERIFY(receivePayment(f, o.band, {{bill, 1750}})); }();
        payOwners();
        return bill;
    }

    // A partial credit refunded, then undone (the credit deleted, or its day moved by Edit
    // Invoice), with the owner's take-back written before the undoing or not at all: once the
    // list is paid, each unit-day holds the owner's share of what its lines bill net, by amount.
    void undoneCreditsSettleByAmount_data()
    {
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("uom");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<double>("refund");
        QTest::addColumn<bool>("moveToNextDay");   // else deleted
        QTest::addColumn<bool>("takenBackFirst");
        QTest::addColumn<double>("share");
        for (const bool first : {true, false}) {
            const char* when = first ? "taken back, then " : "not yet taken back, ";
            QTest::addRow("%s7 Day x -50 deleted", when) << "7" << "Day" << "-50" << d(3, 1) << d(3, 7) << -350.0 << false
                                                        << first << 1487.5;
            QTest::addRow("%sone day's -50 deleted", when) << "1" << "Day" << "-50" << d(3, 3) << d(3, 3) << -50.0 << false
                                                          << first << 1487.5;
            QTest::addRow("%s1 Each -100 over 3/6-3/7 deleted", when) << "1" << "Each" << "-100" << d(3, 6) << d(3, 7)
                                                                     << -100.0 << false << first << 1487.5;
            QTest::addRow("%s-50 of 3/3 moved to 3/4", when) << "1" << "Day" << "-50" << d(3, 3) << d(3, 3) << -50.0 << true
                                                            << first << 1445.0;
        }
    }
    void undoneCreditsSettleByAmount()
    {
        QFETCH(QString, qty);
        QFETCH(QString, uom);
        QFETCH(QString, rate);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(double, refund);
        QFETCH(bool, moveToNextDay);
        QFETCH(bool, takenBackFirst);
        QFETCH(double, share);
        Fixture f;
        f.loginAs("anna", "Admin");
        const Office o = office(f);
        frmRentalEntry w;
        qint64 tour = 0;
        paidWeek(f, w, o, &tour);
        QCOMPARE(paid(f), (QMap<QString, double>{{"Alpha", 1487.5}}));
        const qint64 credit = manualInvoice(f, tour, qty, rate, start, end, 1, uom);
        QVERIFY(credit);
        QVERIFY(receivePayment(f, o.band, {{credit, refund}}));
        if (takenBackFirst) {
            payOwners();
            QCOMPARE(paid(f), (QMap<QString, double>{{"Alpha", 1487.5 + refund * 0.85}}));
            QCOMPARE(unsettled(f), QStringList());
        }
        if (moveToNextDay) {
            QPointer<frmManualInvoices> edit = editInvoice(w, credit);
            edit->vsfgInvoiceItems->setRow(1);
            edit->dtStartDate->setDate(d(3, 4));
            edit->dtEndDAte->setDate(d(3, 4));
            edit->btnAdd->click();
            edit->btnSave->click();
            QCOMPARE(f.ui().count(), 0);
            QTRY_VERIFY(edit.isNull());
        } else {
            // The refund applied to it goes first, as the refusal says.
            QCOMPARE(deleteInvoice(f, w, credit), 1);
            QCOMPARE(f.ui().last().title, Invoice::HoldsPaymentsTitle);
            QCOMPARE(deletePaymentsOf(f, credit), 1);
            QCOMPARE(deleteInvoice(f, w, credit), 0);
            QCOMPARE(f.count("Invoice", "ID = ?", {credit}), 0);
        }
        if (takenBackFirst) {
            // What the list gives back is the take-back, not the whole day.
            double listed = 0;
            for (const OwnerDueRow& r : due(f)) {
                listed += r.Due;
                if (r.InvoiceID != credit) {
                    QVERIFY(r.remains());
                    QCOMPARE(r.remainderMemo(), QStringLiteral("Rest of the day's Owner Due of $212.50 after its owner checks"));
                }
            }
            QCOMPARE(qRound64(listed * 100), qRound64((share - 1487.5 - refund * 0.85) * 100));
        }
        payOwners();
        QCOMPARE(paid(f), (QMap<QString, double>{{"Alpha", share}}));
        QCOMPARE(unsettled(f), QStringList());
        QVERIFY(due(f).isEmpty());
    }

    // 3/3 billed at 250 and credited 50 on manual invoices, paid and paid to the owner (170.00);
    // the payment deleted, billed again at 200 and paid, and both first invoices deleted: the
    // owner keeps 170.00 for the day, whether a check ran between the steps or only at the end.
    // Deleting the last line of a paid day is refused, with the way that works.
    void dayBilledAgainThenCorrectionsDeleted_data()
    {
        QTest::addColumn<bool>("checkBetween");
        QTest::newRow("owner checks after each step") << true;
        QTest::newRow("owner checks before and at the end") << false;
    }
    void dayBilledAgainThenCorrectionsDeleted()
    {
        QFETCH(bool, checkBetween);
        Fixture f;
        f.loginAs("anna", "Admin");
        const Office o = office(f);
        frmRentalEntry w;
        const qint64 tour = saveTour(w, o, [&] { enterItem(w, "Unit 7", "250", "37.5", d(3, 1), d(3, 7)); });
        const qint64 billed = manualInvoice(f, tour, "1", "250", d(3, 3), d(3, 3));
        const qint64 credited = manualInvoice(f, tour, "1", "-50", d(3, 3), d(3, 3));
        QVERIFY(receivePayment(f, o.band, {{billed, 250}, {credited, -50}}));
        payOwners();
        QCOMPARE(paid(f), (QMap<QString, double>{{"Alpha", 170}}));

        // The payment on both goes first, as Delete Invoice's refusal says.
        QCOMPARE(deleteInvoice(f, w, billed), 1);
        QCOMPARE(f.ui().last().title, Invoice::HoldsPaymentsTitle);
        QCOMPARE(deletePaymentsOf(f, billed), 1);
        // The last lines of the paid day cannot go: nothing would carry the take-back.
        QCOMPARE(deleteInvoice(f, w, billed), 0);
        if (checkBetween) {
            // The take-back is listed on the credit, which Select All Paid leaves while the
            // customer's payment is gone.
            const QList<OwnerDueRow> rows = due(f);
            QCOMPARE(rows.size(), 1);
            QCOMPARE(rows.first().InvoiceID, credited);
            QCOMPARE(rows.first().Due, -212.5);
            payOwners();
            QCOMPARE(paid(f), (QMap<QString, double>{{"Alpha", 170}}));
        }
        QCOMPARE(deleteInvoice(f, w, credited), 1);
        QCOMPARE(f.ui().last().title, OwnerPaidDays::Title);
        QCOMPARE(f.ui().last().text,
                 QStringLiteral("The days of item 1 on 03/03/2024 were paid to the unit's owner on owner checks, and no "
                                "invoice line would bill them any more. Nothing was changed. To take such days off the "
                                "bills, credit them with a Manual Invoice (a credit memo); to change what they bill, "
                                "credit or bill the difference. Create Owner Checks then settles the owner's pay."));
        QCOMPARE(f.count("Invoice", "ID = ?", {credited}), 1);
        QCOMPARE(f.count("InvoiceItems", "InvoiceID = ?", {credited}), 1);

        const qint64 again = manualInvoice(f, tour, "1", "200", d(3, 3), d(3, 3));
        QVERIFY(receivePayment(f, o.band, {{again, 200}}));
        if (checkBetween)
            payOwners();
        QCOMPARE(deleteInvoice(f, w, credited), 0);
        payOwners();
        QCOMPARE(paid(f), (QMap<QString, double>{{"Alpha", 170}}));
        QCOMPARE(unsettled(f), QStringList());
        QVERIFY(due(f).isEmpty());
    }

    // A duplicate bill paid and its days paid to the owner, then deleted: the list takes back
    // what the days were paid beyond the bill that stays, and says so; deleted before the owner
    // was paid for it, nothing is listed.
    void duplicateBillDeletedIsTakenBack_data()
    {
        QTest::addColumn<bool>("ownerPaidFirst");
        QTest::newRow("owner paid for the duplicate") << true;
        QTest::newRow("owner not paid for it yet") << false;
    }
    void duplicateBillDeletedIsTakenBack()
    {
        QFETCH(bool, ownerPaidFirst);
        Fixture f;
        f.loginAs("anna", "Admin");
        const Office o = office(f);
        frmRentalEntry w;
        qint64 tour = 0;
        const qint64 bill = paidWeek(f, w, o, &tour);
        const qint64 duplicate = manualInvoice(f, tour, "3", "250", d(3, 1), d(3, 3));
        QVERIFY(receivePayment(f, o.band, {{duplicate, 750}}));
        if (ownerPaidFirst) {
            payOwners();
            QCOMPARE(paid(f), (QMap<QString, double>{{"Alpha", 2125}}));
        }
        // Its payment goes first, as the refusal says: the customer paid the duplicate back.
        QCOMPARE(deleteInvoice(f, w, duplicate), 1);
        QCOMPARE(f.ui().last().title, Invoice::HoldsPaymentsTitle);
        QCOMPARE(deletePaymentsOf(f, duplicate), 1);
        QCOMPARE(deleteInvoice(f, w, duplicate), 0);
        const QList<OwnerDueRow> rows = due(f);
        QCOMPARE(rows.size(), ownerPaidFirst ? 3 : 0);
        for (const OwnerDueRow& r : rows) {
            QCOMPARE(r.InvoiceID, bill);
            QCOMPARE(r.Due, -212.5);
            QCOMPARE(r.remainderMemo(),
                     QStringLiteral("Takes back what owner checks paid for the day beyond its Owner Due of $212.50"));
        }
        frmCreateOwnerChecks checks;
        checks.dtStartDate->setDate(d(2, 1));
        checks.dtEndDate->setDate(d(3, 31));
        checks.btnRefreshNew->click();
        if (ownerPaidFirst)
            QCOMPARE(checks.vsfgNew->textMatrix(1, frmCreateOwnerChecks::ColMemo), rows.first().remainderMemo());
        checks.btnNewSelectAll->click();
        checks.btnSendNewInvoices->click();
        QCOMPARE(paid(f), (QMap<QString, double>{{"Alpha", 1487.5}}));
        QCOMPARE(unsettled(f), QStringList());
        QVERIFY(due(f).isEmpty());
    }

    // Ray's Unit 7 (250, commission 37.50) and Sam's Unit 12 (200, commission 40), 3/1-3/7, on
    // one invoice (3,150.00), paid; `ownersPaid`: both owners paid (1,487.50 and 1,120.00).
    static qint64 twoUnits(Fixture& f, frmRentalEntry& w, const Office& o, bool ownersPaid, qint64* tour)
    {
        *tour = saveTour(w, o, [&] {
            enterItem(w, "Unit 7", "250", "37.5", d(3, 1), d(3, 7));
            enterItem(w, "Unit 12", "200", "40", d(3, 1), d(3, 7));
        });
        calculateDaily(f, w, d(3, 1));
        const qint64 bill = DbValue::toId(f.db().scalar("SELECT MAX(ID) FROM Invoice WHERE TourID = ?", {*tour}));
        [&] { QVERIFY(receivePayment(f, o.band, {{bill, 3150}})); }();
        if (ownersPaid) {
            payOwners();
            [&] { QCOMPARE(paid(f), (QMap<QString, double>{{"Alpha", 1487.5}, {"Beta", 1120}})); }();
        }
        return bill;
    }

    // An item whose days were paid to its owner, removed in the tour window: Calculate bills
    // it as the save will keep it, and refuses before writing, in the save's own words; an item
    // invoiced but not paid to its owner is dropped and billed again as before.
    void calculateKeepsItemsTheSaveKeeps_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<bool>("ownersPaid");
        QTest::newRow("first item, owners paid") << 1 << true;
        QTest::newRow("last item, owners paid") << 2 << true;
        QTest::newRow("last item, invoiced, owners not paid") << 2 << false;
    }
    void calculateKeepsItemsTheSaveKeeps()
    {
        QFETCH(int, item);
        QFETCH(bool, ownersPaid);
        Fixture f;
        f.loginAs("anna", "Admin");
        const Office o = office(f);
        frmRentalEntry w;
        qint64 tour = 0;
        const qint64 bill = twoUnits(f, w, o, ownersPaid, &tour);
        pick(w, item);
        w.btnRemove->click();
        f.ui().clear();
        QPointer<frmCreateInvoices> run = frmCreateInvoices::open(&w);
        run->LoadTour(tour);
        run->dtFirstBillDate->setDate(d(3, 1));
        run->txtDays->setText("7");
        f.ui().answers = {Ui::Answer::Yes};
        run->btnCalculate->click();
        const QString keep = QStringLiteral(
            "Item %1 is on an owner check: its days were paid to the unit's owner, and it cannot be removed. To stop "
            "billing it, keep it, set its rate to 0 and credit its days with a Manual Invoice (a credit memo); Create "
            "Owner Checks then takes the owner's pay back. Open the tour again to keep it.")
                                 .arg(item);
        if (ownersPaid) {
            QCOMPARE(f.ui().count(), 1);
            QCOMPARE(f.ui().last().title, OwnerPaidDays::Title);
            QCOMPARE(f.ui().last().text, keep);
            QVERIFY(!run.isNull());
            run->btnCancel->click();
        }
        QTRY_VERIFY(run.isNull());
        QCOMPARE(DbValue::toMoney(f.db().scalar("SELECT InvoiceTotal FROM Invoice WHERE ID = ?", {bill})),
                 ownersPaid ? 3150.0 : 1750.0);
        QCOMPARE(f.count("InvoiceItems", "InvoiceID = ? AND BusType = 'Bus'", {bill}), ownersPaid ? 2 : 1);
        f.ui().clear();
        w.btnSave->click();
        if (ownersPaid) {
            QCOMPARE(f.ui().count(), 1);
            QCOMPARE(f.ui().last().title, QStringLiteral("Invoiced Items"));
            QCOMPARE(f.ui().last().text, keep);
            QCOMPARE(f.count("TourItems", "TourID = ?", {tour}), 2);
        } else {
            QCOMPARE(f.ui().count(), 0);
            QCOMPARE(f.count("TourItems", "TourID = ?", {tour}), 1);
            QVERIFY(due(f).size() == 7);
            for (const OwnerDueRow& r : due(f))
                QCOMPARE(r.OwnerName, QStringLiteral("Alpha"));
        }
        QCOMPARE(strayReferences(f), 0);
        if (ownersPaid)
            QCOMPARE(unsettled(f), QStringList());
    }

    // Edit Invoice takes Unit 12's line off the paid invoice after Sam was paid: refused, with
    // the way that works; the credit memo it names takes Sam's pay back through the list. Before
    // Sam was paid, the line goes and nothing is owed him.
    void lineTakenOffAfterTheOwnerWasPaid_data()
    {
        QTest::addColumn<bool>("ownersPaid");
        QTest::newRow("owners paid") << true;
        QTest::newRow("owners not paid yet") << false;
    }
    void lineTakenOffAfterTheOwnerWasPaid()
    {
        QFETCH(bool, ownersPaid);
        Fixture f;
        f.loginAs("anna", "Admin");
        const Office o = office(f);
        frmRentalEntry w;
        qint64 tour = 0;
        const qint64 bill = twoUnits(f, w, o, ownersPaid, &tour);
        QPointer<frmManualInvoices> edit = editInvoice(w, bill);
        for (int row = 1; row < edit->vsfgInvoiceItems->rows(); ++row)
            if (edit->vsfgInvoiceItems->textMatrix(row, frmManualInvoices::ColTourItemID) == "2"
                && edit->vsfgInvoiceItems->textMatrix(row, frmManualInvoices::ColAcct) == "Bus") {
                edit->vsfgInvoiceItems->setRow(row);
                edit->btnDelete->click();
                break;
            }
        f.ui().clear();
        edit->btnSave->click();
        if (!ownersPaid) {
            QCOMPARE(f.ui().count(), 0);
            QTRY_VERIFY(edit.isNull());
            QCOMPARE(DbValue::toMoney(f.db().scalar("SELECT InvoiceTotal FROM Invoice WHERE ID = ?", {bill})), 1750.0);
            for (const OwnerDueRow& r : due(f))
                QCOMPARE(r.OwnerName, QStringLiteral("Alpha"));
            return;
        }
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, OwnerPaidDays::Title);
        QVERIFY2(f.ui().last().text.startsWith("The days of item 2 from 03/01/2024 to 03/07/2024 were paid to the "
                                               "unit's owner"),
                 qPrintable(f.ui().last().text));
        QVERIFY(!edit.isNull());
        edit->close();
        QCOMPARE(DbValue::toMoney(f.db().scalar("SELECT InvoiceTotal FROM Invoice WHERE ID = ?", {bill})), 3150.0);
        QCOMPARE(f.count("InvoiceItems", "InvoiceID = ? AND BusType = 'Bus'", {bill}), 2);

        // The way that works: a credit memo of Unit 12's week, refunded; the list takes it back.
        const qint64 credit = manualInvoice(f, tour, "7", "-200", d(3, 1), d(3, 7), 2);
        QVERIFY(receivePayment(f, o.band, {{credit, -1400}}));
        payOwners();
        QCOMPARE(paid(f), (QMap<QString, double>{{"Alpha", 1487.5}, {"Beta", 0}}));
        QCOMPARE(unsettled(f), QStringList());
        QVERIFY(due(f).isEmpty());
    }

    // The week's rate lowered by Edit Invoice after the owner was paid, the customer refunded:
    // the list takes back the difference on each day, and the owner keeps his share of what the
    // line now bills. What the office paid a day with, when it changed the listed due, stands.
    void priceEditedAfterTheOwnerWasPaid()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        const Office o = office(f);
        frmRentalEntry w;
        qint64 tour = 0;
        const qint64 bill = paidWeek(f, w, o, &tour);
        QPointer<frmManualInvoices> edit = editInvoice(w, bill);
        for (int row = 1; row < edit->vsfgInvoiceItems->rows(); ++row)
            if (edit->vsfgInvoiceItems->textMatrix(row, frmManualInvoices::ColAcct) == "Bus")
                edit->vsfgInvoiceItems->setRow(row);
        edit->txtRate->setPlainText("200");
        edit->btnAdd->click();
        edit->btnSave->click();
        QCOMPARE(f.ui().count(), 0);
        QTRY_VERIFY(edit.isNull());
        QCOMPARE(DbValue::toMoney(f.db().scalar("SELECT InvoiceTotal FROM Invoice WHERE ID = ?", {bill})), 1400.0);
        QVERIFY(receivePayment(f, o.band, {{bill, -350}}));
        const QList<OwnerDueRow> rows = due(f);
        QCOMPARE(rows.size(), 7);
        for (const OwnerDueRow& r : rows) {
            QCOMPARE(r.Due, -42.5);
            QCOMPARE(r.remainderMemo(),
                     QStringLiteral("Takes back what owner checks paid for the day beyond its Owner Due of $170.00"));
        }
        // The office pays the first day's take-back as 40.00 and the others as listed.
        frmCreateOwnerChecks checks;
        checks.dtStartDate->setDate(d(2, 1));
        checks.dtEndDate->setDate(d(3, 31));
        checks.btnRefreshNew->click();
        checks.btnNewSelectAll->click();
        auto* m = checks.vsfgNew->model();
        m->setData(m->index(1, frmCreateOwnerChecks::ColOwnerDue), "-40", Qt::EditRole);
        checks.btnSendNewInvoices->click();
        QCOMPARE(paid(f), (QMap<QString, double>{{"Alpha", 1190 + 2.5}}));
        QVERIFY(due(f).isEmpty());
    }

    // The item's last two days cut in the tour window after they were paid: Calculate, whose
    // bills would no longer bill them, is refused with the way that works, and writes nothing.
    void calculatedWithoutPaidDaysIsRefused()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        const Office o = office(f);
        frmRentalEntry w;
        qint64 tour = 0;
        const qint64 bill = paidWeek(f, w, o, &tour);
        pick(w, 1);
        w.dtEnd->setDate(d(3, 5));
        w.btnUpdate->click();
        f.ui().clear();
        QPointer<frmCreateInvoices> run = frmCreateInvoices::open(&w);
        run->LoadTour(tour);
        run->dtFirstBillDate->setDate(d(3, 1));
        run->txtDays->setText("7");
        f.ui().answers = {Ui::Answer::Yes};
        run->btnCalculate->click();
        QCOMPARE(f.ui().last().title, OwnerPaidDays::Title);
        QVERIFY2(f.ui().last().text.startsWith("The days of item 1 from 03/06/2024 to 03/07/2024 were paid to the "
                                               "unit's owner on owner checks, and no invoice line would bill them any "
                                               "more. Nothing was changed."),
                 qPrintable(f.ui().last().text));
        if (!run.isNull())
            run->close();
        QCOMPARE(DbValue::toMoney(f.db().scalar("SELECT InvoiceTotal FROM Invoice WHERE ID = ?", {bill})), 1750.0);
        QCOMPARE(DbValue::toDate(f.db().scalar("SELECT EndDate FROM InvoiceItems WHERE InvoiceID = ? AND BusType = 'Bus'",
                                               {bill})),
                 d(3, 7));
        QCOMPARE(unsettled(f), QStringList());
    }
};

QTEST_MAIN(tst_ownerpaytours)
#include "tst_ownerpaytours.moc"
