/*
 * Lists, checks and saves odometer readings by handing the table, its own columns and a reader for
 * them to the shared unit-row functions. The editor's texts go through check first and then
 * through wholeMiles to become the stored integers. Since check calls wholeMiles itself, a text it
 * lets through also converts.
 */
#include "fleet/IFTAMileage.h"
#include "core/Database.h"
#include "core/DbValue.h"
#include "core/Numbers.h"

#include <QSqlRecord>
#include <limits>

namespace {

const QString RequiredTitle = QStringLiteral("Required Fields");
const QString Table = QStringLiteral("IFTABusMileage");
// This order sets the positions 4, 5 and 6 read in list and must match the order of the values in
// save.
const QStringList Columns{QStringLiteral("Odometer"), QStringLiteral("TollMiles"), QStringLiteral("Notes")};

} // namespace

QList<IFTAMileage> IFTAMileage::list(Database& db, qint64 busId, const QDate& start, const QDate& end)
{
    return IFTA::listUnitRows<IFTAMileage>(db, Table, Columns, busId, start, end,
                                           [](IFTAMileage& m, const QSqlRecord& r) {
                                               m.Odometer = int(DbValue::toId(r.value(4)));
                                               m.TollMiles = int(DbValue::toId(r.value(5)));
                                               m.Notes = DbValue::toText(r.value(6));
                                           });
}

IFTA::SaveResult IFTAMileage::save(Database& db, const QString& userName, const QDateTime& now)
{
    return IFTA::saveUnitRow(db, Table, *this, Columns, {Odometer, TollMiles, DbValue::textValue(Notes)}, userName,
                             now);
}

std::optional<int> IFTAMileage::wholeMiles(const QString& text)
{
    const auto value = IFTA::numeric(text);
    if (!value)
        return std::nullopt;
    // Rounding comes before the range test: 2147483647.4 becomes 2147483647 and is kept, while
    // 2147483647.5 goes to the even 2147483648 and gives nothing. The test must stay ahead of the
    // cast, because converting a double beyond int's range is undefined in C++.
    const double whole = Numbers::roundHalfEven(*value, 0);
    if (whole < double(std::numeric_limits<int>::min()) || whole > double(std::numeric_limits<int>::max()))
        return std::nullopt;
    return int(whole);
}

std::optional<IFTA::Refusal> IFTAMileage::check(bool unitChosen, const QString& state, const QString& odometer,
                                                const QString& tollMiles)
{
    // Empty toll miles are not tested here. They fall to the next check, where numeric gives
    // nothing for empty text, so the user sees the numeric message.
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
