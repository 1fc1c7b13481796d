/*
 * Presses the print buttons of the record windows and checks what comes out. A test stores
 * records, opens a window on them, clicks the button and reads the report from lastReport(),
 * turned into PDF text by text(). The employee window's buttons lead to report dialogs instead,
 * and there the chosen employee is checked. The tour window and the menu commands are connected
 * once, before the first test, while windows, last report and print sink are cleared after each.
 */
#include "TestDb.h"
#include "PdfFiles.h"
#include "OpenWindows.h"
#include "billing/BillingHooks.h"
#include "employees/frmUserEntry.h"
#include "reports/ReportDialog.h"
#include "widgets/PickList.h"
#include "billing/ContractPaymentSchedule.h"
#include "maintenance/frmWrenchbayTicketEntry.h"
#include "payouts/frmCreateOwnerChecks.h"
#include "reports/Output.h"
#include "reports/Paginator.h"
#include "reports/Reports.h"
#include "schedule/frmRouteEntry.h"
#include "shell/MDI.h"
#include "tours/frmRentalEntry.h"
#include "widgets/FlexGrid.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace Reports;

// The record windows whose Print buttons waited for their reports: each button, pressed, now
// prints, here to PDF through the print sink or from the preview.
class tst_printcallers : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // QtTest runs the tests on one object, so this list grows across them and its size gives the
    // next PDF a name of its own.
    QStringList m_pdfs;

    // Writes the report to a PDF and returns the text read back from it. The name is recorded
    // before writing, so r0.pdf, r1.pdf and so on are not used twice, even after a failure. A null
    // report or a failed write gives an empty string, on which the callers' contains() checks
    // fail.
    QString text(const std::shared_ptr<const Report>& report)
    {
        const QString file = m_dir.filePath(QStringLiteral("r%1.pdf").arg(m_pdfs.size()));
        m_pdfs << file;
        if (!report || !writePdf(report, file))
            return QString();
        return PdfFiles::text(file);
    }
    // IDs needed to open a window or to add further records. The customer and the driver are
    // reached through the tour and its item.
    struct Rows {
        qint64 tour = 0, bus = 0, owner = 0;
    };
    // The tour takes `tourId` where one is given.
    static Rows rows(Fixture& f, qint64 tourId = 0)
    {
        Rows r;
        const qint64 acme = f.add("Customer", {{"Name", "Acme"}});
        r.owner = f.add("Owner", {{"Name", "Owner One"}});
        r.bus = f.add("Bus", {{"Name", "Coach A"}, {"Type", "Bus"}, {"OwnerID", r.owner}, {"Inactive", 0}});
        const qint64 dan = f.add("Driver", {{"Name", "Dan Driver"}, {"Phone1", "615-555-0101"}, {"Inactive", 0}});
        QVariantMap tour{{"TourName", "Spring Run"}, {"CustomerID", acme}, {"Status", "Contract - Signed"}};
        // With 0 the ID is left out of the row, and the one returned by add() is used.
        if (tourId)
            tour.insert(QStringLiteral("ID"), tourId);
        r.tour = f.add("Tour", tour);
        // ownerCheckWindow() refers to this item's number 1 as TourItemID. March 1 to 10 are ten
        // days, at 500 each 5,000.
        f.addRow("TourItems", {{"ID", 1}, {"TourID", r.tour}, {"BusID", r.bus}, {"DriverID", dan}, {"StartDate", QDate(2024, 3, 1)},
                               {"EndDate", QDate(2024, 3, 10)}, {"BusRate", 500.0}, {"BusTotal", 5000.0}, {"BusContract", 1}});
        f.addRow("TourRoute", {{"TourID", r.tour}, {"BusID", r.bus}, {"Row", 1}, {"CityState", "Austin, TX"}});
        f.addRow("TourRoute", {{"TourID", r.tour}, {"BusID", r.bus}, {"Row", 2}, {"CityState", "Dallas, TX"}, {"MileageBetween", 195}});
        return r;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // initTestCase() runs once, unlike init(), so these connections are made a single time for
        // all the tests.
        Billing::ConnectTourWindow();
        ConnectMenuCommands();
    }
    void init() { qInfo() << "engine:" << TestDb::engineName(); }
    void cleanup()
    {
        closeAllWindows();
        forgetLastReport();
        // The sink is shared by the whole run; an empty one makes sure that none set during a test
        // is still in place for the next.
        setPrintSink({});
    }

    void routeWindow()
    {
        Fixture f;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        const Rows r = rows(f);
        frmRouteEntry w;
        // Route rows belong to a tour and a unit together, so the form needs both IDs.
        w.FillForm(QString::number(r.tour), QString::number(r.bus));
        w.btnPrint->click();
        const QString t = text(lastReport());
        for (const char* want : {"Route Sheet", "Spring Run", "Coach A", "Austin, TX", "Dallas, TX", "195"})
            QVERIFY2(t.contains(QLatin1String(want)), want);
    }

    void ownerCheckWindow()
    {
        Fixture f;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        const Rows r = rows(f);
        // The check is dated April 1, but the day it pays for is in March, outside the range set
        // below. The list has to go by the check's date, and the first day of the range counts.
        const qint64 check = f.add("OwnerChecks", {{"OwnerID", r.owner}, {"CheckDate", QDate(2024, 4, 1)}});
        f.add("OwnerCheckDetail", {{"CheckID", check}, {"OwnerID", r.owner}, {"BusID", r.bus}, {"TourID", r.tour}, {"TourItemID", 1},
                                   {"TheDate", QDate(2024, 3, 2)}, {"Amount", 425.0}});
        frmCreateOwnerChecks w;
        w.dtExistingStart->setDate(QDate(2024, 4, 1));
        w.dtExistingEnd->setDate(QDate(2024, 4, 30));
        // Has to come before the selection, which needs the check of the new date range in the
        // grid. Data starts at row 1.
        w.btnRefreshExisting->click();
        w.vsfgExisting->select(1, 0, 1, 0);
        w.btnPrintCheck->click();
        const QString t = text(lastReport());
        for (const char* want : {"Owner Check Detail", "Owner One", "Coach A", "$425.00"})
            QVERIFY2(t.contains(QLatin1String(want)), want);
    }

    // "Print Invoices" on the tour window's invoice tab: the selected invoices, a page each.
    void invoiceTab()
    {
        Fixture f;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        const Rows r = rows(f);
        // Two different totals, so that each invoice can be told apart in the printed text.
        for (const auto& [date, total] : {std::pair{QDate(2024, 3, 1), 2500.0}, std::pair{QDate(2024, 3, 8), 2750.0}}) {
            const qint64 inv = f.add("Invoice", {{"TourID", r.tour}, {"InvoiceDate", date}, {"InvoiceTotal", total}, {"Subtotal", total},
                                                 {"Paid", 0.0}, {"Type", "Daily"}});
            f.add("InvoiceItems", {{"InvoiceID", inv}, {"Row", 1}, {"Description", "Coach A"}, {"PriceExt", total}});
        }
        frmRentalEntry* w = MDI::instance().load<frmRentalEntry>();
        w->FillForm(r.tour);
        auto* tab = ContractPaymentSchedule::of(*w);
        // One range over rows 1 and 2 selects both invoices.
        tab->vsfgInvoices->select(1, 0, 2, 0);
        tab->btnPrintInvoices->click();
        QCOMPARE(f.ui().count(), 0);
        const QString t = text(lastReport());
        QVERIFY(t.contains(QStringLiteral("$2,500.00")) && t.contains(QStringLiteral("$2,750.00")));
        // The heading occurs once per invoice, so two of them show that the amounts were not
        // printed together on one form.
        QCOMPARE(t.count(QStringLiteral("INVOICE")), 2);
    }

    void ticketWindow()
    {
        Fixture f;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        const Rows r = rows(f);
        // The ticket and its action are separate records joined by TicketID; the print has to
        // carry the text of both.
        const qint64 ticket = f.add("WrenchbayTicket", {{"BusID", r.bus}, {"TicketDate", QDate(2024, 5, 2)}, {"Status", "Open"},
                                                        {"Description", "Brakes squeal"}});
        f.add("WrenchbayAction", {{"TicketID", ticket}, {"ActionDate", QDate(2024, 5, 3)}, {"Description", "New pads"}, {"Amount", 400.0}});
        frmWrenchbayTicketEntry* w = MDI::instance().load<frmWrenchbayTicketEntry>();
        w->LoadTicket(QString::number(ticket));
        w->btnPrint->click();
        const QString t = text(lastReport());
        for (const char* want : {"Maintenance Ticket", "Brakes squeal", "New pads", "$400.00"})
            QVERIFY2(t.contains(QLatin1String(want)), want);
    }

    // The employee window's report buttons open their dialogs on its employee; an inactive one
    // is refused by the dialog, which keeps "all employees".
    void employeeWindow()
    {
        Fixture f;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        const qint64 ann = f.add(f.db().userTable(), {{"LastName", "Baker"}, {"FirstName", "Ann"}, {"Inactive", 0}});
        f.add(f.db().userTable(), {{"LastName", "Cole"}, {"FirstName", "Bob"}, {"Inactive", 1}});
        frmUserEntry* w = MDI::instance().load<frmUserEntry>();
        QVERIFY(w->cmbName->selectText(QStringLiteral("Baker, Ann")));
        w->btnTimeReport->click();
        ReportDialog* d = ReportDialog::existing(QStringLiteral("frmEmployeeTimeReport"));
        QVERIFY(d);
        QCOMPARE(d->idEntry(), QString::number(ann));
        QVERIFY(w->cmbName->selectText(QStringLiteral("Cole, Bob")));
        w->btnEvaluationReport->click();
        QCOMPARE(f.ui().last().text, QStringLiteral("Employee marked as inactive."));
        // The message does not keep the dialog from opening: it exists, with no name filled in.
        QCOMPARE(ReportDialog::existing(QStringLiteral("frmEmployeeEvaluationReport"))->shownText(), QString());
    }

    // The tour window's paperwork buttons, each for the loaded tour, whose ID is past what 32
    // bits hold.
    void tourWindow_data()
    {
        // The button is looked up by object name, so this text must match it exactly. want is a
        // text the PDF must contain; for the contacts it is the driver's phone number from rows().
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("want");
        QTest::newRow("quote") << "btnQuoteSheet" << "Tour Quote";
        QTest::newRow("lease") << "btnOnBoardLease" << "On-Board Lease Agreement";
        QTest::newRow("pickup") << "btnPickupSheet" << "Driver Pickup Sheet";
        QTest::newRow("contacts") << "btnDriverContact" << "615-555-0101";
        QTest::newRow("investor") << "btnInvestorReport" << "Investor Report";
    }
    void tourWindow()
    {
        QFETCH(QString, button);
        QFETCH(QString, want);
        Fixture f;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        // 2,147,483,648 + 7 is 2,147,483,655, above the signed 32-bit limit of 2,147,483,647; cut
        // to 32 bits it would turn into -2,147,483,641 and match no tour. The cast stands before
        // the shift so that the shift is done in 64 bits.
        const Rows r = rows(f, (qint64(1) << 31) + 7);
        frmRentalEntry* w = MDI::instance().load<frmRentalEntry>();
        w->FillForm(r.tour);
        // Checked before the click, so that an ID spoilt on loading is told apart from one spoilt
        // on the way to the report.
        QCOMPARE(w->txtID->text(), QString::number(r.tour));
        w->findChild<QPushButton*>(button)->click();
        QCOMPARE(f.ui().count(), 0);
        // A title says nothing about whether the tour's rows were found, hence the row check that
        // follows.
        QVERIFY(text(lastReport()).contains(want));
        // The tour's own rows, not another's or none.
        if (button != QLatin1String("btnInvestorReport"))
            QVERIFY(lastReport()->rows().size() > 0);
    }
};

QTEST_MAIN(tst_printcallers)
#include "tst_printcallers.moc"
