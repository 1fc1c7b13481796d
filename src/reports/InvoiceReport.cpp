/*
 * Prints invoices from a single joined query. PrintInvoiceReport turns the caller's ID text into
 * numbers, reads a row per invoice line into the contract given by fields(), and binds the rows to
 * the one shared Layout, whose bands look values up by field name. Values of the invoice itself
 * come back on every one of its rows, so the group's header and footer print them as plain fields,
 * while the detail band prints what differs from row to row. A new column must be added to the
 * contract and the SELECT together, and then to a band if it is to print.
 */
#include "reports/IdList.h"
#include "reports/Output.h"
#include "reports/ReportTexts.h"
#include "reports/Reports.h"
#include "core/Format.h"
#include "shell/MainMod.h"

// The invoice printout: a page per invoice with the company's address, the bill-to block (the
// tour's address), the lines in their print order, and the subtotal, tax, total, paid and balance.
namespace Reports {

namespace {

using namespace Types;

// The names and types of the report's columns, in the same order as the SELECT in
// PrintInvoiceReport. Row, BusID, Other, BusType, Acct, Type and Taxable are read but have no cell
// in this layout.
const Contract& fields()
{
    static const Contract c{{"ID", Num},          {"Name", Txt, 250},        {"CustomerName", Txt, 100}, {"TourName", Txt, 100},
                            {"Address1", Txt, 50}, {"City", Txt, 50},        {"State", Txt, 50},         {"Zip", Txt, 50},
                            {"InvoiceDate", Date}, {"DueDate", Date},        {"Subtotal", Num},          {"Tax", Num},
                            {"InvoiceTotal", Num}, {"Paid", Num},            {"Row", Num},               {"Qty1", Num},
                            {"Qty2", Num},         {"UoM", Txt, 50},         {"Description", Txt, 255},  {"Rate", Num},
                            {"PriceExt", Num},     {"BusID", Num},           {"Other", Txt, 250},        {"BusType", Txt, 250},
                            {"Acct", Txt, 250},    {"Type", Txt, 250},       {"Taxable", Bool},          {"Notes2", Txt, 255}};
    return c;
}

// The part after the semicolon is the form for negative amounts: 1234.5 reads $1,234.50 and
// -1234.5 reads ($1,234.50).
const QString Money = QStringLiteral("$#,##0.00;($#,##0.00)");

// Built on the first call and shared as const by later runs. The computed cells capture nothing
// and take their values from the Scope they are handed, so one layout can serve any set of rows.
std::shared_ptr<const Layout> layout()
{
    static const std::shared_ptr<const Layout> built = [] {
        auto l = std::make_shared<Layout>(QStringLiteral("crptInvoice2Report"), fields());
        l->pageHeader = Band(96).label({0, 0, 250, 24}, QStringLiteral("INVOICE"), Style::title().withSize(20));
        placeLetterhead(l->pageHeader, LetterheadSlot, 0, 6, 290, 250);
        l->subject = QStringLiteral("ID");
        // The statement sorts by Invoice.ID first, which keeps an invoice's rows together for this
        // group. A different leading sort would scatter them.
        Group& invoice = l->group(QStringLiteral("ID"));
        invoice.newPageAfter = true;
        const Style bold = Style::heading();
        invoice.header = Band(150)
                             .label({0, 0, 80, 14}, QStringLiteral("Invoice #"), bold)
                             .field({80, 0, 120, 14}, QStringLiteral("ID"), QStringLiteral("0"))
                             .label({0, 14, 80, 14}, QStringLiteral("Date"), bold)
                             .field({80, 14, 120, 14}, QStringLiteral("InvoiceDate"), QStringLiteral("mm/dd/yyyy"))
                             .label({0, 28, 80, 14}, QStringLiteral("Due Date"), bold)
                             .field({80, 28, 120, 14}, QStringLiteral("DueDate"), QStringLiteral("mm/dd/yyyy"))
                             .label({0, 42, 80, 14}, QStringLiteral("Tour"), bold)
                             .field({80, 42, 200, 14}, QStringLiteral("TourName"))
                             .label({300, 0, 240, 14}, QStringLiteral("Bill To"), bold)
                             .field({300, 14, 240, 14}, QStringLiteral("Name"))
                             .field({300, 28, 240, 14}, QStringLiteral("CustomerName"))
                             .field({300, 42, 240, 14}, QStringLiteral("Address1"))
                             .computed({300, 56, 240, 14},
                                       [](const Scope& s) {
                                           // Without this test a tour with no city, state or zip
                                           // would print a lone comma. With Reno, NV and 89501 the
                                           // line reads "Reno, NV 89501".
                                           if (s.display("City").isEmpty() && s.display("State").isEmpty() && s.display("Zip").isEmpty())
                                               return QString();
                                           return s.display("City") + QStringLiteral(", ") + s.display("State") + QLatin1Char(' ')
                                                + s.display("Zip");
                                       })
                             .line({0, 118, 540, 118})
                             .label({0, 122, 40, 14}, QStringLiteral("Qty"), bold)
                             .label({44, 122, 40, 14}, QStringLiteral("Days"), bold)
                             .label({88, 122, 50, 14}, QStringLiteral("Unit"), bold)
                             .label({140, 122, 240, 14}, QStringLiteral("Description"), bold)
                             .label({384, 122, 70, 14}, QStringLiteral("Rate"), Style{Qt::AlignRight, true})
                             .label({460, 122, 80, 14}, QStringLiteral("Amount"), Style{Qt::AlignRight, true})
                             .line({0, 138, 540, 138});
        // An invoice without items still arrives as one row, through the LEFT JOIN, with null line
        // fields; its header and footer therefore still have a row to print from.
        l->detail = Band(14)
                        .field({0, 0, 40, 14}, QStringLiteral("Qty1"))
                        .field({44, 0, 40, 14}, QStringLiteral("Qty2"))
                        .field({88, 0, 50, 14}, QStringLiteral("UoM"))
                        .field({140, 0, 240, 14}, QStringLiteral("Description"), {}, Style::wrap())
                        .field({384, 0, 70, 14}, QStringLiteral("Rate"), Money, Style::right())
                        .field({460, 0, 80, 14}, QStringLiteral("PriceExt"), Money, Style::right());
        const Style right = Style::right();
        // These amounts are plain fields and not sums because they repeat on every line's row: an
        // invoice of three lines with a subtotal of 500 would sum to 1500.
        invoice.footer = Band(96)
                             .line({0, 2, 540, 2})
                             .field({0, 8, 300, 14}, QStringLiteral("Notes2"), {}, Style::wrap())
                             .label({360, 8, 90, 14}, QStringLiteral("Subtotal"), right)
                             .field({460, 8, 80, 14}, QStringLiteral("Subtotal"), Money, right)
                             .label({360, 22, 90, 14}, QStringLiteral("Tax"), right)
                             .field({460, 22, 80, 14}, QStringLiteral("Tax"), Money, right)
                             .label({360, 36, 90, 14}, QStringLiteral("Total"), Style{Qt::AlignRight, true})
                             .field({460, 36, 80, 14}, QStringLiteral("InvoiceTotal"), Money, Style{Qt::AlignRight, true})
                             .label({360, 50, 90, 14}, QStringLiteral("Paid"), right)
                             .field({460, 50, 80, 14}, QStringLiteral("Paid"), Money, right)
                             .label({360, 64, 90, 14}, QStringLiteral("Balance Due"), Style{Qt::AlignRight, true})
                             .computed({460, 64, 80, 14},
                                       [](const Scope& s) {
                                           return Format::number(s.value("InvoiceTotal").toDouble() - s.value("Paid").toDouble(), Money);
                                       },
                                       Style{Qt::AlignRight, true});
        l->pageFooter = Band(14).pageNumber({0, 0, 540, 12});
        return std::shared_ptr<const Layout>(l);
    }();
    return built;
}

} // namespace

// Checks the selection, reads the rows, fills in the company's texts and hands the report to
// output(). With isList false the text must hold a single ID. The copies count matters only when
// printing, as a preview ignores it.
void PrintInvoiceReport(const QString& invoiceIds, bool isList, bool preview, int copies)
{
    // The checks throw inside this lambda because run() is what catches ReportError and DbError
    // and tells the user; thrown outside it they would reach the caller.
    run([&] {
        const QList<qint64> ids = IdList::parse(invoiceIds);
        // An empty list has to stop here, since the IN list below would have no placeholder in it.
        if (ids.isEmpty())
            throw ReportError(QStringLiteral("No invoice is selected, so there is nothing to print."), QStringLiteral("No Invoices"));
        // A caller that means one invoice but passes the text of several, such as "12,15", is
        // refused and does not get two invoices printed.
        if (!isList && ids.size() > 1)
            throw ReportError(QStringLiteral("\"%1\" is not one invoice number, so the report was not run.").arg(invoiceIds),
                              QStringLiteral("Invalid Selection"));
        // The LEFT JOINs keep an invoice that lacks a tour, a customer or items. The ID list is
        // bound, not pasted in: the placeholder count and the bound values both come from ids, so
        // they agree. Within an invoice, lines follow OrderField, and lines with equal OrderField
        // go by description.
        const QString sql = QStringLiteral(
            "SELECT Invoice.ID,Customer.LegalName AS Name,Customer.Name AS CustomerName,Tour.TourName,Tour.Address1,Tour.City,"
            "Tour.State,Tour.Zip,Invoice.InvoiceDate,Invoice.DueDate,Invoice.Subtotal,Invoice.Tax,Invoice.InvoiceTotal,Invoice.Paid,"
            "InvoiceItems.Row,InvoiceItems.Qty1,InvoiceItems.Qty2,InvoiceItems.UoM,InvoiceItems.Description,InvoiceItems.Rate,"
            "InvoiceItems.PriceExt,InvoiceItems.BusID,InvoiceItems.Other,InvoiceItems.BusType,InvoiceItems.Acct,InvoiceItems.Type,"
            "InvoiceItems.Taxable,Invoice.Notes2 FROM Invoice LEFT JOIN Tour ON Invoice.TourID = Tour.ID "
            "LEFT JOIN Customer ON Invoice.CustomerID = Customer.ID LEFT JOIN InvoiceItems ON Invoice.ID = InvoiceItems.InvoiceID "
            "WHERE Invoice.ID IN (%1) ORDER BY Invoice.ID, InvoiceItems.OrderField, InvoiceItems.Description")
                                .arg(IdList::placeholders(int(ids.size())));
        auto report = std::make_shared<Report>(layout(), RowSet::read(MainMod::db(), fields(), sql, IdList::values(ids)));
        // The company's texts must be set before output(), which takes the report as a pointer to
        // const.
        setHeader(*report, fullHeader(MainMod::run().CompanySettings));
        setLetterhead(*report, MainMod::run().CompanySettings);
        output(report, preview, copies);
    });
}

} // namespace Reports
