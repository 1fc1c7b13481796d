/*
 * Guards five period reports against sending more SQL statements as the records and the period
 * grow. office() stores a given number of units with their tours and invoices, run() prints the
 * reports in turn and notes the statements and rows of each, and fixedStatements() compares a
 * small run with a large one. Results are matched by position alone, so a report added to run()
 * needs its name at the same place in names.
 */
#include "TestDb.h"
#include "OpenWindows.h"
#include "TourFixture.h"
#include "billing/ManualInvoice.h"
#include "reports/Output.h"
#include "reports/Reports.h"
#include "shell/MDI.h"

#include <QtTest>

using TItem = TourFixture::Item;

// The day-by-day period reports run in a fixed number of statements: an office of many units,
// each booked, invoiced and paid out over a longer period, costs no more statements than a
// small one over a few days. Tours are saved by the tour window's own save and invoices by
// billing's.
class tst_periodreportstatements : public QObject
{
    Q_OBJECT


    // `units` owned buses, each on a contract tour with a driver from June 1 for ten days,
    // invoiced daily at two rates.
    static void office(Fixture& f, int units)
    {
        const qint64 owner = f.add("Owner", {{"Name", "Zed"}});
        const qint64 acme = f.add("Customer", {{"Name", "Acme"}});
        // i % 5 staggers the bookings over June 1 to 5: unit 7 runs from June 3 to June 12, which
        // is still ten days.
        for (int i = 0; i < units; ++i) {
            const qint64 bus = f.add("Bus", {{"Name", QStringLiteral("Coach %1").arg(i, 3, 10, QLatin1Char('0'))},
                                             {"Type", "Bus"},
                                             {"OwnerID", owner},
                                             {"Inactive", 0},
                                             {"Model", "H3-45"},
                                             {"Bunks", "12"}});
            const qint64 driver = f.add("Driver", {{"Name", QStringLiteral("Driver %1").arg(i)}, {"Inactive", 0}});
            TItem item{bus, QDate(2024, 6, 1 + i % 5), QDate(2024, 6, 10 + i % 5), driver};
            item.busTotal = 1000;
            const qint64 tour = TourFixture::save(f, acme, QStringLiteral("Tour %1").arg(i), "Contract - Signed", {item});
            Invoice inv;
            inv.TourID = tour;
            inv.CustomerID = acme;
            inv.InvoiceDate = QDate(2024, 6, 1);
            inv.Type = QStringLiteral("Daily");
            QList<InvoiceItem> lines;
            // Both lines cover the same unit and days, so a report that looks for a day's line has
            // two to choose from. 10 x 100 plus 10 x 90 makes an invoice of 1,900.
            for (const double rate : {100.0, 90.0}) {
                InvoiceItem line;
                line.Acct = line.BusType = QStringLiteral("Bus");
                line.BusID = bus;
                line.Description = QStringLiteral("Bus line");
                line.Qty2 = 10;
                line.Rate = rate;
                line.PriceExt = rate * 10;
                line.StartDate = item.start;
                line.EndDate = item.end;
                inv.SubTotal += line.PriceExt;
                lines << line;
            }
            inv.InvoiceTotal = inv.SubTotal;
            ManualInvoice::save(f.db(), inv, lines, QStringLiteral("anna"), QDateTime(QDate(2024, 6, 1), QTime(9, 0)));
        }
    }

    // The statements each report sends for every unit over the period, and the rows it bound.
    static QList<std::pair<quint64, int>> run(Fixture& f, const QString& start, const QString& end)
    {
        // The lambdas hold start and end by reference. They are called before run() returns and
        // must not be kept beyond it.
        QList<std::function<void()>> reports{
            [&] { Reports::PrintBusAvailabilityReport(QStringLiteral("***All Buses***"), start, end); },
            [&] {
                Reports::PrintOwnerIncomeExpenseReport(QStringLiteral("***All Owners***"), QStringLiteral("***All Buses And Trailers***"),
                                                       start, end, true);
            },
            [&] {
                Reports::PrintBusIncomeSummaryReport(QStringLiteral("***All Buses, Trailers, & Sub-Lease Buses***"), start, end, true);
            },
            [&] { Reports::PrintBusTrailerUtilizationReport(QStringLiteral("***All Buses And Trailers***"), start, end, true); },
            [&] { Reports::PrintDriverForecastReport(QStringLiteral("0"), QStringLiteral("***All Drivers***"), start, end); },
        };
        QList<std::pair<quint64, int>> counts;
        for (const auto& report : reports) {
            // Set back right before each report, so that the statements of office() and of the
            // report before are not counted.
            f.db().resetStatementCount();
            report();
            // The braces evaluate from left to right, so the statements are counted before the
            // rows are looked at. -1 stands for no report: if neither run produced one, the row
            // check compares -1 > -1 and fails, so a missing report cannot pass as a cheap one.
            counts.append({f.db().statementCount(), Reports::lastReport() ? Reports::lastReport()->rows().size() : -1});
            // Without this, a report that printed nothing would be credited with the rows of the
            // one before it.
            closeAllWindows();
            Reports::forgetLastReport();
        }
        return counts;
    }

private Q_SLOTS:
    void init() { qInfo() << "engine:" << TestDb::engineName(); }
    void cleanup()
    {
        closeAllWindows();
        Reports::forgetLastReport();
    }

    void fixedStatements()
    {
        // Plain numbers, which outlive the fixtures of the two blocks below.
        QList<std::pair<quint64, int>> small, large;
        {
            Fixture f;
            f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
            office(f, 2);
            small = run(f, QStringLiteral("06/01/2024"), QStringLiteral("06/05/2024"));
            QCOMPARE(f.ui().count(), 0);
        }
        {
            Fixture f;
            f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
            office(f, 30);
            // May 1 to July 31 is 31 + 30 + 31 = 92 days, against 5 in the small run. A statement
            // sent per unit or per day would therefore raise the count well above the small one.
            large = run(f, QStringLiteral("05/01/2024"), QStringLiteral("07/31/2024"));
            QCOMPARE(f.ui().count(), 0);
        }
        const char* names[]{"bus availability", "owner income", "unit income summary", "utilization", "driver forecast"};
        for (int i = 0; i < small.size(); ++i) {
            QVERIFY2(large.at(i).second > small.at(i).second, names[i]);  // the larger office did give more rows
            QVERIFY2(small.at(i).first == large.at(i).first,
                     qPrintable(QStringLiteral("%1: %2 statements for 2 units over 5 days, %3 for 30 over 92")
                                    .arg(QLatin1String(names[i]))
                                    .arg(small.at(i).first)
                                    .arg(large.at(i).first)));
        }
    }
};

QTEST_MAIN(tst_periodreportstatements)
#include "tst_periodreportstatements.moc"
