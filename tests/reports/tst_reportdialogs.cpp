/*
 * Works the report dialogs as a user would: opens them by window name or menu command, sets lists
 * and dates, clicks Ok, and reads the outcome from the recorded messages, the last report and the
 * viewer. Most tests start from fill(), whose mix of active, inactive, ownerless and customerless
 * records decides what the expected lists hold. ReportDialog::open() returns a dialog that is
 * already open, so a test that needs a freshly loaded one closes the windows first. Dialogs that
 * close are deleted later, so the tests deliver the pending deletions before asking whether one
 * still exists.
 */
#include "TestDb.h"
#include "OpenWindows.h"
#include "WindowChecks.h"
#include "reports/Output.h"
#include "reports/ReportDialog.h"
#include "reports/Reports.h"
#include "reports/Viewer.h"
#include "reports/frmUtilizationSummaryReport.h"
#include "shell/MDI.h"
#include "shell/MenuCommands.h"
#include "widgets/PickList.h"
#include "widgets/TextBox.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

// The report parameter dialogs: their lists, "all" entries and choices at load, the checks of
// Ok and the report each runs; the employee dialogs' SetEmployee; the utilization summary dialog.
class tst_reportdialogs : public QObject
{
    Q_OBJECT

    struct Rows {
        // IDs of the records fill() creates, for tests that compare an ID or link further rows to
        // one. They stay 0 until fill() sets them.
        qint64 coach = 0, trailer = 0, sub = 0, dan = 0, ed = 0, ownerOne = 0, ownerTwo = 0, ann = 0, zoe = 0;
        qint64 invoice1 = 0, invoice2 = 0;
    };
    // Units, drivers, employees (one inactive), owners, customers, a referral company, two
    // invoices, a tour and a tour without its customer. The user is Zimmer, Zoe.
    static Rows fill(Fixture& f, const QString& userType = QStringLiteral("Admin"), const QStringList& rights = {})
    {
        Rows r;
        // The login comes first because it creates the user's own row, which then gets a last and
        // first name and so appears in the employee lists as "Zimmer, Zoe".
        r.zoe = f.loginAs(QStringLiteral("zoe"), userType, rights);
        f.db().updateById(f.db().userTable(), r.zoe, {QStringLiteral("LastName"), QStringLiteral("FirstName")},
                          {QStringLiteral("Zimmer"), QStringLiteral("Zoe")});
        r.ann = f.add(f.db().userTable(), {{"LastName", "Baker"}, {"FirstName", "Ann"}, {"Inactive", 0}});
        // Bob is inactive: the commission dialog lists him, the other employee dialogs leave him
        // out, and SetEmployee refuses him. His ID is not kept since no test needs it.
        f.add(f.db().userTable(), {{"LastName", "Cole"}, {"FirstName", "Bob"}, {"Inactive", 1}});
        r.ownerOne = f.add("Owner", {{"Name", "Owner One"}});
        r.ownerTwo = f.add("Owner", {{"Name", "Owner Two"}});
        r.coach = f.add("Bus", {{"Name", "Coach B"}, {"Type", "Bus"}, {"Inactive", 0}, {"OwnerID", r.ownerOne}});
        // Inactive but first by name, so the lists that include inactive units start with it,
        // while the bus availability list must not show it.
        r.trailer = f.add("Bus", {{"Name", "Alpha Trailer"}, {"Type", "Trailer"}, {"Inactive", 1}, {"OwnerID", r.ownerOne}});
        // Has no owner, so it must be missing wherever units are chosen through an owner.
        r.sub = f.add("Bus", {{"Name", "Zed Sub"}, {"Type", "Sub-Lease Bus"}, {"Inactive", 0}});
        r.dan = f.add("Driver", {{"Name", "Dan"}, {"Inactive", 0}});
        // Ed separates the driver lists that include inactive drivers (Dan, Ed) from those that
        // hold active ones (Dan).
        r.ed = f.add("Driver", {{"Name", "Ed"}, {"Inactive", 1}});
        const qint64 acme = f.add("Customer", {{"Name", "Acme"}});
        f.add("Customer", {{"Name", "Beta"}});
        f.add("ReferralCompany", {{"Name", "Ref Co"}});
        const qint64 tour = f.add("Tour", {{"TourName", "Spring"}, {"CustomerID", acme}});
        // No customer has the ID 999. The tour must still be listed, with an empty customer part,
        // as " - Orphan".
        f.add("Tour", {{"TourName", "Orphan"}, {"CustomerID", 999}});
        r.invoice1 = f.add("Invoice", {{"TourID", tour}, {"CustomerID", acme}});
        // Two invoices of one tour and customer differ by ID alone, which is enough to test the
        // order of the invoice list.
        r.invoice2 = f.add("Invoice", {{"TourID", tour}, {"CustomerID", acme}});
        return r;
    }
    static QStringList entries(const QComboBox* list)
    {
        // A dialog without a subject list has a null pointer here; the empty result then matches
        // the empty list in its data row, as for the income report.
        return list ? WindowChecks::entries(list) : QStringList();
    }
    static const QStringList& unitSentinels()
    {
        // The spelling, asterisks included, is compared exactly. The income summary dialog words
        // its first entry differently and therefore spells out its own list.
        static const QStringList s{"***All Buses And Trailers***", "***All Buses***", "***All Trailers***", "***All Sub-Lease Buses***"};
        return s;
    }

private Q_SLOTS:
    void init() { qInfo() << "engine:" << TestDb::engineName(); }
    void cleanup()
    {
        // Several tests take a non-null lastReport() as proof that Ok ran a report, so one left
        // over from an earlier test would prove nothing.
        closeAllWindows();
        Reports::forgetLastReport();
    }

    void dialogs_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("shown");     // with "%i1"/"%i2" for the invoices
        QTest::addColumn<QString>("selected");
        // An empty message means the dialog is not tried with an empty choice; dialogs() skips
        // that step.
        QTest::addColumn<QString>("emptyMessage");
        // An empty permission skips the step that takes the right away and expects a refusal. The
        // text is also the name of the right granted afterwards.
        QTest::addColumn<QString>("permission");
        // Tells whether the dialog must still exist after a successful Ok.
        QTest::addColumn<bool>("staysOpen");
        // In name order and with the inactive trailer, as most unit lists show them.
        const QStringList units{"Alpha Trailer", "Coach B", "Zed Sub"};
        // Active employees in order of last name; the inactive Bob Cole is left out.
        const QStringList employees{"Baker, Ann", "Zimmer, Zoe"};
        const QString needDriver = "You must select a Driver.", needEmployee = "You must select an Employee.",
                      needUnit = "You must select a Bus/Trailer.";
        QTest::newRow("utilization") << "frmBusTrailerUtilizationReport" << "Bus/Trailer Utilization Report" << unitSentinels() + units
                                     << "***All Buses And Trailers***" << needUnit << "" << true;
        // The second invoice is expected first, so the list runs from the newest ID down, and
        // nothing is chosen at load.
        QTest::newRow("invoice") << "frmInvoiceReport" << "Invoice Report" << QStringList{"%i2", "%i1"} << "" << "You must select an Invoice."
                                 << "Invoice Report" << false;
        QTest::newRow("statements") << "frmCustomerStatementReport" << "Customer Statements"
                                    << QStringList{"**All Customers**", "Acme", "Beta"} << "**All Customers**" << ""
                                    << "Customer Statements Report" << false;
        QTest::newRow("open invoices") << "frmOpenInvoicesReport" << "Open Invoices Report" << QStringList{} << "" << ""
                                       << "Open Invoices Report" << false;
        QTest::newRow("income") << "frmIncomeReport" << "Income Report" << QStringList{} << "" << "" << "Income Report" << true;
        // The caption is the same text as in the utilization row above; the test expects exactly
        // that, so the two rows differ by window name and not by title.
        QTest::newRow("owner") << "frmOwnerIncomeExpenseReport" << "Bus/Trailer Utilization Report"
                               << QStringList{"***All Owners***", "Owner One", "Owner Two"} << "***All Owners***"
                               << "You must select an Owner and a Bus/Trailer." << "" << false;
        QTest::newRow("sales by customer") << "frmSalesByCustomerReport" << "Sales By Customer Report" << QStringList{"Acme", "Beta"}
                                           << "" << "You must select a Customer." << "" << false;
        QTest::newRow("sales by driver") << "frmSalesByDriverReport" << "Sales By Driver Report" << QStringList{"Dan", "Ed"} << ""
                                         << needDriver << "" << false;
        // The "all" entry is in the list but the selection is empty: this dialog makes the user
        // choose, unlike the log book dialog, which starts on it.
        QTest::newRow("forecast") << "frmDriverForcastReport" << "Driver Forecast Report"
                                  << QStringList{"***All Drivers***", "Dan", "Ed"} << "" << needDriver << "" << false;
        QTest::newRow("income summary") << "frmBusIncomeSummaryReport" << "Bus/Trailer Income Summary Report"
                                        << QStringList{"***All Buses, Trailers, & Sub-Lease Buses***", "***All Buses***",
                                                       "***All Trailers***", "***All Sub-Lease Buses***"} + units
                                        << "***All Buses, Trailers, & Sub-Lease Buses***" << needUnit << "" << false;
        // Active drivers only, so Ed is missing here and in the driver availability row, while the
        // sales, forecast and driver pay lists include him.
        QTest::newRow("log book") << "frmMissingLogBookReport" << "Missing Log Book Report" << QStringList{"***All Drivers***", "Dan"}
                                  << "***All Drivers***" << needDriver << "" << false;
        // Of the three units only Coach B qualifies: Alpha Trailer is an inactive trailer and Zed
        // Sub is a sub-lease bus.
        QTest::newRow("bus availability") << "frmBusAvailabilityReport" << "Bus Availability Report"
                                          << QStringList{"***All Buses***", "Coach B"} << "***All Buses***" << needUnit << "" << false;
        // These four dialogs share list, default and message, so the window name serves as the
        // row's name too.
        for (const auto& [window, caption] : {std::pair{"frmEmployeeTimeReport", "Employee Time Report"},
                                              std::pair{"frmEmployeeDailyLogReport", "Employee Daily Log Report"},
                                              std::pair{"frmEmployeePayrollNotesReport", "Employee Payroll Notes Report"},
                                              std::pair{"frmEmployeeTasksReport", "Employee Tasks Report"}})
            QTest::newRow(window) << window << caption << QStringList{"***All Employees***"} + employees << "***All Employees***"
                                  << needEmployee << "" << false;
        QTest::newRow("evaluation") << "frmEmployeeEvaluationReport" << "Employee Evaluation Report" << employees << ""
                                    << needEmployee << "" << false;
        // The "all" entry has blanks inside the asterisks here and in the commission row.
        // Comparison is exact, so bringing the spellings into line would fail the test.
        QTest::newRow("driver pay") << "frmDriverPayReport" << "Driver Pay Report" << QStringList{"*** All Drivers ***", "Dan", "Ed"}
                                    << "*** All Drivers ***" << needDriver << "" << false;
        // Unlike the other employee lists this one includes the inactive Bob Cole.
        QTest::newRow("commission") << "frmEmployeeCommissionReport" << "Employee Commission Report"
                                    << QStringList{"*** All Employees ***", "Baker, Ann", "Cole, Bob", "Zimmer, Zoe"}
                                    << "*** All Employees ***" << needEmployee << "" << false;
        QTest::newRow("driver availability") << "frmDriverAvailabilityReport" << "Driver Availability Report"
                                             << QStringList{"***All Drivers***", "Dan"} << "***All Drivers***" << needDriver << "" << false;
        QTest::newRow("referral") << "frmReferralReport" << "Referral Report" << QStringList{"***All Referral Companies***", "Ref Co"}
                                  << "***All Referral Companies***" << "You must select a Referral Company." << "" << true;
        // Entries read customer, dash, tour. The tour without a customer starts with a blank and
        // therefore sorts before "Acme - Spring".
        QTest::newRow("tour p&l") << "frmTourPLReport" << "Tour P & L Report" << QStringList{" - Orphan", "Acme - Spring"} << ""
                                  << "You must select a Tour." << "" << true;
        QTest::newRow("bus detail") << "frmBusDetailReport" << "Bus Detail Report" << units << "" << "You must select a Bus." << "" << false;
    }

    // Each dialog as it loads, Ok on an empty choice, Ok without the permission it tests again,
    // and Ok that runs its report and closes, or stays open.
    void dialogs()
    {
        QFETCH(QString, window);
        QFETCH(QStringList, shown);
        QFETCH(QString, selected);
        QFETCH(QString, emptyMessage);
        QFETCH(QString, permission);
        QFETCH(bool, staysOpen);
        Fixture f;
        // A fixed clock makes the date boxes' starting value predictable: both must open on June
        // 12, 2024.
        f.clock().set(QDateTime(QDate(2024, 6, 12), QTime(9, 0)));
        const Rows r = fill(f);
        // The invoice IDs exist only once fill() has run, which is after the data rows were built,
        // so their placeholders are replaced here.
        shown.replaceInStrings(QStringLiteral("%i1"), QString::number(r.invoice1));
        shown.replaceInStrings(QStringLiteral("%i2"), QString::number(r.invoice2));

        ReportDialog* d = ReportDialog::open(window);
        QVERIFY(d);
        // A second open must return the same dialog and not build another.
        QCOMPARE(ReportDialog::open(window), d);
        QTEST(d->windowTitle(), "caption");
        QCOMPARE(entries(d->cmbSubject), shown);
        QCOMPARE(d->shownText(), selected);
        // Where a dialog keeps a parallel list of IDs, it is named after the visible list plus
        // "ID", stands on the entry that idEntry() returns, and stays hidden.
        if (d->cmbSubjectID) {
            QCOMPARE(d->cmbSubjectID->objectName(), d->cmbSubject->objectName() + QStringLiteral("ID"));
            QCOMPARE(d->cmbSubjectID->currentText(), d->idEntry());
            QVERIFY(!d->cmbSubjectID->isVisible());
        }
        if (d->dtStart)
            QCOMPARE(d->dtStart->date(), QDate(2024, 6, 12));
        if (d->dtEnd)
            QCOMPARE(d->dtEnd->date(), QDate(2024, 6, 12));

        if (!emptyMessage.isEmpty()) {
            // Index -1 takes away even a preselected "all" entry, so Ok has nothing to work with.
            // It must give one message and leave the dialog open.
            d->cmbSubject->setCurrentIndex(-1);
            d->btnOK->click();
            QCOMPARE(f.ui().count(), 1);
            QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Selection"));
            QCOMPARE(f.ui().last().text, emptyMessage);
            QCOMPARE(f.ui().last().icon, Ui::Icon::None);
            QCOMPARE(ReportDialog::existing(window), d);
            f.ui().clear();
            // Takes the last entry, which in each of these lists is a real record and not an "all"
            // entry, so the run below has a definite subject.
            d->cmbSubject->setCurrentIndex(d->cmbSubject->count() - 1);
        }
        if (!permission.isEmpty()) {
            // The dialog was opened as Admin and the type changes afterwards, so the refusal shows
            // that Ok tests the right again and does not rely on the test at opening.
            MainMod::run().CurrentUserType = QStringLiteral("User");
            d->btnOK->click();
            QCOMPARE(f.ui().count(), 1);
            QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Permission"));
            QCOMPARE(f.ui().last().text, QStringLiteral("You do not have permission to run this report."));
            QCOMPARE(f.ui().last().icon, Ui::Icon::Warning);
            QCOMPARE(ReportDialog::existing(window), d);
            f.ui().clear();
            // The user type stays "User", so the final Ok can pass only through the right granted
            // here.
            f.grant(r.zoe, {permission});
        }
        // Clears the slot just before the click, so the report found below can only come from this
        // Ok.
        Reports::forgetLastReport();
        d->btnOK->click();
        // The report previews.
        QCOMPARE(f.ui().count(), 0);
        QVERIFY(Reports::lastReport());
        QCOMPARE(Viewer::existing()->report(), Reports::lastReport());
        // No event loop runs between the click and the check, so a closed dialog awaiting deletion
        // is destroyed here; otherwise it could still be found.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(ReportDialog::existing(window) != nullptr, staysOpen);
    }

    // Every dialog is reached from its Reports menu item.
    void menuOpensDialogs()
    {
        Fixture f;
        fill(f);
        Reports::ConnectMenuCommands();
        int dialogs = 0;
        // Walks the menu commands, not the dialogs, and skips targets that are no report dialog.
        // Comparing the count with the number of specs then reveals a dialog that no command
        // opens.
        for (const MenuCommands::Command& c : MenuCommands::commands()) {
            const QString target = QLatin1String(c.target);
            if (!ReportDialog::spec(target))
                continue;
            QVERIFY2(MenuCommands::run(QLatin1String(c.name)), c.name);
            QVERIFY2(ReportDialog::existing(target), c.target);
            ++dialogs;
        }
        QCOMPARE(dialogs, ReportDialog::specs().size());
        // The utilization summary is a window class of its own and not a ReportDialog, so it is
        // looked up by type among the MDI children.
        QVERIFY(MenuCommands::run(QStringLiteral("mnuUtilizationSummaryReport")));
        QVERIFY(MDI::instance().child<frmUtilizationSummaryReport>());
    }

    // The dates of a run lie in the calendar table's days and in order: anything else is refused
    // under "Invalid Date" naming its box, before any report runs (a day-by-day report over the
    // years to 9999 would fill the machine's memory), and the dialog stays open. The day-by-day
    // reports take at most five years; the others any period of the calendar.
    void datesRefused()
    {
        Fixture f;
        f.clock().set(QDateTime(QDate(2024, 6, 12), QTime(9, 0)));
        fill(f);
        const QDate today(2024, 6, 12);
        // The %1 takes the name of the box at fault, so a refusal that blames the wrong box fails
        // the comparison.
        const QString outside = QStringLiteral("refused: The %1 must be between 01/01/2000 and 12/31/2060.");
        // One run: the dates to enter and the outcome wanted, which is either "ran" or "refused: "
        // followed by the exact message.
        struct Case {
            QString window;
            QDate start, end;
            QString want;
        };
        QList<Case> cases;
        for (const char* window : {"frmBusIncomeSummaryReport", "frmBusAvailabilityReport", "frmDriverAvailabilityReport",
                                   "frmMissingLogBookReport", "frmOwnerIncomeExpenseReport"}) {
            // Each of the five day-by-day dialogs goes through the same ten cases.
            const QString w = QLatin1String(window);
            // Both calendar limits are themselves allowed, shown by one-day runs. The end must
            // come before the start plus five years: June 13, 2019 to June 12, 2024 runs, and a
            // start one day earlier is refused. From February 29, 2020 five years lead to February
            // 28, 2025, so the 27th is the last end accepted.
            cases << Case{w, today, QDate(9999, 12, 31), outside.arg("End Date")}
                  << Case{w, QDate(1999, 12, 31), today, outside.arg("Start Date")}
                  << Case{w, today, today.addDays(-1), "refused: The End Date must not be before the Start Date."}
                  << Case{w, QDate(2000, 1, 1), QDate(2000, 1, 1), "ran"} << Case{w, QDate(2060, 12, 31), QDate(2060, 12, 31), "ran"}
                  << Case{w, QDate(2019, 6, 13), today, "ran"} << Case{w, QDate(2020, 2, 29), QDate(2025, 2, 27), "ran"}
                  << Case{w, QDate(2019, 6, 12), today, "refused: The period can be at most 5 years."}
                  << Case{w, QDate(2020, 2, 29), QDate(2025, 2, 28), "refused: The period can be at most 5 years."}
                  << Case{w, QDate(2000, 1, 1), QDate(2060, 12, 31), "refused: The period can be at most 5 years."};
        }
        // The income and utilization dialogs accept all 61 years of the calendar, which shows that
        // the five-year limit is not applied to them. The open invoices dialog has a single date
        // box, so its end is a null date and the start serves as the As Of date.
        cases << Case{"frmIncomeReport", today, today.addDays(-1), "refused: The End Date must not be before the Begin Date."}
              << Case{"frmIncomeReport", QDate(2000, 1, 1), QDate(2060, 12, 31), "ran"}
              << Case{"frmBusTrailerUtilizationReport", QDate(2000, 1, 1), QDate(2060, 12, 31), "ran"}
              << Case{"frmOpenInvoicesReport", QDate(2061, 1, 1), QDate(), outside.arg("As Of date")};
        // Outcomes are collected and compared once at the end, so one wrong case does not keep the
        // later ones from running.
        QStringList got, want;
        for (const Case& c : cases) {
            // The window and dates go in front of both texts, so a mismatch names its case. A null
            // end date simply prints as nothing.
            const QString run = c.window + QLatin1Char(' ') + c.start.toString(Qt::ISODate) + QLatin1Char(' ') + c.end.toString(Qt::ISODate);
            want << run + QStringLiteral(": ") + c.want;
            f.ui().clear();
            ReportDialog* d = ReportDialog::open(c.window);
            d->dtStart->setDate(c.start);
            if (d->dtEnd)
                d->dtEnd->setDate(c.end);
            d->btnOK->click();
            // Without this a dialog that closed itself might still be found by existing() and be
            // taken for one that stayed open.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QString outcome;
            // "Ran" needs a report and no message. "Refused" needs exactly one message with the
            // right title, no report, no viewer and the same dialog still open. A mixture of the
            // two falls to the last branch, whose text matches no wanted outcome.
            if (f.ui().count() == 0 && Reports::lastReport())
                outcome = QStringLiteral("ran");
            else if (f.ui().count() == 1 && f.ui().last().title == QLatin1String("Invalid Date") && !Reports::lastReport()
                     && !Viewer::existing() && ReportDialog::existing(c.window) == d)
                outcome = QStringLiteral("refused: ") + f.ui().last().text;
            else
                outcome = QStringLiteral("%1 messages, report %2").arg(f.ui().count()).arg(Reports::lastReport() ? "run" : "not run");
            got << run + QStringLiteral(": ") + outcome;
            // The next case often uses the same window, and open() would return the old dialog
            // with its old dates; a viewer left open would also spoil the test for a refusal.
            closeAllWindows();
            Reports::forgetLastReport();
        }
        QCOMPARE(got, want);
    }

    // An employee without a last name comes first on both engines, in the lists and in the
    // commission report's groups, as the list shows them.
    void employeeWithoutLastNameFirst()
    {
        Fixture f;
        const Rows r = fill(f);
        // No last name is given at all, so the field is left to its default. The lists show such
        // an employee as ", Cher".
        const qint64 cher = f.add(f.db().userTable(), {{"FirstName", "Cher"}, {"Inactive", 0}});
        for (const char* window : {"frmEmployeeTimeReport", "frmEmployeeEvaluationReport", "frmEmployeeCommissionReport"}) {
            ReportDialog* d = ReportDialog::open(QLatin1String(window));
            QStringList names = entries(d->cmbSubject);
            // Drops the "all" entries, recognized by their asterisks, so that index 0 is the first
            // employee. The evaluation dialog has none and loses nothing.
            names.removeIf([](const QString& n) { return n.contains(QLatin1Char('*')); });
            // value(0) returns an empty string for an empty list, so a missing list fails the
            // check without an index out of range.
            QVERIFY2(names.value(0) == QStringLiteral(", Cher"), window);
        }
        // The loop left this dialog open, so the same one comes back, still on its preselected
        // "all" entry, and the report covers both Cher and Ann.
        ReportDialog* d = ReportDialog::open(QStringLiteral("frmEmployeeCommissionReport"));
        d->btnOK->click();
        QStringList ids;
        for (int row = 0; row < Reports::lastReport()->rows().size(); ++row)
            ids << Reports::displayText(Reports::lastReport()->rows().value(row, QStringLiteral("EmployeeID")));
        QCOMPARE(ids.value(0), QString::number(cher));
        // Ann must appear too; otherwise Cher could be first merely by being the only employee in
        // the report.
        QVERIFY(ids.contains(QString::number(r.ann)));
    }

    // The owner list narrows the unit list; all owners leaves it on all units, disabled.
    void ownerNarrowsUnits()
    {
        Fixture f;
        fill(f);
        ReportDialog* d = ReportDialog::open(QStringLiteral("frmOwnerIncomeExpenseReport"));
        // The dialog loads on all owners, so this is the state before any owner has been picked.
        QCOMPARE(entries(d->cmbBus), QStringList{"***All Buses And Trailers***"});
        QVERIFY(!d->cmbBus->isEnabled());
        QCOMPARE(d->cmbBus->currentName(), QStringLiteral("***All Buses And Trailers***"));
        d->cmbSubject->selectText(QStringLiteral("Owner One"));
        // Owner One has the coach and the inactive trailer; Zed Sub has no owner and stays out.
        QCOMPARE(entries(d->cmbBus), QStringList({"***All Buses And Trailers***", "Alpha Trailer", "Coach B"}));
        QVERIFY(d->cmbBus->isEnabled());
        QCOMPARE(d->cmbBus->currentName(), QStringLiteral("***All Buses And Trailers***"));
        // The ID list carries the "all" entry's text itself in place of a number.
        QCOMPARE(d->cmbBusID->currentText(), QStringLiteral("***All Buses And Trailers***"));
        d->cmbSubject->selectText(QStringLiteral("Owner Two"));
        // Owner Two has no units, so the list is the same as for all owners, yet it is enabled:
        // what disables it is the choice of all owners, not the lack of entries.
        QCOMPARE(entries(d->cmbBus), QStringList{"***All Buses And Trailers***"});
        QVERIFY(d->cmbBus->isEnabled());
    }

    // An "Owner" user sees the units of his owners only and must pick one.
    void ownerUsersUnits()
    {
        Fixture f;
        const Rows r = fill(f, QStringLiteral("Owner"));
        // The link between user and owner must be in place before the dialog opens, because the
        // unit list is filled as it loads.
        f.addRow("UserOwner", {{"UserID", r.zoe}, {"OwnerID", r.ownerOne}});
        ReportDialog* d = ReportDialog::open(QStringLiteral("frmBusIncomeSummaryReport"));
        // The "all" entries are gone along with the ownerless unit, and nothing is preselected, so
        // the first Ok is refused.
        QCOMPARE(entries(d->cmbSubject), QStringList({"Alpha Trailer", "Coach B"}));
        QCOMPARE(d->shownText(), QString());
        d->btnOK->click();
        QCOMPARE(f.ui().last().text, QStringLiteral("You must select a Bus/Trailer."));
    }

    // Without "Commission Manager" the commission dialog holds the user alone, or nobody.
    void commissionWithoutPermission()
    {
        Fixture f;
        fill(f, QStringLiteral("User"));
        ReportDialog* d = ReportDialog::open(QStringLiteral("frmEmployeeCommissionReport"));
        QCOMPARE(entries(d->cmbSubject), QStringList{"Zimmer, Zoe"});
        QCOMPARE(d->shownText(), QStringLiteral("Zimmer, Zoe"));
        QCOMPARE(d->idEntry(), QString::number(MainMod::run().CurrentUserID));
        // Closing is needed because open() would otherwise return the dialog already filled for
        // Zoe.
        closeAllWindows();
        // Changing the name alone, with the user ID left as it was, must empty the list: the
        // user's own entry depends on the current user name.
        MainMod::run().CurrentUserName = QStringLiteral("nobody");
        d = ReportDialog::open(QStringLiteral("frmEmployeeCommissionReport"));
        QVERIFY(entries(d->cmbSubject).isEmpty());
        d->btnOK->click();
        QCOMPARE(f.ui().last().text, QStringLiteral("You must select an Employee."));
    }

    // The employee window preselects its employee; an inactive one is refused and the choice stays.
    void setEmployee()
    {
        Fixture f;
        const Rows r = fill(f);
        ReportDialog* d = ReportDialog::open(QStringLiteral("frmEmployeeTimeReport"));
        // The name is given as the list shows it, last name first, and the ID list has to follow
        // the choice.
        d->SetEmployee(QStringLiteral("Baker, Ann"));
        QCOMPARE(d->idEntry(), QString::number(r.ann));
        // Bob is not in this list, so he cannot be selected; the message explains why and Ann
        // stays chosen.
        d->SetEmployee(QStringLiteral("Cole, Bob"));
        QCOMPARE(f.ui().last().title, QStringLiteral("Employee Inactive"));
        QCOMPARE(f.ui().last().text, QStringLiteral("Employee marked as inactive."));
        QCOMPARE(d->shownText(), QStringLiteral("Baker, Ann"));
        // An empty name is ignored without a message, so the count stays at the one message Bob
        // caused.
        d->SetEmployee(QString());
        QCOMPARE(f.ui().count(), 1);
        // Opening it again keeps the dialog as it is.
        QCOMPARE(ReportDialog::open(QStringLiteral("frmEmployeeTimeReport")), d);
        QCOMPARE(d->shownText(), QStringLiteral("Baker, Ann"));
        // Enter presses Ok in the employee dialogs.
        QTest::keyClick(d, Qt::Key_Return);
        // Still that same message: Enter ran the report without adding another.
        QCOMPARE(f.ui().count(), 1);
        QVERIFY(Reports::lastReport());
        QCOMPARE(Reports::lastReport()->layout().name, QStringLiteral("crptEmployeeTimeReport"));
    }

    // The forecast's "all" entry is offered, not chosen, and carries "0".
    void forecastAllDrivers()
    {
        Fixture f;
        fill(f);
        ReportDialog* d = ReportDialog::open(QStringLiteral("frmDriverForcastReport"));
        d->cmbSubject->selectText(QStringLiteral("***All Drivers***"));
        // Here the "all" entry maps to "0", unlike the owner dialog's unit list, where the ID list
        // repeats the entry's text.
        QCOMPARE(d->idEntry(), QStringLiteral("0"));
        QCOMPARE(d->shownText(), QStringLiteral("***All Drivers***"));
    }

    void years_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<bool>("accepted");
        // The limit lies between 2000 and 2001: a year must be greater than 2000. A fraction is
        // refused even above that limit, and blanks around a whole number are allowed.
        QTest::newRow("empty") << "" << false;
        QTest::newRow("2000") << "2000" << false;
        QTest::newRow("1999") << "1999" << false;
        QTest::newRow("abc") << "abc" << false;
        QTest::newRow("2000.5") << "2000.5" << false;
        QTest::newRow("2001") << "2001" << true;
        QTest::newRow("blanks") << " 2005 " << true;
    }
    void years()
    {
        QFETCH(QString, year);
        // yearAccepted() is static, so the rule is tested without opening the dialog.
        QTEST(frmUtilizationSummaryReport::yearAccepted(year), "accepted");
    }

    // Load, the ticking buttons, the refusals and a run that stays open.
    void utilizationDialog()
    {
        Fixture f;
        f.clock().set(QDateTime(QDate(2024, 6, 12), QTime(9, 0)));
        fill(f);
        frmUtilizationSummaryReport* d = MDI::instance().load<frmUtilizationSummaryReport>();
        QCOMPARE(d->windowTitle(), QStringLiteral("Utilization Summary Report"));
        // The years default to last year and this year by the fixed clock, 2023 and 2024.
        QCOMPARE(d->txtYear1->text(), QStringLiteral("2023"));
        QCOMPARE(d->txtYear2->text(), QStringLiteral("2024"));
        QVERIFY(d->chkDetails->isChecked());
        QCOMPARE(d->lstItem->count(), 3);
        QCOMPARE(d->lstItem->item(0)->text(), QStringLiteral("Alpha Trailer"));  // inactive units too
        QCOMPARE(d->unitList(), QString());

        // Both years are filled in and valid, so the missing units alone cause this refusal,
        // though the message names all three inputs.
        d->btnOK->click();
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Selection"));
        QCOMPARE(f.ui().last().text, QStringLiteral("You must select a Bus, Year 1, and Year 2."));

        // Ticked by hand to show that the bus button adds ticks to the buses and leaves others as
        // they are: the trailer stays ticked and the sub-lease bus stays clear.
        d->lstItem->item(0)->setCheckState(Qt::Checked);  // the trailer
        d->btnSelectAllBus->click();
        QCOMPARE(d->lstItem->item(0)->checkState(), Qt::Checked);
        QCOMPARE(d->lstItem->item(1)->checkState(), Qt::Checked);
        QCOMPARE(d->lstItem->item(2)->checkState(), Qt::Unchecked);  // a sub-lease bus
        d->btnSelectNoneItem->click();
        QCOMPARE(d->unitList(), QString());
        d->btnSelectAllItem->click();
        // unitList() joins the IDs with commas, so three parts mean three ticked units.
        QCOMPARE(d->unitList().split(',').size(), 3);

        // 2000 is just under the accepted range, so a second message must come and no viewer may
        // open.
        d->txtYear1->setText(QStringLiteral("2000"));
        d->btnOK->click();
        QCOMPARE(f.ui().count(), 2);
        QVERIFY(!Viewer::existing());
        // The blanks pass the year test, and a first year later than the second is accepted as
        // well, so no further message comes.
        d->txtYear1->setText(QStringLiteral(" 2025 "));
        d->btnOK->click();
        QCOMPARE(f.ui().count(), 2);
        QVERIFY(Viewer::existing());
        QCOMPARE(Reports::lastReport()->rows().size(), 3);
        // The years are printed as typed: the two blanks after 2025 are the trailing one from the
        // box and the one before the dash.
        QCOMPARE(Reports::lastReport()->text(QStringLiteral("DateRange")), QStringLiteral(" 2025  - 2024"));
        QCOMPARE(MDI::instance().child<frmUtilizationSummaryReport>(), d);
        QCOMPARE(d->txtYear1->text(), QStringLiteral(" 2025 "));
    }

    // The ticked units' IDs go in list order, by name.
    void unitListInListOrder()
    {
        Fixture f;
        // The IDs are set out of numeric order, so the expected 12,7,31 can only follow the names
        // A, B, C; sorted by number it would be 7,12,31.
        f.add("Bus", {{"ID", 12}, {"Name", "A"}, {"Type", "Bus"}});
        f.add("Bus", {{"ID", 7}, {"Name", "B"}, {"Type", "Bus"}});
        f.add("Bus", {{"ID", 31}, {"Name", "C"}, {"Type", "Bus"}});
        frmUtilizationSummaryReport d;
        d.btnSelectAllItem->click();
        QCOMPARE(d.unitList(), QStringLiteral("12,7,31"));
    }

    void screenshot()
    {
        // Writes pictures and checks nothing else, so it is skipped unless the environment names a
        // folder for them.
        if (qEnvironmentVariable("QUILLORY_SHOT_DIR").isEmpty())
            QSKIP("no QUILLORY_SHOT_DIR");
        Fixture f;
        fill(f);
        // The main window gets a fixed size and is shown first, since the dialogs open as frames
        // inside it.
        MDI::instance().resize(1200, 800);
        MDI::instance().show();
        for (const char* window : {"frmDriverPayReport", "frmEmployeeTimeReport", "frmOwnerIncomeExpenseReport",
                                   "frmCustomerStatementReport", "frmInvoiceReport", "frmTourPLReport", "frmOpenInvoicesReport",
                                   "frmIncomeReport"}) {
            ReportDialog* d = ReportDialog::open(QLatin1String(window));
            // Lets the event loop run briefly, so that the new dialog is laid out and painted
            // before its frame is captured.
            QTest::qWait(30);
            QVERIFY(WindowChecks::shoot(*MDI::frameOf(d), QLatin1String(window)));
        }
        auto* u = MDI::instance().load<frmUtilizationSummaryReport>();
        u->btnSelectAllBus->click();
        QTest::qWait(30);
        QVERIFY(WindowChecks::shoot(*MDI::frameOf(u), QStringLiteral("frmUtilizationSummaryReport")));
    }
};

// The moc output is included below for the same reason as for any Q_OBJECT class declared in a
// .cpp file: without it the class's meta-object would not be compiled in.
QTEST_MAIN(tst_reportdialogs)
#include "tst_reportdialogs.moc"
