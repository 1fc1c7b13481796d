#pragma once
#include "reports/ReportLayout.h"

#include <optional>

class Database;

// The four lists of an employee's records (payroll notes, tasks, time, daily log): their fields,
// their statement over a period and their layouts, shared by the list reports and the
// evaluation report.
namespace Reports::EmployeeLists {

enum class List { PayrollNotes, Tasks, Time, DailyLog };

const Contract& contract(List list);

// The list's rows of the period (both days included), of one employee or of all, by name, ID
// and date; a row whose employee is gone sorts first with its names empty.
struct Statement {
    QString sql;
    QVariantList args;
};
Statement statement(Database& db, List list, const QString& start, const QString& end, std::optional<qint64> employee);

// The list as a report of its own, grouped by employee, and as a subreport of the evaluation.
std::shared_ptr<const Layout> reportLayout(List list);
std::shared_ptr<const Layout> subreportLayout(List list);

// The employee text a list report takes: an ID, or nothing for the sentinel of all; ReportError
// for anything else.
inline const QString AllEmployees = QStringLiteral("***All Employees***");
std::optional<qint64> employeeArg(const QString& employee, bool allowAll);

} // namespace Reports::EmployeeLists
