#include "fleet/IFTAMileage.h"
#include "core/Database.h"
#include "core/DbValue.h"
#include "core/Numbers.h"

#include <QSqlRecord>
#include <limits>

namespace {

const QString RequiredTitle = QStringLiteral("Required Fields");

} // namespace

QList<IFTAMileage> IFTAMileage::list(Database& db, qint64 busId, const QDate& start, const QDate& end)
{
    const auto rows = db.rows(QStringLiteral(
        "SELECT ID, BusID, TranDate, State, Odometer, TollMiles, Notes, EnteredBy, EnteredDate, EditedBy, EditedDate "
        "FROM IFTABusMileage WHERE BusID = ? AND TranDate >= ? AND TranDate <= ? "
        "ORDER BY TranDate DESC, State, ID"), {busId, start, end});
    QList<IFTAMileage> result;
    result.reserve(rows.size());
    for (const QSqlRecord& r : rows) {
        IFTAMileage m;
        m.ID = DbValue::toId(r.value(0));
        m.BusID = DbValue::toId(r.value(1));
        m.TranDate = DbValue::toDate(r.value(2));
        m.State = DbValue::toText(r.value(3));
        m.Odometer = int(DbValue::toId(r.value(4)));
        m.TollMiles = int(DbValue::toId(r.value(5)));
        m.Notes = DbValue::toText(r.value(6));
        m.EnteredBy = DbValue::toText(r.value(7));
        m.EnteredDate = DbValue::toDateTime(r.value(8));
        m.EditedBy = DbValue::toText(r.value(9));
        m.EditedDate = DbValue::toDateTime(r.value(10));
        result.append(m);
    }
    return result;
}

IFTA::SaveResult IFTAMileage::save(Database& db, const QString& userName, const QDateTime& now)
{
    EditedBy = userName;
    EditedDate = now;
    const QStringList columns{QStringLiteral("BusID"),     QStringLiteral("TranDate"), QStringLiteral("State"),
                              QStringLiteral("Odometer"),  QStringLiteral("TollMiles"), QStringLiteral("Notes"),
                              QStringLiteral("EditedBy"),  QStringLiteral("EditedDate")};
    const QVariantList values{BusID, TranDate, DbValue::textValue(State), Odometer, TollMiles,
                              DbValue::textValue(Notes), DbValue::textValue(userName), now};
    if (ID != 0)
        return db.updateById(QStringLiteral("IFTABusMileage"), ID, columns, values) > 0 ? IFTA::SaveResult::Changed
                                                                                       : IFTA::SaveResult::Gone;
    EnteredBy = userName;
    EnteredDate = now;
    ID = db.insert(QStringLiteral("IFTABusMileage"),
                   columns + QStringList{QStringLiteral("EnteredBy"), QStringLiteral("EnteredDate")},
                   values + QVariantList{DbValue::textValue(userName), now});
    return IFTA::SaveResult::Added;
}

std::optional<int> IFTAMileage::wholeMiles(const QString& text)
{
    const auto value = IFTA::numeric(text);
    if (!value)
        return std::nullopt;
    const double whole = Numbers::roundHalfEven(*value, 0);
    if (whole < double(std::numeric_limits<int>::min()) || whole > double(std::numeric_limits<int>::max()))
        return std::nullopt;
    return int(whole);
}

std::optional<IFTA::Refusal> IFTAMileage::check(bool unitChosen, const QString& state, const QString& odometer,
                                                const QString& tollMiles)
{
    if (!unitChosen || odometer.isEmpty() || state.isEmpty())
        return IFTA::Refusal{RequiredTitle, QStringLiteral("You must select a Bus, State, and enter miles before saving.")};
    if (!IFTA::numeric(odometer) || !IFTA::numeric(tollMiles))
        return IFTA::Refusal{RequiredTitle, QStringLiteral("Odometer and Toll Miles must be numeric.")};
    // The columns hold whole numbers of 32 bits; a larger value would fail at the database or wrap.
    if (!wholeMiles(odometer) || !wholeMiles(tollMiles))
        return IFTA::Refusal{RequiredTitle,
                             QStringLiteral("Odometer and Toll Miles must be whole numbers from -2,147,483,648 to "
                                            "2,147,483,647.")};
    return std::nullopt;
}

IFTA::Refusal IFTAMileage::goneRefusal()
{
    return Records::goneRefusal(QStringLiteral("reading"));
}
