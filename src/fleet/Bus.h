#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "fleet/FleetRecords.h"

class Database;

// A unit of the fleet: a bus, a trailer or a sub-lease bus. Units are never deleted; one that
// is no longer used is marked inactive. The unit window writes the whole row at every save.
class Bus
{
public:
    qint64 ID = 0;   // 0 for a unit not saved yet
    QDateTime DateEntered;
    QString EnteredBy;
    QString Name;
    QString Type;
    QString Model;
    QString VIN;
    QString Tag;
    QString State;       // empty when none is chosen
    qint64 OwnerID = 0;  // 0: no owner ("N/A")
    QString Bunks;
    double Lease = 0;
    double CommPercent = 0;  // a fraction: 0.15 is 15 %
    double CommAmount = 0;
    double Satellite = 0;
    double Internet = 0;
    QString Notes;
    QString FrontSatAccessCard;
    QString RearSatAccessCard;
    QString InternetCard;
    QString DriverXMID;
    std::optional<qint64> DefaultDriver;     // none: NULL in the row, never 0
    std::optional<qint64> DefaultAddDriver;
    bool Inactive = false;
    double MinDailyRate = 0;    // 0: no minimum
    double MinMonthlyRate = 0;
    qint64 StyleID = 0;         // 0: no style

    // Read with the row: the default drivers' names, so that a driver left out of the lists of
    // active drivers can still be shown. Never written.
    QString DefaultDriverName;
    QString DefaultAddDriverName;
    // The style's name, so that a style added since the lists were filled can still be shown.
    QString StyleName;

    // The unit with this ID and its default drivers' and style's names, in one statement; nothing when
    // there is no such row. NULL amounts and minimum rates load as 0, NULL texts as empty text.
    static std::optional<Bus> load(Database& db, qint64 id);

    // Writes the unit: a new row (ID 0), recording who entered it and when, or the row of ID
    // again, leaving who entered it as it was. The name is stored without surrounding blanks.
    Fleet::SaveResult save(Database& db, const QString& userName, const QDateTime& now);

    // Texts of the window.
    static QString caption() { return QStringLiteral("Bus/Trailer  Entry/Edit"); }
    static QString noAnswer() { return QStringLiteral("N/A"); }

    // The refusal of a save that lacks a required field; the texts as typed, with the owner's
    // text ("N/A" counts as a choice). A name of blanks alone counts as no name: the unit
    // could never be chosen in the unit list again.
    static std::optional<Fleet::Refusal> checkRequired(const QString& name, const QString& type,
                                                       const QString& owner, const QString& vin,
                                                       const QString& tag, const QString& model,
                                                       const QString& bunks);

    // The commission rule, tested when the focus leaves one of the two boxes: a refusal when
    // both boxes hold a number other than 0. `leavingAmount` names the box just left.
    static std::optional<Fleet::Refusal> commissionRefusal(double percent, double amount, bool leavingAmount);
    // The commission percent is typed as a fraction (0.2 for 20 %): a refusal, naming the box,
    // for one below 0 or above 1, which would leave the owner a share below nothing.
    static std::optional<Fleet::Refusal> commissionPercentRefusal(double fraction);
    // The same refusal for a text in the percent box that is no number ("nan", "0.2abc").
    static Fleet::Refusal commissionPercentTypingRefusal();
    // A stored commission percent that a window may compute money from: a fraction from 0 to 1.
    // An earlier version stored what was typed as a percent (20 for 20 %, so 2,000 %); such a
    // unit proposes no commission until its Comm. % is corrected in the unit window.
    static bool commissionPercentUsable(double fraction) { return fraction >= 0 && fraction <= 1; }
    // What a window says of a unit whose stored Comm. % is not usable.
    static Fleet::Refusal commissionPercentToCorrect(const QString& unitName, double fraction);
    // A stored Comm. % as the unit window shows it ("20.0%" for 0.2); one that is not usable is
    // marked: "2,000.0% (invalid: correct the unit's Comm. %)".
    static QString commissionPercentText(double fraction);

    // A minimum rate as typed, read in the user's way of writing numbers (a currency sign and
    // thousands separators allowed); empty text is 0; nothing when it is not a number that a
    // money column holds ("nan", "inf", 1e20).
    static std::optional<double> readMinimumRate(const QString& text);
    static Fleet::Refusal minimumRateRefusal();

    static Fleet::Refusal permissionRefusal();
    static Fleet::Refusal goneRefusal();
};

// The entries of the unit window's pick lists, each pair in one pass over a query by name.
struct BusLists {
    QList<Fleet::NamedId> drivers;     // active drivers only
    QStringList states;
    QList<Fleet::NamedId> styles;
    QStringList types;
    QList<Fleet::NamedId> units;       // every unit, inactive ones too
    QList<Fleet::NamedId> owners;      // every owner, inactive ones too

    // Six statements, whatever the number of rows.
    static BusLists load(Database& db);
};
