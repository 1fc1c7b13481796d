/*
 * Builds three tour printouts in the same way: one SQL statement selects the rows, a contract
 * names and types the columns, and a layout places them by name. A column therefore has to carry
 * the same name in the SELECT, the contract and the layout. Each layout is built on first use and
 * then shared, so the company's header is attached to the single Report and not to the layout. The
 * pickup sheet runs its statement twice, once for the unit summary and once for the item blocks,
 * while the other two reports read their rows once.
 */
#include "reports/IdList.h"
#include "reports/Output.h"
#include "reports/ReportTexts.h"
#include "reports/Reports.h"
#include "reports/TourItemFields.h"
#include "shell/MainMod.h"

// Three printouts of one tour from the tour window: the drivers' pickup sheet (a summary of
// every unit from its subreport, then a block per item), the investor report (the unit lines of
// the tour's invoices by owner) and the driver contact sheet (each item's drivers with photos).
namespace Reports {

namespace {

using namespace Types;

const QString Money = QStringLiteral("$#,##0.00;($#,##0.00)");
const QString Day = QStringLiteral("mm/dd/yyyy");

// The five names come first and the tour item's own columns after them, the same order as in the
// SELECT of PrintDriverPickupSheet, where tourItemColumns() follows the five aliases. The
// parameter sets the type used for the notes: Text for the summary, which doesn't print them, and
// Memo for the item blocks, which do.
Contract pickupFields(FieldType notes)
{
    return Contract{{"CustomerName", Txt, 100}, {"BusName", Txt, 100}, {"BusType", Txt, 50}, {"DriverName", Txt, 100},
                    {"AddDriverName", Txt, 100}}
         + tourItemFields({notes, 50});
}

std::shared_ptr<const Layout> pickupLayout()
{
    static const std::shared_ptr<const Layout> built = [] {
        const Style small{Qt::AlignLeft, false, 8};
        const Style label{Qt::AlignLeft, true, 8};
        auto summary = std::make_shared<Layout>(QStringLiteral("Summary"), pickupFields(FieldType::Text));
        summary->reportHeader = Band(16)
                                    .label({0, 0, 130, 14}, QStringLiteral("Unit"), label)
                                    .label({130, 0, 130, 14}, QStringLiteral("Driver"), label)
                                    .label({260, 0, 130, 14}, QStringLiteral("Pickup"), label)
                                    .label({390, 0, 150, 14}, QStringLiteral("Location"), label)
                                    .line({0, 15, 540, 15});
        summary->detail = Band(13)
                              .field({0, 0, 128, 13}, QStringLiteral("BusName"), {}, small)
                              .field({130, 0, 128, 13}, QStringLiteral("DriverName"), {}, small)
                              .field({260, 0, 128, 13}, QStringLiteral("PickupDate"), {}, small)
                              .field({390, 0, 150, 13}, QStringLiteral("PickupLocation"), {}, small);
        // An empty band: it leaves a space of 12 between the last summary row and the first item
        // block.
        summary->reportFooter = Band(12);

        auto l = std::make_shared<Layout>(QStringLiteral("crptDriverPickupSheet"), pickupFields(FieldType::Memo));
        // The slot is a place without a text of its own in the shared layout;
        // PrintDriverPickupSheet supplies the company name for it through setHeader.
        l->pageHeader = Band(40)
                            .slot({0, 0, 540, 18}, headerSlot(0), Style::title())
                            .label({0, 20, 540, 16}, QStringLiteral("Driver Pickup Sheet"), Style::heading().withSize(12));
        // The customer is the same on all rows of a tour, so it prints once here, above the
        // summary. The 0 is the subreport's index in l->subreports, filled by the next statement;
        // another subreport put ahead of "Summary" would shift it.
        l->reportHeader = Band(16).field({0, 0, 540, 14}, QStringLiteral("CustomerName"), {}, Style::heading()).showSubreport(0);
        l->subreports.append({QStringLiteral("Summary"), summary, {}, {}});
        // Places a caption 90 wide and its value, 170 wide, right after it. Called with x at 0 and
        // 280, it gives two columns that span 0 to 260 and 280 to 540, the pickup on the left and
        // the ending on the right.
        auto pair = [&](Band& b, qreal x, qreal y, const char* caption, const char* field) {
            b.label({x, y, 90, 13}, QLatin1String(caption), label).field({x + 90, y, 170, 13}, QLatin1String(field), {}, small);
        };
        Band d(130);
        // The second driver is joined with " and " when there is one, so a unit with a single
        // driver gets no dangling word.
        d.line({0, 2, 540, 2})
            .computed({0, 6, 540, 14}, [](const Scope& s) {
                return s.display("BusName") + QStringLiteral("  -  ") + s.display("DriverName")
                     + (s.display("AddDriverName").isEmpty() ? QString() : QStringLiteral(" and ") + s.display("AddDriverName"));
            }, Style::heading());
        pair(d, 0, 24, "Pickup Date", "PickupDate");
        pair(d, 0, 37, "Location", "PickupLocation");
        pair(d, 0, 50, "Address", "PickupAddress");
        // Continues the address above it, so it has no caption and sits at x 90, under the values.
        // With both city and state empty the line stays blank, even if a zip is present; with one
        // of them the comma is still printed.
        d.computed({90, 63, 170, 13}, [](const Scope& s) {
            if (s.display("PickupCity").isEmpty() && s.display("PickupState").isEmpty())
                return QString();
            return s.display("PickupCity") + QStringLiteral(", ") + s.display("PickupState") + QLatin1Char(' ') + s.display("PickupZip");
        }, small);
        pair(d, 0, 76, "Phone", "PickupPhone");
        pair(d, 0, 89, "Hotel Room", "HotelRoomAtPickup");
        pair(d, 0, 102, "First Drive", "FirstDrive");
        pair(d, 280, 24, "Ending Date", "EndingDate");
        pair(d, 280, 37, "Location", "EndingLocation");
        pair(d, 280, 50, "Address", "EndingAddress");
        // The ending's counterpart of the pickup line, at 280 + 90 = 370.
        d.computed({370, 63, 170, 13}, [](const Scope& s) {
            if (s.display("EndingCity").isEmpty() && s.display("EndingState").isEmpty())
                return QString();
            return s.display("EndingCity") + QStringLiteral(", ") + s.display("EndingState") + QLatin1Char(' ') + s.display("EndingZip");
        }, small);
        pair(d, 280, 76, "Phone", "EndingPhone");
        pair(d, 280, 89, "Bunks", "MinimumBunks");
        pair(d, 280, 102, "Passengers", "Passengers");
        d.label({0, 116, 90, 13}, QStringLiteral("Contacts"), label)
            .field({90, 116, 450, 13}, QStringLiteral("PickupContacts"), {}, Style{Qt::AlignLeft, false, 8, true});
        // The notes have a band of their own, printed through moreDetail after the item's main
        // band, so their height is separate from the fixed positions above.
        Band notes(16);
        notes.label({0, 1, 90, 13}, QStringLiteral("Notes"), label)
            .field({90, 1, 450, 13}, QStringLiteral("PickupNotes"), {}, Style{Qt::AlignLeft, false, 8, true});
        l->detail = d;
        l->moreDetail = {notes};
        l->pageFooter = Band(14).pageNumber({0, 0, 540, 12});
        return std::shared_ptr<const Layout>(l);
    }();
    return built;
}

// Names and order follow the SELECT of PrintInvestorReport column by column. Name is the
// customer's name, while the unprefixed Address1 to Zip belong to the tour and the Owner columns
// to the unit's owner. The layout prints a part of them; a column added to the SELECT needs its
// entry here at the same place.
const Contract& investorFields()
{
    static const Contract c{{"OwnerID", Num},       {"OwnerName", Txt, 100}, {"OwnerAddress1", Txt, 50}, {"OwnerCity", Txt, 50},
                            {"OwnerState", Txt, 50}, {"OwnerZip", Txt, 50},  {"BusName", Txt, 100},      {"InvoiceID", Num},
                            {"Name", Txt, 100},     {"TourName", Txt, 100},  {"Address1", Txt, 50},      {"Address2", Txt, 50},
                            {"City", Txt, 50},      {"State", Txt, 50},      {"Zip", Txt, 50},           {"InvoiceDate", Date},
                            {"DueDate", Date},      {"Subtotal", Num},       {"Tax", Num},               {"InvoiceTotal", Num},
                            {"Paid", Num},          {"Row", Num},            {"Qty1", Num},              {"Qty2", Num},
                            {"UoM", Txt, 50},       {"Description", Txt, 250}, {"Rate", Num},            {"PriceExt", Num},
                            {"BusID", Num},         {"Other", Txt, 250},     {"BusType", Txt, 250},      {"Acct", Txt, 250},
                            {"Type", Txt, 250},     {"Taxable", Bool},       {"DriverName", Txt, 100}};
    return c;
}

std::shared_ptr<const Layout> investorLayout()
{
    static const std::shared_ptr<const Layout> built = [] {
        auto l = std::make_shared<Layout>(QStringLiteral("crptInvestorReport"), investorFields());
        const Style bold = Style::heading();
        const Style small{Qt::AlignLeft, false, 8};
        const Style smallRight{Qt::AlignRight, false, 8};
        l->pageHeader = Band(96).label({0, 0, 280, 20}, QStringLiteral("Investor Report"), Style::title().withSize(16));
        // Reserves the space beside the title for the company's letterhead, whose content
        // setLetterhead supplies for each report.
        placeLetterhead(l->pageHeader, LetterheadSlot, 0, 6, 290, 250);
        l->subject = QStringLiteral("TourName");
        l->reportHeader = Band(20).computed({0, 2, 540, 14}, [](const Scope& s) {
            return s.row < 0 ? QString() : s.display("Name") + QStringLiteral(" - ") + s.display("TourName");
        }, bold);
        // Starts a new block with its own total whenever OwnerID changes from one row to the next,
        // so the result depends on the ORDER BY of the query, which begins with the owner's name.
        Group& owner = l->group(QStringLiteral("OwnerID"));
        owner.header = Band(44)
                           .computed({0, 4, 540, 14}, [](const Scope& s) {
                               // The owner is reached by LEFT JOINs through the unit, so a line
                               // without a unit, or a unit without an owner, arrives with a null
                               // name and is listed under "No owner" instead of being dropped.
                               return s.display("OwnerName").isEmpty() ? QStringLiteral("No owner") : s.display("OwnerName");
                           }, bold)
                           .computed({0, 18, 540, 12}, [](const Scope& s) {
                               // The first address line decides for the whole text: if it is
                               // empty, city, state and zip are left out too, which avoids a line
                               // made of bare commas.
                               return s.display("OwnerAddress1").isEmpty() ? QString()
                                    : s.display("OwnerAddress1") + QStringLiteral(", ") + s.display("OwnerCity") + QStringLiteral(", ")
                                        + s.display("OwnerState") + QLatin1Char(' ') + s.display("OwnerZip");
                           }, small)
                           .label({0, 31, 90, 12}, QStringLiteral("Unit"), Style{Qt::AlignLeft, true, 8})
                           .label({90, 31, 50, 12}, QStringLiteral("Invoice"), Style{Qt::AlignLeft, true, 8})
                           .label({140, 31, 60, 12}, QStringLiteral("Date"), Style{Qt::AlignLeft, true, 8})
                           .label({200, 31, 170, 12}, QStringLiteral("Description"), Style{Qt::AlignLeft, true, 8})
                           .label({370, 31, 90, 12}, QStringLiteral("Driver"), Style{Qt::AlignLeft, true, 8})
                           .label({460, 31, 80, 12}, QStringLiteral("Amount"), Style{Qt::AlignRight, true, 8});
        // The format "0" prints the invoice number without thousands separators: 12345, not
        // 12,345. Each field is 2 narrower than its column, except the last, which keeps
        // neighbouring texts apart.
        l->detail = Band(13)
                        .field({0, 0, 88, 13}, QStringLiteral("BusName"), {}, small)
                        .field({90, 0, 48, 13}, QStringLiteral("InvoiceID"), QStringLiteral("0"), small)
                        .field({140, 0, 58, 13}, QStringLiteral("InvoiceDate"), Day, small)
                        .field({200, 0, 168, 13}, QStringLiteral("Description"), {}, small)
                        .field({370, 0, 88, 13}, QStringLiteral("DriverName"), {}, small)
                        .field({460, 0, 80, 13}, QStringLiteral("PriceExt"), Money, smallRight);
        // Adds PriceExt over the owner's rows, and the report footer does the same over all rows.
        // Credit lines have negative amounts and so reduce both totals.
        owner.footer = Band(20).line({0, 2, 540, 2})
                           .label({300, 4, 150, 14}, QStringLiteral("Owner Total"), Style{Qt::AlignRight, true})
                           .sum({460, 4, 80, 14}, QStringLiteral("PriceExt"), Money, Style{Qt::AlignRight, true});
        l->reportFooter = Band(22).label({300, 6, 150, 14}, QStringLiteral("Tour Total"), Style{Qt::AlignRight, true})
                              .sum({460, 6, 80, 14}, QStringLiteral("PriceExt"), Money, Style{Qt::AlignRight, true});
        l->pageFooter = Band(14).pageNumber({0, 0, 540, 12});
        return std::shared_ptr<const Layout>(l);
    }();
    return built;
}

// The one list behind both the contract and the SELECT of the contact sheet. Adding a column of
// the Driver table here reads it for both drivers, but it prints only once contactLayout() places
// it.
const QStringList& driverColumns()
{
    static const QStringList c{"Name", "Address1", "Address2", "City", "State", "Zip", "Phone1", "Phone2", "Phone3", "Email",
                               "DriversLicenseNo", "DriversLicenseExpiration", "PassportNo", "PassportExpiration", "Notes", "ImageBlob"};
    return c;
}

// BusName is followed by the sixteen driver columns twice, 33 in all, prefixed D1 for the item's
// driver and D2 for the additional one. PrintTourDriverContactReport builds its SELECT with the
// same two nested loops, so names and order agree.
const Contract& contactFields()
{
    static const Contract contract = [] {
        Contract c{{"BusName", Txt, 100}};
        for (const char* who : {"D1", "D2"})
            for (const QString& column : driverColumns()) {
                const QString name = QLatin1String(who) + column;
                // The photo is the one column that isn't text, so it is typed as a picture. The
                // expiration dates are taken as text too, like the numbers they belong to.
                if (column == QLatin1String("ImageBlob"))
                    c.append({name, Pic, 0});
                else
                    c.append({name, Txt, column == QLatin1String("Name") || column == QLatin1String("Email") ? 100
                                         : column == QLatin1String("Notes")                                 ? 255
                                                                                                            : 50});
            }
        return c;
    }();
    return contract;
}

std::shared_ptr<const Layout> contactLayout()
{
    static const std::shared_ptr<const Layout> built = [] {
        auto l = std::make_shared<Layout>(QStringLiteral("crptTourDriverContactReport"), contactFields());
        const Style small{Qt::AlignLeft, false, 8};
        l->pageHeader = Band(84).label({0, 0, 280, 20}, QStringLiteral("Tour Driver Contacts"), Style::title().withSize(16));
        placeHeader(l->pageHeader, 6, 290, 0, 250, Style::right());
        Band d(112);
        d.line({0, 2, 540, 2}).field({0, 6, 540, 14}, QStringLiteral("BusName"), {}, Style::heading());
        for (int i = 0; i < 2; ++i) {
            const QString p = i == 0 ? QStringLiteral("D1") : QStringLiteral("D2");
            // The first driver's half starts at 0 and the second's at 275, with the text 66
            // further right, clear of the photo, which is 60 wide.
            const qreal x = i * 275.0;
            // The lambdas hold the prefix by value because they run at print time, long after the
            // loop. An item without a second driver has nulls in its D2 columns, so that half
            // prints blank; the tests on City and DriversLicenseNo keep a stray comma or the word
            // "License" from appearing there.
            d.picture({x, 24, 60, 76}, p + "ImageBlob")
                .field({x + 66, 24, 200, 13}, p + "Name", {}, Style{Qt::AlignLeft, true, 8})
                .computed({x + 66, 37, 200, 13}, [p](const Scope& s) { return s.display(p + "Address1"); }, small)
                .computed({x + 66, 50, 200, 13}, [p](const Scope& s) {
                    return s.display(p + "City").isEmpty() ? QString()
                         : s.display(p + "City") + QStringLiteral(", ") + s.display(p + "State") + QLatin1Char(' ') + s.display(p + "Zip");
                }, small)
                .field({x + 66, 63, 200, 13}, p + "Phone1", {}, small)
                .field({x + 66, 76, 200, 13}, p + "Email", {}, small)
                .computed({x + 66, 89, 200, 13}, [p](const Scope& s) {
                    return s.display(p + "DriversLicenseNo").isEmpty() ? QString() : QStringLiteral("License ") + s.display(p + "DriversLicenseNo");
                }, small);
        }
        l->detail = d;
        l->pageFooter = Band(14).pageNumber({0, 0, 540, 12});
        return std::shared_ptr<const Layout>(l);
    }();
    return built;
}

// Turns the window's tour text into an ID. Blank text, spaces included, gets its own message about
// no tour being loaded before IdList::one sees it. It throws, so callers use it inside the
// function passed to run.
qint64 tourArg(const QString& text)
{
    if (text.trimmed().isEmpty())
        throw ReportError(QStringLiteral("No tour is loaded, so there is nothing to print."), QStringLiteral("No Tour"));
    return IdList::one(text, QStringLiteral("tour"));
}

} // namespace

void PrintDriverPickupSheet(qint64 tourId, bool preview)
{
    run([&] {
        // Starts from the tour's items and uses LEFT JOINs throughout, so an item with no unit or
        // driver yet still gets its block. Driver is joined twice, the second time as
        // AddDriverTbl, to name both drivers in one row. The %1 takes the item columns, while the
        // tour ID is bound to the question mark.
        const QString sql = QStringLiteral(
            "SELECT Customer.Name AS CustomerName,Bus.Name AS BusName,Bus.Type AS BusType,Driver.Name AS DriverName,"
            "AddDriverTbl.Name AS AddDriverName,%1 FROM TourItems LEFT JOIN Tour ON TourItems.TourID = Tour.ID "
            "LEFT JOIN Customer ON Tour.CustomerID = Customer.ID LEFT JOIN Bus ON TourItems.BusID = Bus.ID "
            "LEFT JOIN Driver ON TourItems.DriverID = Driver.ID LEFT JOIN Driver AddDriverTbl ON TourItems.AddDriverID = AddDriverTbl.ID "
            "WHERE TourItems.TourID = ? ORDER BY TourItems.ID")
                                .arg(tourItemColumns());
        Database& db = MainMod::db();
        // The same statement is read twice because the summary and the item blocks use contracts
        // that differ in the type of the notes. Both reads have the same ORDER BY, so the units
        // appear in the same order in the summary and below it.
        RowSet summary = RowSet::read(db, pickupFields(FieldType::Text), sql, {tourId});
        auto report = std::make_shared<Report>(pickupLayout(), RowSet::read(db, pickupFields(FieldType::Memo), sql, {tourId}));
        // The name has to match the one given to the subreport in pickupLayout(), and the rows
        // have to be bound before the report is output.
        report->bindSubreport(QStringLiteral("Summary"), std::move(summary));
        setHeader(*report, nameHeader(MainMod::run().CompanySettings));
        output(report, preview, 1);
    });
}

void PrintInvestorReport(const QString& tourId)
{
    run([&] {
        const qint64 tour = tourArg(tourId);
        // The condition on InvoiceItems.Acct removes invoices without a unit line, although their
        // items are joined with LEFT JOIN. The tour item is matched on tour, unit and item ID
        // together and serves to find the driver; a line with no such item keeps its amount and
        // has a blank driver. NULLS FIRST gathers the lines without an owner in one block at the
        // front. Within an owner the lines run by unit, then by invoice date and number.
        const QString sql = QStringLiteral(
            "SELECT Owner.ID AS OwnerID,Owner.Name AS OwnerName,Owner.Address1 AS OwnerAddress1,Owner.City AS OwnerCity,"
            "Owner.State AS OwnerState,Owner.Zip AS OwnerZip,Bus.Name AS BusName,Invoice.ID AS InvoiceID,Customer.Name,Tour.TourName,"
            "Tour.Address1,Tour.Address2,Tour.City,Tour.State,Tour.Zip,Invoice.InvoiceDate,Invoice.DueDate,Invoice.Subtotal,Invoice.Tax,"
            "Invoice.InvoiceTotal,Invoice.Paid,InvoiceItems.Row,InvoiceItems.Qty1,InvoiceItems.Qty2,InvoiceItems.UoM,"
            "InvoiceItems.Description,InvoiceItems.Rate,InvoiceItems.PriceExt,InvoiceItems.BusID,InvoiceItems.Other,"
            "InvoiceItems.BusType,InvoiceItems.Acct,InvoiceItems.Type,InvoiceItems.Taxable,Driver.Name AS DriverName "
            "FROM Invoice LEFT JOIN Tour ON Invoice.TourID = Tour.ID LEFT JOIN Customer ON Invoice.CustomerID = Customer.ID "
            "LEFT JOIN InvoiceItems ON Invoice.ID = InvoiceItems.InvoiceID LEFT JOIN Bus ON InvoiceItems.BusID = Bus.ID "
            "LEFT JOIN Owner ON Bus.OwnerID = Owner.ID LEFT JOIN TourItems ON InvoiceItems.TourID = TourItems.TourID "
            "AND InvoiceItems.BusID = TourItems.BusID AND InvoiceItems.TourItemID = TourItems.ID "
            "LEFT JOIN Driver ON TourItems.DriverID = Driver.ID WHERE Invoice.TourID = ? AND InvoiceItems.Acct IN (?,?,?) "
            "ORDER BY Owner.Name NULLS FIRST,Bus.Name,Invoice.InvoiceDate,Invoice.ID,InvoiceItems.OrderField");
        // The values are bound in the order of the question marks: the tour first, then the three
        // accounts that count as a unit line.
        auto report = std::make_shared<Report>(
            investorLayout(), RowSet::read(MainMod::db(), investorFields(), sql,
                                           {tour, QStringLiteral("Bus"), QStringLiteral("Sub-Lease Bus"), QStringLiteral("Trailer")}));
        setHeader(*report, fullHeader(MainMod::run().CompanySettings));
        setLetterhead(*report, MainMod::run().CompanySettings);
        preview(report);
    });
}

void PrintTourDriverContactReport(const QString& tourId)
{
    run([&] {
        const qint64 tour = tourArg(tourId);
        QStringList columns{QStringLiteral("Bus.Name AS BusName")};
        // Both placeholders are filled in one call and %1 and %2 are each used twice, so "D1" and
        // "City" give "D1.City AS D1City". Without the alias the two drivers' columns would share
        // their names.
        for (const char* who : {"D1", "D2"})
            for (const QString& column : driverColumns())
                columns << QStringLiteral("%1.%2 AS %1%2").arg(QLatin1String(who), column);
        // D1 is the item's driver and D2 its additional driver, which fixes who appears on the
        // left and on the right. The LEFT JOINs keep items that lack either driver or the unit.
        const QString sql = QStringLiteral(
            "SELECT %1 FROM TourItems LEFT JOIN Driver D1 ON TourItems.DriverID = D1.ID LEFT JOIN Driver D2 ON TourItems.AddDriverID = D2.ID "
            "LEFT JOIN Bus ON TourItems.BusID = Bus.ID WHERE TourItems.TourID = ? ORDER BY Bus.Name")
                                .arg(columns.join(QLatin1Char(',')));
        auto report = std::make_shared<Report>(contactLayout(), RowSet::read(MainMod::db(), contactFields(), sql, {tour}));
        setHeader(*report, fullHeader(MainMod::run().CompanySettings));
        preview(report);
    });
}

} // namespace Reports
