/*
 * Tests the invoice and payment lists in the tour window, the commands beside them, and the lock
 * that switches pricing controls off once a tour has an invoice. Each test builds its own Fixture,
 * logs a user in, writes tours, invoices and payments straight to the database, then opens
 * frmRentalEntry and calls FillForm so the window reads those rows. Commands that would open other
 * windows go through process-wide Billing hooks, which the tests replace with lambdas that record
 * the IDs they receive. Those hooks are shared between tests, so init connects the tour window and
 * cleanup empties them again. Messages are answered and inspected through the fixture's ui().
 */
#include "TestDb.h"
#include "WindowChecks.h"
#include "billing/BillingHooks.h"
#include "billing/ContractPaymentSchedule.h"
#include "billing/Invoice.h"
#include "billing/Payment.h"
#include "billing/PricingLock.h"
#include "tours/ToursMenu.h"
#include "tours/frmRentalEntry.h"
#include "widgets/FlexGrid.h"
#include "widgets/FormattedBox.h"

#include <QCheckBox>

#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTabWidget>
#include <QtTest>

namespace {

// These two rights are handed to loginAs and grant by name. The first lifts the lock on an
// invoiced tour, the second opens the nine rate fields, and neither implies the other.
const QString EditAfter = QStringLiteral("Edit Tour Pricing After Invoiced");
const QString Override = QStringLiteral("Minimum Bus Rate Override");
// A fixed entry time keeps the "Entered" column comparable as text: with user anna it reads "anna
// - 5/1/2024 9:15:00 AM".
const QDateTime Entered(QDate(2024, 5, 1), QTime(9, 15));

// Returns the new tour's ID. Each call also adds a customer of its own, so two tours in one test
// share no customer row.
qint64 addTour(Fixture& f, const QString& name = QStringLiteral("Spring Run"))
{
    const qint64 acme = f.add("Customer", {{"Name", "Acme"}});
    return f.add("Tour", {{"TourName", name}, {"CustomerID", acme}, {"Status", "Contract - Signed"}});
}

// Returns the new invoice's ID. The due date and total are derived here, so tests give only the
// date, subtotal and tax: 5/1/2024 falls due on 5/15/2024, and 1000 with 82.5 tax makes 1082.5.
qint64 addInvoice(Fixture& f, qint64 tour, const QDate& date, double subTotal, double tax,
                  const QString& type = InvoiceType::Daily)
{
    Invoice i;
    i.TourID = tour;
    i.InvoiceDate = date;
    i.DueDate = date.addDays(14);
    i.SubTotal = subTotal;
    i.Tax = tax;
    i.InvoiceTotal = subTotal + tax;
    i.Type = type;
    return i.add(f.db(), "anna", Entered);
}

// Saves one payment split over invoices and returns its ID. The shares are pairs of invoice ID and
// amount; an invoice may occur twice and may belong to another tour. The amount is passed apart
// from the shares and is not compared with their sum here, so the caller keeps the two in step.
qint64 pay(Fixture& f, const QDate& date, double amount, const QList<QPair<qint64, double>>& shares,
           const QString& ref = QStringLiteral("1001"))
{
    Payment p;
    p.PaymentDate = date;
    p.Amount = amount;
    p.PaymentMethod = "Check";
    p.ReferenceNumber = ref;
    p.Note = "deposit";
    QList<PaymentShare> list;
    for (const auto& [invoice, share] : shares)
        list << PaymentShare{0, 0, invoice, share};
    p.save(f.db(), list, "anna", Entered);
    return p.ID;
}

// Reads a whole grid row as displayed, so one comparison covers the column order, the formatting
// and the number of columns.
QStringList rowTexts(const FlexGrid* grid, int row)
{
    QStringList out;
    for (int c = 0; c < grid->cols(); ++c)
        out << grid->textMatrix(row, c);
    return out;
}

// The 19 charges as their options are named: "opt" + charge + "Contract"/"Driver"/"Client".
const char* const ChargeKeys[] = {"Bus",      "Driver", "AddDriver", "DOT",     "Satellite", "Internet", "Hotel",
                                  "Supplies", "BusWash", "Linen",    "Generator", "Fuel",    "Engine",   "Carpet",
                                  "Cleaning", "Permit", "Misc",      "PayrollFee", "Admin"};

// The names of the 114 controls that the pricing lock switches, in the tour window and its tab.
const QStringList& lockedNames()
{
    // Built once, on the first call, and shared afterwards. The literal list holds 57 names and
    // the loop below adds 19 charges times 3 payers, another 57, which gives the 114 that
    // pricingLock checks. A control added to the lock has to be added here and in that count.
    static const QStringList names = [] {
        QStringList list = {
            // Item dates and day counts.
            "dtStart", "dtEnd", "txtDiscountDays", "txtTravelIn", "txtTravelOut", "txtTourDays", "txtBilledDays",
            "txtBilledMonths", "txtTotalMiles", "btnGetMiles",
            // Item commands, and the arrows that move items.
            "btnNewBus", "btnUpdate", "btnRemove", "btnBuggyUp", "btnBuggyDown",
            // Unit and drivers.
            "cmbBus", "cmbDriver", "cmbAddDriver",
            // Days and months of the bus, satellite and internet charges.
            "txtBusDays", "txtSatDays", "txtIntDays", "txtBusMonths", "txtSatMonths", "txtIntMonths",
            // The unit's commission.
            "txtCommission", "txtCommissionPerMonth",
            // Rates.
            "txtBusRate", "txtDriverRate", "txtAddDriverRate", "txtDOTRate", "txtSatelliteRate", "txtInternetRate",
            "txtHotelBuyOutRate", "txtSuppliesRate", "txtBusWashRate", "txtLinenRate", "txtGeneratorRate",
            "txtFuelRate", "txtEngineRate", "txtAdminFeeRate", "txtPayrollFeeRate",
            // Rate types.
            "cmbBusRateType", "cmbDOTRateType", "cmbSatelliteRateType", "cmbInternetRateType",
            // Charges entered as totals, and the misc. charge's description.
            "txtCarpetTotal", "txtCleaningTotal", "txtPermitTotal", "txtMiscTotal", "txtPayrollFeeTotal",
            "txtAdminTotal", "txtMiscDesc",
            // The tour.
            "chkAllInclusive",
            // The invoice commands of the payment schedule.
            "btnEditInvoice", "btnManualInvoice", "btnDeleteInvoice", "btnCalculate"};
        // Who pays each charge.
        for (const char* key : ChargeKeys)
            for (const char* who : {"Contract", "Driver", "Client"})
                list << QStringLiteral("opt") + QLatin1String(key) + QLatin1String(who);
        return list;
    }();
    return names;
}

// The nine of them that "Minimum Bus Rate Override" gates while the tour is not locked.
const QStringList RateOverrideNames = {"txtDOTRate",     "txtSatelliteRate", "txtInternetRate",
                                       "txtBusWashRate", "txtLinenRate",     "txtGeneratorRate",
                                       "txtEngineRate",  "txtCarpetTotal",   "txtCleaningTotal"};

// The 114 controls' enabled states, by name.
QMap<QString, bool> lockStates(frmRentalEntry& w)
{
    // findChild gives null for an unknown name and the result is used unchecked, so pricingLock
    // first proves that each name exists exactly once. isEnabled() is also false when a parent
    // widget is disabled, so these states mean something only while the window itself is enabled.
    QMap<QString, bool> states;
    for (const QString& name : lockedNames())
        states[name] = w.findChild<QWidget*>(name)->isEnabled();
    return states;
}

} // namespace

// QtTest runs each private slot as a test, apart from init and cleanup, which it calls around each
// test and around each data row, and pricingLock_data, which supplies the rows of pricingLock.
class tst_ContractPaymentSchedule : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test because cleanup empties the tour window's refresh and lock hooks;
    // without connecting again, later tests would run with neither. The engine is logged because
    // deleteInvoice takes a different branch on PostgreSQL.
    void init()
    {
        qInfo() << "engine:" << TestDb::engineName();
        Billing::ConnectTourWindow();
    }
    // The lambdas set by the tests capture local variables by reference, such as the window and
    // the ID lists. Those are gone once the test returns, so a hook left in place would write to
    // dead objects in the next test. QtTest calls cleanup after a failed comparison too, which is
    // why the reset is here and not at the end of each test.
    void cleanup()
    {
        Tours::setBillingRefresh({});
        Tours::setPricingLock({});
        Billing::setCreateInvoices({});
        Billing::setManualInvoice({});
        Billing::setEditInvoice({});
        Billing::setOpenPayment({});
        Billing::setPrintInvoices({});
    }

    // The two lists of a tour: one row per invoice and per payment, closed by a totals row; a
    // payment that also covers another tour's invoice shows (and sums) its whole amount.
    void listsWithTheirTotals()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        const qint64 tour = addTour(f);
        const qint64 other = addTour(f, "Other Run");
        // The later invoice is written first, so ID order and date order disagree. Finding early
        // in row 1 then proves that the list is sorted by date.
        const qint64 late = addInvoice(f, tour, QDate(2024, 6, 1), 1000, 82.5);
        const qint64 early = addInvoice(f, tour, QDate(2024, 5, 1), 250, 0, InvoiceType::Manual);
        const qint64 elsewhere = addInvoice(f, other, QDate(2024, 5, 1), 400, 0);
        f.db().execute("UPDATE Invoice SET Notes = ? WHERE ID = ?", {"Invoice Recreated: 5/2/2024", late});
        // This payment of 650 covers 250 here and 400 on the other tour. The next one puts two
        // shares, 300 and 200, on the same invoice, which must add up to $500.00 paid and still
        // make a single payment row.
        const qint64 spread = pay(f, QDate(2024, 5, 20), 650, {{early, 250}, {elsewhere, 400}}, "CK-77");
        const qint64 part = pay(f, QDate(2024, 6, 3), 500, {{late, 300}, {late, 200}});

        frmRentalEntry w;
        w.FillForm(tour);
        auto* tab = ContractPaymentSchedule::of(w);
        QVERIFY(tab);
        QCOMPARE(w.SSTab1->tabText(3), QStringLiteral("Contract Payment Schedule"));
        QVERIFY(w.SSTab1->widget(3)->isAncestorOf(tab));
        FlexGrid* inv = tab->vsfgInvoices;
        QCOMPARE(rowTexts(inv, 0), (QStringList{"Invoice", "Invoice Date", "Due Date", "Subtotal", "Tax", "Total", "Paid",
                                                "Balance", "Type", "Notes", "Entered"}));
        // Header, two invoices and totals make four rows; the other tour's invoice must not
        // appear.
        QCOMPARE(inv->rows(), 4);
        // Paid is the 250 applied to this invoice, not the payment's full 650.
        QCOMPARE(rowTexts(inv, 1), (QStringList{QString::number(early), "05/01/2024", "05/15/2024", "$250.00", "$0.00",
                                                "$250.00", "$250.00", "$0.00", "Manual", "", "anna - 5/1/2024 9:15:00 AM"}));
        QCOMPARE(rowTexts(inv, 2).mid(0, 10),
                 (QStringList{QString::number(late), "06/01/2024", "06/15/2024", "$1,000.00", "$82.50", "$1,082.50",
                              "$500.00", "$582.50", "Daily", "Invoice Recreated: 5/2/2024"}));
        // The sums are 250 + 1000, 0 + 82.5, 250 + 1082.5, 250 + 500 and 0 + 582.5. Totals drop
        // trailing zeros but keep the decimal point, so 1250 reads "$1,250." where the invoice
        // rows show two decimals.
        QCOMPARE(rowTexts(inv, 3), (QStringList{"Totals", "", "", "$1,250.", "$82.5", "$1,332.5", "$750.", "$582.5", "", "", ""}));
        QVERIFY(inv->cellBold(3, 5));
        QCOMPARE(FlexGrid::bgrFromColor(inv->cellBackColor(3, 7)), quint32(0xE0E0E0));
        QVERIFY(!inv->cellBold(2, 5));

        FlexGrid* pays = tab->vsfgPayments;
        QCOMPARE(rowTexts(pays, 0), (QStringList{"ID", "Payment Date", "Ref. Number", "Method", "Amount", "Note", "Entered"}));
        QCOMPARE(pays->rows(), 4);
        // Payment dates have no leading zeros, unlike the invoice list, and the amounts use the
        // short form of the totals.
        QCOMPARE(rowTexts(pays, 1), (QStringList{QString::number(spread), "5/20/2024", "CK-77", "Check", "$650.", "deposit",
                                                 "anna - 5/1/2024 9:15:00 AM"}));
        QCOMPARE(pays->textMatrix(2, 0), QString::number(part));
        // 650 + 500 = 1150, although only 750 of it lies on this tour's invoices, so this sum and
        // the invoice list's Paid total may differ.
        QCOMPARE(rowTexts(pays, 3).mid(0, 5), (QStringList{"Totals", "", "", "", "$1,150."}));

        // A tour without invoices or payments: the headers alone, no totals row.
        const qint64 empty = addTour(f, "Quiet Run");
        // The same window is filled again on purpose: rows of the previous tour must be gone, not
        // just absent from a new window.
        w.FillForm(empty);
        QCOMPARE(inv->rows(), 1);
        QCOMPARE(pays->rows(), 1);
        QCOMPARE(tab->invoiceCount(), 0);
    }

    // A zero sum shows "$0.00", not a bare "$.".
    void zeroTotalsRead()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        const qint64 tour = addTour(f);
        addInvoice(f, tour, QDate(2024, 5, 1), 0, 0);
        frmRentalEntry w;
        w.FillForm(tour);
        const auto* inv = ContractPaymentSchedule::of(w)->vsfgInvoices;
        // With one invoice, row 2 is the totals row; columns 3 to 7 are Subtotal to Balance.
        QCOMPARE(rowTexts(inv, 2).mid(3, 5), (QStringList{"$0.00", "$0.00", "$0.00", "$0.00", "$0.00"}));
    }

    // Delete Invoice. The totals row and No delete nothing. An invoice that payments are applied
    // to is refused with the ways that work, writing nothing, as the rows stand when Yes is
    // answered: a payment another user applied after the list was built included. Once its
    // payments are moved off it, it goes and is queued for the accounting link.
    void deleteInvoice()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        const qint64 tour = addTour(f);
        const qint64 x = addInvoice(f, tour, QDate(2024, 5, 1), 500, 0);
        const qint64 y = addInvoice(f, tour, QDate(2024, 6, 1), 300, 0);
        const qint64 z = addInvoice(f, tour, QDate(2024, 7, 1), 100, 0);
        // Only x gets a QBID, so the queue entry checked after its deletion must have carried this
        // value over.
        f.db().execute("UPDATE Invoice SET QBID = 'QB-X' WHERE ID = ?", {x});
        // Together the two payments put 200 + 100 = 300 on x, the figure the refusal has to name.
        // The second one also covers y, so x cannot be freed just by deleting payments without
        // touching y's money.
        const qint64 onlyX = pay(f, QDate(2024, 5, 5), 200, {{x, 200}});
        const qint64 both = pay(f, QDate(2024, 6, 5), 400, {{x, 100}, {y, 300}});
        frmRentalEntry w;
        w.FillForm(tour);
        auto* tab = ContractPaymentSchedule::of(w);
        // Looks the row up by invoice ID each time, because positions shift when the list is
        // rebuilt. Gives -1 when the invoice is not listed.
        auto rowOf = [&](qint64 invoice) {
            for (int row = 1; row < tab->vsfgInvoices->rows(); ++row)
                if (tab->vsfgInvoices->textMatrix(row, 0) == QString::number(invoice))
                    return row;
            return -1;
        };
        // Flattens the invoices, shares, payments, deletion queue and invoice items to text, so
        // that comparing two snapshots shows whether a refused or failed delete wrote anything to
        // them. The queries return one to three columns; value() on a missing column is an invalid
        // QVariant, which becomes an empty part.
        auto state = [&] {
            QStringList out;
            for (const char* sql : {"SELECT ID, Paid FROM Invoice ORDER BY ID", "SELECT ReceivePaymentID, InvoiceID, Amount FROM ReceivePaymentDetail ORDER BY ID",
                                    "SELECT ID, Amount FROM ReceivePayment ORDER BY ID", "SELECT InvoiceID FROM QBInvoicesToBeDeleted",
                                    "SELECT InvoiceID, Row FROM InvoiceItems ORDER BY InvoiceID, Row"})
                for (const QSqlRecord& r : f.db().rows(sql))
                    out << QStringLiteral("%1|%2|%3").arg(r.value(0).toString(), r.value(1).toString(), r.value(2).toString());
            return out;
        };

        // The totals row is no invoice: nothing asked, nothing deleted.
        tab->vsfgInvoices->setRow(4);
        tab->btnDeleteInvoice->click();
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(f.count("Invoice"), 3);

        // No keeps everything.
        tab->vsfgInvoices->setRow(rowOf(z));
        // The answer has to be in place before the click, since the question is asked and answered
        // inside click().
        f.ui().answers = {Ui::Answer::No};
        tab->btnDeleteInvoice->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("Delete Confirmation"));
        QCOMPARE(f.ui().last().text, QStringLiteral("Are you sure you want to permanently delete the selected invoice?"));
        QCOMPARE(f.ui().last().icon, Ui::Icon::None);
        QCOMPARE(f.ui().last().buttons, Ui::Buttons::YesNo);
        QCOMPARE(f.count("Invoice"), 3);

        // x holds two payments.
        const QStringList before = state();
        tab->vsfgInvoices->setRow(rowOf(x));
        // Clearing first makes the count below cover this click alone: the confirmation, then the
        // refusal.
        f.ui().clear();
        f.ui().answers = {Ui::Answer::Yes};
        tab->btnDeleteInvoice->click();
        QCOMPARE(f.ui().count(), 2);
        QCOMPARE(f.ui().last().title, QStringLiteral("Invoices Hold Payments"));
        QCOMPARE(f.ui().last().icon, Ui::Icon::Warning);
        QCOMPARE(f.ui().last().text,
                 QStringLiteral("Payments are applied to invoice %1 (Paid $300.00): deleting it would leave their money on no "
                                "invoice. To take its charges off, credit them with a Manual Invoice (a credit memo). To delete "
                                "it, first move its payments to other invoices in Receive Payment, or delete those payments. "
                                "No invoice was changed.")
                     .arg(x));
        QCOMPARE(state(), before);
        QCOMPARE(tab->vsfgInvoices->rows(), 5);

        // Another user pays z after the list was built: the rows decide, and the list shows it.
        QVERIFY(rowOf(z) > 0);
        // Column 7 is the balance. It still shows the full 100 here, so the change to $0.00
        // further down can only come from a reload.
        QCOMPARE(tab->vsfgInvoices->textMatrix(rowOf(z), 7), QStringLiteral("$100.00"));
        {
            // A second connection to the same database plays the other user. The window is not
            // refreshed after this save, so its list is out of date when Delete is clicked.
            auto other = Database::connect(f.connectionString(), QStringLiteral("another machine"));
            Payment theirs;
            theirs.PaymentDate = QDate(2024, 7, 5);
            theirs.Amount = 100;
            theirs.PaymentMethod = "Cash";
            QVERIFY(theirs.save(*other, {PaymentShare{0, 0, z, 100}}, "ben", Entered));
        }
        const QStringList paidMeanwhile = state();
        tab->vsfgInvoices->setRow(rowOf(z));
        f.ui().clear();
        f.ui().answers = {Ui::Answer::Yes};
        tab->btnDeleteInvoice->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("Invoices Hold Payments"));
        QVERIFY(f.ui().last().text.startsWith(QStringLiteral("Payments are applied to invoice %1 (Paid $100.00)").arg(z)));
        QCOMPARE(state(), paidMeanwhile);
        // The refusal must also rebuild the list, so the user sees the payment that caused it.
        QCOMPARE(tab->vsfgInvoices->textMatrix(rowOf(z), 7), QStringLiteral("$0.00"));

        // The way the refusal names: the payment only on x deleted, the other moved onto y.
        QVERIFY(Payment::remove(f.db(), onlyX));
        Payment moved = *Payment::load(f.db(), both);
        QVERIFY(moved.save(f.db(), {PaymentShare{0, 0, y, 400}}, "anna", Entered));
        w.FillForm(tour);
        tab->vsfgInvoices->setRow(rowOf(x));
        f.ui().clear();
        f.ui().answers = {Ui::Answer::Yes};
        tab->btnDeleteInvoice->click();
        // One message only: the confirmation, with no refusal after it.
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.count("Invoice", "ID = ?", {x}), 0);
        QCOMPARE(f.count("QBInvoicesToBeDeleted", "InvoiceID = ? AND QBID = 'QB-X'", {x}), 1);
        // The payment moved to y and the other user's payment on z remain; deleting an invoice
        // must not take payments along.
        QCOMPARE(f.count("ReceivePayment"), 2);
        QCOMPARE(tab->vsfgInvoices->rows(), 4);
        QCOMPARE(tab->vsfgInvoices->textMatrix(1, 0), QString::number(y));
        QCOMPARE(tab->vsfgPayments->textMatrix(1, 0), QString::number(both));
        QCOMPARE(tab->vsfgPayments->textMatrix(1, 4), QStringLiteral("$400."));

        // A failure is shown with the database's text and changes nothing.
        if (TestDb::usingPostgres()) {
            // The trigger makes the deletion of an Invoice row fail with a known text. PostgreSQL
            // needs a function that raises the exception, while the other branch raises it in the
            // trigger body.
            f.db().exec("CREATE FUNCTION fail_lines() RETURNS trigger AS $$ BEGIN "
                        "RAISE EXCEPTION 'lines refused'; END $$ LANGUAGE plpgsql");
            f.db().exec("CREATE TRIGGER fail_lines BEFORE DELETE ON Invoice FOR EACH ROW EXECUTE FUNCTION fail_lines()");
        } else {
            f.db().exec("CREATE TRIGGER fail_lines BEFORE DELETE ON Invoice BEGIN SELECT RAISE(ABORT, 'lines refused'); END");
        }
        // Taken after the trigger is in place and compared after the click, so work begun before
        // the failure must have been rolled back.
        const QStringList failing = state();
        tab->vsfgInvoices->setRow(1);
        f.ui().clear();
        tab->btnDeleteInvoice->click();
        QCOMPARE(f.ui().count(), 2);
        QVERIFY(f.ui().last().text.contains("lines refused"));
        QCOMPARE(state(), failing);
        QCOMPARE(tab->vsfgInvoices->rows(), 4);
    }

    // A tour is locked when it has an invoice and the user is neither an Admin nor holds the edit
    // right. The nine rate fields need an unlocked tour and also the override right or an Admin.
    // The first row gives the override right on a locked tour, to show that the lock wins.
    void pricingLock_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("rights");
        QTest::addColumn<bool>("invoiced");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("nineEnabled");   // the nine that the rate override gates
        QTest::newRow("invoiced, no right") << "User" << QStringList{Override} << true << true << false;
        QTest::newRow("invoiced, right") << "User" << QStringList{EditAfter} << true << false << false;
        QTest::newRow("invoiced, both rights") << "User" << QStringList{EditAfter, Override} << true << false << true;
        QTest::newRow("invoiced, admin") << "Admin" << QStringList{} << true << false << true;
        QTest::newRow("not invoiced") << "User" << QStringList{} << false << false << false;
        QTest::newRow("not invoiced, override") << "User" << QStringList{Override} << false << false << true;
    }
    void pricingLock()
    {
        QFETCH(QString, type);
        QFETCH(QStringList, rights);
        QFETCH(bool, invoiced);
        QFETCH(bool, locked);
        QFETCH(bool, nineEnabled);
        Fixture f;
        f.loginAs("anna", type, rights);
        const qint64 tour = addTour(f);
        if (invoiced)
            addInvoice(f, tour, QDate(2024, 5, 1), 100, 0);
        frmRentalEntry w;
        // The size and the set guard the name list against a missing or repeated entry, and the
        // loop against a renamed or duplicated control. They must come before lockStates, which
        // uses each widget without a null check.
        QCOMPARE(lockedNames().size(), 114);
        QCOMPARE(QSet<QString>(lockedNames().begin(), lockedNames().end()).size(), 114);
        for (const QString& name : lockedNames())
            QVERIFY2(w.findChildren<QWidget*>(name).size() == 1, qPrintable(name));
        w.FillForm(tour);
        const QMap<QString, bool> states = lockStates(w);
        for (const QString& name : lockedNames()) {
            const bool nine = RateOverrideNames.contains(name);
            // The lock outranks the override. For "invoiced, right" the tour is not locked, so
            // txtBusRate must be enabled, while txtDOTRate, one of the nine, must stay disabled.
            const bool expected = locked ? false : nine ? nineEnabled : true;
            QVERIFY2(states[name] == expected, qPrintable(name));
        }
        // Printing and both lists are never locked.
        auto* tab = ContractPaymentSchedule::of(w);
        QVERIFY(tab->btnPrintInvoices->isEnabled());
        QVERIFY(tab->vsfgInvoices->isEnabled());
        QVERIFY(tab->vsfgPayments->isEnabled());
        QVERIFY(w.vsfgItems->isEnabled());
        QVERIFY(w.btnSave->isEnabled());
    }

    // Calculate on an unlocked tour that writes the first invoice locks the tour at once for a
    // user without the right; with no tour it only says so.
    void calculateLocksAtOnce()
    {
        Fixture f;
        f.loginAs("anna", "User");
        const qint64 tour = addTour(f);
        frmRentalEntry w;
        auto* tab = ContractPaymentSchedule::of(w);
        QList<qint64> opened;
        // Stands in for the window that generates invoices: it writes one, enables the tour window
        // and refreshes it. Enabling matters for the checks below, because children of a disabled
        // window report themselves disabled and would look locked whether or not the lock worked.
        Billing::setCreateInvoices([&](qint64 id) {
            opened << id;
            addInvoice(f, id, QDate(2024, 5, 1), 100, 0);
            w.setEnabled(true);   // as the generation window does when it closes
            Billing::RefreshTourWindow();
        });
        // No tour has been loaded yet, so the click must end in the warning, without calling the
        // hook and without leaving the window disabled.
        tab->btnCalculate->click();
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("No Tour Selected"));
        QCOMPARE(f.ui().last().text,
                 QStringLiteral("You must save the current tour or select a tour before creating invoices."));
        QCOMPARE(f.ui().last().icon, Ui::Icon::Warning);
        QVERIFY(opened.isEmpty());
        QVERIFY(w.isEnabled());

        w.FillForm(tour);
        QVERIFY(tab->btnCalculate->isEnabled());
        QVERIFY(w.txtBusRate->isEnabled());
        tab->btnCalculate->click();
        QCOMPARE(opened, QList<qint64>{tour});
        // The tour was not filled again after the click, so both the new count and the lock come
        // from the refresh inside the hook.
        QCOMPARE(tab->invoiceCount(), 1);
        QVERIFY(!tab->btnCalculate->isEnabled());
        QVERIFY(!w.txtBusRate->isEnabled());
        QVERIFY(!w.chkAllInclusive->isEnabled());

        // New releases the window for a tour that has no invoice yet.
        w.btnNew->click();
        // Only the header is left, and the lock goes with the invoices.
        QCOMPARE(tab->vsfgInvoices->rows(), 1);
        QVERIFY(w.txtBusRate->isEnabled());

        // Manual Invoice disables the tour window until its window closes.
        w.FillForm(tour);
        QList<qint64> manual;
        // Unlike the hook for Calculate, this one only records the ID and never enables the
        // window, so the disabled state set by ManualInvoice stays visible to the check.
        Billing::setManualInvoice([&](qint64 id) { manual << id; });
        tab->ManualInvoice();
        QCOMPARE(manual, QList<qint64>{tour});
        QVERIFY(!w.isEnabled());
    }

    // The invoices printed: the range from the current row to the selection's end, in list
    // order, the totals row left out.
    void printSelection()
    {
        Fixture f;
        f.loginAs("anna", "User");
        const qint64 tour = addTour(f);
        // The three invoices take rows 1 to 3 in date order, which puts the totals row at 4.
        const qint64 a = addInvoice(f, tour, QDate(2024, 5, 1), 100, 0);
        const qint64 b = addInvoice(f, tour, QDate(2024, 6, 1), 100, 0);
        const qint64 c = addInvoice(f, tour, QDate(2024, 7, 1), 100, 0);
        frmRentalEntry w;
        w.FillForm(tour);
        auto* tab = ContractPaymentSchedule::of(w);
        QList<QList<qint64>> printed;
        Billing::setPrintInvoices([&](const QList<qint64>& ids) { printed << ids; });
        FlexGrid* inv = tab->vsfgInvoices;
        inv->select(4, 0, 1, 0);   // dragged up from the totals row
        tab->btnPrintInvoices->click();
        inv->select(1, 0, 4, 0);   // the same, downwards
        tab->btnPrintInvoices->click();
        inv->select(2, 0);
        tab->btnPrintInvoices->click();
        // Selected from row 3 up to row 2, yet b must come before c: the list order counts, not
        // the direction of the drag.
        inv->select(3, 0, 2, 0);
        tab->btnPrintInvoices->click();
        inv->select(4, 0);          // the totals row alone prints nothing
        tab->btnPrintInvoices->click();
        // Five clicks give four entries, since the totals row alone must not call the hook at all,
        // not even with an empty list.
        QVERIFY(printed == (QList<QList<qint64>>{{a, b, c}, {a, b, c}, {b}, {b, c}}));
    }

    // Editing an invoice and opening a payment test their rights; a totals row opens nothing.
    void doubleClicksAndEdit()
    {
        Fixture f;
        const qint64 user = f.loginAs("anna", "User");
        const qint64 tour = addTour(f);
        const qint64 a = addInvoice(f, tour, QDate(2024, 5, 1), 100, 0);
        const qint64 p = pay(f, QDate(2024, 5, 2), 50, {{a, 50}});
        frmRentalEntry w;
        w.FillForm(tour);
        auto* tab = ContractPaymentSchedule::of(w);
        QList<qint64> edited, opened;
        Billing::setEditInvoice([&](qint64 id) { edited << id; });
        Billing::setOpenPayment([&](qint64 id) { opened << id; });
        tab->vsfgInvoices->setRow(1);
        tab->vsfgPayments->setRow(1);
        // The methods are called directly because the lock disables btnEditInvoice for this user,
        // and click() on a disabled button does nothing; the right check inside the method would
        // go untested.
        tab->InvoiceDoubleClicked();
        tab->EditInvoice();
        tab->PaymentDoubleClicked();
        QVERIFY(edited.isEmpty());
        QVERIFY(opened.isEmpty());
        // Without the right nothing opens and no message appears either.
        QCOMPARE(f.ui().count(), 0);

        // The rights arrive while the window is open and no FillForm follows, so the methods have
        // to check them at the moment of the call.
        f.grant(user, {EditAfter, "Receive Payments"});
        tab->InvoiceDoubleClicked();
        tab->EditInvoice();
        tab->PaymentDoubleClicked();
        // With one invoice and one payment, row 2 is the totals row in both lists.
        tab->vsfgInvoices->setRow(2);
        tab->vsfgPayments->setRow(2);
        tab->InvoiceDoubleClicked();
        tab->EditInvoice();
        tab->PaymentDoubleClicked();
        // a appears twice, once for the double-click and once for EditInvoice; the calls on the
        // totals rows add nothing.
        QCOMPARE(edited, (QList<qint64>{a, a}));
        QCOMPARE(opened, QList<qint64>{p});
        QVERIFY(w.isEnabled());
    }

    // Loading a tour costs the same statements with 200 invoices and 500 payments as with two.
    void loadCostsFixedStatements()
    {
        // Returns how many statements one FillForm takes, or 0 when either list has the wrong
        // length. The 0 serves as a failure mark because QVERIFY returns without a value and
        // cannot be used in a lambda that returns a number.
        auto cost = [](int invoices, int payments) {
            Fixture f;
            f.loginAs("anna", "User", {Override});
            const qint64 tour = addTour(f);
            QList<qint64> ids;
            for (int i = 0; i < invoices; ++i)
                ids << addInvoice(f, tour, QDate(2024, 1, 1).addDays(i), 100, 0);
            f.db().begin();
            for (int p = 0; p < payments; ++p) {
                const qint64 id = f.add("ReceivePayment", {{"PaymentDate", QDate(2024, 2, 1)}, {"Amount", 10}});
                // The remainder deals the payments out over the invoices in turn: with two
                // invoices and three payments, the first invoice gets two and the second gets one.
                f.addRow("ReceivePaymentDetail", {{"ReceivePaymentID", id}, {"InvoiceID", ids[p % ids.size()]}, {"Amount", 10}});
            }
            f.db().commit();
            frmRentalEntry w;
            // Reset after the data is written and the window is built, so only the loading itself
            // is counted.
            f.db().resetStatementCount();
            w.FillForm(tour);
            const auto* tab = ContractPaymentSchedule::of(w);
            // The two extra rows are the header and the totals.
            if (tab->vsfgInvoices->rows() != invoices + 2 || tab->vsfgPayments->rows() != payments + 2)
                return quint64(0);
            return f.db().statementCount();
        };
        const quint64 small = cost(2, 3);
        // Rules out the failure mark first; otherwise two failed runs would both give 0 and
        // compare as equal.
        QVERIFY(small > 0);
        QCOMPARE(cost(200, 500), small);
    }

    // Pictures of the tab with a few invoices and payments (QUILLORY_SHOT_DIR set; run under Xvfb).
    void screenshot()
    {
        if (qEnvironmentVariable("QUILLORY_SHOT_DIR").isEmpty())
            QSKIP("QUILLORY_SHOT_DIR is not set");
        Fixture f;
        // A plain user without the edit right, on a tour with invoices, gets the locked pricing
        // that the second picture is meant to show.
        f.loginAs("anna", "User");
        const qint64 tour = addTour(f);
        const qint64 a = addInvoice(f, tour, QDate(2024, 5, 1), 5400, 0);
        // Total 5845.5 with 3000 paid below, so the picture shows a partly paid invoice beside a
        // fully paid one and an unpaid one.
        const qint64 b = addInvoice(f, tour, QDate(2024, 5, 15), 5400, 445.5);
        const qint64 c = addInvoice(f, tour, QDate(2024, 6, 1), 1250, 0, InvoiceType::Manual);
        f.db().execute("UPDATE Invoice SET Notes = 'Invoice Recreated: 5/2/2024 10:12:00 AM' WHERE ID = ?", {b});
        pay(f, QDate(2024, 5, 3), 5400, {{a, 5400}}, "4411");
        pay(f, QDate(2024, 5, 20), 3000, {{b, 3000}}, "4470");
        Q_UNUSED(c);
        frmRentalEntry w;
        w.FillForm(tour);
        w.SSTab1->setCurrentIndex(3);
        w.show();
        // The window must be on screen before it is captured.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(WindowChecks::shoot(w, QStringLiteral("ContractPaymentSchedule")));
        w.SSTab1->setCurrentIndex(1);
        QVERIFY(WindowChecks::shoot(w, QStringLiteral("ContractPaymentSchedule-locked-pricing")));
    }
};

// Supplies main() with an application object, which the widgets need. The moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_ContractPaymentSchedule)
#include "tst_contractpaymentschedule.moc"
