#include "TestDb.h"
#include "OpenWindows.h"
#include "SlowBridge.h"
#include "WindowChecks.h"
#include "accounting/GnuCashBook.h"
#include "accounting/SimulatedBook.h"
#include "accounting/frmQBSync.h"
#include "billing/BillingHooks.h"
#include "shell/MDI.h"
#include "shell/MainMod.h"
#include "shell/MenuCommands.h"
#include "tours/frmRentalEntry.h"
#include "widgets/FlexGrid.h"

#include <QApplication>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QtTest>

using namespace Accounting;

// The accounting link window: its lists, the list commands, the double-clicks, the resizing and
// the run conventions, with a stand-in row work against the simulated book.
class tst_frmqbsync : public QObject
{
    Q_OBJECT

    static QStringList column(const FlexGrid* grid, int col)
    {
        QStringList result;
        for (int r = grid->fixedRows(); r < grid->rows(); ++r)
            result << grid->textMatrix(r, col);
        return result;
    }
    static QList<qint64> keys(const FlexGrid* grid)
    {
        QList<qint64> result;
        for (int r = grid->fixedRows(); r < grid->rows(); ++r)
            result << rowKeys(*grid, r).id;
        return result;
    }

    // An office on 1/31/2024: invoices, payments, owner checks and the deletion queues.
    struct Office
    {
        qint64 band, tour, onLimit, dayAfter, undated, sent, preImport, changed;
        qint64 zeroPay, negPay, duePay;
        qint64 newCheck, laterCheck, nullCheck, deletedCheck, laterDeletedCheck;
    };
    static qint64 invoice(Fixture& f, qint64 customer, qint64 tour, const QVariant& date, const QVariant& qbid,
                          const QVariant& needsUpdated = QVariant(), double total = 1234.5)
    {
        return f.add("Invoice", {{"CustomerID", customer}, {"TourID", tour}, {"InvoiceDate", date},
                                 {"DueDate", QDate(2024, 3, 1)}, {"InvoiceTotal", total}, {"Paid", 0},
                                 {"Type", "Daily"}, {"Notes", "n"}, {"QBID", qbid}, {"NeedsUpdated", needsUpdated}});
    }
    static qint64 check(Fixture& f, qint64 ownerId, QDate date, const QVariant& qbid, int toDelete, double amount)
    {
        const qint64 id = f.add("OwnerChecks", {{"OwnerID", ownerId}, {"CheckDate", date}, {"QBID", qbid},
                                                {"ToDelete", toDelete}, {"EnteredBy", "anna"},
                                                {"EnteredDate", QDateTime(QDate(2024, 1, 30), QTime(14, 5))}});
        if (amount != 0)
            f.add("OwnerCheckDetail", {{"CheckID", id}, {"OwnerID", ownerId}, {"TheDate", date}, {"Amount", amount}});
        return id;
    }
    static Office office(Fixture& f)
    {
        Office o;
        o.band = f.add("Customer", {{"Name", "O'Neil Touring"}});
        const qint64 other = f.add("Customer", {{"Name", "Acme Shows"}});
        o.tour = f.add("Tour", {{"TourName", "Spring Run"}, {"CustomerID", o.band}});
        const qint64 hank = f.add("Owner", {{"Name", "Hank"}});
        // dtNewDate opens on 2/29/2024 (a month after 1/31, on the month's last day).
        o.onLimit = invoice(f, o.band, o.tour, QDate(2024, 2, 29), "");
        o.dayAfter = invoice(f, o.band, o.tour, QDate(2024, 3, 1), QVariant());
        o.undated = invoice(f, o.band, o.tour, QVariant(), QVariant());
        o.sent = invoice(f, other, o.tour, QDate(2024, 1, 5), "000007", "YES", -20);
        o.preImport = invoice(f, o.band, o.tour, QDate(2024, 1, 5), "Pre-Import", "YES");
        o.changed = invoice(f, o.band, o.tour, QDate(2024, 1, 6), "000009", QVariant());
        invoice(f, other, 0, QDate(2024, 1, 7), "");  // no tour
        o.zeroPay = f.add("ReceivePayment", {{"CustomerID", o.band}, {"PaymentDate", QDate(2024, 1, 20)}, {"Amount", 0},
                                             {"PaymentMethod", "Check"}, {"ReferenceNumber", "1001"}, {"QBID", ""}});
        o.negPay = f.add("ReceivePayment", {{"CustomerID", o.band}, {"PaymentDate", QDate(2024, 1, 21)}, {"Amount", -5}});
        o.duePay = f.add("ReceivePayment", {{"CustomerID", other}, {"PaymentDate", QDate(2024, 1, 22)}, {"Amount", 2500.25},
                                            {"ReferenceNumber", "77"}});
        f.addRow("QBInvoicesToBeDeleted", {{"InvoiceID", 501}, {"QBID", "000003"}, {"GJQBID", "gj-1"}});
        f.addRow("QBInvoicesToBeDeleted", {{"InvoiceID", o.sent}, {"QBID", "000001"}});
        f.addRow("QBPaymentsToBeDeleted", {{"PaymentID", 601}, {"QBID", "pay-1"}});
        o.newCheck = check(f, hank, QDate(2024, 1, 31), "", 0, 1500.5);
        o.laterCheck = check(f, hank, QDate(2024, 2, 1), "", 0, 10);
        o.nullCheck = check(f, hank, QDate(2024, 1, 2), QVariant(), 0, 10);
        o.deletedCheck = check(f, hank, QDate(2024, 1, 3), "chk-1", 1, 0);
        o.laterDeletedCheck = check(f, hank, QDate(2024, 2, 3), "chk-2", 1, 10);
        return o;
    }
    static void login(Fixture& f, const QStringList& rights = {"QB Sync"})
    {
        f.loginAs("anna", "User", rights);
        f.clock().set(QDateTime(QDate(2024, 1, 31), QTime(9, 5)));
    }

private Q_SLOTS:
    void initTestCase() { Accounting::ConnectMenuCommands(); }
    void init() { qInfo() << "engine:" << TestDb::engineName(); }
    void cleanup()
    {
        closeAllWindows();
        Books::setCurrent(nullptr);
    }

    void menuCommandTestsItsRight()
    {
        for (const bool granted : {false, true}) {
            Fixture f;
            login(f, granted ? QStringList{"QB Sync"} : QStringList{"Create Owner Checks"});
            QCOMPARE(MenuCommands::run("QBSync"), granted);
            QCOMPARE(MDI::instance().child<frmQBSync>() != nullptr, granted);
            if (!granted) {
                QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Permission"));
                QCOMPARE(f.ui().last().text, QStringLiteral("You do not have permission to view this record."));
            }
            closeAllWindows();
        }
    }

    // Opening: the pickers, the seven lists in one statement each, their rows, cells and keys.
    void opensWithTheSevenLists()
    {
        Fixture f;
        login(f);
        const Office o = office(f);
        f.db().resetStatementCount();
        frmQBSync w;
        QCOMPARE(f.db().statementCount(), quint64(7));
        QCOMPARE(w.windowTitle(), QStringLiteral("Quickbooks Sync"));
        QCOMPARE(w.dtNewDate->date(), QDate(2024, 2, 29));
        QCOMPARE(w.dtNewCheckDate->date(), QDate(2024, 1, 31));
        QCOMPARE(w.tabMain->currentIndex(), 0);
        const QStringList tabs{"Send New Invoices", "Update Invoices", "Delete Old Invoices", "Update/Send Payments",
                               "Delete Payments", "Send New Checks", "Delete Checks"};
        for (int t = 0; t < 7; ++t)
            QCOMPARE(w.tabMain->tabText(t), tabs.at(t));

        // New invoices: on the limit day listed, the day after and undated not; by customer.
        QCOMPARE(w.vsfgNew->cols(), 14);
        QCOMPARE(w.vsfgNew->rowText(0), QStringLiteral("Transfer\tCustomer\tTour Name\tInvoice\tInvoice Date\tDue Date\t"
                                                       "Total\tPaid\tType\tNotes\tNeeds Updated\tQB Ref Number\tResult\t"
                                                       "QB GJ Ref Number"));
        QCOMPARE(column(w.vsfgNew, 1), QStringList({"Acme Shows", "O'Neil Touring"}));
        QCOMPARE(keys(w.vsfgNew).last(), o.onLimit);
        QCOMPARE(w.vsfgNew->rowText(2), QStringLiteral("False\tO'Neil Touring\tSpring Run\t%1\t02/29/2024\t03/01/2024\t"
                                                       "1234.5\t0\tDaily\tn\t\t\t\t").arg(o.onLimit));
        QCOMPARE(w.vsfgNew->textDisplay(2, InvoiceCols::Total), QStringLiteral("$1,234.50"));
        // Changed invoices: "Pre-Import" on no tab; an unchanged sent one not.
        QCOMPARE(keys(w.vsfgUpdate), QList<qint64>({o.sent}));
        QCOMPARE(w.vsfgUpdate->textMatrix(1, InvoiceCols::QBRefNumber), QStringLiteral("000007"));
        QCOMPARE(w.vsfgUpdate->textDisplay(1, InvoiceCols::Total), QStringLiteral("-$20.00"));
        // The deletion queues, whole.
        QCOMPARE(w.vsfgDelete->cols(), 5);
        QCOMPARE(column(w.vsfgDelete, 1), QStringList({QString::number(o.sent), "501"}));
        QCOMPARE(rowKeys(*w.vsfgDelete, 2).gjqbid, QStringLiteral("gj-1"));
        QCOMPARE(w.vsfgDeletePayments->rowText(1), QStringLiteral("False\t601\tpay-1\t"));
        // Payments: 0 listed, negative not.
        QCOMPARE(w.vsfgNewPayment->cols(), 10);
        QCOMPARE(keys(w.vsfgNewPayment), QList<qint64>({o.duePay, o.zeroPay}));
        QCOMPARE(w.vsfgNewPayment->rowText(2), QStringLiteral("False\tO'Neil Touring\t1001\t01/20/2024\t0\tCheck\t\t\t\t%1")
                                                   .arg(o.zeroPay));
        // Checks: an empty or NULL QBID dated up to the picker; the deleted ones up to the same day.
        QCOMPARE(w.vsfgNewCheck->cols(), 8);
        QCOMPARE(keys(w.vsfgNewCheck), QList<qint64>({o.nullCheck, o.newCheck}));
        QCOMPARE(w.vsfgNewCheck->rowText(2), QStringLiteral("False\t%1\t01/31/2024\tHank\t1500.5\tanna - 1/30/2024 2:05:00 PM\t\t")
                                                 .arg(o.newCheck));
        QCOMPARE(keys(w.vsfgDeleteChecks), QList<qint64>({o.deletedCheck}));
        QCOMPARE(w.vsfgDeleteChecks->textMatrix(1, CheckCols::Total), QString());
        QCOMPARE(w.vsfgDeleteChecks->textMatrix(1, CheckCols::QBID), QStringLiteral("chk-1"));
        // A later date shows the later checks at the next refresh of either check tab.
        w.dtNewCheckDate->setDate(QDate(2024, 2, 3));
        QCOMPARE(keys(w.vsfgDeleteChecks), QList<qint64>({o.deletedCheck}));
        w.btnDeleteCheckRefreshGrid->click();
        QCOMPARE(keys(w.vsfgDeleteChecks), QList<qint64>({o.deletedCheck, o.laterDeletedCheck}));
        w.btnNewCheckRefresh->click();
        QCOMPARE(keys(w.vsfgNewCheck), QList<qint64>({o.nullCheck, o.newCheck, o.laterCheck}));

        // Every grid: one fixed row, centred, only "Transfer" can be changed.
        for (int t = 0; t < LinkTabCount; ++t) {
            FlexGrid* g = w.grid(LinkTab(t));
            QCOMPARE(g->fixedRows(), 1);
            QCOMPARE(g->fixedCols(), 0);
            if (g->rows() < 2)
                continue;
            for (int col = 0; col < g->cols(); ++col)
                QCOMPARE(bool(g->model()->flags(g->model()->index(1, col)) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)),
                         col == 0);
        }
    }

    void selectAllAndNone()
    {
        Fixture f;
        login(f);
        office(f);
        frmQBSync w;
        w.btnUpdatePaymentSelectAll->click();
        QCOMPARE(column(w.vsfgNewPayment, 0), QStringList({"True", "True"}));
        QCOMPARE(column(w.vsfgNew, 0), QStringList({"False", "False"}));
        QVERIFY(w.vsfgNewPayment->cellChecked(1, 0));
        w.btnUpdatePaymentSelectNone->click();
        QCOMPARE(column(w.vsfgNewPayment, 0), QStringList({"False", "False"}));
        QVERIFY(!w.vsfgNewPayment->cellChecked(1, 0));
    }

    // Remove From List: ticked rows with an empty test cell are stamped and read "Removed", still
    // ticked; nothing is sent.
    void removeFromList()
    {
        Fixture f;
        login(f);
        const Office o = office(f);
        auto book = std::make_shared<SimulatedBook>();
        Books::setCurrent(book);
        frmQBSync w;
        w.btnNewSelectAll->click();
        w.vsfgNew->setTextMatrix(1, InvoiceCols::Result, QStringLiteral("Error 1: x"));  // passed over
        w.btnRemoveFromListInvoice->click();
        QCOMPARE(column(w.vsfgNew, InvoiceCols::Result), QStringList({"Error 1: x", "Removed"}));
        QCOMPARE(column(w.vsfgNew, 0), QStringList({"True", "True"}));
        const QString stamp = QStringLiteral("anna - 1/31/2024 9:05:00 AM");
        QCOMPARE(f.db().scalar("SELECT QBID FROM Invoice WHERE ID = ?", {o.onLimit}).toString(), stamp);
        // Marked changed later, it shows on the update tab with the stamp as its reference.
        f.db().execute("UPDATE Invoice SET NeedsUpdated = 'YES' WHERE ID = ?", {o.onLimit});
        w.btnRefreshUpdate->click();
        QCOMPARE(keys(w.vsfgUpdate), QList<qint64>({o.sent, o.onLimit}));
        QCOMPARE(w.vsfgUpdate->textMatrix(2, InvoiceCols::QBRefNumber), stamp);
        // The update tab clears NeedsUpdated only.
        w.vsfgUpdate->setTextMatrix(2, 0, QStringLiteral("1"));
        w.btnRemoveFromListUpdate->click();
        QCOMPARE(column(w.vsfgUpdate, InvoiceCols::Result), QStringList({"", "Removed"}));
        QVERIFY(f.db().scalar("SELECT NeedsUpdated FROM Invoice WHERE ID = ?", {o.onLimit}).isNull());
        QCOMPARE(f.db().scalar("SELECT QBID FROM Invoice WHERE ID = ?", {o.onLimit}).toString(), stamp);

        // New checks: the QBID cell is the test, so a removed row is stamped again.
        w.btnNewCheckSelectAll->click();
        w.btnRemoveFromListCheck->click();
        QCOMPARE(column(w.vsfgNewCheck, CheckCols::Result), QStringList({"Removed", "Removed"}));
        f.clock().set(QDateTime(QDate(2024, 1, 31), QTime(13, 0)));
        w.btnRemoveFromListCheck->click();
        QCOMPARE(f.db().scalar("SELECT QBID FROM OwnerChecks WHERE ID = ?", {o.newCheck}).toString(),
                 QStringLiteral("anna - 1/31/2024 1:00:00 PM"));
        QVERIFY(book->calls().isEmpty());
    }

    // The run conventions through the window, with the lists' own runs and the simulated book.
    void runConventions()
    {
        Fixture f;
        login(f);
        MainMod::run().CompanySettings.CheckingAccountName = QStringLiteral("Operating Checking");
        const qint64 hank = f.add("Owner", {{"Name", "Hank"}});
        for (int i = 0; i < 5; ++i)
            check(f, hank, QDate(2024, 1, 10 + i), "", 0, 0);   // checks without days go all the same
        auto book = std::make_shared<SimulatedBook>();
        Books::setCurrent(book);
        frmQBSync w;

        book->failCall(RecordKind::Check, 3, 1234, QStringLiteral("Refused"));
        w.btnNewCheckSelectAll->click();
        w.btnNewCheckSentToQB->click();
        QCOMPARE(column(w.vsfgNewCheck, CheckCols::Result),
                 QStringList({"Successful", "Successful", "Error 1234: Refused", "", ""}));
        QCOMPARE(column(w.vsfgNewCheck, CheckCols::QBID), QStringList({"SIM-1", "SIM-2", "", "", ""}));
        QCOMPARE(book->log(), QStringList({"add Check", "add Check", "add Check failed"}));
        // A second click passes over the successful rows and retries the failed one.
        book->clearLog();
        w.btnNewCheckSentToQB->click();
        QCOMPARE(book->log(), QStringList({"add Check", "add Check", "add Check"}));
        QCOMPARE(column(w.vsfgNewCheck, CheckCols::Result), QStringList(5, QStringLiteral("Successful")));
        QCOMPARE(book->checks().size(), std::size_t(5));

        // A removal run goes on after an error; an unticked row is passed over.
        const QString sent = book->addPayment(PaymentRecord{});
        f.addRow("QBPaymentsToBeDeleted", {{"PaymentID", 601}, {"QBID", "SIM-404"}});
        f.addRow("QBPaymentsToBeDeleted", {{"PaymentID", 602}, {"QBID", sent}});
        f.addRow("QBPaymentsToBeDeleted", {{"PaymentID", 603}, {"QBID", "SIM-405"}});
        w.btnRefreshDeletePaymentGrid->click();
        book->failCall(RecordKind::Payment, QStringLiteral("get"), 1, 1234, QStringLiteral("Refused"));
        w.btnDeletePaymentSelectAll->click();
        w.vsfgDeletePayments->setTextMatrix(3, 0, QStringLiteral("False"));
        w.btnDeletePayments->click();
        QCOMPARE(column(w.vsfgDeletePayments, DeletePaymentCols::Result), QStringList({"Error 1234: Refused", "Successful", ""}));
        QVERIFY(book->payments().empty());

        // The new-invoice run ends by filling the update list again.
        const qint64 inv = f.add("Invoice", {{"InvoiceDate", QDate(2024, 1, 5)}, {"QBID", "SIM-77"}, {"NeedsUpdated", "YES"},
                                             {"InvoiceTotal", 10}});
        QCOMPARE(w.vsfgUpdate->rows(), 1);
        w.btnSendNewInvoices->click();
        QCOMPARE(keys(w.vsfgUpdate), QList<qint64>({inv}));
    }

    // After a run, in a frame 1366 pixels wide, each record's number stays in sight however wide
    // the columns before the results grew, and the results are in sight beside it whenever the
    // list is wide enough for both: on the checks' list the number stands left of a name wider
    // than the list, on the payments' list right of the results.
    void numbersAndResultsInSightAfterARun_data()
    {
        QTest::addColumn<int>("tab");
        QTest::newRow("checks") << int(LinkTab::NewChecks);
        QTest::newRow("payments") << int(LinkTab::NewPayments);
    }
    void numbersAndResultsInSightAfterARun()
    {
        QFETCH(int, tab);
        const LinkTab t = LinkTab(tab);
        Fixture f;
        login(f);
        MainMod::run().CompanySettings.CheckingAccountName = QStringLiteral("Operating Checking");
        const QString name = QStringLiteral("Hank Williams Touring Coaches and Sleeper Buses of Middle Tennessee, Owners' "
                                            "Trust Number Two, Nashville Division");
        if (t == LinkTab::NewChecks) {
            const qint64 owner = f.add("Owner", {{"Name", name}});
            for (int i = 0; i < 3; ++i)
                check(f, owner, QDate(2024, 1, 10 + i), "", 0, 0);
        } else {
            const qint64 customer = f.add("Customer", {{"Name", name}});
            for (int i = 0; i < 3; ++i)
                f.add("ReceivePayment", {{"CustomerID", customer}, {"PaymentDate", QDate(2024, 1, 20 + i)}, {"Amount", 100 + i},
                                         {"PaymentMethod", "Check"}, {"ReferenceNumber", "1001"}, {"QBID", ""}});
        }
        Books::setCurrent(std::make_shared<SimulatedBook>());
        MDI& frame = MDI::instance();
        frame.resize(1366, 698);
        frame.show();
        auto* w = frame.load<frmQBSync>();
        w->tabMain->setCurrentIndex(tab);
        QApplication::processEvents();
        FlexGrid* g = w->grid(t);
        QTableView* view = g->view();
        auto inSight = [&](int row, int col) {
            return view->viewport()->rect().contains(view->visualRect(view->model()->index(row, col)));
        };
        QVERIFY(!inSight(1, resultColumn(t)));   // the name pushes it out
        w->SelectAll(t);
        w->Run(t);
        QApplication::processEvents();
        QCOMPARE(column(g, resultColumn(t)), QStringList(3, QStringLiteral("Successful")));
        const int key = t == LinkTab::NewChecks ? int(CheckCols::ID) : int(PaymentCols::ID);
        const QHeaderView* header = view->horizontalHeader();
        auto left = [&](int col) { return header->sectionPosition(col); };
        auto right = [&](int col) { return header->sectionPosition(col) + header->sectionSize(col); };
        const bool bothFit = std::max(right(key), right(resultColumn(t))) - std::min(left(key), left(resultColumn(t)))
                             <= view->viewport()->width();
        QCOMPARE(bothFit, t == LinkTab::NewPayments);
        for (int row = 1; row <= 3; ++row) {
            QVERIFY2(inSight(row, key), qPrintable(QString::number(row)));
            if (bothFit)
                QVERIFY2(inSight(row, resultColumn(t)), qPrintable(QString::number(row)));
        }
    }

    // A result longer than its cell (a busy book's message) can be read whole: in the cell's tip,
    // and below the lists for the chosen row, in the frame maximised on a laptop.
    void longResultsReadWhole()
    {
        Fixture f;
        login(f);
        MainMod::run().CompanySettings.CheckingAccountName = QStringLiteral("Operating Checking");
        const qint64 owner = f.add("Owner", {{"Name", "Hank"}});
        for (int i = 0; i < 2; ++i)
            check(f, owner, QDate(2024, 1, 10 + i), "", 0, 0);
        auto book = std::make_shared<SimulatedBook>();
        Books::setCurrent(book);
        const QString busy = QStringLiteral(
            "The accounting book /srv/office/books/road-stars-2024.gnucash is in use by another program (a backup, "
            "or a database browser left open on it), so Quillory could not open it. Close that program; the next "
            "run sends the rest.");
        book->failCall(RecordKind::Check, 2, 20130, busy);
        MDI& frame = MDI::instance();
        frame.resize(1366, 698);
        frame.show();
        auto* w = frame.load<frmQBSync>();
        MDI::frameOf(w)->showMaximized();
        w->tabMain->setCurrentIndex(int(LinkTab::NewChecks));
        w->btnNewCheckSelectAll->click();
        w->btnNewCheckSentToQB->click();
        QApplication::processEvents();
        const QString said = QStringLiteral("Error 20130: ") + busy;
        QCOMPARE(column(w->vsfgNewCheck, CheckCols::Result), QStringList({"Successful", said}));

        const QString tip = w->vsfgNewCheck->view()->model()->index(2, CheckCols::Result).data(Qt::ToolTipRole).toString();
        QCOMPARE(QTextDocumentFragment::fromHtml(tip).toPlainText(), said);
        QVERIFY(w->txtResult->isVisible());
        w->vsfgNewCheck->setRow(2);
        QCOMPARE(w->txtResult->toPlainText(), said);
        QApplication::processEvents();
        QCOMPARE(w->txtResult->verticalScrollBar()->maximum(), 0);   // all of it in sight
        if (!qEnvironmentVariableIsEmpty("QUILLORY_SHOT_DIR"))
            QVERIFY(WindowChecks::shoot(frame, "frmQBSync-longResult"));
        w->vsfgNewCheck->setRow(1);
        QCOMPARE(w->txtResult->toPlainText(), QStringLiteral("Successful"));
        // The box follows the list shown.
        w->tabMain->setCurrentIndex(int(LinkTab::NewPayments));
        QCOMPARE(w->txtResult->toPlainText(), QString());
        w->tabMain->setCurrentIndex(int(LinkTab::NewChecks));
        QCOMPARE(w->txtResult->toPlainText(), QStringLiteral("Successful"));
    }

    // Double-clicks open the tour or the payment, for a user who may see them.
    void doubleClicks()
    {
        Fixture f;
        login(f);
        const Office o = office(f);
        QList<qint64> opened;
        const Billing::RecordHook before = Billing::openPayment();
        Billing::setOpenPayment([&](qint64 id) { opened << id; });
        MDI::instance().show();
        auto* w = MDI::instance().load<frmQBSync>();

        w->OpenRow(LinkTab::NewInvoices, 2);
        QCOMPARE(f.ui().last().text, QStringLiteral("You do not have permission to view this record."));
        QVERIFY(!MDI::instance().child<frmRentalEntry>());
        f.grant(MainMod::run().CurrentUserID, {"Tour View"});
        w->OpenRow(LinkTab::NewInvoices, 2);
        auto* tour = MDI::instance().child<frmRentalEntry>();
        QVERIFY(tour);
        QCOMPARE(tour->txtID->text(), QString::number(o.tour));
        closeAllWindows();
        w = MDI::instance().load<frmQBSync>();
        // A deleted invoice's row, an invoice without a tour, the header: nothing opens.
        const int messages = f.ui().count();
        w->OpenRow(LinkTab::DeleteInvoices, 2);
        w->OpenRow(LinkTab::NewInvoices, 1);
        w->OpenRow(LinkTab::NewInvoices, 0);
        QVERIFY(!MDI::instance().child<frmRentalEntry>());
        QCOMPARE(f.ui().count(), messages);

        w->OpenRow(LinkTab::NewPayments, 2);
        QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Permission"));
        f.grant(MainMod::run().CurrentUserID, {"Receive Payments"});
        w->OpenRow(LinkTab::NewPayments, 2);
        for (const LinkTab t : {LinkTab::DeletePayments, LinkTab::NewChecks, LinkTab::DeleteChecks})
            w->OpenRow(t, 1);
        QCOMPARE(opened, QList<qint64>({o.zeroPay}));
        Billing::setOpenPayment(before);
    }

    // At its load size the window lays out as designed; it follows a change of size.
    void resizing()
    {
        Fixture f;
        login(f);
        frmQBSync w;
        w.show();
        QCOMPARE(w.size(), QSize(933, 533));
        auto near = [](int pixels, int twips) { return qAbs(pixels * 15 - twips) <= 15; };
        QVERIFY(near(w.tabMain->width(), 13660 - 5));   // 933 pixels are 13995 twips
        QVERIFY(near(w.tabMain->height(), 6800 - 5));
        for (int t = 0; t < LinkTabCount; ++t) {
            QVERIFY(near(w.grid(LinkTab(t))->width(), 13460 - 5));
            QVERIFY(near(w.grid(LinkTab(t))->height(), 5800 - 5));
        }
        QVERIFY(near(w.btnExit->x(), 12200 - 5));
        QVERIFY(near(w.btnExit->y(), 7000 - 5));
        w.resize(1200, 700);
        QCOMPARE(w.tabMain->size(), QSize((18000 - 340) / 15, (10500 - 1200) / 15));
        QCOMPARE(w.vsfgDelete->size(), QSize((18000 - 540) / 15, (10500 - 2200) / 15));
        QCOMPARE(w.btnExit->pos(), QPoint((18000 - 1800) / 15, (10500 - 1000) / 15));
        QCOMPARE(w.vsfgJournal->isHidden(), true);
    }

    // A run whose book takes a while to open (a stand-in bridge that works 3.5 seconds on its
    // first request): meanwhile the windows paint, the frame's status bar shows the opening's line
    // with the time it has taken, and the window's commands, closing it and ending the program are
    // refused with a word; the run then ends as it would have, and the bridge saw its requests only.
    // What the window shows is asserted, not how soon: the stand-in may say its line late, and a
    // busy machine may serve the program's events late (the time shown may skip a second).
    void paintsWhileTheBookOpens()
    {
        Fixture f;
        login(f);
        MainMod::run().CompanySettings.CheckingAccountName = QStringLiteral("Operating Checking");
        const qint64 hank = f.add("Owner", {{"Name", "Hank"}});
        const qint64 first = check(f, hank, QDate(2024, 1, 10), "", 0, 0);
        const qint64 second = check(f, hank, QDate(2024, 1, 11), "", 0, 0);
        QTemporaryDir dir;
        constexpr double opening = 3.5;   // seconds
        const QString bridge = LinkTest::writeSlowBridge(dir.path(), "Opening the accounting book ... (20,000 invoices)", opening,
                                                         "{'ok': True, 'refId': 'GC-%d' % n}");
        auto book = std::make_shared<GnuCashBook>(QStringLiteral("sqlite3:///nowhere/book.gnucash"), QStringList{bridge});
        book->setIdleMilliseconds(200);
        Books::setCurrent(book);
        int ended = 0;
        MainMod::run().endProgram = [&ended] { ++ended; };
        MDI& frame = MDI::instance();
        frame.resize(1366, 698);
        frame.show();
        auto* w = frame.load<frmQBSync>();
        w->tabMain->setCurrentIndex(int(LinkTab::NewChecks));
        w->btnNewCheckSelectAll->click();
        QApplication::processEvents();

        // Every text the status bar shows, with the time it came (from the run's start); the
        // ticks of a timer of the test's and the paint events that reach the list and the status
        // bar, each with its time.
        QElapsedTimer clock;
        QList<std::pair<qint64, QString>> shown;
        connect(frame.statusBar(), &QStatusBar::messageChanged, this,
                [&](const QString& text) { shown.append({clock.elapsed(), text}); });
        struct Paints : QObject
        {
            const QElapsedTimer* clock = nullptr;
            QList<qint64> at;
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::Paint)
                    at << clock->elapsed();
                return false;
            }
        } paints;
        paints.clock = &clock;
        w->vsfgNewCheck->view()->viewport()->installEventFilter(&paints);
        frame.statusBar()->installEventFilter(&paints);
        const QString line = QStringLiteral("Opening the accounting book ... (20,000 invoices) - ");
        QList<qint64> ticks;
        QString refused;
        bool tried = false;
        bool shot = false;
        bool tickable = true;
        QTimer meanwhile;
        meanwhile.setInterval(100);
        connect(&meanwhile, &QTimer::timeout, this, [&] {
            ticks << clock.elapsed();
            w->vsfgNewCheck->view()->viewport()->update();
            // Once the opening's line shows (the stand-in says it when it has started, however
            // long that takes), the commands are tried.
            const QString now = frame.statusBar()->currentMessage();
            if (tried) {
                if (!shot && !now.endsWith(QStringLiteral(" - 0:00"))) {
                    shot = true;
                    WindowChecks::shoot(frame, QStringLiteral("frmQBSync-openingWait"));
                }
                return;
            }
            if (!now.contains(line))
                return;
            tried = true;
            w->btnNewCheckSentToQB->click();
            w->btnDeleteCheckQBSync->click();
            w->btnNewCheckRefresh->click();
            w->btnNewCheckSelectNone->click();
            w->btnRemoveFromListCheck->click();
            w->btnExit->click();
            MDI::frameOf(w)->close();
            frame.close();
            frame.item(QStringLiteral("Exit"))->trigger();
            refused = frame.statusBar()->currentMessage();
            const QModelIndex tick = w->vsfgNewCheck->model()->index(2, 0);
            tickable = w->vsfgNewCheck->model()->flags(tick) & Qt::ItemIsUserCheckable;
        });
        clock.start();
        meanwhile.start();
        w->btnNewCheckSentToQB->click();
        meanwhile.stop();
        disconnect(frame.statusBar(), &QStatusBar::messageChanged, this, nullptr);

        // The opening's line with the time since it came, from 0:00 up to the stand-in's whole
        // seconds, a second at a time (one may be skipped, the last too), never going back; and
        // never ahead of the time that passed while it showed.
        QList<std::pair<qint64, int>> times;   // when shown, seconds
        qint64 lineGone = -1;
        for (const auto& [at, text] : shown) {
            const qsizetype where = text.indexOf(line);
            if (where < 0) {
                if (!times.isEmpty() && lineGone < 0)
                    lineGone = at;
                continue;
            }
            QVERIFY2(lineGone < 0, qPrintable(QStringLiteral("the line came back: %1").arg(text)));
            const QStringList minutes = text.mid(where + line.size()).split(QLatin1Char(':'));
            QCOMPARE(minutes.size(), 2);
            times.append({at, minutes[0].toInt() * 60 + minutes[1].toInt()});
        }
        QStringList said;
        for (const auto& [at, text] : shown)
            said << QStringLiteral("%1 ms: %2").arg(at).arg(text);
        const QByteArray told = said.join(QStringLiteral(" | ")).toUtf8();
        const char* what = told.constData();
        QVERIFY2(!times.isEmpty() && lineGone >= 0, what);
        QVERIFY2(times.first().second == 0, what);
        for (qsizetype i = 1; i < times.size(); ++i)
            QVERIFY2(times[i].second >= times[i - 1].second && times[i].second <= times[i - 1].second + 2, what);
        QVERIFY2(times.last().second >= int(opening) - 1, what);
        for (const auto& [at, seconds] : times)
            QVERIFY2(seconds * 1000 <= at - times.first().first + 100, what);
        // While the line showed, the program's events were served: the test's timer ticked and
        // the list and the status bar painted, each at least once for every second that passed.
        const qint64 span = (lineGone - times.first().first) / 1000;
        const auto during = [&](const QList<qint64>& list) {
            return std::count_if(list.begin(), list.end(), [&](qint64 at) { return at >= times.first().first && at <= lineGone; });
        };
        QVERIFY2(during(ticks) >= span, qPrintable(QStringLiteral("%1 ticks in %2 s").arg(during(ticks)).arg(span)));
        QVERIFY2(during(paints.at) >= span, qPrintable(QStringLiteral("%1 paints in %2 s").arg(during(paints.at)).arg(span)));
        // The commands tried meanwhile were refused with the word before the line.
        QVERIFY2(refused.startsWith(LinkStillWorking + QLatin1Char(' ') + line), qPrintable(refused));
        QVERIFY(!tickable);
        // The run as before: both checks sent, stored and shown; the window, its lists and the
        // program still there; the status bar empty; ticks taken again.
        QCOMPARE(column(w->vsfgNewCheck, CheckCols::Result), QStringList(2, QStringLiteral("Successful")));
        QCOMPARE(column(w->vsfgNewCheck, CheckCols::QBID), QStringList({"GC-1", "GC-2"}));
        QCOMPARE(f.db().scalar("SELECT QBID FROM OwnerChecks WHERE ID = ?", {first}).toString(), QStringLiteral("GC-1"));
        QCOMPARE(f.db().scalar("SELECT QBID FROM OwnerChecks WHERE ID = ?", {second}).toString(), QStringLiteral("GC-2"));
        QCOMPARE(frame.child<frmQBSync>(), w);
        QVERIFY(frame.isVisible());
        QCOMPARE(ended, 0);
        QCOMPARE(frame.statusBar()->currentMessage(), QString());
        QVERIFY(w->vsfgNewCheck->model()->flags(w->vsfgNewCheck->model()->index(2, 0)) & Qt::ItemIsUserCheckable);
        QCOMPARE(LinkTest::slowBridgeLog(dir.path()).mid(0, 3), (QStringList{"open", "add check", "add check"}));
        // Once the run is over the window closes, and the bridge goes after its idle time.
        QVERIFY(MDI::frameOf(w)->close());
        QTRY_COMPARE(LinkTest::slowBridgeLog(dir.path()), (QStringList{"open", "add check", "add check", "close", "gone"}));
    }

    void screenshot()
    {
        if (qEnvironmentVariableIsEmpty("QUILLORY_SHOT_DIR"))
            QSKIP("QUILLORY_SHOT_DIR is not set");
        Fixture f;
        login(f);
        office(f);
        MDI::instance().show();
        MDI::instance().resize(1500, 900);
        auto* w = MDI::instance().load<frmQBSync>();
        // The run: the office's invoices have no lines yet, and say so.
        auto book = std::make_shared<SimulatedBook>();
        Books::setCurrent(book);
        w->btnNewSelectAll->click();
        w->btnSendNewInvoices->click();
        w->btnUpdatePaymentSelectAll->click();
        QCoreApplication::processEvents();
        QVERIFY(WindowChecks::shoot(MDI::instance(), "frmQBSync"));
        // While a run waits for the book to open, the main frame's status bar says so.
        Books::showProgress(QStringLiteral("Opening the accounting book ... (20,000 invoices)"));
        QVERIFY(WindowChecks::shoot(MDI::instance(), "frmQBSync-opening"));
        Books::showProgress(QString());
        for (int t = 1; t < LinkTabCount; ++t) {
            w->tabMain->setCurrentIndex(t);
            QCoreApplication::processEvents();
            QVERIFY(WindowChecks::shoot(MDI::instance(), QStringLiteral("frmQBSync-%1").arg(t)));
        }
    }
};

QTEST_MAIN(tst_frmqbsync)
#include "tst_frmqbsync.moc"
