/*
 * Describes four kinds of employee records in one set of definitions and derives the rest from it:
 * the contract that types the rows, the SQL that selects them and the two layouts that print them.
 * The enum value serves as index throughout, so the order of the enum, the definitions and the
 * lists built from them must agree. Contracts and layouts are built on first use and kept, while
 * the statement is composed anew on each call.
 */
#include "reports/EmployeeLists.h"
#include "reports/IdList.h"
#include "reports/Report.h"
#include "reports/ReportTexts.h"
#include "core/Database.h"

namespace Reports::EmployeeLists {

namespace {

using namespace Types;

struct Column {
    const char* field;
    const char* label;
    // Includes the 4 units left free before the next column. In each list the widths add up to
    // 534, within the 540 of the heading line, so a wider column needs room taken from another.
    qreal width;
    const char* format;
    bool wrap;
};

struct Definition {
    const char* layoutName;
    const char* title;
    const char* table;
    const char* dateColumn;
    Contract fields;            // after the ID and the three names
    // A field named here must also be in fields, which may hold more: EnteredDate is read but not
    // printed.
    QList<Column> columns;      // what a row shows
};

const Contract& names()
{
    static const Contract c{{"Employeeid", Num}, {"FirstName", Txt, 50}, {"MiddleName", Txt, 50}, {"LastName", Txt, 50}};
    return c;
}

const Definition& definition(List list)
{
    // Entries stand in the order of enum List, as the return below indexes by its number:
    // int(List::Time) is 2, the third entry. A new list also has to be added to the loops and
    // titles further down.
    static const QList<Definition> all{
        {"crptEmployeePayrollNotesReport", "Employee Payroll Notes Report", "EmployeeWorkNotes", "NoteDate",
         {{"NoteDate", Date}, {"NoteType", Txt, 100}, {"Note", Txt, 255}, {"EnteredBy", Txt, 50}, {"EnteredDate", Date}},
         {{"NoteDate", "Date", 64, "mm/dd/yyyy", false},
          {"NoteType", "Type", 100, nullptr, false},
          {"Note", "Note", 290, nullptr, true},
          {"EnteredBy", "Entered By", 80, nullptr, false}}},
        {"crptEmployeeTasksReport", "Employee Tasks Report", "EmployeeTask", "TaskDue",
         {{"TaskDue", Date}, {"Priority", Txt, 50}, {"Status", Txt, 50}, {"Task", Txt, 255}, {"TaskResponse", Txt, 255},
          {"EnteredBy", Txt, 50}, {"EnteredDate", Date}},
         {{"TaskDue", "Due", 64, "mm/dd/yyyy", false},
          {"Priority", "Priority", 60, nullptr, false},
          {"Status", "Status", 70, nullptr, false},
          {"Task", "Task", 180, nullptr, true},
          {"TaskResponse", "Response", 160, nullptr, true}}},
        {"crptEmployeeTimeReport", "Employee Time Report", "EmployeeTime", "TranDate",
         {{"TranDate", Date}, {"TranType", Txt, 50}, {"Hours", Num}, {"Notes", Txt, 255}, {"EnteredBy", Txt, 50},
          {"EnteredDate", Date}, {"EditedBy", Txt, 50}, {"EditedDate", Date}},
         {{"TranDate", "Date", 64, "mm/dd/yyyy", false},
          {"TranType", "Type", 100, nullptr, false},
          {"Hours", "Hours", 50, "0.00", false},
          {"Notes", "Notes", 320, nullptr, true}}},
        {"crptEmployeeDailyLogReport", "Employee Daily Log Report", "EmployeeDailyLog", "TranDate",
         {{"TranDate", Date}, {"Notes", Memo}, {"EnteredBy", Txt, 50}, {"EnteredDate", Date}, {"EditedBy", Txt, 50},
          {"EditedDate", Date}},
         {{"TranDate", "Date", 64, "mm/dd/yyyy", false},
          {"Notes", "Notes", 400, nullptr, true},
          {"EnteredBy", "Entered By", 70, nullptr, false}}},
    };
    return all.at(int(list));
}

// The column headings and the row band of a list, from x = 0.
void columns(const Definition& d, Band& headings, qreal y, Band& row)
{
    qreal x = 0;
    for (const Column& c : d.columns) {
        // A number is recognised by the exact format 0.00, which only Hours uses; its heading and
        // value are then aligned right. A numeric column with another format would come out
        // left-aligned.
        const bool number = c.format && QLatin1String(c.format) == QLatin1String("0.00");
        const Style headingStyle{number ? Qt::AlignRight : Qt::AlignLeft, true};
        headings.label({x, y, c.width - 4, 14}, QLatin1String(c.label), headingStyle);
        Style s = c.wrap ? Style::wrap() : (number ? Style::right() : Style{});
        row.field({x, 0, c.width - 4, 14}, QLatin1String(c.field), c.format ? QLatin1String(c.format) : QString(), s);
        x += c.width;
    }
    headings.line({0, y + 15, 540, y + 15});
}

// Gives "Smith, Ann B", leaving out the comma or the space when the name after it is blank. For a
// row whose employee is gone all three names are empty, and so is the heading.
QString fullName(const Scope& s)
{
    QString name = s.display("LastName");
    if (!s.display("FirstName").isEmpty())
        name += QStringLiteral(", ") + s.display("FirstName");
    if (!s.display("MiddleName").isEmpty())
        name += QLatin1Char(' ') + s.display("MiddleName");
    return name;
}

} // namespace

const Contract& contract(List list)
{
    static const QList<Contract> built = [] {
        QList<Contract> l;
        for (List each : {List::PayrollNotes, List::Tasks, List::Time, List::DailyLog})
            l << names() + definition(each).fields;
        return l;
    }();
    return built.at(int(list));
}

Statement statement(Database& db, List list, const QString& start, const QString& end, std::optional<qint64> employee)
{
    const Definition& d = definition(list);
    const QString table = QLatin1String(d.table);
    const QString date = table + QLatin1Char('.') + QLatin1String(d.dateColumn);
    // The list's own columns, qualified (the employee table has audit columns of the same names).
    QStringList select{table + QStringLiteral(".EmployeeID AS Employeeid"), QStringLiteral("U.FirstName"),
                       QStringLiteral("U.MiddleName"), QStringLiteral("U.LastName")};
    for (const Field& f : d.fields)
        select << table + QLatin1Char('.') + f.name;
    Statement s;
    // Table and column names come from the definitions and Database, while the dates and the
    // employee go in as bound values. The trailing space matters because the AND and ORDER BY
    // parts are appended straight after it.
    s.sql = QStringLiteral("SELECT %1 FROM %2 LEFT JOIN %3 U ON %2.EmployeeID = U.ID WHERE %4 >= ? AND %4 <= ? ")
                .arg(select.join(QLatin1Char(',')), table, db.userTable(), date);
    s.args = {dateArg(start), dateArg(end)};
    if (employee) {
        s.sql += QStringLiteral("AND %1.EmployeeID = ? ").arg(table);
        s.args << *employee;
    }
    // U.ID comes before the date so that the rows of two employees with the same name are not
    // mixed day by day.
    s.sql += QStringLiteral("ORDER BY U.LastName NULLS FIRST,U.FirstName NULLS FIRST,U.MiddleName NULLS FIRST,U.ID NULLS FIRST,")
           + date;
    return s;
}

std::shared_ptr<const Layout> reportLayout(List list)
{
    static const QList<std::shared_ptr<const Layout>> built = [] {
        QList<std::shared_ptr<const Layout>> l;
        for (List each : {List::PayrollNotes, List::Tasks, List::Time, List::DailyLog}) {
            const Definition& d = definition(each);
            auto layout = std::make_shared<Layout>(QLatin1String(d.layoutName), contract(each));
            layout->pageHeader = Band(44)
                                     .label({0, 0, 400, 22}, QLatin1String(d.title), Style::title().withSize(16))
                                     .slot({0, 24, 300, 14}, QStringLiteral("DateRange"));
            Group& employee = layout->group(QStringLiteral("Employeeid"));
            employee.header = Band(40).computed({0, 4, 400, 16}, fullName, Style::heading().withSize(11));
            // Fills two bands at once: headings into the group header at y = 22, with their line
            // at 37 inside the header's 40, and fields into the detail. It sets no height, so the
            // detail gets its 14 afterwards.
            columns(d, employee.header, 22, layout->detail);
            layout->detail.height = 14;
            // The sum has the same box as the Hours column: x = 64 + 100 = 164, and width 50 less
            // the gap of 4 = 46. Changing the width of the date, type or hours column means
            // adjusting it here.
            if (each == List::Time)
                employee.footer = Band(22)
                                      .label({64, 4, 100, 14}, QStringLiteral("Total Hours"), Style::heading())
                                      .sum({164, 4, 46, 14}, QStringLiteral("Hours"), QStringLiteral("0.00"), Style{Qt::AlignRight, true});
            else
                employee.footer = Band(10);
            layout->pageFooter = Band(14).pageNumber({0, 0, 540, 12});
            l << layout;
        }
        return l;
    }();
    return built.at(int(list));
}

std::shared_ptr<const Layout> subreportLayout(List list)
{
    static const QList<std::shared_ptr<const Layout>> built = [] {
        static const char* titles[] = {"Payroll Notes", "Tasks", "Time", "Daily Log"};
        QList<std::shared_ptr<const Layout>> l;
        for (List each : {List::PayrollNotes, List::Tasks, List::Time, List::DailyLog}) {
            const Definition& d = definition(each);
            auto layout = std::make_shared<Layout>(QLatin1String(d.layoutName), contract(each));
            layout->reportHeader = Band(42).label({0, 8, 300, 16}, QLatin1String(titles[int(each)]), Style::heading().withSize(11));
            // The same columns as in the full report, but headed once and without grouping, since
            // the evaluation binds the rows of a single employee. With y = 26 the line lands at
            // 41, just inside the band's 42.
            columns(d, layout->reportHeader, 26, layout->detail);
            layout->detail.height = 14;
            l << layout;
        }
        return l;
    }();
    return built.at(int(list));
}

std::optional<qint64> employeeArg(const QString& employee, bool allowAll)
{
    if (allowAll && employee == AllEmployees)
        return std::nullopt;
    // parse() already throws on a part that is no number. The size test catches what it accepts
    // but one employee cannot be: "" gives no ID and "105,101" gives two.
    const QList<qint64> ids = IdList::parse(employee);
    if (ids.size() != 1)
        throw ReportError(QStringLiteral("\"%1\" is not one employee, so the report was not run.").arg(employee),
                          QStringLiteral("Invalid Selection"));
    return ids.first();
}

} // namespace Reports::EmployeeLists
