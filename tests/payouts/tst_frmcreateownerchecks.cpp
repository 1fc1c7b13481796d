/*
 * Drives the owner-check window through its own pickers, buttons and grids, then compares the
 * cells, the message boxes and the stored rows. Tests build a Fixture with its own database, user
 * and clock, and those that need billed days seed them through office(). A test that depends on
 * today's date sets the clock before it constructs the window, because the pickers take their
 * dates at that point. Many steps address grid rows by number, so they rely on the order that
 * office() and the March range produce. Windows are closed after each test so that none is found
 * by the next.
 */
#include "OwnerPayFixture.h"
#include "billing/ReceivePayments.h"
#include "billing/frmReceivePayment2.h"
#include "OpenWindows.h"
#include "WindowChecks.h"
#include "payouts/OwnerCheck.h"
#include "payouts/PayoutsMenu.h"
#include "payouts/frmCreateOwnerChecks.h"
#include "shell/MDI.h"
#include "shell/MenuCommands.h"
#include "tours/frmRentalEntry.h"
#include "widgets/FlexGrid.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using namespace OwnerPayFixture;

// The owner-check window: the owner-due list, ticking, editing, creating, the existing checks.
class tst_frmcreateownerchecks : public QObject
{
    Q_OBJECT

    static QStringList column(const FlexGrid* grid, int col, bool shown = false)
    {
        // Starts below the fixed rows, so the header is never part of the result. With shown set
        // it gives the formatted text, such as "$500.00"; otherwise it gives the text the cell
        // holds.
        QStringList result;
        for (int r = grid->fixedRows(); r < grid->rows(); ++r)
            result << (shown ? grid->textDisplay(r, col) : grid->textMatrix(r, col));
        return result;
    }
    static void edit(FlexGrid* grid, int row, int col, const QVariant& value, int role = Qt::EditRole)
    {
        // Calling setData directly does not go through a view, which is what normally honours the
        // flags, so they are tested first. A failure here returns from this helper only; the
        // calling test is marked failed but carries on.
        QVERIFY(grid->model()->flags(grid->model()->index(row, col))
                & (role == Qt::EditRole ? Qt::ItemIsEditable : Qt::ItemIsUserCheckable));
        grid->model()->setData(grid->model()->index(row, col), value, role);
    }

    // Three owners' buses billed in March: Ann's paid in full, Bob's unpaid, Cy's overpaid.
    struct Office {
        // Record keys: three owners and the one customer billed for all of them.
        qint64 ann, bob, cy, band;
        // Kept so that tests can compare a row's tour, or the tour window opened from it, with
        // Ann's.
        Item annItem;
    };
    static Office office(Fixture& f)
    {
        Office o;
        o.band = customer(f, "The Band");
        o.ann = owner(f, "Ann");
        o.bob = owner(f, "Bob");
        o.cy = owner(f, "Cy");
        const qint64 annBus = unit(f, "Coach A", o.ann);
        const qint64 bobBus = unit(f, "Coach B", o.bob);
        const qint64 cyBus = unit(f, "Coach C", o.cy);
        // A commission of 37.50 on a rate of 250 is a ratio of 0.15, so each billed day owes the
        // owner 212.50. All three items use the same figures, which leaves payment as the main
        // difference between the owners.
        o.annItem = tour(f, o.band, annBus, "Per Day", 250, 37.5);
        const Item bobItem = tour(f, o.band, bobBus, "Per Day", 250, 37.5);
        const Item cyItem = tour(f, o.band, cyBus, "Per Day", 250, 37.5);
        // Two days at 250 on one invoice: it gives two rows in the list, both carrying the
        // invoice's total of 500.
        const qint64 annInv = invoice(f, o.annItem, o.band, annBus, QDate(2024, 3, 1), QDate(2024, 3, 2), 500, 2);
        invoice(f, bobItem, o.band, bobBus, QDate(2024, 3, 1), QDate(2024, 3, 1), 250, 1);
        const qint64 cyInv = invoice(f, cyItem, o.band, cyBus, QDate(2024, 3, 1), QDate(2024, 3, 1), 250, 1);
        // Ann's 200 and 300 add up to exactly 500, with 4/9 as the latest date; deleting the 300
        // later leaves her invoice part paid. Bob gets no payment at all, and Cy's 300 exceeds his
        // 250.
        payment(f, o.band, annInv, 200, QDate(2024, 4, 2));
        payment(f, o.band, annInv, 300, QDate(2024, 4, 9));
        payment(f, o.band, cyInv, 300, QDate(2024, 4, 9));
        return o;
    }
    static void showMarch(frmCreateOwnerChecks& w)
    {
        // March takes in all four billed days: Ann's two, Bob's one and Cy's one.
        w.dtStartDate->setDate(QDate(2024, 3, 1));
        w.dtEndDate->setDate(QDate(2024, 3, 31));
        w.btnRefreshNew->click();
    }

private Q_SLOTS:
    // Connected once for the whole run, before a test runs the command by its name.
    void initTestCase() { Payouts::ConnectMenuCommands(); }
    void init() { qInfo() << "engine:" << TestDb::engineName(); }
    // Runs after a failed test too, so a window left open by an early return does not answer the
    // next test's child lookup.
    void cleanup() { closeAllWindows(); }

    void menuCommandTestsItsRight()
    {
        for (const bool granted : {false, true}) {
            Fixture f;
            // The refused user holds a different right rather than none, so the result turns on
            // this particular right.
            f.loginAs("anna", "User", granted ? QStringList{"Create Owner Checks"} : QStringList{"QB Sync"});
            QCOMPARE(MenuCommands::run("CreateOwnerChecks"), granted);
            QCOMPARE(MDI::instance().child<frmCreateOwnerChecks>() != nullptr, granted);
            if (!granted) {
                QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Permission"));
                QCOMPARE(f.ui().last().text, QStringLiteral("You do not have permission to view this record."));
            }
            // Closed inside the loop, while this pass's Fixture still exists; cleanup() runs only
            // after the whole test function has returned.
            closeAllWindows();
        }
    }

    // Opening: every picker on today, both lists filled, the owner-due list laid out and shown
    // with its formats; the record keys sit beside the cells.
    void opensWithTheListsOfToday()
    {
        Fixture f;
        f.loginAs("anna", "User", {"Create Owner Checks"});
        // 3/2 is Ann's second billed day and nobody else's, so a one-day range of today lists a
        // single row.
        f.clock().set(QDateTime(QDate(2024, 3, 2), QTime(8, 0)));
        const Office o = office(f);
        // Reset after the seeding, so that the count covers the window's constructor alone.
        f.db().resetStatementCount();
        frmCreateOwnerChecks w;
        // Filling the owner-due list takes two statements and the list of existing checks one,
        // however many rows come back.
        QCOMPARE(f.db().statementCount(), quint64(3));
        QCOMPARE(w.windowTitle(), QStringLiteral("Create Owner Checks"));
        QCOMPARE(w.sizeHint(), QSize(933, 533));
        for (QDateEdit* picker : {w.dtStartDate, w.dtEndDate, w.dtCheckDate, w.dtExistingStart, w.dtExistingEnd})
            QCOMPARE(picker->date(), QDate(2024, 3, 2));
        QCOMPARE(w.tabMain->tabText(0), QStringLiteral("Create Checks"));
        QCOMPARE(w.tabMain->tabText(1), QStringLiteral("Existing Checks"));
        FlexGrid* g = w.vsfgNew;
        QCOMPARE(g->cols(), 23);
        QCOMPARE(g->fixedRows(), 1);
        QCOMPARE(g->fixedCols(), 0);
        QCOMPARE(g->rowText(0),
                 QStringLiteral("Create\tDate\tOwner\tOwnerID\tCustomer\tCustomerID\tTour Name\tTourID\tTourItemID\t"
                                "Billed Start Date\tBilled End Date\tBus Name\tBusID\tBus Rate\tOwner Due\tInvoice #\t"
                                "Invoice Date\tInvoice Total\tAmount Paid\tLast Pmt Date\tCheck Memo\tRate Type\tInvoice Type"));
        QList<int> hidden;
        for (int col = 0; col < 23; ++col) {
            if (g->colHidden(col))
                hidden << col;
        }
        // Hidden are the keys (3, 5, 7, 8 and 12) and the billed start and end dates (9 and 10).
        // Their texts stay readable in the grid, as editsAndSelectAllPaid does with column 3.
        QCOMPARE(hidden, QList<int>({3, 5, 7, 8, 9, 10, 12}));
        QCOMPARE(column(g, 2), QStringList({"Ann"}));   // only 3/2 is in today's range
        // The cell holds the date in ISO form; only the display text is turned into month, day and
        // year.
        QCOMPARE(g->rowText(1).split('\t').mid(0, 3), QStringList({"False", "2024-03-02", "Ann"}));
        QCOMPARE(g->textDisplay(1, 1), QStringLiteral("03/02/2024"));
        QCOMPARE(g->textDisplay(1, 13), QStringLiteral("$250.00"));
        // 250.00 less 15 percent.
        QCOMPARE(g->textDisplay(1, 14), QStringLiteral("$212.50"));
        // Total and paid amount belong to the whole invoice: both are 500.00 although only one of
        // its two days is in the range.
        QCOMPARE(g->textDisplay(1, 17), QStringLiteral("$500.00"));
        QCOMPARE(g->textDisplay(1, 18), QStringLiteral("$500.00"));
        // The later of the payments of 4/2 and 4/9. Both lie after the clock's today, so payments
        // are counted whatever their date.
        QCOMPARE(g->textDisplay(1, 19), QStringLiteral("04/09/2024"));
        QCOMPARE(g->textMatrix(1, 21), QStringLiteral("Daily"));
        QCOMPARE(g->textMatrix(1, 22), QStringLiteral("Daily"));
        QVERIFY(g->cellChecked(1, 0) == false);
        // dueRow() takes the grid's row number, header included: 1 is the first listed day and 0
        // yields null.
        QCOMPARE(w.dueRow(1)->TourID, o.annItem.tourId);
        QVERIFY(!w.dueRow(0));
        // A range whose start is after its end gives the header alone.
        w.dtStartDate->setDate(QDate(2024, 3, 3));
        w.btnRefreshNew->click();
        QCOMPARE(g->rows(), 1);
        QCOMPARE(w.vsfgExisting->rowText(0), QStringLiteral("ID\tDate\tOwner\tTotal\tQBID\tTo Delete\tEntered"));
        // Neither opening the window nor asking for an empty range raises a message.
        QCOMPARE(f.ui().count(), 0);
    }

    // Only the tick, the due and the memo can be changed; a due that is no number is refused.
    void editsAndSelectAllPaid()
    {
        Fixture f;
        f.loginAs("anna", "User", {"Create Owner Checks"});
        const Office o = office(f);
        frmCreateOwnerChecks w;
        showMarch(w);
        FlexGrid* g = w.vsfgNew;
        // Ordered by owner and then by day. The row numbers used below and in the later tests
        // depend on it: 1 and 2 are Ann's 3/1 and 3/2, 3 is Bob, 4 is Cy.
        QCOMPARE(column(g, 2), QStringList({"Ann", "Ann", "Bob", "Cy"}));
        // Rows of one invoice line share the texts they have in common; each row keeps its own.
        QCOMPARE(column(g, 1), QStringList({"2024-03-01", "2024-03-02", "2024-03-01", "2024-03-01"}));
        QCOMPARE(column(g, 3), QStringList({QString::number(o.ann), QString::number(o.ann), QString::number(o.bob),
                                            QString::number(o.cy)}));
        // An invoice without payments shows an empty cell, not $0.00.
        QCOMPARE(column(g, 18, true), QStringList({"$500.00", "$500.00", "", "$300.00"}));
        for (int col = 0; col < 23; ++col) {
            // Create, Owner Due and Check Memo. Either flag counts, because a tick is made through
            // the checkable flag and a text through the editable one.
            const bool editable = col == 0 || col == 14 || col == 20;
            const Qt::ItemFlags flags = g->model()->flags(g->model()->index(1, col));
            QCOMPARE(bool(flags & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)), editable);
        }
        QVERIFY(!w.vsfgExisting->editable());

        // Paid in full is ticked; unpaid and overpaid are not; a tick already made stays.
        edit(g, 4, 0, Qt::Checked, Qt::CheckStateRole);
        w.btnNewSelectAll->click();
        // A tick made by hand is stored as "1", while the button writes "True". Cy's "1" therefore
        // shows that his tick was left alone rather than set again. Code that reads this column
        // has to accept both forms.
        QCOMPARE(column(g, 0), QStringList({"True", "True", "False", "1"}));
        w.btnNewSelectNone->click();
        QCOMPARE(column(g, 0), QStringList({"False", "False", "False", "False"}));

        // A currency sign and a thousands comma still make a number.
        edit(g, 1, 14, "$1,234.50");
        QCOMPARE(g->textDisplay(1, 14), QStringLiteral("$1,234.50"));
        edit(g, 2, 14, "twelve");
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Amount"));
        QCOMPARE(f.ui().last().text, QStringLiteral("Amount must be numeric."));
        // The refused text leaves a due of zero, not the former $212.50. The row can still be
        // ticked and is then written with an amount of 0.
        QCOMPARE(g->textMatrix(2, 14), QStringLiteral("$0.00"));
        // The memo takes any text, so the message count stays at the one raised by the due.
        edit(g, 3, 20, "road trip");
        QCOMPARE(f.ui().count(), 1);
    }

    // Create Checks writes the ticked days with their edited dues and memos, one check per
    // owner run, and refills the list without them.
    void createChecksFromTheTicks()
    {
        Fixture f;
        f.loginAs("anna", "User", {"Create Owner Checks"});
        // The moment stamped on the checks as entered; the date on the checks comes from the
        // picker below and is deliberately a different day.
        f.clock().set(QDateTime(QDate(2024, 4, 30), QTime(16, 45)));
        const Office o = office(f);
        frmCreateOwnerChecks w;
        showMarch(w);
        FlexGrid* g = w.vsfgNew;
        w.dtCheckDate->setDate(QDate(2024, 5, 1));
        edit(g, 1, 0, Qt::Checked, Qt::CheckStateRole);
        edit(g, 2, 0, Qt::Checked, Qt::CheckStateRole);
        edit(g, 3, 0, Qt::Checked, Qt::CheckStateRole);
        // Raises the amount message and sets Ann's second day to zero, which is why her two days
        // add up to 212.50 and not 425.00 below.
        edit(g, 2, 14, "bad");
        edit(g, 3, 20, "March");
        // Drops the message raised by the edit, so that the zero count after the click speaks for
        // the creation alone.
        f.ui().clear();
        w.btnSendNewInvoices->click();
        QCOMPARE(f.ui().count(), 0);
        // Three ticked days but two checks: Ann's two rows follow one another and share one.
        QCOMPARE(f.count("OwnerChecks"), 2);
        QCOMPARE(f.count("OwnerChecks", "OwnerID = ? AND EnteredBy = 'anna'", {o.ann}), 1);
        QCOMPARE(f.count("OwnerCheckDetail", "OwnerID = ?", {o.ann}), 2);
        QCOMPARE(f.db().scalar("SELECT SUM(Amount) FROM OwnerCheckDetail WHERE OwnerID = ?", {o.ann}).toDouble(), 212.5);
        QCOMPARE(f.db().scalar("SELECT Memo FROM OwnerCheckDetail WHERE OwnerID = ?", {o.bob}).toString(),
                 QStringLiteral("March"));
        // Ann's day written at zero is gone as well; it is the check holding a day that takes it
        // off the list, not the amount paid.
        QCOMPARE(column(g, 2), QStringList({"Cy"}));
        // The existing checks are not refreshed until asked.
        QCOMPARE(w.vsfgExisting->rows(), 1);
        // The range applies to the check date, 5/1, not to 4/30 when the checks were entered.
        w.dtExistingStart->setDate(QDate(2024, 5, 1));
        w.dtExistingEnd->setDate(QDate(2024, 5, 1));
        w.btnRefreshExisting->click();
        QCOMPARE(column(w.vsfgExisting, 2), QStringList({"Ann", "Bob"}));
        QCOMPARE(column(w.vsfgExisting, 3, true), QStringList({"$212.50", "$212.50"}));
        QCOMPARE(column(w.vsfgExisting, 6), QStringList({"anna - 4/30/2024 4:45:00 PM", "anna - 4/30/2024 4:45:00 PM"}));
        // Nothing ticked: nothing written, the list filled again.
        w.btnSendNewInvoices->click();
        QCOMPARE(f.count("OwnerChecks"), 2);
    }

    // Delete Check asks first; an unsent check goes, a sent one is marked and stays listed.
    void deleteCheck()
    {
        Fixture f;
        f.loginAs("anna", "User", {"Create Owner Checks"});
        const Office o = office(f);
        const qint64 sent = f.add("OwnerChecks", {{"OwnerID", o.ann}, {"CheckDate", QDate(2024, 4, 1)}, {"QBID", "QB-1"}, {"ToDelete", 0}});
        const qint64 unsent = f.add("OwnerChecks", {{"OwnerID", o.bob}, {"CheckDate", QDate(2024, 4, 1)}, {"QBID", ""}, {"ToDelete", 0}});
        // Added without a QBID; it receives one further down, after the grid has been filled.
        const qint64 late = f.add("OwnerChecks", {{"OwnerID", o.cy}, {"CheckDate", QDate(2024, 4, 1)}, {"ToDelete", 0}});
        frmCreateOwnerChecks w;
        w.dtExistingStart->setDate(QDate(2024, 4, 1));
        w.dtExistingEnd->setDate(QDate(2024, 4, 30));
        w.btnRefreshExisting->click();
        FlexGrid* g = w.vsfgExisting;
        QCOMPARE(column(g, 0), QStringList({QString::number(sent), QString::number(unsent), QString::number(late)}));
        g->setRow(0);
        w.btnDelete->click();   // the header: nothing asked
        QCOMPARE(f.ui().count(), 0);
        g->setRow(2);
        // The queued No is used up by the first click. The second click has nothing queued and
        // goes through with the deletion, on the same selected row.
        f.ui().answers = {Ui::Answer::No};
        w.btnDelete->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("Delete Confirmation"));
        QCOMPARE(f.ui().last().text, QStringLiteral("Are you sure you want to delete the selected Check? If it has "
                                                    "been synced with QB, it will be removed from QB the next time you sync."));
        QCOMPARE(f.count("OwnerChecks"), 3);
        w.btnDelete->click();
        QCOMPARE(f.count("OwnerChecks", "ID = ?", {unsent}), 0);
        // The list is filled again after the deletion, so the remaining checks move up to rows 1
        // and 2.
        QCOMPARE(column(g, 0), QStringList({QString::number(sent), QString::number(late)}));
        // Sent: marked, listed with "To Delete" ticked.
        g->setRow(1);
        w.btnDelete->click();
        QCOMPARE(f.count("OwnerChecks", "ID = ? AND ToDelete = 1", {sent}), 1);
        // Column 5 is "To Delete".
        QVERIFY(g->cellChecked(1, 5));
        // Sent after the list was filled: the row as stored decides, not the list.
        QCOMPARE(g->textMatrix(2, 4), QString());
        f.db().execute("UPDATE OwnerChecks SET QBID = 'QB-7' WHERE ID = ?", {late});
        g->setRow(2);
        w.btnDelete->click();
        QCOMPARE(f.count("OwnerChecks", "ID = ? AND ToDelete = 1", {late}), 1);
        QCOMPARE(column(g, 0), QStringList({QString::number(sent), QString::number(late)}));
    }

    // Print Checks hands the selected checks in list order to the check report, previewed.
    void printChecks()
    {
        Fixture f;
        f.loginAs("anna", "User", {"Create Owner Checks"});
        const Office o = office(f);
        QList<qint64> ids;
        // Check dates 4/1, 4/2 and 4/3 fix the list order, so grid row n holds ids.at(n - 1).
        for (int i = 0; i < 3; ++i)
            ids << f.add("OwnerChecks", {{"OwnerID", o.ann}, {"CheckDate", QDate(2024, 4, 1 + i)}});
        QList<qint64> printed;
        bool preview = false;
        int copies = 0;
        // Takes the place of the real report and records its arguments. It captures the locals
        // above by reference, so it must not stay set once this test has ended.
        OwnerCheck::setPrintOwnerCheckDetail([&](const QList<qint64>& checks, bool p, int c) {
            printed = checks;
            preview = p;
            copies = c;
        });
        frmCreateOwnerChecks w;
        w.dtExistingStart->setDate(QDate(2024, 4, 1));
        w.dtExistingEnd->setDate(QDate(2024, 4, 30));
        w.btnRefreshExisting->click();
        w.vsfgExisting->select(3, 0, 2, 0);   // from the bottom up
        w.btnPrintCheck->click();
        // Selected from row 3 up to row 2, yet handed over as rows 2 and 3.
        QCOMPARE(printed, QList<qint64>({ids.at(1), ids.at(2)}));
        QVERIFY(preview);
        QCOMPARE(copies, 1);
        // An empty function removes the callback before the locals it refers to go out of scope.
        OwnerCheck::setPrintOwnerCheckDetail({});
    }

    // A double-click opens the row's tour for a user who may see tours.
    void doubleClickOpensTheTour()
    {
        Fixture f;
        f.loginAs("anna", "User", {"Create Owner Checks"});
        const Office o = office(f);
        MDI::instance().show();
        // Loaded through the main window, where the tour window is looked up as a child as well.
        auto* w = MDI::instance().load<frmCreateOwnerChecks>();
        showMarch(*w);
        // Calls the double-click's action directly, with the grid row; row 1 is Ann's first day.
        w->OpenTour(1);
        QCOMPARE(f.ui().last().text, QStringLiteral("You do not have permission to view this record."));
        QVERIFY(!MDI::instance().child<frmRentalEntry>());
        // Granted while the window is open: the right is looked up on each call, not remembered
        // from login or opening.
        f.grant(MainMod::run().CurrentUserID, {"Tour View"});
        w->OpenTour(1);
        auto* tour = MDI::instance().child<frmRentalEntry>();
        QVERIFY(tour);
        QCOMPARE(tour->txtID->text(), QString::number(o.annItem.tourId));
    }

    // The days were ticked because their invoice showed paid; the payment is deleted before the
    // checks are written (in Receive Payment here, or on another machine): no day of that invoice
    // is paid, the invoice is named, nothing is written and the list shows the days as they are.
    void paidNoLongerWhenWritten_data()
    {
        QTest::addColumn<bool>("elsewhere");
        QTest::newRow("Receive Payment") << false;
        QTest::newRow("another machine") << true;
    }
    void paidNoLongerWhenWritten()
    {
        QFETCH(bool, elsewhere);
        Fixture f;
        f.loginAs("anna", "Admin");
        f.clock().set(QDateTime(QDate(2024, 4, 30), QTime(16, 45)));
        const Office o = office(f);
        // Only Ann's invoice totals 500, so the amount is enough to find it.
        const qint64 annInv = f.db().scalar("SELECT ID FROM Invoice WHERE InvoiceTotal = 500").toLongLong();
        // Cy's payment is 300 too, so the invoice has to be part of the condition.
        const qint64 later = f.db().scalar("SELECT ReceivePaymentID FROM ReceivePaymentDetail WHERE InvoiceID = ? AND Amount = 300",
                                           {annInv}).toLongLong();
        frmCreateOwnerChecks w;
        showMarch(w);
        FlexGrid* g = w.vsfgNew;
        w.btnNewSelectAll->click();
        // Bob's day was listed as unpaid, so no lost payment concerns it; it is there to show what
        // happens to the other ticked days when one invoice is refused.
        edit(g, 3, 0, Qt::Checked, Qt::CheckStateRole);   // Bob's unpaid day, ticked by hand
        QCOMPARE(column(g, 0), QStringList({"True", "True", "1", "False"}));

        if (elsewhere) {
            // A second connection to the same database: nothing in this program hears of the
            // deletion, so only reading the stored payments again at writing time can notice it.
            auto other = Database::connect(f.connectionString(), QStringLiteral("another machine"));
            QVERIFY(ReceivePayments::remove(*other, later, {"ben", QDateTime(QDate(2024, 4, 30), QTime(16, 0)), QDate()}));
        } else {
            frmReceivePayment2 payments;
            payments.LoadPayment(later);
            f.ui().answers = {Ui::Answer::Yes};
            payments.btnDelete->click();
        }
        QCOMPARE(f.count("ReceivePayment", "ID = ?", {later}), 0);

        f.ui().clear();
        w.btnSendNewInvoices->click();
        // Two ticked days of Ann's are affected, but their common invoice is reported once.
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Create Checks"));
        QCOMPARE(f.ui().last().text,
                 QStringLiteral("Invoice %1 is no longer as this list showed it: it was deleted, or a payment on it was "
                                "changed or deleted since. No checks were written; the list shows the days as they are now.")
                     .arg(annInv));
        // Bob's day is held back as well: one changed invoice stops the whole batch.
        QCOMPARE(f.count("OwnerChecks"), 0);
        QCOMPARE(f.count("OwnerCheckDetail"), 0);
        // The refusal must not leave a transaction open on the shared connection, or the second
        // attempt below would run inside it.
        QVERIFY(!f.db().inTransaction());
        // With the 300 gone, Ann's invoice shows the remaining 200 on both its days.
        QCOMPARE(column(g, 18, true), QStringList({"$200.00", "$200.00", "", "$300.00"}));

        // Select All Paid now passes Ann's days by; Bob's day, ticked again, is written.
        w.btnNewSelectAll->click();
        // Refilling the list has also cleared Bob's hand-made tick, so it has to be made again.
        QCOMPARE(column(g, 0), QStringList({"False", "False", "False", "False"}));
        edit(g, 3, 0, Qt::Checked, Qt::CheckStateRole);
        w.btnSendNewInvoices->click();
        // Still the one earlier message. An unpaid day may be written when it was listed as
        // unpaid; only a day whose invoice has changed since is refused.
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.count("OwnerChecks", "OwnerID = ?", {o.bob}), 1);
        QCOMPARE(f.count("OwnerCheckDetail"), 1);
    }

    void screenshot()
    {
        // Runs only when the variable is set, so an ordinary run reports this test as skipped.
        if (qEnvironmentVariableIsEmpty("QUILLORY_SHOT_DIR"))
            QSKIP("QUILLORY_SHOT_DIR is not set");
        Fixture f;
        f.loginAs("anna", "User", {"Create Owner Checks"});
        office(f);
        MDI::instance().show();
        MDI::instance().resize(1500, 900);
        auto* w = MDI::instance().load<frmCreateOwnerChecks>();
        showMarch(*w);
        w->btnNewSelectAll->click();
        // Lets pending layout and paint events run before the picture is taken.
        QCoreApplication::processEvents();
        QVERIFY(WindowChecks::shoot(MDI::instance(), "frmCreateOwnerChecks"));
        // Writes Ann's two paid days, so that the second picture has an existing check to show.
        w->btnSendNewInvoices->click();
        w->dtExistingStart->setDate(QDate(2024, 1, 1));
        w->dtExistingEnd->setDate(QDate(2024, 12, 31));
        w->btnRefreshExisting->click();
        w->tabMain->setCurrentIndex(1);
        QCoreApplication::processEvents();
        QVERIFY(WindowChecks::shoot(MDI::instance(), "frmCreateOwnerChecks-existing"));
    }
};

// Supplies main() with the application object that widgets need. The .moc include must follow
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_frmcreateownerchecks)
#include "tst_frmcreateownerchecks.moc"
