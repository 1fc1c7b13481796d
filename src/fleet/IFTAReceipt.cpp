/*
 * Lists, checks and saves fuel receipts through the shared unit-row functions, and works out the
 * extended price from the editor's texts. check and priceExt both read the texts with
 * IFTA::numeric, so two texts that pass check also give a price.
 */
#include "fleet/IFTAReceipt.h"
#include "core/Database.h"
#include "core/DbValue.h"

#include <QSqlRecord>

namespace {

const QString RequiredTitle = QStringLiteral("Required Fields");
const QString Table = QStringLiteral("IFTABusReceipt");
// list reads these at positions 4, 5 and 6, and save passes its values in the same order;
// reordering one means reordering all three.
const QStringList Columns{QStringLiteral("Gallons"), QStringLiteral("PriceEach"), QStringLiteral("RefNumber")};

} // namespace

QList<IFTAReceipt> IFTAReceipt::list(Database& db, qint64 busId, const QDate& start, const QDate& end)
{
    return IFTA::listUnitRows<IFTAReceipt>(db, Table, Columns, busId, start, end,
                                           [](IFTAReceipt& m, const QSqlRecord& r) {
                                               m.Gallons = DbValue::toDouble(r.value(4));
                                               m.PriceEach = DbValue::toMoney(r.value(5));
                                               m.RefNumber = DbValue::toText(r.value(6));
                                           });
}

IFTA::SaveResult IFTAReceipt::save(Database& db, const QString& userName, const QDateTime& now)
{
    return IFTA::saveUnitRow(db, Table, *this, Columns, {Gallons, PriceEach, DbValue::textValue(RefNumber)}, userName,
                             now);
}

std::optional<IFTA::Refusal> IFTAReceipt::check(bool unitChosen, const QString& state, const QString& gallons,
                                                const QString& priceEach)
{
    // isEmpty does not trim, so a gallons or price text of blanks alone passes here and is refused
    // by the numeric test below.
    if (priceEach.isEmpty() || gallons.isEmpty() || !unitChosen || state.isEmpty())
        return IFTA::Refusal{RequiredTitle, QStringLiteral("You must select a Bus, State, and enter gallons and price "
                                                           "each before saving.")};
    if (!IFTA::numeric(gallons) || !IFTA::numeric(priceEach))
        return IFTA::Refusal{RequiredTitle, QStringLiteral("Gallons and Price Each Miles must be numeric.")};
    return std::nullopt;
}

std::optional<double> IFTAReceipt::priceExt(const QString& gallons, const QString& priceEach)
{
    const auto g = IFTA::numeric(gallons);
    const auto p = IFTA::numeric(priceEach);
    // Both texts must be numbers before they are multiplied: "20" and "$3.50" give 70, "20" and
    // "abc" give nothing.
    if (!g || !p)
        return std::nullopt;
    return *g * *p;
}

IFTA::Refusal IFTAReceipt::goneRefusal()
{
    return Records::goneRefusal(QStringLiteral("receipt"));
}
