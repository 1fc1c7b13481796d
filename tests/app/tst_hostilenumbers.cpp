/*
 * Checks that bad numbers are turned away before they reach the tables. A data row pairs one box
 * with one text; its helper signs in, adds the records the window needs, fills the other boxes
 * with acceptable values, puts the text in the box under test and runs the command. The helper
 * answers a number that is 0 only when nothing got through, and the test function then looks at
 * the messages that the Fixture collected on the way.
 */
#include "../payouts/OwnerPayFixture.h"
#include "billing/Invoice.h"
#include "billing/frmManualInvoices.h"
#include "billing/frmReceivePayment2.h"
#include "core/Numbers.h"
#include "maintenance/TicketQBFrame.h"
#include "maintenance/frmWrenchbayTicketEntry.h"
#include "payouts/frmCommissionTracker.h"
#include "payouts/frmCreateOwnerChecks.h"
#include "widgets/FlexGrid.h"
#include "widgets/FormattedBox.h"
#include "widgets/NotesBox.h"
#include "widgets/PickList.h"
#include "widgets/TextBox.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <functional>

// Numbers no money or quantity column can hold, typed into every number box of the money
// windows: each is refused with one message that names the box, and nothing is written.
namespace {

// Types the text into one box and runs the window's command; answers the rows that the command
// would have written (the count must stay 0). A grid cell is refused as it is typed; the
// window's command may then refuse on its own account.
using Case = std::function<int(Fixture&, const QString&)>;

// Goes through the model with the edit role, as a cell editor does when it commits. The result of
// setData is dropped, so a refusal shows only in the messages and in what the cell and tables hold
// afterwards.
void edit(FlexGrid* grid, int row, int col, const QString& text)
{
    grid->model()->setData(grid->model()->index(row, col), text, Qt::EditRole);
}

// Stores an invoice whose subtotal equals its total and answers what add() returns, which
// receivePayment uses as the invoice's ID.
qint64 invoiceOf(Fixture& f, qint64 customer, qint64 tour, double total)
{
    Invoice i;
    i.TourID = tour;
    i.CustomerID = customer;
    i.InvoiceDate = QDate(2024, 4, 1);
    i.DueDate = QDate(2024, 5, 1);
    i.SubTotal = total;
    i.InvoiceTotal = total;
    i.Type = InvoiceType::Manual;
    return i.add(f.db(), "anna", QDateTime(QDate(2024, 4, 1), QTime(8, 0)));
}

// The payment window: the amount, or the amount applied to the one open invoice.
int receivePayment(Fixture& f, const QString& amount, const QString& applied)
{
    f.loginAs("anna", "Admin");
    const qint64 customer = f.add("Customer", {{"Name", "Blue Ridge Tours"}});
    const qint64 tour = f.add("Tour", {{"CustomerID", customer}, {"TourName", "Fall Run"}, {"PayCommission", 0}});
    const qint64 invoice = invoiceOf(f, customer, tour, 800);
    frmReceivePayment2 w;
    w.NewPaymentFor(customer);
    w.txtPaymentAmount->setPlainText(amount);
    w.cmbPaymentMethod->selectText("Check");
    w.txtCheckNumber->setText("1001");
    // The customer was added just above with a single invoice of 800, so row 1 is that invoice;
    // the callers' valid amount of 500 stays below its total.
    edit(w.vsfgInvoices, 1, frmReceivePayment2::ColApplied, applied);
    w.btnSave->click();
    // Counts are never negative, so the sum is 0 only if no payment row exists and the invoice's
    // Paid is still 0. Either trace alone fails the test.
    return f.count("ReceivePayment") + f.count("Invoice", "ID = ? AND Paid <> 0", {invoice});
}

// The manual invoice's line editor: quantity, rate and amount, then Save.
int manualInvoice(Fixture& f, const QString& qty, const QString& rate, const QString& amount)
{
    f.loginAs("anna", "Admin");
    const qint64 acme = f.add("Customer", {{"Name", "Acme"}});
    const qint64 tour = f.add("Tour", {{"TourName", "Spring Run"}, {"CustomerID", acme}, {"Status", "Contract - Signed"}});
    const qint64 unit = f.add("Bus", {{"Name", "Unit 7"}, {"Type", "Bus"}});
    f.addRow("TourItems", {{"ID", 1}, {"TourID", tour}, {"BusID", unit}});
    frmManualInvoices w;
    w.LoadTour(tour);
    w.txtQty->setText(qty);
    w.cmbUoM->setEditText("Each");
    w.txtDescription->setText("Towels");
    w.txtRate->setPlainText(rate);
    // The quantity and rate cases pass an empty amount and leave this box untouched, so the text
    // under test is the only bad entry.
    if (!amount.isEmpty())
        w.txtRateExt->setPlainText(amount);
    w.cmbAcct->selectText("Linen");
    w.cmbBus->setCurrentIndex(0);
    w.btnAdd->click();
    // The heading counts as a row: a refused line leaves 1 - 1 = 0, an accepted one would give 2 -
    // 1 = 1.
    return w.vsfgInvoiceItems->rows() - 1;   // the line that Save would store
}

// The owner-due list's due cell.
int ownerDue(Fixture& f, const QString& due)
{
    using namespace OwnerPayFixture;
    f.loginAs("anna", "User", {"Create Owner Checks"});
    const qint64 band = customer(f, "The Band");
    const qint64 ann = owner(f, "Ann");
    const qint64 bus = unit(f, "Coach A", ann);
    const Item item = tour(f, band, bus, "Per Day", 250, 37.5);
    const qint64 inv = invoice(f, item, band, bus, QDate(2024, 3, 1), QDate(2024, 3, 1), 250, 1);
    payment(f, band, inv, 250, QDate(2024, 4, 2));
    frmCreateOwnerChecks w;
    // The range takes in the invoice date of 1 March, while the payment of 2 April lies after it;
    // the list is still expected to show the one item.
    w.dtStartDate->setDate(QDate(2024, 3, 1));
    w.dtEndDate->setDate(QDate(2024, 3, 31));
    w.btnRefreshNew->click();
    // Without exactly a heading and one item there is no cell to test. The -1 can't match the
    // expected 0, so a failed setup isn't mistaken for a refusal.
    if (w.vsfgNew->rows() != 2)
        return -1;
    edit(w.vsfgNew, 1, frmCreateOwnerChecks::ColOwnerDue, due);
    // The refused due is not kept for a check.
    return f.count("OwnerChecks") + (w.vsfgNew->textMatrix(1, frmCreateOwnerChecks::ColOwnerDue) == due ? 1 : 0);
}

// A manual commission entry's amount.
int commission(Fixture& f, const QString& amount)
{
    // The ID from the login is kept because the entry's employee is picked by it below.
    const qint64 anna = f.loginAs("anna", "User", {"Commission Manager"});
    frmCommissionTracker w;
    w.btnNew->click();
    w.cmbEmployee2->selectById(anna);
    w.cmbAcct->selectText("Driver");
    w.txtDescription->setPlainText("Bonus");
    w.txtAmount->setPlainText(amount);
    w.SaveEntry();
    return f.count("EmployeeCommission");
}

// The maintenance ticket's miles, and its first action's amounts.
int ticket(Fixture& f, const QString& miles, const QString& amount, const QString& billable)
{
    f.loginAs("anna", "User", {"Wrenchbay Ticket Entry/Edit", "Wrenchbay Action Entry/Edit"});
    const qint64 owner = f.add("Owner", {{"Name", "Hank Owner"}, {"Inactive", 0}});
    const qint64 coach = f.add("Bus", {{"Name", "Coach 7"}, {"Type", "Bus"}, {"OwnerID", owner}, {"Inactive", 0}});
    const qint64 brakes = f.add("WrenchbayCategory", {{"Name", "Brakes"}});
    frmWrenchbayTicketEntry w;
    w.cmbBus->selectById(coach);
    w.cmbCategory->selectById(brakes);
    w.cmbPriority->selectText("High");
    w.lblStatus->setText("Open");
    w.txtDescription->setPlainText("Brakes squeal");
    w.txtMiles->setText(miles);
    w.txtAction->setPlainText("Replaced pads");
    // No accounting target: the amounts are the action's own.
    w.fraQBData->txtAmount->setText(amount);
    w.fraQBData->txtBillableAmount->setText(billable);
    w.SaveTicket();
    // One bad box must hold back the whole save: a ticket stored without its refused action would
    // already make the sum 1.
    return f.count("WrenchbayTicket") + f.count("WrenchbayAction") + f.count("BusWrenchbay");
}

} // namespace

// Lets the std::function travel through addColumn and QFETCH. The macro specialises a Qt template,
// so it has to stand outside the unnamed namespace and ahead of both uses.
Q_DECLARE_METATYPE(Case)

class tst_hostilenumbers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each data row, so the engine's name is logged beside every result.
    void init() { qInfo() << "engine:" << TestDb::engineName(); }

    // Ten boxes times seven texts give 70 rows, named like "invoice qty 1e20". The values streamed
    // into a row must follow the order and types of the columns.
    void refusedNamingTheBox_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Case>("enter");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("messages");
        const QString actionAmounts =
            QStringLiteral("Amount and Billable Amount must be blank or a number before the action can be saved.");
        const QList<std::tuple<QString, Case, QString>> boxes = {
            {"payment amount", [](Fixture& f, const QString& t) { return receivePayment(f, t, "500"); },
             Numbers::unstorableText("Payment Amount")},
            {"payment applied", [](Fixture& f, const QString& t) { return receivePayment(f, "500", t); },
             "Payment amount applied must be numeric."},
            {"invoice qty", [](Fixture& f, const QString& t) { return manualInvoice(f, t, "5", {}); },
             Numbers::unstorableText("Qty")},
            {"invoice rate", [](Fixture& f, const QString& t) { return manualInvoice(f, "1", t, {}); },
             Numbers::unstorableText("Rate")},
            {"invoice rate ext", [](Fixture& f, const QString& t) { return manualInvoice(f, "1", "5", t); },
             Numbers::unstorableText("Rate Ext.")},
            {"owner due", [](Fixture& f, const QString& t) { return ownerDue(f, t); }, "Amount must be numeric."},
            {"commission amount", [](Fixture& f, const QString& t) { return commission(f, t); },
             "Amount must be numeric."},
            {"ticket miles", [](Fixture& f, const QString& t) { return ticket(f, t, "100", "100"); },
             "Invalid Mileage. Mileage must be blank or greater than current miles."},
            {"action amount", [](Fixture& f, const QString& t) { return ticket(f, "15000", t, "100"); }, actionAmounts},
            {"action billable", [](Fixture& f, const QString& t) { return ticket(f, "15000", "100", t); }, actionAmounts},
        };
        // 1e15 and 1e20 are ordinary doubles, 1e309 overflows one (the limit is about 1.8e308),
        // nan and inf can parse as numbers, and 12abc only starts like one.
        for (const auto& [box, enter, text] : boxes)
            for (const char* typed : {"1e20", "1e15", "nan", "inf", "-inf", "1e309", "12abc"})
                QTest::addRow("%s %s", qPrintable(box), typed)
                    << QString::fromLatin1(typed) << enter << text
                    << (box == QLatin1String("payment applied") ? 2 : 1);   // then Save finds nothing applied
    }
    void refusedNamingTheBox()
    {
        QFETCH(QString, typed);
        QFETCH(Case, enter);
        QFETCH(QString, text);
        QFETCH(int, messages);
        // Each row gets its own Fixture, so the counts and messages belong to that row alone.
        Fixture f;
        QCOMPARE(enter(f, typed), 0);
        // Stands before the text check because QCOMPARE leaves the function on a mismatch: with no
        // message shown, first() is never reached on an empty list.
        QCOMPARE(f.ui().count(), messages);
        // For the applied amount the grid cell's refusal comes first and Save's own message
        // second, so the first one is compared.
        QCOMPARE(f.ui().shown.first().text, text);
        for (const auto& shown : f.ui().shown)
            QVERIFY(shown.title != QLatin1String("Database Error"));
    }
};

QTEST_MAIN(tst_hostilenumbers)
#include "tst_hostilenumbers.moc"
