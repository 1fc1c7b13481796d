/*
 * Runs a list report from the shared pieces in EmployeeLists: the statement gives the rows, the
 * contract their fields and the layout their look. The public procedures differ only in the list
 * they name and leave the rest to printList, so a change there reaches all four.
 */
#include "reports/EmployeeLists.h"
#include "reports/Output.h"
#include "reports/ReportTexts.h"
#include "reports/Reports.h"
#include "core/Database.h"
#include "shell/MainMod.h"

// The four employee list reports: one employee's rows of the period, or every employee's
// (inactive ones included), by name and date.
namespace Reports {

namespace {

void printList(EmployeeLists::List list, const QString& employee, const QString& start, const QString& end)
{
    run([&] {
        Database& db = MainMod::db();
        // The sentinel of all employees is allowed here and arrives as an empty optional, which
        // leaves the employee condition out of the SQL. Other text that is not one ID throws
        // before the query runs.
        const auto s = EmployeeLists::statement(db, list, start, end, EmployeeLists::employeeArg(employee, true));
        auto report = std::make_shared<Report>(EmployeeLists::reportLayout(list),
                                               RowSet::read(db, EmployeeLists::contract(list), s.sql, s.args));
        report->setText(QStringLiteral("DateRange"), dateRangeText(start, end));
        preview(report);
    });
}

} // namespace

void PrintEmployeePayrollNotesReport(const QString& employee, const QString& start, const QString& end)
{
    printList(EmployeeLists::List::PayrollNotes, employee, start, end);
}

void PrintEmployeeTasksReport(const QString& employee, const QString& start, const QString& end)
{
    printList(EmployeeLists::List::Tasks, employee, start, end);
}

void PrintEmployeeTimeReport(const QString& employee, const QString& start, const QString& end)
{
    printList(EmployeeLists::List::Time, employee, start, end);
}

void PrintEmployeeDailyLogReport(const QString& employee, const QString& start, const QString& end)
{
    printList(EmployeeLists::List::DailyLog, employee, start, end);
}

} // namespace Reports
