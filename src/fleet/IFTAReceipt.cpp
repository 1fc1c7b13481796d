#include "fleet/IFTAReceipt.h"
#include "core/Database.h"
#include "core/DbValue.h"

#include <QSqlRecord>

namespace {

const QString RequiredTitle = QStringLiteral("Required Fields");

} // namespace

QList<IFTAReceipt> IFTAReceipt::list(Database& db, qint64 busId, const QDate& start, const QDate& end)
{
    const auto rows = db.rows(QStringLiteral(
        "SELECT ID, BusID, TranDate, State, Gallons, PriceEach, RefNumber, EnteredBy, EnteredDate, EditedBy, "
        "EditedDate FROM IFTABusReceipt WHERE BusID = ? AND TranDate >= ? AND TranDate <= ? "
        "ORDER BY TranDate DESC, State, ID"), {busId, start, end});
    QList<IFTAReceipt> result;
    result.reserve(rows.size());
    for (const QSqlRecord& r : rows) {
        IFTAReceipt m;
        m.ID = DbValue::toId(r.value(0));
        m.BusID = DbValue::toId(r.value(1));
        m.TranDate = DbValue::toDate(r.value(2));
        m.State = DbValue::toText(r.value(3));
        m.Gallons = DbValue::toDouble(r.value(4));
        m.PriceEach = DbValue::toMoney(r.value(5));
        m.RefNumber = DbValue::toText(r.value(6));
        m.EnteredBy = DbValue::toText(r.value(7));
        m.EnteredDate = DbValue::toDateTime(r.value(8));
        m.EditedBy = DbValue::toText(r.value(9));
        m.EditedDate = DbValue::toDateTime(r.value(10));
        result.append(m);
    }
    return result;
}

IFTA::SaveResult IFTAReceipt::save(Database& db, const QString& userName, const QDateTime& now)
{
    EditedBy = userName;
    EditedDate = now;
    const QStringList columns{QStringLiteral("BusID"),     QStringLiteral("TranDate"),  QStringLiteral("State"),
                              QStringLiteral("Gallons"),   QStringLiteral("PriceEach"), QStringLiteral("RefNumber"),
                              QStringLiteral("EditedBy"),  QStringLiteral("EditedDate")};
    const QVariantList values{BusID, TranDate, DbValue::textValue(State), Gallons, PriceEach,
                              DbValue::textValue(RefNumber), DbValue::textValue(userName), now};
    if (ID != 0)
        return db.updateById(QStringLiteral("IFTABusReceipt"), ID, columns, values) > 0 ? IFTA::SaveResult::Changed
                                                                                       : IFTA::SaveResult::Gone;
    EnteredBy = userName;
    EnteredDate = now;
    ID = db.insert(QStringLiteral("IFTABusReceipt"),
                   columns + QStringList{QStringLiteral("EnteredBy"), QStringLiteral("EnteredDate")},
                   values + QVariantList{DbValue::textValue(userName), now});
    return IFTA::SaveResult::Added;
}

std::optional<IFTA::Refusal> IFTAReceipt::check(bool unitChosen, const QString& state, const QString& gallons,
                                                const QString& priceEach)
{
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
    if (!g || !p)
        return std::nullopt;
    return *g * *p;
}

IFTA::Refusal IFTAReceipt::goneRefusal()
{
    return Records::goneRefusal(QStringLiteral("receipt"));
}
