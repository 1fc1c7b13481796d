#pragma once
#include "fleet/IFTA.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

class Database;

// One fuel receipt of a unit in a state, for the fuel-tax return. Receipts are added and changed
// in the fuel-tax window and never deleted. The extended price is computed where it is shown and
// never stored.
struct IFTAReceipt : IFTA::UnitRow {
    double Gallons = 0;
    double PriceEach = 0;
    QString RefNumber;

    // Gallons times price each, unrounded.
    double priceExt() const { return Gallons * PriceEach; }

    // The unit's receipts from start to end, both days included: the newest first, receipts of
    // one day by state. One statement.
    static QList<IFTAReceipt> list(Database& db, qint64 busId, const QDate& start, const QDate& end);

    // Writes the receipt: a new row (ID 0), recording who entered it, or the row of ID again;
    // either way who edited it and when.
    IFTA::SaveResult save(Database& db, const QString& userName, const QDateTime& now);

    // The refusal of an Update, from the editor's texts and choices in the order the checks are
    // made; nothing when the receipt can be saved (the two numbers then read with IFTA::numeric).
    static std::optional<IFTA::Refusal> check(bool unitChosen, const QString& state, const QString& gallons,
                                              const QString& priceEach);
    // The editor's "Price Ext" for the two texts; nothing when either is not a number, and the
    // box then keeps what it shows.
    static std::optional<double> priceExt(const QString& gallons, const QString& priceEach);
    static IFTA::Refusal goneRefusal();
};
