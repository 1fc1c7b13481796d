/*
 * Prints one employee's evaluation: personnel data from the user table, then five subreports over
 * the same period. The layout is built once and shared between runs, while whatever changes per
 * run (the record, the subreport rows and the date text) goes on a new Report. The print procedure
 * reads the record, binds rows to the subreports by name, fills the DateRange slot and then calls
 * preview. Layout and binding both take the subreport names from SubreportNames, which ties them
 * together.
 */
#include "reports/EmployeeLists.h"
#include "reports/Output.h"
#include "reports/ReportTexts.h"
#include "reports/Reports.h"
#include "core/Database.h"
#include "shell/MainMod.h"

// The employee evaluation report: the employee's record, then the four lists of the period and
// the employee's log-ins and log-offs. The password, the social security number and the medical
// information are never read into it.
namespace Reports {

namespace {

using namespace Types;
using EmployeeLists::List;

// The contract doubles as the column list: the print procedure builds its SELECT by walking these
// names, so a field added here is also asked of the user table and must exist there. Password, SSN
// and MedicalInfo keep their entries although no band of layout() shows them.
const Contract& recordFields()
{
    static const Contract c{
        {"ID", Num},           {"FirstName", Txt, 50},  {"MiddleName", Txt, 50},   {"LastName", Txt, 50},
        {"Address1", Txt, 50}, {"Address2", Txt, 50},   {"City", Txt, 50},         {"State", Txt, 2},
        {"Zip", Txt, 50},      {"Phone", Txt, 50},      {"Cell", Txt, 50},         {"Fax", Txt, 50},
        {"Email", Txt, 50},    {"SSN", Txt, 50},        {"DLN", Txt, 50},          {"Gender", Txt, 50},
        {"DOB", Date},         {"HireDate", Date},      {"ReleaseDate", Date},     {"PayRate", Num},
        {"PayType", Txt, 50},  {"FamilyInfo", Txt, 255}, {"MedicalInfo", Txt, 255}, {"EmergencyInfo", Txt, 255},
        {"SpecialSkills", Txt, 255}, {"JobTitle", Txt, 100}, {"WorkResponsibilities", Txt, 255}, {"Inactive", Bool},
        {"Type", Txt, 50},     {"Username", Txt, 50},   {"Password", Txt, 50},     {"WebPermission", Txt, 50},
        {"EnteredDate", Date}, {"EnteredBy", Txt, 50},  {"EditedDate", Date},      {"EditedBy", Txt, 50},
        {"VacationDays", Int}, {"PersonalDays", Int},   {"SickDays", Int}};
    return c;
}

const Contract& logFields()
{
    static const Contract c{{"Userid", Num},       {"FirstName", Txt, 50}, {"MiddleName", Txt, 50},
                            {"LastName", Txt, 50}, {"DateStamp", Date},    {"LogAction", Txt, 50}};
    return c;
}

// Position matters: entries 0 to 3 go with PayrollNotes, Tasks, Time and DailyLog in the lists
// arrays of layout() and of the print procedure, and entry 4 is the log. Reordering one array
// alone would bind rows to a subreport that expects other fields.
const char* const SubreportNames[] = {"WorkNotes", "Tasks", "Time", "DailyLog", "LogInOff"};

std::shared_ptr<const Layout> logLayout()
{
    auto l = std::make_shared<Layout>(QStringLiteral("LogInOff"), logFields());
    const Style bold = Style::heading();
    l->reportHeader = Band(42)
                          .label({0, 8, 300, 16}, QStringLiteral("Log Ins and Log Offs"), Style::heading().withSize(11))
                          .label({0, 26, 120, 14}, QStringLiteral("Date"), bold)
                          .label({124, 26, 120, 14}, QStringLiteral("Action"), bold)
                          .line({0, 41, 540, 41});
    l->detail = Band(14)
                    .field({0, 0, 120, 14}, QStringLiteral("DateStamp"))
                    .field({124, 0, 120, 14}, QStringLiteral("LogAction"));
    return l;
}

std::shared_ptr<const Layout> layout()
{
    // The lambda runs on the first call only, and later calls return the same const layout, so
    // nothing that belongs to one run may be stored in it.
    static const std::shared_ptr<const Layout> built = [] {
        auto l = std::make_shared<Layout>(QStringLiteral("crptEmployeeEvaluationReport"), recordFields());
        const Style bold = Style::heading();
        l->pageHeader = Band(44)
                            .label({0, 0, 400, 22}, QStringLiteral("Employee Evaluation Report"), Style::title().withSize(16))
                            .slot({0, 24, 300, 14}, QStringLiteral("DateRange"));
        // The record, its labels on the left of each pair.
        Band record(168);
        record.computed({0, 0, 540, 18},
                        [](const Scope& s) {
                            QStringList name{s.display("FirstName"), s.display("MiddleName"), s.display("LastName")};
                            // A null QString equals an empty one in Qt, so this drops the blank
                            // parts before joining: Ann, no middle name and Lee give "Ann Lee"
                            // with a single space.
                            name.removeAll(QString());
                            return name.join(QLatin1Char(' '));
                        },
                        Style::heading().withSize(13));
        struct Pair {
            const char* label;
            const char* field;
            const char* format;
        };
        const QList<Pair> left{{"Job Title", "JobTitle", nullptr},   {"Address", "Address1", nullptr},
                               {"", "Address2", nullptr},            {"City", "City", nullptr},
                               {"State / Zip", "State", nullptr},     {"Phone", "Phone", nullptr},
                               {"Cell", "Cell", nullptr},            {"Email", "Email", nullptr},
                               {"Hire Date", "HireDate", "mm/dd/yyyy"}, {"Release Date", "ReleaseDate", "mm/dd/yyyy"}};
        const QList<Pair> right{{"Type", "Type", nullptr},            {"Pay Type", "PayType", nullptr},
                                {"Pay Rate", "PayRate", "$#,##0.00"}, {"Vacation Days", "VacationDays", nullptr},
                                {"Personal Days", "PersonalDays", nullptr}, {"Sick Days", "SickDays", nullptr},
                                {"Inactive", "Inactive", nullptr},    {"Gender", "Gender", nullptr},
                                {"Birth Date", "DOB", "mm/dd/yyyy"},  {"Driver License", "DLN", nullptr}};
        // One index walks both lists but is bounded by left alone, so right needs at least as many
        // entries; both have ten. The last row, i = 9, starts at y = 22 + 126 = 148 and ends at
        // 162, inside the band's 168. An eleventh pair would need a taller band.
        for (int i = 0; i < left.size(); ++i) {
            const qreal y = 22 + 14 * i;
            record.label({0, y, 80, 14}, QLatin1String(left[i].label), bold)
                .field({84, y, 180, 14}, QLatin1String(left[i].field), left[i].format ? QLatin1String(left[i].format) : QString());
            record.label({280, y, 90, 14}, QLatin1String(right[i].label), bold)
                .field({374, y, 166, 14}, QLatin1String(right[i].field), right[i].format ? QLatin1String(right[i].format) : QString());
        }
        // Zip shares the State line: the 4 is the index of State / Zip in left, giving y = 78, and
        // x = 124 leaves 40 units for the two-letter state that starts at 84. Moving that pair
        // means changing this number too.
        record.field({124, 22 + 14 * 4, 100, 14}, QStringLiteral("Zip"));
        l->detail = record;
        Band more(58);
        more.label({0, 0, 130, 14}, QStringLiteral("Responsibilities"), bold)
            .field({134, 0, 406, 14}, QStringLiteral("WorkResponsibilities"), {}, Style::wrap())
            .label({0, 14, 130, 14}, QStringLiteral("Special Skills"), bold)
            .field({134, 14, 406, 14}, QStringLiteral("SpecialSkills"), {}, Style::wrap())
            .label({0, 28, 130, 14}, QStringLiteral("Family"), bold)
            .field({134, 28, 406, 14}, QStringLiteral("FamilyInfo"), {}, Style::wrap())
            .label({0, 42, 130, 14}, QStringLiteral("Emergency Contact"), bold)
            .field({134, 42, 406, 14}, QStringLiteral("EmergencyInfo"), {}, Style::wrap());
        l->moreDetail << more;
        const QList<List> lists{List::PayrollNotes, List::Tasks, List::Time, List::DailyLog};
        for (int i = 0; i < 4; ++i)
            l->subreports.append({QLatin1String(SubreportNames[i]), EmployeeLists::subreportLayout(lists[i]), {}, {}});
        l->subreports.append({QLatin1String(SubreportNames[4]), logLayout(), {}, {}});
        // Each list after the record, in order.
        for (int i = 0; i < 5; ++i) {
            // showSubreport gets the position in l->subreports, so the append order above decides
            // what each holder shows: 0 to 3 are the lists, 4 the log-ins.
            Band holder(1);
            holder.showSubreport(i);
            l->moreDetail << holder;
        }
        l->pageFooter = Band(14).pageNumber({0, 0, 540, 12});
        return std::shared_ptr<const Layout>(l);
    }();
    return built;
}

} // namespace

void PrintEmployeeEvaluationReport(const QString& employee, const QString& start, const QString& end)
{
    run([&] {
        Database& db = MainMod::db();
        // With allowAll false, employeeArg either returns one ID or throws ReportError, so the
        // optional holds a value whenever it is dereferenced. The sentinel of all employees is
        // refused here too, because its text is not a number.
        const qint64 id = *EmployeeLists::employeeArg(employee, false);
        // The record's columns one by one; the secrets and the medical information stay unread.
        QStringList columns;
        // NULL AS keeps the column's name and place, so the result still has the shape of
        // recordFields() while the statement returns no stored value for these three.
        for (const Field& f : recordFields())
            columns << ((f.name == QLatin1String("Password") || f.name == QLatin1String("SSN")
                         || f.name == QLatin1String("MedicalInfo"))
                            ? QStringLiteral("NULL AS ") + f.name
                            : f.name);
        RowSet record = RowSet::read(db, recordFields(),
                                     QStringLiteral("SELECT %1 FROM %2 WHERE ID = ?").arg(columns.join(QLatin1Char(',')), db.userTable()),
                                     {id});
        auto report = std::make_shared<Report>(layout(), std::move(record));
        const QList<List> lists{List::PayrollNotes, List::Tasks, List::Time, List::DailyLog};
        for (int i = 0; i < 4; ++i) {
            const auto s = EmployeeLists::statement(db, lists[i], start, end, id);
            report->bindSubreport(QLatin1String(SubreportNames[i]), RowSet::read(db, EmployeeLists::contract(lists[i]), s.sql, s.args));
        }
        // Log-ins cover whole days, from the start of the first to the end of the last.
        const QDateTime from(dateArg(start).toDate(), QTime(0, 0, 0));
        // A log-off stamped 17:30 on the end day is still inside the range; with the end taken at
        // midnight it would fall out.
        const QDateTime to(dateArg(end).toDate(), QTime(23, 59, 59));
        // Only one user ID is bound, so the name columns in ORDER BY are constant and the rows
        // come out by DateStamp. The question marks take from, to and id in that order.
        report->bindSubreport(
            QLatin1String(SubreportNames[4]),
            RowSet::read(db, logFields(),
                         QStringLiteral("SELECT LogInOff.UserID AS Userid,U.FirstName,U.MiddleName,U.LastName,LogInOff.DateStamp,"
                                        "LogInOff.LogAction FROM LogInOff LEFT JOIN %1 U ON LogInOff.UserID = U.ID "
                                        "WHERE LogInOff.DateStamp >= ? AND LogInOff.DateStamp <= ? AND LogInOff.UserID = ? "
                                        "ORDER BY U.LastName,U.FirstName,U.MiddleName,U.ID,LogInOff.DateStamp")
                             .arg(db.userTable()),
                         {from, to, id}));
        report->setText(QStringLiteral("DateRange"), dateRangeText(start, end));
        preview(report);
    });
}

} // namespace Reports
