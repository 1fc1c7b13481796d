/*
 * Loads, checks and stores the row of one fleet unit, and fills the pick lists offered beside it.
 * Loading turns a joined row into a Bus, and saving turns the fields back into column values for
 * Fleet::writeEntered, which does the writing. The checks do not touch the database: they take
 * what was typed or stored and return a refusal to show, or nothing when it is acceptable. The
 * caller has to run them, since save does not. The commission percent checks share one range test,
 * so entry and display agree on what is valid.
 */
#include "fleet/Bus.h"
#include "core/Format.h"
#include "core/Numbers.h"
#include "core/Database.h"
#include "core/DbValue.h"

#include <QLocale>
#include <QSqlRecord>

using DbValue::textValue;

namespace {

// Keeps NULL apart from an ID, so "no default driver" does not turn into driver 0.
std::optional<qint64> optionalId(const QVariant& value)
{
    if (value.isNull())
        return std::nullopt;
    return DbValue::toId(value);
}

// The way back from optionalId: an empty QVariant is bound as NULL.
QVariant idOrNull(const std::optional<qint64>& id)
{
    return id ? QVariant(*id) : QVariant();
}

} // namespace

std::optional<Bus> Bus::load(Database& db, qint64 id)
{
    // Left joins keep the unit when it has no default driver or style. Driver is joined twice,
    // once for each default, and the aliases keep the joined names apart from the unit's own Name.
    const auto row = db.row(QStringLiteral(
        "SELECT Bus.*, D1.Name AS DefaultDriverName, D2.Name AS DefaultAddDriverName, S.Name AS StyleName FROM Bus "
        "LEFT JOIN Driver D1 ON D1.ID = Bus.DefaultDriver "
        "LEFT JOIN Driver D2 ON D2.ID = Bus.DefaultAddDriver "
        "LEFT JOIN BusStyle S ON S.ID = Bus.StyleID WHERE Bus.ID = ?"), {id});
    if (!row)
        return std::nullopt;
    const QSqlRecord& r = *row;
    // These helpers hold a reference to the record, so they can be used only while row is alive.
    auto text = [&r](const char* column) { return DbValue::toText(r.value(QLatin1String(column))); };
    auto money = [&r](const char* column) { return DbValue::toMoney(r.value(QLatin1String(column))); };
    Bus b;
    b.ID = DbValue::toId(r.value(QStringLiteral("ID")));
    b.DateEntered = DbValue::toDateTime(r.value(QStringLiteral("DateEntered")));
    b.EnteredBy = text("EnteredBy");
    b.Name = text("Name");
    b.Type = text("Type");
    b.Model = text("Model");
    b.VIN = text("VIN");
    b.Tag = text("Tag");
    b.State = text("State");
    b.OwnerID = DbValue::toId(r.value(QStringLiteral("OwnerID")));
    b.Bunks = text("Bunks");
    b.Lease = money("Lease");
    b.CommPercent = DbValue::toDouble(r.value(QStringLiteral("CommPercent")));
    b.CommAmount = money("CommAmount");
    b.Satellite = money("Satellite");
    b.Internet = money("Internet");
    b.Notes = text("Notes");
    b.FrontSatAccessCard = text("FrontSatAccessCard");
    b.RearSatAccessCard = text("RearSatAccessCard");
    b.InternetCard = text("InternetCard");
    b.DriverXMID = text("DriverXMID");
    // Only the two drivers are optional; owner and style use a plain 0 for none, and save writes
    // them back in the same way.
    b.DefaultDriver = optionalId(r.value(QStringLiteral("DefaultDriver")));
    b.DefaultAddDriver = optionalId(r.value(QStringLiteral("DefaultAddDriver")));
    b.Inactive = DbValue::toFlag(r.value(QStringLiteral("Inactive")));
    b.MinDailyRate = money("MinDailyRate");
    b.MinMonthlyRate = money("MinMonthlyRate");
    b.StyleID = DbValue::toId(r.value(QStringLiteral("StyleID")));
    b.DefaultDriverName = text("DefaultDriverName");
    b.DefaultAddDriverName = text("DefaultAddDriverName");
    b.StyleName = text("StyleName");
    return b;
}

// The trimmed name is kept aside and put into the object only once the row is known to be written.
// After a Gone result the object still holds the name as typed.
Fleet::SaveResult Bus::save(Database& db, const QString& userName, const QDateTime& now)
{
    const QString name = Name.trimmed();
    // Columns and values are matched by position, so a field added to one list must be added at
    // the same place in the other. The names read through the joins are left out, as they belong
    // to other tables.
    const QStringList columns{
        QStringLiteral("Name"),       QStringLiteral("Type"),          QStringLiteral("Model"),
        QStringLiteral("VIN"),        QStringLiteral("Tag"),           QStringLiteral("State"),
        QStringLiteral("OwnerID"),    QStringLiteral("Bunks"),         QStringLiteral("Lease"),
        QStringLiteral("CommPercent"), QStringLiteral("CommAmount"),   QStringLiteral("Satellite"),
        QStringLiteral("Internet"),   QStringLiteral("Notes"),         QStringLiteral("FrontSatAccessCard"),
        QStringLiteral("RearSatAccessCard"), QStringLiteral("InternetCard"), QStringLiteral("DriverXMID"),
        QStringLiteral("DefaultDriver"), QStringLiteral("DefaultAddDriver"), QStringLiteral("Inactive"),
        QStringLiteral("MinDailyRate"), QStringLiteral("MinMonthlyRate"), QStringLiteral("StyleID")};
    const QVariantList values{
        textValue(name), textValue(Type), textValue(Model),
        textValue(VIN), textValue(Tag), textValue(State),
        OwnerID, textValue(Bunks), Lease,
        CommPercent, CommAmount, Satellite,
        Internet, textValue(Notes), textValue(FrontSatAccessCard),
        textValue(RearSatAccessCard), textValue(InternetCard), textValue(DriverXMID),
        idOrNull(DefaultDriver), idOrNull(DefaultAddDriver), Inactive ? 1 : 0,
        MinDailyRate, MinMonthlyRate, StyleID};

    const Fleet::SaveResult result = Fleet::writeEntered(db, QStringLiteral("Bus"), *this, columns, values, userName, now);
    if (result != Fleet::SaveResult::Gone)
        Name = name;
    return result;
}

// All seven parameters are strings, so the compiler will not notice two that are swapped. State is
// not among them and may stay empty.
std::optional<Fleet::Refusal> Bus::checkRequired(const QString& name, const QString& type,
                                                 const QString& owner, const QString& vin,
                                                 const QString& tag, const QString& model,
                                                 const QString& bunks)
{
    if (name.trimmed().isEmpty() || type.isEmpty() || owner.isEmpty() || vin.isEmpty() || tag.isEmpty()
        || model.isEmpty() || bunks.isEmpty())
        return Fleet::Refusal{QStringLiteral("Required Fields"),
                              QStringLiteral("Bus/Trailer Name, Owner, VIN, Tag, Model, Bunks, and Type are "
                                             "required before saving.")};
    return std::nullopt;
}

// Percent 0.2 with amount 0 passes; 0.2 with 500 is refused. The message objects to the box just
// left, so leaving the amount box blames the amount.
std::optional<Fleet::Refusal> Bus::commissionRefusal(double percent, double amount, bool leavingAmount)
{
    if (percent == 0 || amount == 0)
        return std::nullopt;
    const QString title = QStringLiteral("Invalid Entry");
    if (leavingAmount)
        return Fleet::Refusal{title, QStringLiteral("You can not enter a commission amount if there is a "
                                                    "commission percent already entered.")};
    return Fleet::Refusal{title, QStringLiteral("You can not enter a commission percent if there is a "
                                                "commission amount already entered.")};
}

// Both ends are allowed, so 0 and 1 pass and 1.5 is refused. NaN is refused too, since it fails
// every comparison.
std::optional<Fleet::Refusal> Bus::commissionPercentRefusal(double fraction)
{
    if (commissionPercentUsable(fraction))
        return std::nullopt;
    return commissionPercentTypingRefusal();
}

Fleet::Refusal Bus::commissionPercentTypingRefusal()
{
    return {QStringLiteral("Invalid Entry"),
            QStringLiteral("Comm. % must be from 0 to 100 %, typed as a fraction: 0.2 means 20 %.")};
}

// Both values go into one arg call, which replaces the markers in a single pass: a unit name that
// itself contains "%2" stays as it is.
Fleet::Refusal Bus::commissionPercentToCorrect(const QString& unitName, double fraction)
{
    return {QStringLiteral("Invalid Commission"),
            QStringLiteral("The Comm. % stored for %1 is %2, outside 0 to 100 %, so no commission is proposed "
                           "for it. Correct the Comm. % of %1 in Bus/Trailer Entry/Edit (0.2 means 20 %), "
                           "then choose the unit again.")
                .arg(unitName, Format::number(fraction, QStringLiteral("#,##0.0%")))};
}

// The test looks at the fraction, not at the rounded text: 1.0004 shows as "100.0%" and is still
// marked invalid.
QString Bus::commissionPercentText(double fraction)
{
    const QString shown = Format::number(fraction, QStringLiteral("#,##0.0%"));
    if (commissionPercentUsable(fraction))
        return shown;
    return shown + QStringLiteral(" (invalid: correct the unit's Comm. %)");
}

// BusExpense::readAmount reads through this as well, so a change to what is accepted here also
// changes expense amounts.
std::optional<double> Bus::readMinimumRate(const QString& typed)
{
    return Numbers::readAmount(typed);
}

Fleet::Refusal Bus::minimumRateRefusal()
{
    return {QStringLiteral("Invalid Entry"), QStringLiteral("Min. Per Day / Month must be an amount.")};
}

Fleet::Refusal Bus::permissionRefusal()
{
    return Fleet::permissionRefusal(QStringLiteral("save"));
}

Fleet::Refusal Bus::goneRefusal()
{
    return Records::goneRefusal(QStringLiteral("Bus/Trailer"));
}

// Rows without a name come first, and the ID settles equal names, so the order stays the same from
// one load to the next.
BusLists BusLists::load(Database& db)
{
    BusLists lists;
    lists.drivers = Fleet::namedIds(db, QStringLiteral("SELECT ID, Name FROM Driver WHERE Inactive = 0 ORDER BY Name NULLS FIRST, ID"));
    lists.states = Fleet::texts(db, QStringLiteral("SELECT State FROM State ORDER BY State"));
    lists.styles = Fleet::namedIds(db, QStringLiteral("SELECT ID, Name FROM BusStyle ORDER BY Name NULLS FIRST, ID"));
    lists.types = Fleet::texts(db, QStringLiteral("SELECT Name FROM BusType ORDER BY Name"));
    lists.units = Fleet::namedIds(db, QStringLiteral("SELECT ID, Name FROM Bus ORDER BY Name NULLS FIRST, ID"));
    lists.owners = Fleet::namedIds(db, QStringLiteral("SELECT ID, Name FROM Owner ORDER BY Name NULLS FIRST, ID"));
    return lists;
}
