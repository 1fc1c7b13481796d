/*
 * Prints a commission ledger grouped by employee, for one employee or for all of them. The query
 * gives each employee the sum of entries before the start date as a beginning balance and joins
 * the entries of the period to it. The layout does not read a stored balance: runningBalance works
 * it out from the rows for each line and for the group footer. That works only while the query
 * keeps an employee's rows together and in ledger order. The date range and company header are set
 * on each new Report, because the layout itself is shared between runs.
 */
#include "reports/IdList.h"
#include "reports/Output.h"
#include "reports/ReportTexts.h"
#include "reports/Reports.h"
#include "core/Database.h"
#include "core/Format.h"
#include "shell/MainMod.h"

// The employee commission ledger: per employee the balance carried into the period and every
// ledger entry of the period, with the running balance.
namespace Reports {

namespace {

using namespace Types;

// Must equal the caller's text exactly; anything else is parsed as an employee id.
const QString AllEmployees = QStringLiteral("*** All Employees ***");

// Follows the query's select list in name and order. The fields from ECID on come from a left join
// and are null for an employee with no entries in the period.
const Contract& fields()
{
    static const Contract c{{"EmployeeID", Num},      {"EmployeeName", Txt, 102}, {"BeginningBalance", Num}, {"ECID", Num},
                            {"TranDate", Date},       {"Acct", Txt, 50},          {"TranType", Txt, 50},     {"InvoiceID", Num},
                            {"PaymentID", Num},       {"PaymentDetailID", Num},   {"Description", Txt, 255}, {"Amount", Num},
                            {"EnteredDate", Date},    {"EnteredBy", Txt, 50},     {"EditedDate", Date},      {"EditedBy", Txt, 50}};
    return c;
}

// Negative amounts use the second section, so -30 prints as ($30.00).
const QString Money = QStringLiteral("$#,##0.00;($#,##0.00)");

// The employee's balance after row r: the beginning balance and the entries up to r.
double runningBalance(const RowSet& rows, int r)
{
    const QVariant employee = rows.value(r, QStringLiteral("EmployeeID"));
    // The query repeats the beginning balance on every row of the employee, so it is taken once,
    // from row r, and not added up.
    double balance = rows.value(r, QStringLiteral("BeginningBalance")).toDouble();
    // Walks back from r until the employee changes or the rows run out. With a beginning balance
    // of 100 and entries of 50 and -30, the second row gives 100 - 30 + 50 = 120. A null amount
    // converts to 0, so an employee without entries keeps the beginning balance.
    for (int i = r; i >= 0 && rows.value(i, QStringLiteral("EmployeeID")) == employee; --i)
        balance += rows.value(i, QStringLiteral("Amount")).toDouble();
    return balance;
}

// Built once and reused, so the date range is a named slot that each run fills on its own Report.
// The cell lambdas are kept with the layout and capture nothing from the builder.
std::shared_ptr<const Layout> layout()
{
    static const std::shared_ptr<const Layout> built = [] {
        auto l = std::make_shared<Layout>(QStringLiteral("crptEmployeeCommissionReport"), fields());
        l->orientation = QPageLayout::Landscape;
        const Style bold = Style::heading();
        const Style boldRight{Qt::AlignRight, true};
        l->pageHeader = Band(80)
                            .label({0, 0, 400, 22}, QStringLiteral("Employee Commission Report"), Style::title().withSize(16))
                            .slot({0, 24, 300, 14}, QStringLiteral("DateRange"));
        placeHeader(l->pageHeader, 6, 470, 0, 250, Style::right());
        // Grouped by id, so employees of the same name keep separate ledgers and balances.
        Group& employee = l->group(QStringLiteral("EmployeeID"));
        employee.header = Band(50)
                              .field({0, 4, 300, 16}, QStringLiteral("EmployeeName"), {}, Style::heading().withSize(11))
                              .label({480, 4, 150, 14}, QStringLiteral("Beginning Balance"), boldRight)
                              .field({640, 4, 80, 14}, QStringLiteral("BeginningBalance"), Money, boldRight)
                              .label({0, 30, 60, 14}, QStringLiteral("Date"), bold)
                              .label({64, 30, 110, 14}, QStringLiteral("Type"), bold)
                              .label({178, 30, 90, 14}, QStringLiteral("Account"), bold)
                              .label({272, 30, 50, 14}, QStringLiteral("Invoice"), bold)
                              .label({326, 30, 230, 14}, QStringLiteral("Description"), bold)
                              .label({560, 30, 76, 14}, QStringLiteral("Amount"), boldRight)
                              .label({640, 30, 80, 14}, QStringLiteral("Balance"), boldRight)
                              .line({0, 46, 720, 46});
        // The balance after the group's last row is the ending balance. For the entries 50 and -30
        // on a beginning balance of 100, the footer shows 20 and 120.
        employee.footer = Band(30)
                              .line({560, 2, 720, 2})
                              .label({326, 6, 230, 14}, QStringLiteral("Period Total / Ending Balance"), boldRight)
                              .sum({560, 6, 76, 14}, QStringLiteral("Amount"), Money)
                              .computed({640, 6, 80, 14},
                                        [](const Scope& s) { return Format::number(runningBalance(*s.rows, s.last), Money); },
                                        boldRight);
        l->detail = Band(14)
                        .field({0, 0, 60, 14}, QStringLiteral("TranDate"), QStringLiteral("mm/dd/yyyy"))
                        .field({64, 0, 110, 14}, QStringLiteral("TranType"))
                        .field({178, 0, 90, 14}, QStringLiteral("Acct"))
                        .field({272, 0, 50, 14}, QStringLiteral("InvoiceID"), QStringLiteral("0"))
                        .field({326, 0, 230, 14}, QStringLiteral("Description"), {}, Style::wrap())
                        .field({560, 0, 76, 14}, QStringLiteral("Amount"), Money, Style::right())
                        .computed({640, 0, 80, 14},
                                  [](const Scope& s) {
                                      // A null ECID marks the single row of an employee without
                                      // entries. Its balance cell stays blank, as there is no
                                      // ledger line to balance; the header and footer still show
                                      // the amount carried.
                                      if (s.value("ECID").isNull())
                                          return QString();
                                      return Format::number(runningBalance(*s.rows, s.row), Money);
                                  },
                                  Style::right());
        l->pageFooter = Band(14).pageNumber({0, 0, 720, 12});
        return std::shared_ptr<const Layout>(l);
    }();
    return built;
}

} // namespace

// The parameters are used by reference inside the lambda, which therefore has to run before this
// function returns.
void PrintEmployeeCommissionReport(const QString& employee, const QString& start, const QString& end)
{
    run([&] {
        Database& db = MainMod::db();
        // The order is that of the placeholders in the SQL: the start for the beginning balance
        // (before it), then start and end for the entries (both included). For a period from March
        // 1 to 31, an entry of February 28 goes into the beginning balance and one of March 1 is
        // listed, so none counts twice.
        QVariantList args{dateArg(start), dateArg(start), dateArg(end)};
        QString filter;
        if (employee != AllEmployees) {
            const QList<qint64> ids = IdList::parse(employee);
            // An empty result and a list of several ids are both refused here, before any query
            // runs.
            if (ids.size() != 1)
                throw ReportError(QStringLiteral("\"%1\" is not one employee, so the report was not run.").arg(employee),
                                  QStringLiteral("Invalid Selection"));
            // This placeholder comes after the three dates in the finished statement, so the id is
            // appended last. The filter sits on U, outside the joins; the period's dates are
            // tested inside the joined subqueries, because testing them here would drop employees
            // without entries.
            filter = QStringLiteral("WHERE U.ID = ? ");
            args << ids.first();
        }
        // Every employee, active or not, takes part; one without entries in the period gives one
        // row with the ledger fields empty.
        const QString sql =
            QStringLiteral(
                "SELECT U.ID AS EmployeeID,U.LastName || ', ' || U.FirstName AS EmployeeName,%1 AS BeginningBalance,"
                "EC.ID AS ECID,EC.TranDate,EC.Acct,EC.TranType,EC.InvoiceID,EC.PaymentID,EC.PaymentDetailID,EC.Description,"
                "EC.Amount,EC.EnteredDate,EC.EnteredBy,EC.EditedDate,EC.EditedBy FROM %2 U "
                "LEFT JOIN (SELECT EmployeeID,SUM(Amount) AS BB FROM EmployeeCommission WHERE TranDate < ? "
                "GROUP BY EmployeeID) BB ON U.ID = BB.EmployeeID "
                "LEFT JOIN (SELECT EmployeeCommission.ID,TranDate,EmployeeID,CommissionTypeID,TranType,InvoiceID,PaymentID,"
                "PaymentDetailID,Description,Amount,EnteredDate,EnteredBy,EditedDate,EditedBy,CommissionTypes.Name AS Acct "
                "FROM EmployeeCommission LEFT JOIN CommissionTypes ON EmployeeCommission.CommissionTypeID = CommissionTypes.ID "
                "WHERE TranDate >= ? AND TranDate <= ?) EC ON U.ID = EC.EmployeeID ")
                .arg(db.roundDecimal(QStringLiteral("COALESCE(BB.BB,0)"), 2), db.userTable())
            + filter + QStringLiteral("ORDER BY U.LastName NULLS FIRST,U.FirstName NULLS FIRST,U.ID,EC.TranDate,EC.Acct");
        // Sorting by name, then U.ID, then date keeps each employee's rows adjacent and in date
        // order, which both the grouping and the walk back in runningBalance depend on.
        auto report = std::make_shared<Report>(layout(), RowSet::read(db, fields(), sql, args));
        // The name must match the slot in the layout's page header. All texts are set before
        // preview() is given the report.
        report->setText(QStringLiteral("DateRange"), dateRangeText(start, end));
        setHeader(*report, fullHeader(MainMod::run().CompanySettings));
        preview(report);
    });
}

} // namespace Reports
