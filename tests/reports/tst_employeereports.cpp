/*
 * Runs the employee report functions against a fixture database and checks what they produce. Each
 * Print call leaves its result in lastReport(), and the tests read that through rows() and
 * column(), or write it to a PDF and search the text. The message count of f.ui() tells a refused
 * request from an empty report: a refusal puts up one message, while an empty report puts up none.
 * The last report and the open windows outlive a test function, so cleanup() drops both before the
 * next one starts.
 */
#include "TestDb.h"
#include "PdfFiles.h"
#include "OpenWindows.h"
#include "employees/EmployeeReportHooks.h"
#include "employees/EmployeeTask.h"
#include "employees/EmployeeWorkNote.h"
#include "payouts/BusCommission.h"
#include "payouts/CommissionLedger.h"
#include "reports/Output.h"
#include "reports/Paginator.h"
#include "reports/ReportDialog.h"
#include "reports/Reports.h"
#include "reports/Viewer.h"
#include "shell/MDI.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace Reports;

// The commission reports and the employee record reports.
class tst_employeereports : public QObject
{
    Q_OBJECT

    static inline const QDateTime Now{QDate(2024, 7, 2), QTime(9, 0)};

    // Compares values as the display text shows them, so a date reads "06/01/2024" and a missing
    // value reads as an empty string. Where null itself matters, the tests ask the row set with
    // isNull() instead.
    static QStringList column(const RowSet& rows, const QString& field)
    {
        QStringList v;
        for (int r = 0; r < rows.size(); ++r)
            v << displayText(rows.value(r, field));
        return v;
    }
    // The reference belongs to the report that is the last one at the time of the call, so call
    // this again after each print rather than keeping the result.
    static const RowSet& rows() { return lastReport()->rows(); }
    // SSN, Password and MedicalInfo are filled on purpose: evaluation() can prove that the report
    // leaves them out only if the record holds them.
    static qint64 employee(Fixture& f, const QString& first, const QString& last, bool inactive = false)
    {
        return f.add(f.db().userTable(), {{"FirstName", first}, {"LastName", last}, {"Inactive", inactive ? 1 : 0}, {"SSN", "123-45-6789"},
                              {"Password", "secret"}, {"MedicalInfo", "allergic"}, {"JobTitle", "Agent"}});
    }
    // Saves through the ledger's own class instead of inserting a raw row, so the report is tested
    // on entries as the program writes them.
    static void entry(Fixture& f, qint64 who, const QDate& day, double amount, qint64 type = 0)
    {
        CommissionLedger::ManualEntry e;
        e.TranDate = day;
        e.EmployeeID = who;
        e.CommissionTypeID = type;
        e.Description = QStringLiteral("Entry %1").arg(day.toString(Qt::ISODate));
        e.Amount = amount;
        e.save(f.db(), QStringLiteral("anna"), Now);
    }

    // The tests expect IDs, not names, because bob and bob2 share the name Bob Cole and only the
    // ID tells them apart.
    struct Staff {
        qint64 ann = 0, bob = 0, bob2 = 0, old = 0;
    };
    // Ann: 60.004 and 40 before June, entries on 06/01, 06/30 and 07/01. Two Bob Cole, the second
    // without entries; Old, inactive, with none.
    static Staff staff(Fixture& f)
    {
        Staff s;
        s.ann = employee(f, "Ann", "Baker");
        s.bob = employee(f, "Bob", "Cole");
        s.bob2 = employee(f, "Bob", "Cole");
        s.old = employee(f, "Old", "Timer", true);
        // No test adds this type, so the row has to come with the fixture's database; its ID is
        // looked up rather than assumed.
        const qint64 bus = f.db().scalar(QStringLiteral("SELECT ID FROM CommissionTypes WHERE Name = 'Bus'")).toLongLong();
        // With the 40 of 05/31 this makes 100.004 before June. The ledger test expects "100", so
        // the fraction of a cent must not show in the opening balance.
        entry(f, s.ann, QDate(2024, 5, 20), 60.004, bus);
        entry(f, s.ann, QDate(2024, 5, 31), 40, bus);
        entry(f, s.ann, QDate(2024, 6, 1), 25, bus);
        // Type 999 has no row in CommissionTypes. The entry must still be listed, with an empty
        // account, and it lies on the last day of the period to show that this day counts.
        entry(f, s.ann, QDate(2024, 6, 30), -5, 999);
        // One day past the period: it must appear neither as a row nor in the opening balance.
        entry(f, s.ann, QDate(2024, 7, 1), 70, bus);
        entry(f, s.bob, QDate(2024, 6, 15), 10, bus);
        return s;
    }

private Q_SLOTS:
    void init() { qInfo() << "engine:" << TestDb::engineName(); }
    void cleanup()
    {
        // QtTest calls this after each test function and after each data row, so every row of
        // lists() also starts without windows or a last report.
        closeAllWindows();
        forgetLastReport();
    }

    void commissionLedger()
    {
        Fixture f;
        const Staff s = staff(f);
        PrintEmployeeCommissionReport(QString::number(s.ann), QStringLiteral("06/01/2024"), QStringLiteral("06/30/2024"));
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(lastReport()->layout().name, QStringLiteral("crptEmployeeCommissionReport"));
        QCOMPARE(column(rows(), "TranDate"), QStringList({"06/01/2024", "06/30/2024"}));
        // The opening balance is the sum of what lies before the first day, 60.004 + 40, repeated
        // on each row. It is not a running balance: the 25 of 06/01 does not change the second
        // row.
        QCOMPARE(column(rows(), "BeginningBalance"), QStringList({"100", "100"}));
        QCOMPARE(column(rows(), "EmployeeName"), QStringList({"Baker, Ann", "Baker, Ann"}));
        QCOMPARE(column(rows(), "Acct"), QStringList({"Bus", ""}));   // a type that is gone: empty
        QCOMPARE(lastReport()->text(QStringLiteral("DateRange")), QStringLiteral("06/01/2024 - 06/30/2024"));

        // Every employee, inactive ones included; one without entries gives one empty row.
        PrintEmployeeCommissionReport(QStringLiteral("*** All Employees ***"), QStringLiteral("06/01/2024"),
                                      QStringLiteral("06/30/2024"));
        // Ann comes twice for her two June entries and Bob once for his one. The second Bob and
        // Old have no entries and get one row each.
        QCOMPARE(column(rows(), "EmployeeID"),
                 QStringList({QString::number(s.ann), QString::number(s.ann), QString::number(s.bob), QString::number(s.bob2),
                              QString::number(s.old)}));
        // Rows 3 and 4 are the second Bob and Old. Their entry fields are null, which sets "no
        // entry" apart from an entry with the amount 0.
        QVERIFY(rows().value(3, "ECID").isNull());
        QVERIFY(rows().value(4, "Amount").isNull());
        QCOMPARE(rows().value(4, "BeginningBalance").toDouble(), 0.0);

        // An employee without a record: an empty report. Text that is not an ID: nothing runs.
        PrintEmployeeCommissionReport(QStringLiteral("99999"), QStringLiteral("06/01/2024"), QStringLiteral("06/30/2024"));
        QCOMPARE(rows().size(), 0);
        PrintEmployeeCommissionReport(QStringLiteral("1 OR 1=1"), QStringLiteral("06/01/2024"), QStringLiteral("06/30/2024"));
        // The count was last checked as 0 before the two previous prints, so a total of 1 means
        // that neither of them put up a message.
        QCOMPARE(f.ui().count(), 1);
    }

    // The commission viewer's rows, in the order it added them, under its own totals.
    void commissionViewerPrintout()
    {
        Fixture f;
        // Printed before fillReport() has stored anything: the result is an empty report, not a
        // refusal.
        PrintCommissionTrackerReport();
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(lastReport()->layout().name, QStringLiteral("crptCommissionTracker2Report"));
        QCOMPARE(rows().size(), 0);

        BusCommission::BusRow z;
        z.BusID = 1;
        z.BusName = QStringLiteral("Zed Coach");
        z.BusType = QStringLiteral("Bus");
        z.Sales = z.Paid = 3000;
        z.DaysUsed = 21;
        // A fraction, 21 of the 30 days in June. The report gives the total as a percentage, so
        // 0.7 comes back as 70.0 below.
        z.Utilization = 0.7;
        z.OwnerPaid = 2550;
        z.CompanyPaid = 450;
        // The copy differs only in ID and name, so every total is twice the row's figure, and
        // utilization stays at 70 percent.
        BusCommission::BusRow a = z;
        a.BusID = 2;
        a.BusName = QStringLiteral("Alpha Coach");
        // Zed goes in before Alpha, so a report that sorted by name would fail the order checks
        // below. The 30 is the number of days in the period.
        BusCommission::fillReport(f.db(), QDate(2024, 6, 1), QDate(2024, 6, 30), {z, a}, BusCommission::totals({z, a}, 30));
        PrintCommissionTrackerReport();
        QCOMPARE(column(rows(), "BusName"), QStringList({"Zed Coach", "Alpha Coach"}));
        // The report's PelPaid field carries the row's CompanyPaid, here 450.
        QCOMPARE(rows().value(0, "PelPaid").toDouble(), 450.0);
        // The totals travel on the detail rows, so they can be read from any row that is there:
        // 450 + 450 = 900.
        QCOMPARE(rows().value(1, "TotalPelPaid").toDouble(), 900.0);
        QCOMPARE(rows().value(1, "TotalUtilization").toDouble(), 70.0);

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("commission.pdf"));
        QVERIFY(writePdf(lastReport(), file));
        const QString text = PdfFiles::text(file);
        // $6,000.00 is the sales total of both rows, 3000 + 3000, and appears on no single row.
        for (const char* want : {"Bus Commission Report", "06/01/2024 - 06/30/2024", "Zed Coach", "$6,000.00", "70.00%", "$900.00"})
            QVERIFY2(text.contains(QLatin1String(want)), want);
        QVERIFY(text.indexOf(QStringLiteral("Zed Coach")) < text.indexOf(QStringLiteral("Alpha Coach")));
    }

    // The four lists: both days included, every employee for the sentinel (inactive ones too),
    // an orphan row first with empty names, alike-named employees apart by ID.
    void lists_data()
    {
        // The number picks the branch that adds the records, the print function and the layout
        // name, so the order here must match the arrays and the switch in lists().
        QTest::addColumn<int>("list");
        QTest::newRow("payroll notes") << 0;
        QTest::newRow("tasks") << 1;
        QTest::newRow("time") << 2;
        QTest::newRow("daily log") << 3;
    }
    void lists()
    {
        QFETCH(int, list);
        Fixture f;
        const Staff s = staff(f);
        // Paired by index with the days below. 999 has no employee record, the second Bob is added
        // before the first, and Ann's 06/30 comes before her 06/01, so insertion order cannot pass
        // for the report's order.
        const QList<qint64> who{999, s.bob2, s.bob, s.ann, s.old, s.ann};
        const QList<QDate> days{QDate(2024, 6, 5), QDate(2024, 6, 2), QDate(2024, 6, 3), QDate(2024, 6, 30), QDate(2024, 6, 1),
                                QDate(2024, 6, 1)};
        for (int i = 0; i < who.size(); ++i) {
            switch (list) {
            case 0: {
                EmployeeWorkNote n;
                n.EmployeeID = who[i];
                n.NoteDate = days[i];
                n.NoteType = QStringLiteral("Good");
                n.Note = QStringLiteral("note %1").arg(i);
                n.save(f.db(), QStringLiteral("anna"), Now);
                break;
            }
            case 1: {
                EmployeeTask t;
                t.EmployeeID = who[i];
                t.TaskDue = days[i];
                t.Priority = QStringLiteral("High");
                t.Status = QStringLiteral("Open");
                t.Task = QStringLiteral("task %1").arg(i);
                t.save(f.db(), QStringLiteral("anna"), Now);
                break;
            }
            case 2:
                f.add("EmployeeTime", {{"EmployeeID", who[i]}, {"TranDate", days[i]}, {"TranType", "Regular"}, {"Hours", 8.0}});
                break;
            default:
                f.add("EmployeeDailyLog", {{"EmployeeID", who[i]}, {"TranDate", days[i]}, {"Notes", "log"}});
            }
        }
        // Outside the period.
        f.add(list == 2 ? "EmployeeTime" : "EmployeeDailyLog", {{"EmployeeID", s.ann}, {"TranDate", QDate(2024, 7, 1)}});
        using Print = void (*)(const QString&, const QString&, const QString&);
        // Indexed by the data row's number, as is the array of layout names; a new list needs an
        // entry at the same place in both.
        const Print print[] = {PrintEmployeePayrollNotesReport, PrintEmployeeTasksReport, PrintEmployeeTimeReport,
                               PrintEmployeeDailyLogReport};
        const char* names[] = {"crptEmployeePayrollNotesReport", "crptEmployeeTasksReport", "crptEmployeeTimeReport",
                               "crptEmployeeDailyLogReport"};
        // These lists take the sentinel without inner spaces, unlike the commission report, which
        // takes "*** All Employees ***".
        print[list](QStringLiteral("***All Employees***"), QStringLiteral("06/01/2024"), QStringLiteral("06/30/2024"));
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(lastReport()->layout().name, QLatin1String(names[list]));
        // The orphan 999 leads because its names are null. Then come Baker, Cole and Timer, with
        // the two Coles in ID order although they were added the other way round.
        QCOMPARE(column(rows(), "Employeeid"),
                 QStringList({"999", QString::number(s.ann), QString::number(s.ann), QString::number(s.bob),
                              QString::number(s.bob2), QString::number(s.old)}));
        QVERIFY(rows().value(0, "LastName").isNull());
        // The date field is named differently from list to list but stands fifth in each contract,
        // so its name is taken by position.
        const QString date = rows().contract().at(4).name;
        // Ann's two rows come by date, and both ends of the period are included.
        QCOMPARE(rows().value(1, date).toDate(), QDate(2024, 6, 1));
        QCOMPARE(rows().value(2, date).toDate(), QDate(2024, 6, 30));
        QCOMPARE(lastReport()->text(QStringLiteral("DateRange")), QStringLiteral("06/01/2024 - 06/30/2024"));

        print[list](QString::number(s.ann), QStringLiteral("06/01/2024"), QStringLiteral("06/30/2024"));
        QCOMPARE(rows().size(), 2);
        print[list](QStringLiteral("*** All Employees ***"), QStringLiteral("06/01/2024"), QStringLiteral("06/30/2024"));
        QCOMPARE(f.ui().count(), 1);   // not this report's sentinel
    }

    // The record without its secrets, and each list of the employee alone; the log-ins of whole days.
    void evaluation()
    {
        Fixture f;
        const Staff s = staff(f);
        EmployeeWorkNote n;
        n.EmployeeID = s.ann;
        n.NoteDate = QDate(2024, 6, 3);
        n.NoteType = QStringLiteral("Good");
        n.Note = QStringLiteral("Kept the books");
        n.save(f.db(), QStringLiteral("anna"), Now);
        // Bob gets a note with the same text and date, so a single row in Ann's WorkNotes list
        // shows that the list is limited to her.
        n.EmployeeID = s.bob;
        n.save(f.db(), QStringLiteral("anna"), Now);
        f.add("EmployeeTime", {{"EmployeeID", s.ann}, {"TranDate", QDate(2024, 6, 4)}, {"TranType", "Regular"}, {"Hours", 7.5}});
        // 17:45 on the last day would be lost if the period ended at that day's midnight. The
        // log-off at 00:05 on 07/01 is five minutes too late and must stay out.
        f.db().EmployeeLogin(s.ann, QDateTime(QDate(2024, 6, 30), QTime(17, 45)));
        f.db().EmployeeLogoff(s.ann, QDateTime(QDate(2024, 7, 1), QTime(0, 5)));
        f.db().EmployeeLogin(s.bob, QDateTime(QDate(2024, 6, 10), QTime(8, 0)));
        PrintEmployeeEvaluationReport(QString::number(s.ann), QStringLiteral("06/01/2024"), QStringLiteral("06/30/2024"));
        QCOMPARE(f.ui().count(), 0);
        auto report = lastReport();
        QCOMPARE(report->layout().name, QStringLiteral("crptEmployeeEvaluationReport"));
        QCOMPARE(report->rows().contract().size(), 39);
        QCOMPARE(report->rows().size(), 1);
        QCOMPARE(report->rows().value(0, "JobTitle").toString(), QStringLiteral("Agent"));
        for (const char* secret : {"SSN", "Password", "MedicalInfo"})
            QVERIFY2(report->rows().value(0, QLatin1String(secret)).toString().isEmpty(), secret);
        QCOMPARE(column(*report->subreportRows(QStringLiteral("WorkNotes")), "Note"), QStringList({"Kept the books"}));
        // An employee without tasks still has a Tasks subreport, with no rows; the call must not
        // return null, since the result is dereferenced.
        QCOMPARE(report->subreportRows(QStringLiteral("Tasks"))->size(), 0);
        QCOMPARE(column(*report->subreportRows(QStringLiteral("Time")), "Hours"), QStringList({"7.5"}));
        QCOMPARE(column(*report->subreportRows(QStringLiteral("LogInOff")), "LogAction"), QStringList({"Log In"}));

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("evaluation.pdf"));
        QVERIFY(writePdf(report, file));
        const QString text = PdfFiles::text(file);
        for (const char* want : {"Employee Evaluation Report", "Ann Baker", "Agent", "Kept the books", "Payroll Notes", "Log In"})
            QVERIFY2(text.contains(QLatin1String(want)), want);
        // Looks for the stored values rather than the field names, so a secret printed under any
        // label would be found.
        for (const char* secret : {"123-45-6789", "secret", "allergic"})
            QVERIFY2(!text.contains(QLatin1String(secret)), secret);
        PdfFiles::keep(file, QStringLiteral("evaluation"));

        PrintEmployeeEvaluationReport(QStringLiteral("99999"), QStringLiteral("06/01/2024"), QStringLiteral("06/30/2024"));
        QCOMPARE(lastReport()->rows().size(), 0);
        // This report covers one employee, so the sentinel that the four lists accept is refused
        // here with a message.
        PrintEmployeeEvaluationReport(QStringLiteral("***All Employees***"), QStringLiteral("06/01/2024"), QStringLiteral("06/30/2024"));
        QCOMPARE(f.ui().count(), 1);
    }

    // The employee window's report buttons open the dialogs with its employee chosen.
    void employeeWindowHooks()
    {
        Fixture f;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        staff(f);
        // Must come before the loop, which expects a hook to be set for every dialog.
        ConnectMenuCommands();
        const QList<std::pair<EmployeeReports::Dialog, const char*>> cases{
            {EmployeeReports::Dialog::Time, "frmEmployeeTimeReport"},
            {EmployeeReports::Dialog::DailyLog, "frmEmployeeDailyLogReport"},
            {EmployeeReports::Dialog::PayrollNotes, "frmEmployeePayrollNotesReport"},
            {EmployeeReports::Dialog::Tasks, "frmEmployeeTasksReport"},
            {EmployeeReports::Dialog::Evaluation, "frmEmployeeEvaluationReport"}};
        for (const auto& [dialog, window] : cases) {
            // Checked before the call below, since a hook that is not set cannot be called.
            QVERIFY(EmployeeReports::dialog(dialog));
            // The hook takes the employee as "Last, First" text, not as an ID, and the dialog must
            // show the same text as its choice.
            EmployeeReports::dialog(dialog)(QStringLiteral("Baker, Ann"));
            ReportDialog* d = ReportDialog::existing(QLatin1String(window));
            // Stops the test with the window's name if the dialog did not open, before d is
            // dereferenced.
            QVERIFY2(d, window);
            QCOMPARE(d->shownText(), QStringLiteral("Baker, Ann"));
        }
    }
};

// Supplies main(). The .moc include after it is needed because the Q_OBJECT class is declared in a
// .cpp file.
QTEST_MAIN(tst_employeereports)
#include "tst_employeereports.moc"
