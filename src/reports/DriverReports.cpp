/*
 * Prints three driver reports from one shared path. Each public function picks a layout and a
 * column list and passes them to runDriverReport, which queries the Driver table, fills the
 * company header and opens the preview. The row set is read under the contract stored in the
 * chosen layout, so the column list passed along has to fit that contract. Contracts and layouts
 * are built on first use and then shared by later runs, so they hold nothing that belongs to a
 * single run.
 */
#include "reports/Output.h"
#include "reports/ReportTexts.h"
#include "reports/Reports.h"
#include "shell/MainMod.h"

// The driver file on paper, from the Reports menu: the listing (a line a driver), the contact
// report (a block a driver with the photo) and the short contact report (phones and e-mail of
// the active drivers). The social security number and the web password are never read.
namespace Reports {

namespace {

using namespace Types;

// The shared part of both contracts, in the same order as Columns. Only the type of the ID differs
// between them, which is why it is a parameter.
Contract driverFields(FieldType idType)
{
    return {{"ID", idType},           {"Name", Txt, 100},         {"Address1", Txt, 50},    {"Address2", Txt, 50},
            {"City", Txt, 50},        {"State", Txt, 50},         {"Zip", Txt, 50},         {"Phone1", Txt, 50},
            {"Phone2", Txt, 50},      {"Phone3", Txt, 50},        {"Email", Txt, 100},      {"Notes", Txt, 255},
            {"DefaultRate", Num},     {"Inactive", Bool},         {"DateEntered", Date},    {"EnteredBy", Txt, 50},
            {"SSN", Txt, 50},         {"DriversLicenseNo", Txt, 50}, {"DriversLicenseExpiration", Txt, 50},
            {"PassportNo", Txt, 50},  {"PassportExpiration", Txt, 50}, {"ImageBlob", Pic},   {"Image", Txt, 255}};
}

const Contract& fullFields()
{
    static const Contract c = driverFields(Int);
    return c;
}

// Extends the common fields by five more. PrintDriverContactShortReport appends the same five to
// Columns in this order, and the two lists must change together.
const Contract& shortFields()
{
    static const Contract c = driverFields(Num) + Contract{{"WrenchbayEnabled", Bool}, {"Username", Txt, 50}, {"Password", Txt, 50},
                                                           {"DriverType", Txt, 50}, {"DriverTypeText", Txt, 100}};
    return c;
}

// Goes with driverFields() name for name. SSN is a literal under that alias, which gives the
// contract its column without naming the table's own.
const QString Columns = QStringLiteral(
    "ID,Name,Address1,Address2,City,State,Zip,Phone1,Phone2,Phone3,Email,Notes,DefaultRate,Inactive,DateEntered,EnteredBy,"
    "'' AS SSN,DriversLicenseNo,DriversLicenseExpiration,PassportNo,PassportExpiration,ImageBlob,Image");

// Gives "Dallas, TX 75001" from the three parts. It has the signature of a computed cell, so the
// listing and the contact report both pass it directly.
QString cityLine(const Scope& s)
{
    // Without this test a driver with no city, state or zip would still print the comma and the
    // spaces between them.
    if (s.display("City").isEmpty() && s.display("State").isEmpty() && s.display("Zip").isEmpty())
        return QString();
    return s.display("City") + QStringLiteral(", ") + s.display("State") + QLatin1Char(' ') + s.display("Zip");
}

// Common top of all three reports: the title takes the left 280 units, and the company header the
// 250 from 290 to the right edge at 540. The placed header stays blank until runDriverReport calls
// setHeader, and the count of 6 goes with the fullHeader used there.
Band pageHeader(const QString& title)
{
    Band b(84);
    b.label({0, 0, 280, 20}, title, Style::title().withSize(16));
    placeHeader(b, 6, 290, 0, 250, Style::right());
    return b;
}

std::shared_ptr<const Layout> listingLayout()
{
    static const std::shared_ptr<const Layout> built = [] {
        auto l = std::make_shared<Layout>(QStringLiteral("crptDriverListingReport"), fullFields());
        const Style bold = Style::heading();
        l->pageHeader = pageHeader(QStringLiteral("Driver Listing"));
        // The common header ends at 84. The extra 16 units make room for the column captions from
        // 84 to 98 and the rule at 99; a caption row added without raising the height would fall
        // outside the band.
        l->pageHeader.height = 100;
        l->pageHeader.label({0, 84, 150, 14}, QStringLiteral("Driver"), bold)
            .label({150, 84, 150, 14}, QStringLiteral("City"), bold)
            .label({300, 84, 90, 14}, QStringLiteral("Phone"), bold)
            .label({390, 84, 90, 14}, QStringLiteral("License"), bold)
            .label({480, 84, 60, 14}, QStringLiteral("Rate"), Style{Qt::AlignRight, true})
            .line({0, 99, 540, 99});
        const Style small{Qt::AlignLeft, false, 8};
        l->detail = Band(14)
                        .computed({0, 0, 148, 14},
                                  [](const Scope& s) {
                                      // The mark can show only when the report is run for all
                                      // drivers, since the query otherwise leaves the inactive
                                      // ones out.
                                      return s.display("Name") + (s.value("Inactive").toBool() ? QStringLiteral(" (inactive)") : QString());
                                  },
                                  small)
                        .computed({150, 0, 148, 14}, cityLine, small)
                        .field({300, 0, 88, 14}, QStringLiteral("Phone1"), {}, small)
                        .field({390, 0, 88, 14}, QStringLiteral("DriversLicenseNo"), {}, small)
                        .field({480, 0, 60, 14}, QStringLiteral("DefaultRate"), QStringLiteral("$#,##0.00"), Style{Qt::AlignRight, false, 8});
        // Counts the listed rows by ID, so the figure follows the query's filter: inactive drivers
        // are in it only when they are in the listing.
        l->reportFooter = Band(20).line({0, 2, 540, 2}).label({0, 4, 100, 14}, QStringLiteral("Drivers"), bold)
                              .count({100, 4, 60, 14}, QStringLiteral("ID"), Style::heading());
        l->pageFooter = Band(14).pageNumber({0, 0, 540, 12});
        return std::shared_ptr<const Layout>(l);
    }();
    return built;
}

std::shared_ptr<const Layout> contactLayout()
{
    static const std::shared_ptr<const Layout> built = [] {
        auto l = std::make_shared<Layout>(QStringLiteral("crptDriverContactReport"), fullFields());
        const Style bold = Style::heading();
        l->pageHeader = pageHeader(QStringLiteral("Driver Contact Report"));
        // Places a small bold caption 60 units wide with its value right behind it: at x = 300 the
        // value runs from 360 to 520, inside the 540 of the page. It is used only during the
        // build, so capturing by reference is fine.
        auto pair = [&](Band& b, qreal x, qreal y, const QString& caption, const QString& field) {
            b.label({x, y, 60, 13}, caption, Style{Qt::AlignLeft, true, 8}).field({x + 60, y, 160, 13}, field, {}, Style{Qt::AlignLeft, false, 8});
        };
        // One fixed block for each driver. The picture ends at 84 and the last pair at 82, which
        // leaves the rule at 92 clear inside the height of 96. Further lines need both the rule
        // and the height moved down.
        Band d(96);
        d.picture({0, 4, 64, 80}, QStringLiteral("ImageBlob"))
            .field({76, 4, 250, 14}, QStringLiteral("Name"), {}, bold)
            .field({76, 20, 200, 13}, QStringLiteral("Address1"), {}, Style{Qt::AlignLeft, false, 8})
            .field({76, 33, 200, 13}, QStringLiteral("Address2"), {}, Style{Qt::AlignLeft, false, 8})
            .computed({76, 46, 200, 13}, cityLine, Style{Qt::AlignLeft, false, 8})
            .field({76, 59, 200, 13}, QStringLiteral("Email"), {}, Style{Qt::AlignLeft, false, 8});
        // The pairs step down by 13, the height of one line, so that they stack without
        // overlapping. An added pair would start at 82.
        pair(d, 300, 4, QStringLiteral("Phone"), QStringLiteral("Phone1"));
        pair(d, 300, 17, QStringLiteral("Phone 2"), QStringLiteral("Phone2"));
        pair(d, 300, 30, QStringLiteral("Phone 3"), QStringLiteral("Phone3"));
        pair(d, 300, 43, QStringLiteral("License"), QStringLiteral("DriversLicenseNo"));
        pair(d, 300, 56, QStringLiteral("Expires"), QStringLiteral("DriversLicenseExpiration"));
        pair(d, 300, 69, QStringLiteral("Passport"), QStringLiteral("PassportNo"));
        d.line({0, 92, 540, 92});
        l->detail = d;
        l->pageFooter = Band(14).pageNumber({0, 0, 540, 12});
        return std::shared_ptr<const Layout>(l);
    }();
    return built;
}

std::shared_ptr<const Layout> shortLayout()
{
    static const std::shared_ptr<const Layout> built = [] {
        auto l = std::make_shared<Layout>(QStringLiteral("crptDriverContactShortReport"), shortFields());
        const Style bold = Style::heading();
        l->pageHeader = pageHeader(QStringLiteral("Driver Contacts"));
        // Raised from 84 for the caption row, as in the listing.
        l->pageHeader.height = 100;
        l->pageHeader.label({0, 84, 160, 14}, QStringLiteral("Driver"), bold)
            .label({160, 84, 90, 14}, QStringLiteral("Phone"), bold)
            .label({250, 84, 90, 14}, QStringLiteral("Phone 2"), bold)
            .label({340, 84, 200, 14}, QStringLiteral("E-Mail"), bold)
            .line({0, 99, 540, 99});
        const Style small{Qt::AlignLeft, false, 8};
        // Each of the first three fields is 2 units narrower than its column, which keeps a long
        // value from touching the next one.
        l->detail = Band(14)
                        .field({0, 0, 158, 14}, QStringLiteral("Name"), {}, small)
                        .field({160, 0, 88, 14}, QStringLiteral("Phone1"), {}, small)
                        .field({250, 0, 88, 14}, QStringLiteral("Phone2"), {}, small)
                        .field({340, 0, 200, 14}, QStringLiteral("Email"), {}, small);
        l->pageFooter = Band(14).pageNumber({0, 0, 540, 12});
        return std::shared_ptr<const Layout>(l);
    }();
    return built;
}

// The lambda uses the parameters by reference, so run() has to call it before returning. The
// columns must match the layout's contract; the callers keep that pairing.
void runDriverReport(const std::shared_ptr<const Layout>& layout, const QString& columns, bool all)
{
    run([&] {
        // With `all` set the filter is empty and every driver is read. Otherwise only rows with
        // Inactive equal to 0 pass; a NULL there fails the comparison too, so such a driver is
        // left out.
        const QString sql = QStringLiteral("SELECT %1 FROM Driver %2 ORDER BY Name")
                                .arg(columns, all ? QString() : QStringLiteral("WHERE Inactive = 0"));
        // Taking the contract from the layout means the rows are read under the very fields its
        // bands refer to.
        auto report = std::make_shared<Report>(layout, RowSet::read(MainMod::db(), layout->contract, sql));
        setHeader(*report, fullHeader(MainMod::run().CompanySettings));
        preview(report);
    });
}

} // namespace

void PrintDriverListingReport(bool all)
{
    runDriverReport(listingLayout(), Columns, all);
}

void PrintDriverContactReport(bool all)
{
    runDriverReport(contactLayout(), Columns, all);
}

void PrintDriverContactShortReport()
{
    // Password is a literal under that alias, there only to fill its place in shortFields(). The
    // final false keeps inactive drivers out, and the caller has no say in it.
    runDriverReport(shortLayout(), Columns + QStringLiteral(",WrenchbayEnabled,Username,'' AS Password,DriverType,DriverTypeText"), false);
}

} // namespace Reports
