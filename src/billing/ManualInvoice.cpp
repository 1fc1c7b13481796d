/*
 * Keeps the account list of manual invoices, works out which accounts are taxed and what the lines
 * add up to, and saves an invoice with its lines. lineTax leaves its product unrounded; totals
 * rounds each amount and tax before adding. save runs its checks, the invoice row and the lines in
 * one transaction, so leaving before the commit writes nothing.
 */
#include "billing/ManualInvoice.h"
#include "billing/OwnerPaidDays.h"
#include "core/Database.h"
#include "core/Numbers.h"
#include "shell/Company.h"
#include "tours/TourRecords.h"

namespace ManualInvoice {

namespace {
// The company's ItemTaxable flag behind each account; -1 never taxable, -2 always.
constexpr std::array<int, 29> TaxFlag = {0, 0, 0, 1, 1, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13,
                                         14, 15, 16, 16, 17, -1, -1, -2, -1, -1};
} // namespace

const QStringList& accounts()
{
    // The order matters: taxableFlags answers by place, from TaxFlag's 29 entries. An account
    // added or moved here needs the same change there.
    static const QStringList list = {
        QStringLiteral("Bus"),           QStringLiteral("Sub-Lease Bus"),     QStringLiteral("Trailer"),
        QStringLiteral("Driver"),        QStringLiteral("Team"),              QStringLiteral("Additional Driver"),
        QStringLiteral("Additional Team"), QStringLiteral("DOT Fee"),         QStringLiteral("Satellite"),
        QStringLiteral("Internet"),      QStringLiteral("Hotel Buyout"),      QStringLiteral("Supplies"),
        QStringLiteral("Bus Wash"),      QStringLiteral("Linen"),             QStringLiteral("Generator Service"),
        QStringLiteral("Fuel"),          QStringLiteral("Engine Service"),    QStringLiteral("Carpet Cleaning"),
        QStringLiteral("End of Tour Cleaning"), QStringLiteral("Permits/Tolls/Parking"), QStringLiteral("Misc."),
        QStringLiteral("Driver Payroll Fees"), QStringLiteral("Team Admin Fees"), QStringLiteral("Admin Fee"),
        QStringLiteral("Bus Wrap"),      QStringLiteral("Bus Repair (Road)"), QStringLiteral("Comforters"),
        QStringLiteral("Travel"),        QStringLiteral("Shipping")};
    return list;
}

QStringList taxableFlags(const CompanyRecord& company)
{
    QStringList flags;
    for (const int k : TaxFlag) {
        // The k >= 0 test guards the index, since -1 cast to size_t would fall far outside the
        // array. Comforters, at -2, gives "1" whatever the company's flags.
        const bool on = k == -2 || (k >= 0 && company.ItemTaxable[static_cast<size_t>(k)]);
        flags << (on ? QStringLiteral("1") : QStringLiteral("0"));
    }
    return flags;
}

bool isUnitAccount(const QString& account)
{
    return account == QLatin1String("Bus") || account == QLatin1String("Sub-Lease Bus")
           || account == QLatin1String("Trailer");
}

double lineTax(double amount, bool taxable, double taxRatePercent)
{
    // A negative amount gives a negative tax, so a credit line lowers the tax total.
    return taxable ? taxRatePercent / 100.0 * amount : 0.0;
}

Totals totals(const QList<QPair<double, double>>& amountsAndTaxes)
{
    Totals t;
    for (const auto& [amount, tax] : amountsAndTaxes) {
        // Two taxes of 0.125 count as 0.12 each and add up to 0.24, where rounding only their sum
        // would give 0.25.
        t.SubTotal += Numbers::roundHalfEven(amount, 2);
        t.Tax += Numbers::roundHalfEven(tax, 2);
    }
    // Sums of cents, written back as cents so that no binary remainder travels on.
    t.SubTotal = Numbers::roundHalfEven(t.SubTotal, 2);
    t.Tax = Numbers::roundHalfEven(t.Tax, 2);
    t.Total = Numbers::roundHalfEven(t.SubTotal + t.Tax, 2);
    return t;
}

SaveResult save(Database& db, Invoice& invoice, QList<InvoiceItem> lines, const QString& userName,
                const QDateTime& now, const std::optional<QStringList>& itemsAsRead,
                QList<Invoice::KeptCustomer>* kept)
{
    Transaction tx(db);
    if (itemsAsRead) {
        // Locked before the stamps are compared, or another save could change the items between
        // the check and the writes.
        TourRecords::lockItems(db, invoice.TourID);
        if (TourRecords::itemStamps(db, invoice.TourID) != *itemsAsRead)
            return SaveResult::ItemsChanged;   // rolled back: nothing written
    }
    const auto unbilled = OwnerPaidDays::unbilled(db, invoice.TourID);
    if (invoice.ID > 0) {
        if (!invoice.rewrite(db, QString(), QDateTime(), kept))
            return SaveResult::InvoiceGone;   // rolled back: nothing written
    } else {
        invoice.add(db, userName, now);
    }
    // Follows the write of the invoice row, because a new invoice has no usable ID before add.
    for (InvoiceItem& l : lines) {
        l.InvoiceID = invoice.ID;
        l.TourID = invoice.TourID;
        l.Type = invoice.Type;
    }
    Invoice::replaceItems(db, invoice.ID, lines);
    // Checks the lines as just replaced, so it must come after them. An OwnerPaidDays::Unbilled
    // thrown here goes on to the caller with nothing committed.
    OwnerPaidDays::requireBilled(db, invoice.TourID, unbilled);
    tx.commit();
    return SaveResult::Saved;
}

} // namespace ManualInvoice
