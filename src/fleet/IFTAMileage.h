#pragma once
#include "fleet/IFTA.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

class Database;

// One odometer reading of a unit in a state, for the fuel-tax return. Readings are added and
// changed in the fuel-tax window and never deleted.
struct IFTAMileage : IFTA::UnitRow {
    int Odometer = 0;
    int TollMiles = 0;
    QString Notes;

    // The unit's readings from start to end, both days included: the newest first, readings of
    // one day by state. One statement.
    static QList<IFTAMileage> list(Database& db, qint64 busId, const QDate& start, const QDate& end);

    // Writes the reading: a new row (ID 0), recording who entered it, or the row of ID again;
    // either way who edited it and when.
    IFTA::SaveResult save(Database& db, const QString& userName, const QDateTime& now);

    // The refusal of an Update, from the editor's unit (chosen or not), state and the two texts,
    // in the order the checks are made; nothing when the reading can be saved.
    static std::optional<IFTA::Refusal> check(bool unitChosen, const QString& state, const QString& odometer,
                                              const QString& tollMiles);
    // A text that passed check() as the whole number stored: rounded, a half to the even
    // neighbour (12.5 is 12, 13.5 is 14). Nothing when it is not a number or is beyond the
    // column's range.
    static std::optional<int> wholeMiles(const QString& text);
    static IFTA::Refusal goneRefusal();
};
