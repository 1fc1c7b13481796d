#pragma once
#include "reports/ReportData.h"

#include <QLineF>
#include <QPageLayout>
#include <QRectF>
#include <functional>
#include <memory>

// A report layout written in code: bands of items, groups keyed by a field, totals and
// subreports. Positions are in points (72 to the inch), x from the left margin and y from the
// band's top. A report is a layout and its rows (Report.h); the paginator lays it out and paints
// it, the same for the viewer, the printer and PDF.
//
// A report in one small file, worked from start to end (the employee time report):
//
//   using namespace Reports;
//   using namespace Reports::Types;
//
//   static const Contract TimeFields{{"Employeeid", Num}, {"FirstName", Txt, 50}, {"LastName", Txt, 50},
//                                    {"TranDate", Date}, {"TranType", Txt, 50}, {"Hours", Num}};
//
//   static std::shared_ptr<const Layout> timeLayout()
//   {
//       auto l = std::make_shared<Layout>(QStringLiteral("crptEmployeeTimeReport"), TimeFields);
//       l->pageHeader = Band(40)
//           .label({0, 0, 300, 18}, QStringLiteral("Employee Time Report"), Style::title())
//           .slot({0, 20, 300, 14}, QStringLiteral("DateRange"));
//       Group& byEmployee = l->group(QStringLiteral("Employeeid"));
//       byEmployee.header = Band(18).computed({0, 2, 300, 14}, [](const Scope& s) {
//           return s.display("LastName") + QStringLiteral(", ") + s.display("FirstName"); }, Style::heading());
//       byEmployee.footer = Band(18).label({300, 2, 80, 14}, QStringLiteral("Total"))
//                                   .sum({380, 2, 60, 14}, QStringLiteral("Hours"), QStringLiteral("0.00"), Style::right());
//       l->detail = Band(14).field({20, 0, 80, 14}, QStringLiteral("TranDate"), QStringLiteral("mm/dd/yyyy"))
//                           .field({110, 0, 120, 14}, QStringLiteral("TranType"))
//                           .field({380, 0, 60, 14}, QStringLiteral("Hours"), QStringLiteral("0.00"), Style::right());
//       l->pageFooter = Band(16).pageNumber({0, 2, 540, 12}, Style::centre());
//       return l;
//   }
//
//   void PrintEmployeeTimeReport(const QString& employee, const QString& start, const QString& end)
//   {
//       Run run(QStringLiteral("Employee Time Report"));            // wait pointer; failures shown
//       RowSet rows = RowSet::read(MainMod::db(), TimeFields, sql, {dateArg(start), dateArg(end)});
//       auto report = std::make_shared<Report>(timeLayout(), std::move(rows));
//       report->setText(QStringLiteral("DateRange"), dateRangeText(start, end));
//       run.preview(report);                                        // or run.print(report, copies)
//   }
//
// A subreport is a layout of its own with its rows bound by name; a band shows the subreport's
// rows whose link field equals the main row's:  l->subreports.append({"Actions", actionsLayout,
// "ID", "TicketID"}); l->detail.showSubreport(0);  report->bindSubreport("Actions", rows).
namespace Reports {

class Report;
struct Scope;

struct Style {
    Qt::Alignment align = Qt::AlignLeft;
    bool bold = false;
    int size = 9;       // points
    bool grow = false;  // the text wraps, and its band grows to hold it

    static Style right() { return {Qt::AlignRight}; }
    static Style centre() { return {Qt::AlignHCenter}; }
    static Style heading() { return {Qt::AlignLeft, true}; }
    static Style title() { return {Qt::AlignLeft, true, 14}; }
    static Style wrap() { return {Qt::AlignLeft, false, 9, true}; }
    Style& withSize(int points) { size = points; return *this; }
};

using Compute = std::function<QString(const Scope&)>;

struct Item {
    enum class Kind { Label, Field, Slot, Computed, Sum, Count, Picture, Line, Box, PageNumber };
    Kind kind = Kind::Label;
    QRectF rect;      // a line runs from the top left to the bottom right corner
    QString source;   // the label's text, the field's or the text slot's name
    QString format;   // display format of a field or a total ("$#,##0.00", "mm/dd/yyyy", "0.00%")
    Style style;
    Compute compute;
};

// A horizontal strip of the page. A band of height 0 is absent.
class Band
{
public:
    explicit Band(qreal height = 0, QString name = {}) : height(height), name(std::move(name)) {}

    Band& label(const QRectF& r, const QString& text, Style s = {});
    Band& field(const QRectF& r, const QString& field, const QString& format = {}, Style s = {});
    // A named text that the run sets (company header, date range): Report::setText.
    Band& slot(const QRectF& r, const QString& slot, Style s = {});
    Band& computed(const QRectF& r, Compute compute, Style s = {});
    // The sum or the count of a field over the band's rows: a group's rows in its header and
    // footer, every row in the report header and footer, the row itself in the detail band.
    Band& sum(const QRectF& r, const QString& field, const QString& format = {}, Style s = Style::right());
    Band& count(const QRectF& r, const QString& field, Style s = Style::right());
    // The image whose bytes the field holds (a driver's photo), scaled into the rectangle.
    Band& picture(const QRectF& r, const QString& field);
    Band& line(const QLineF& l);
    Band& box(const QRectF& r);
    Band& pageNumber(const QRectF& r, Style s = Style::centre());
    // The rows of subreport `index` of the layout that belong to the band's row follow the band.
    Band& showSubreport(int index)
    {
        subreport = index;
        return *this;
    }

    qreal height = 0;
    QString name;          // a section that a run can hide by name
    QList<Item> items;
    int subreport = -1;
};

struct Group {
    QString field;               // the rows are grouped by its value, in the rows' order
    Band header;
    Band footer;
    bool newPageAfter = false;   // every group on pages of its own
};

class Layout;

struct Subreport {
    QString name;
    std::shared_ptr<const Layout> layout;
    QString mainField;  // the main row's field ...
    QString subField;   // ... that the subreport's rows match; both empty: every row
};

class Layout
{
public:
    Layout(QString name, Contract contract) : name(std::move(name)), contract(std::move(contract)) {}

    // Adds a group, nested inside the groups added before it.
    Group& group(const QString& field)
    {
        groups.append(Group{field, Band(), Band()});
        return groups.last();
    }

    QString name;
    Contract contract;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    qreal margin = 36;  // points on every side

    Band reportHeader;
    Band pageHeader;
    QList<Group> groups;
    Band detail;
    QList<Band> moreDetail;  // further bands of each row, after `detail` (sections a run may hide)
    Band reportFooter;
    Band pageFooter;
    QList<Subreport> subreports;

    // What the report is called where a user keeps it as a file (Report::fileTitle): its title,
    // empty for the large type at its head, and its subject, a field whose value the rows share
    // (an invoice's number) or else a text the run set (the date range).
    QString title;
    QString subject = QStringLiteral("DateRange");

    // The page in points and the room between the margins.
    QSizeF pageSize() const;
    qreal width() const { return pageSize().width() - 2 * margin; }
};

} // namespace Reports
