/*
 * Checks the owner income and expense report from stored records through to PDF text. A test sets
 * up owners, units, tours and invoices in a Fixture, prints the report for an owner, a unit and a
 * period, and reads the result from lastReport(): the unit rows, the Daily, Monthly and Manual
 * subreports, and the text of the PDF made from them. Two tests share the records of office(),
 * whose overlapping invoice lines decide which invoice a day is credited to. Open windows and the
 * last report outlive a test function, so cleanup() drops both.
 */
#include "TestDb.h"
#include "OpenWindows.h"
#include "TourFixture.h"
#include "ReportFiles.h"
#include "billing/ManualInvoice.h"
#include "fleet/frmBusEntry.h"
#include "reports/Output.h"
#include "reports/Reports.h"
#include "reports/Viewer.h"
#include "shell/MDI.h"
#include "widgets/FormattedBox.h"
#include "widgets/PickList.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace Reports;
using ReportFiles::column;
using TItem = TourFixture::Item;

// The owner income and expense report, on tours saved by the tour window's save and invoices
// written by billing's own save.
class tst_ownerincome : public QObject
{
    Q_OBJECT

    static QDate june(int day) { return QDate(2024, 6, day); }
    // One line to be invoiced: a rate per day for a unit, with both from and to included. acct
    // becomes the item's account and its unit type and starts its description, so a line given as
    // "Driver" is no unit line to the report although it names a bus.
    struct Line {
        qint64 bus;
        double rate;
        QDate from, to;
        QString acct = QStringLiteral("Bus");
    };
    // Saves an invoice of the given lines and returns the ID that save() leaves in inv, which the
    // tests compare with the report's columns. Prices, subtotal and total are worked out here, so
    // they agree with the rates and dates.
    static qint64 invoice(Fixture& f, qint64 tour, qint64 customer, const QString& type, const QDate& day, const QList<Line>& lines)
    {
        Invoice inv;
        inv.TourID = tour;
        inv.CustomerID = customer;
        inv.InvoiceDate = day;
        inv.Type = type;
        QList<InvoiceItem> items;
        for (const Line& l : lines) {
            InvoiceItem item;
            item.Acct = item.BusType = l.acct;
            item.BusID = l.bus;
            item.Description = l.acct + QStringLiteral(" line");
            // Both end days count: June 1 to June 5 are 4 days apart, so the quantity is 5, and at
            // 450 the price is 2,250.
            item.Qty2 = double(l.from.daysTo(l.to) + 1);
            item.Rate = l.rate;
            item.PriceExt = l.rate * item.Qty2;
            item.StartDate = l.from;
            item.EndDate = l.to;
            inv.SubTotal += item.PriceExt;
            items << item;
        }
        inv.InvoiceTotal = inv.SubTotal;
        ManualInvoice::save(f.db(), inv, items, QStringLiteral("anna"), QDateTime(june(1), QTime(9, 0)));
        return inv.ID;
    }

    // IDs that the tests look up again. The retired unit, the unit without an owner, the quote's
    // invoice and the invoice of May have no field here, because they matter only by what the
    // report leaves out.
    struct Office {
        qint64 zed = 0, amy = 0, coach = 0, trailer = 0, d1 = 0, d2 = 0, d3 = 0, monthly = 0, manual = 0;
    };
    // Builds the records for allOwners() and choices(). Tours are saved before invoices, which
    // carry their IDs. Several lines can cover a unit on one day, and the lowest unit rate decides
    // which invoice has that day, so changing a rate or date here moves days between subreports
    // and alters the expected lists.
    static Office office(Fixture& f)
    {
        // A setting of the whole run, not of the database; it is expected back as the report's
        // Header1 text.
        MainMod::run().CompanySettings.Name = QStringLiteral("Quillory Coaches");
        Office o;
        o.zed = f.add("Owner", {{"Name", "Zed"}});
        o.amy = f.add("Owner", {{"Name", "Amy"}});
        o.coach = f.add("Bus", {{"Name", "Coach A"}, {"Type", "Bus"}, {"OwnerID", o.zed}, {"Inactive", 0}, {"Lease", 1500.0}});
        o.trailer = f.add("Bus", {{"Name", "Trailer 1"}, {"Type", "Trailer"}, {"OwnerID", o.amy}, {"Inactive", 0}});
        // An inactive unit of Zed's. It is on the tour and on the second daily invoice, and still
        // must not be listed.
        const qint64 retired = f.add("Bus", {{"Name", "Old Coach"}, {"Type", "Bus"}, {"OwnerID", o.zed}, {"Inactive", 1}});
        // An active unit without an owner, which stays out even when all owners are asked for.
        f.add("Bus", {{"Name", "Nobody's"}, {"Type", "Bus"}, {"Inactive", 0}});
        const qint64 acme = f.add("Customer", {{"Name", "Acme"}});
        TItem coach{o.coach, june(1), june(30)};
        coach.busRate = 450;
        const qint64 tour = TourFixture::save(f, acme, "Spring", "Contract - Signed",
                                              {coach, TItem{o.trailer, june(1), june(30)}, TItem{retired, june(1), june(30)}});
        const qint64 quote = TourFixture::save(f, acme, "Maybe", "Quote - Active", {TItem{o.coach, june(1), june(30)}});
        // Two lines over the same five days. The Driver line at 50 is lower, but only unit lines
        // compete for a day, so 06/01 is still expected at 450.
        o.d1 = invoice(f, tour, acme, "Daily", june(1), {{o.coach, 450, june(1), june(5)}, {o.coach, 50, june(1), june(5), "Driver"}});
        // Overlaps the first invoice on 06/05, where 400 beats 450. The retired unit's line covers
        // the whole week and must add no row.
        o.d2 = invoice(f, tour, acme, "Daily", june(5), {{o.coach, 400, june(5), june(6)}, {retired, 100, june(1), june(7)}});
        o.d3 = invoice(f, tour, acme, "Daily", june(2), {{o.trailer, 100, june(2), june(3)}});
        // The lowest line of 06/07 is on a monthly invoice dated in the period, which shows with
        // all its unit lines; one dated before the period does not show.
        o.monthly = invoice(f, tour, acme, "Monthly", june(3), {{o.coach, 300, june(7), june(7)}, {o.coach, 3000, QDate(2024, 7, 1), QDate(2024, 7, 31)}});
        // Covers June at 5,000 a day but is dated 05/31. In the week reported the coach has a
        // lower line on each day, so this one takes no day away, and its date keeps it out of the
        // Monthly list.
        invoice(f, tour, acme, "Monthly", QDate(2024, 5, 31), {{o.coach, 5000, june(1), june(30)}});
        o.manual = invoice(f, tour, acme, "Manual", june(2), {{o.trailer, 75, june(2), june(2), "Trailer"}});
        // Belongs to the quote, not the contract. At 20 it is the coach's lowest line on 06/02, so
        // it takes that day out of Daily, yet it is not listed under Manual itself.
        invoice(f, quote, acme, "Manual", june(2), {{o.coach, 20, june(2), june(2)}});
        return o;
    }

private Q_SLOTS:
    // Puts the engine's name in the log before each test, so a failure can be tied to the engine
    // it ran on.
    void init() { qInfo() << "engine:" << TestDb::engineName(); }
    void cleanup()
    {
        // Runs after a failed test as well. A viewer or report left over would otherwise be what
        // the next test finds.
        closeAllWindows();
        forgetLastReport();
    }

    void allOwners()
    {
        Fixture f;
        const Office o = office(f);
        PrintOwnerIncomeExpenseReport(QStringLiteral("***All Owners***"), QStringLiteral("***All Buses And Trailers***"),
                                      QStringLiteral("06/01/2024"), QStringLiteral("06/07/2024"), true);
        // The fixture's ui() records the messages raised; none is expected on a normal run.
        QCOMPARE(f.ui().count(), 0);
        auto report = lastReport();
        QCOMPARE(Viewer::existing()->report(), report);
        // Units are ordered by owner name first: Amy's trailer precedes Zed's coach, although by
        // unit name it would be the other way round.
        QCOMPARE(column(report->rows(), "Name"), QStringList({"Trailer 1", "Coach A"}));
        QCOMPARE(column(report->rows(), "OwnerName"), QStringList({"Amy", "Zed"}));
        const RowSet& daily = *report->subreportRows(QStringLiteral("Daily"));
        // 06/02 is left out for both units: its lowest line is on a manual invoice (of a quote for
        // the coach); 06/05 takes the 400 line of the second daily invoice; 06/07 the monthly one.
        QCOMPARE(column(daily, "BusName"), QStringList({"Trailer 1", "Coach A", "Coach A", "Coach A", "Coach A", "Coach A"}));
        QCOMPARE(column(daily, "DateField"),
                 QStringList({"06/03/2024", "06/01/2024", "06/03/2024", "06/04/2024", "06/05/2024", "06/06/2024"}));
        const QString d1 = QString::number(o.d1), d2 = QString::number(o.d2), d3 = QString::number(o.d3);
        QCOMPARE(column(daily, "BestInvoiceID"), QStringList({d3, d1, d1, d1, d2, d2}));
        QCOMPARE(column(daily, "InvoiceItemsRate"), QStringList({"100", "450", "450", "450", "400", "400"}));
        QCOMPARE(column(daily, "ItemID").at(1), QStringLiteral("1"));
        // BusRate is the rate on the tour item, set to 450 in office(), while InvoiceItemsRate
        // above is that of the invoice line. Row 1 is the coach's 06/01.
        QCOMPARE(column(daily, "BusRate").at(1), QStringLiteral("450"));
        const RowSet& monthly = *report->subreportRows(QStringLiteral("Monthly"));
        QCOMPARE(column(monthly, "InvoiceNumber"), QStringList(2, QString::number(o.monthly)));
        QCOMPARE(column(monthly, "InvoiceItemsRate"), QStringList({"300", "3000"}));
        const RowSet& manual = *report->subreportRows(QStringLiteral("Manual"));
        QCOMPARE(column(manual, "InvoiceNumber"), QStringList({QString::number(o.manual)}));
        QCOMPARE(column(manual, "Name"), QStringList({"Trailer 1"}));
        QCOMPARE(report->textsSet(), (QList<QPair<QString, QString>>{{"Header1", "Quillory Coaches"},
                                                                      {"DateRange", "06/01/2024 - 06/07/2024"}}));
        // The coach's daily total is 3 days at 450 plus 2 at 400, which is 2,150. The monthly one
        // is 300 for 06/07 plus 3,000 for each of the 31 days of July, which is 93,300, because a
        // monthly invoice dated in the period counts with its lines outside the period too.
        const QString pdf = ReportFiles::pdfText(report, "ownerincome");
        for (const char* want : {"Owner Income/Expense Report", "Amy", "Zed", "Coach A", "Daily Invoices", "Monthly Invoices",
                                 "Manual Invoices", "$2,150.00", "$93,300.00", "Lease $1,500.00"})
            QVERIFY2(pdf.contains(QLatin1String(want)), want);
    }

    // The units narrowed by owner and unit; an inactive unit is listed nowhere, also when chosen.
    void choices()
    {
        Fixture f;
        const Office o = office(f);
        PrintOwnerIncomeExpenseReport(QString::number(o.zed), QStringLiteral("***All Buses And Trailers***"), QStringLiteral("06/01/2024"),
                                      QStringLiteral("06/07/2024"), true);
        QCOMPARE(column(lastReport()->rows(), "Name"), QStringList({"Coach A"}));
        PrintOwnerIncomeExpenseReport(QStringLiteral("***All Owners***"), QString::number(o.trailer), QStringLiteral("06/01/2024"),
                                      QStringLiteral("06/07/2024"), true);
        QCOMPARE(column(lastReport()->rows(), "Name"), QStringList({"Trailer 1"}));
        // The two choices are combined: the trailer is Amy's, so with Zed as owner no unit is
        // left.
        PrintOwnerIncomeExpenseReport(QString::number(o.zed), QString::number(o.trailer), QStringLiteral("06/01/2024"),
                                      QStringLiteral("06/07/2024"), true);
        QCOMPARE(lastReport()->rows().size(), 0);
        // A start after the end: the units, no lines.
        PrintOwnerIncomeExpenseReport(QStringLiteral("***All Owners***"), QStringLiteral("***All Buses And Trailers***"),
                                      QStringLiteral("06/07/2024"), QStringLiteral("06/01/2024"), true);
        QCOMPARE(lastReport()->rows().size(), 2);
        QCOMPARE(lastReport()->subreportRows(QStringLiteral("Daily"))->size(), 0);
        QCOMPARE(f.ui().count(), 0);
    }

    // A unit on two items of one tour, invoiced by the invoice run: the statements give each day
    // of the daily invoice once for each unit line of the invoice and each item, and the monthly
    // line once for each item; the totals count each unit's day once, at its line's rate, and
    // each line once. A day covered by a daily line of a lower rate too counts once, at that rate.
    void totalsCountEachDayAndLineOnce()
    {
        Fixture f;
        MainMod::run().CompanySettings.Name = QStringLiteral("Quillory Coaches");
        const qint64 owner = f.add("Owner", {{"Name", "Zed"}});
        const qint64 coach = f.add("Bus", {{"Name", "Coach 1"}, {"Type", "Bus"}, {"OwnerID", owner}, {"Inactive", 0}});
        const qint64 acme = f.add("Customer", {{"Name", "Acme"}});
        // Two separate stays of one unit, three days each with 12/04 free between them: six days
        // at 500 make 3,000.
        TItem first{coach, QDate(2024, 12, 1), QDate(2024, 12, 3)};
        TItem second{coach, QDate(2024, 12, 5), QDate(2024, 12, 7)};
        first.busRate = second.busRate = 500;
        first.busTotal = second.busTotal = 1500;
        const qint64 tour = TourFixture::save(f, acme, "Winter", "Contract - Signed", {first, second});
        QCOMPARE(TourFixture::invoiceDaily(f, tour, acme, {first, second}, QDate(2024, 12, 1), QDate(2024, 12, 7), QStringLiteral("7")).size(),
                 1);
        invoice(f, tour, acme, "Monthly", QDate(2024, 12, 10), {{coach, 1000, QDate(2024, 12, 10), QDate(2024, 12, 10)}});
        // Used before and after the extra invoice below, so that both results come from the same
        // owner, unit and period choices.
        auto print = [] {
            PrintOwnerIncomeExpenseReport(QStringLiteral("***All Owners***"), QStringLiteral("***All Buses And Trailers***"),
                                          QStringLiteral("12/01/2024"), QStringLiteral("12/31/2024"), true);
            return lastReport();
        };
        auto report = print();
        const RowSet& daily = *report->subreportRows(QStringLiteral("Daily"));
        // Six days, each given once per unit line of the invoice (2) and once per tour item (2),
        // make 24 rows. A plain sum over them would count a day four times.
        QCOMPARE(daily.size(), 6 * 2 * 2);
        QCOMPARE(column(daily, "InvoiceItemsPriceExt"), QStringList(24, QStringLiteral("1500")));
        QCOMPARE(report->subreportRows(QStringLiteral("Monthly"))->size(), 2);
        QString pdf = ReportFiles::pdfText(report, "ownerincome-once");
        QVERIFY2(pdf.contains(QLatin1String("$3,000.00")), qPrintable(pdf));
        // What adding up the repeated rows would give: 24 rows at 500 are 12,000, and the monthly
        // 1,000 taken once for each of the two items is 2,000.
        for (const char* never : {"$12,000.00", "$2,000.00"})
            QVERIFY2(!pdf.contains(QLatin1String(never)), never);

        // 12/02 also on a daily line of 400.00: that day shows the lower line's invoice, once.
        invoice(f, tour, acme, "Daily", QDate(2024, 12, 2), {{coach, 400, QDate(2024, 12, 2), QDate(2024, 12, 2)}});
        report = print();
        // 12/02 now goes to the new invoice, which has one unit line and so gives 1 x 2 rows. The
        // other five days keep their 2 x 2, for 22 in all.
        QCOMPARE(report->subreportRows(QStringLiteral("Daily"))->size(), 5 * 2 * 2 + 2);
        pdf = ReportFiles::pdfText(report, "ownerincome-lower-rate");
        // Five days at 500 plus one at 400 make 2,900. The 400 replaces that day's 500 and is not
        // added to it, so 3,000 must be gone.
        QVERIFY2(pdf.contains(QLatin1String("$2,900.00")), qPrintable(pdf));
        QVERIFY(!pdf.contains(QLatin1String("$3,000.00")));
        QCOMPARE(f.ui().count(), 0);
    }

    // A unit's commission percent, typed in the unit window as the fraction 0.2, is printed as the
    // window shows it: 20.0%, not the stored fraction with a "%" behind it.
    void commissionAsTheUnitWindowShowsIt()
    {
        Fixture f;
        // A plain user with this one permission enters the unit, so the save below has to succeed
        // without an Admin's rights.
        f.loginAs(QStringLiteral("anna"), QStringLiteral("User"), {QStringLiteral("Bus/Trailer Entry/Edit")});
        const qint64 zed = f.add("Owner", {{"Name", "Zed"}});
        {
            // The window lives in this block only and is gone before the report reads the saved
            // unit.
            frmBusEntry w;
            w.btnNew->click();
            w.txtName->setText(QStringLiteral("Coach C"));
            w.cmbType->selectText(QStringLiteral("Bus"));
            w.txtModel->setText(QStringLiteral("H3-45"));
            w.txtVIN->setText(QStringLiteral("1M8PDMPA0KP000003"));
            w.txtTag->setText(QStringLiteral("TN-3"));
            w.txtBunks->setText(QStringLiteral("12"));
            w.cmbOwner->selectById(zed);
            w.txtCommPercent->setPlainText(QStringLiteral("0.2"));
            // The box shows the typed fraction as a percentage. The report has to print the same
            // text, while its row still holds 0.2.
            QCOMPARE(w.txtCommPercent->text(), QStringLiteral("20.0%"));
            w.btnSave->click();
            QCOMPARE(f.ui().count(), 0);
        }
        PrintOwnerIncomeExpenseReport(QString::number(zed), QStringLiteral("***All Buses And Trailers***"), QStringLiteral("06/01/2024"),
                                      QStringLiteral("06/07/2024"), true);
        auto report = lastReport();
        QCOMPARE(column(report->rows(), "Name"), QStringList({"Coach C"}));
        QCOMPARE(column(report->rows(), "CommPercent"), QStringList({"0.2"}));
        const QString pdf = ReportFiles::pdfText(report, "ownerincome-commission");
        QVERIFY2(pdf.contains(QLatin1String("Commission 20.0%")), qPrintable(pdf));
        QVERIFY2(!pdf.contains(QLatin1String("0.2%")), qPrintable(pdf));
    }

    // A unit stored by an earlier version with Comm. % 20 (2,000 %): the report marks it for
    // correction instead of printing "Commission 2,000.0%" as a valid commission.
    void commissionOutsideAllIsMarked()
    {
        Fixture f;
        const qint64 zed = f.add("Owner", {{"Name", "Zed"}});
        // Added straight to the table, without the unit window. The percentage is stored as a
        // fraction, so 20 reads as 2,000 %.
        f.add("Bus", {{"Name", "Old Coach"}, {"Type", "Bus"}, {"OwnerID", zed}, {"Lease", 450}, {"CommPercent", 20},
                      {"CommAmount", 0}, {"Inactive", 0}});
        PrintOwnerIncomeExpenseReport(QString::number(zed), QStringLiteral("***All Buses And Trailers***"),
                                      QStringLiteral("06/01/2024"), QStringLiteral("06/07/2024"), true);
        const QString pdf = ReportFiles::pdfText(lastReport(), "ownerincome-commission-outside");
        QVERIFY2(pdf.contains(QLatin1String("Commission 2,000.0% (invalid: correct the unit's Comm. %)")), qPrintable(pdf));
    }
};

QTEST_MAIN(tst_ownerincome)
#include "tst_ownerincome.moc"
