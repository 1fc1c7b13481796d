#include "fleet/BusMaintenance.h"
#include "core/Database.h"
#include "core/DateHelpers.h"
#include "core/DbValue.h"

#include <QDate>
#include <algorithm>
#include <QLocale>
#include <QSqlRecord>

namespace BusMaintenance {

QList<Row> load(Database& db, qint64 busId)
{
    const auto rows = db.rows(QStringLiteral(
        "SELECT F.ID, F.Name, F.FieldType, F.Category, WB.ID AS WBID, WB.FieldValue, WB.Notes "
        "FROM BusWrenchbayFields F LEFT OUTER JOIN BusWrenchbay WB "
        "ON WB.BusWrenchbayFieldID = F.ID AND WB.BusID = ? "
        "ORDER BY F.Category NULLS FIRST, F.Name NULLS FIRST, F.ID"), {busId});
    QList<Row> result;
    result.reserve(rows.size());
    for (const QSqlRecord& r : rows) {
        Row row;
        row.fieldId = DbValue::toId(r.value(0));
        row.field = DbValue::toText(r.value(1));
        row.fieldType = DbValue::toText(r.value(2));
        row.category = DbValue::toText(r.value(3));
        row.valueId = DbValue::toId(r.value(4));
        row.value = DbValue::toText(r.value(5));
        row.notes = DbValue::toText(r.value(6));
        row.savedValue = row.value;
        row.savedNotes = row.notes;
        result.append(row);
    }
    return result;
}

namespace {

const QStringList& dateFormats()
{
    static const QStringList formats{
        QStringLiteral("M/d/yyyy"), QStringLiteral("M/d/yy"),   QStringLiteral("M-d-yyyy"),
        QStringLiteral("M-d-yy"),   QStringLiteral("M.d.yyyy"), QStringLiteral("yyyy-M-d"),
        QStringLiteral("yyyy/M/d"), QStringLiteral("MMM d, yyyy"), QStringLiteral("MMM d yyyy"),
        QStringLiteral("MMMM d, yyyy"), QStringLiteral("MMMM d yyyy"), QStringLiteral("d MMM yyyy"),
        QStringLiteral("d MMMM yyyy"), QStringLiteral("d-MMM-yyyy"), QStringLiteral("d-MMM-yy")};
    return formats;
}

} // namespace

bool isDateText(const QString& typed)
{
    const QString text = typed.simplified();
    if (text.isEmpty())
        return false;
    const QLocale locale;
    for (const QString& format : dateFormats()) {
        if (QDate::fromString(text, format).isValid() || locale.toDate(text, format).isValid())
            return true;
    }
    return locale.toDate(text, QLocale::ShortFormat).isValid()
        || locale.toDate(text, QLocale::LongFormat).isValid();
}

std::optional<QDate> dateValue(const QString& typed)
{
    if (!isDateText(typed))
        return std::nullopt;
    const QString text = typed.simplified();
    // Month/day/year (the way the office writes dates) and the stored form first.
    if (const QDate plain = DateHelpers::TextToDate(text); plain.isValid())
        return plain;
    const QLocale locale;
    // Qt reads a two-digit year as 19xx: 1930 to 2029, as the office means it.
    auto century = [](QDate d, bool shortYear) { return shortYear && d.year() < 1930 ? d.addYears(100) : d; };
    for (const QString& format : dateFormats()) {
        QDate d = QDate::fromString(text, format);
        if (!d.isValid())
            d = locale.toDate(text, format);
        if (d.isValid())
            return century(d, !format.contains(QLatin1String("yyyy")));
    }
    for (const auto format : {QLocale::ShortFormat, QLocale::LongFormat}) {
        const QDate d = locale.toDate(text, format);
        if (d.isValid())
            return century(d, !locale.dateFormat(format).contains(QLatin1String("yyyy")));
    }
    return std::nullopt;
}

bool isNumberText(const QString& typed)
{
    return numberValue(typed).has_value();
}

std::optional<double> numberValue(const QString& typed)
{
    QString text = typed.trimmed();
    bool negative = false;
    if (text.startsWith(QLatin1Char('(')) && text.endsWith(QLatin1Char(')'))) {
        text = text.mid(1, text.size() - 2).trimmed();
        negative = true;
    }
    if (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+'))) {
        negative = negative != text.startsWith(QLatin1Char('-'));
        text = text.mid(1).trimmed();
    }
    const QLocale locale;
    for (const QString& sign : {locale.currencySymbol(), QStringLiteral("$")}) {
        if (!sign.isEmpty() && text.startsWith(sign))
            text = text.mid(sign.size()).trimmed();
    }
    if (text.isEmpty() || text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+')))
        return std::nullopt;
    bool ok = false;
    double value = locale.toDouble(text, &ok);
    if (!ok)
        value = QLocale::c().toDouble(text, &ok);
    if (!ok)
        return std::nullopt;
    return negative ? -value : value;
}

std::optional<Invalid> firstInvalid(const QList<Row>& rows)
{
    for (int i = 0; i < rows.size(); ++i) {
        const Row& row = rows.at(i);
        const QString item = row.category + QLatin1Char(':') + row.field;
        QString text;
        if (row.notes.size() > MaxNotesLength || row.value.size() > MaxValueLength)
            text = QStringLiteral("Value or Note field for item %1 is too long. Value field can only be 250 "
                                  "characters and notes field can only be 500 characters.").arg(item);
        else if (row.value.isEmpty())
            continue;
        else if (row.fieldType == QLatin1String("Date") && !isDateText(row.value))
            text = QStringLiteral("Value for item %1 must be a valid date.").arg(item);
        else if (row.fieldType == QLatin1String("Number") && !isNumberText(row.value))
            text = QStringLiteral("Value for item %1 must be a valid number.").arg(item);
        if (!text.isEmpty())
            return Invalid{i, {QStringLiteral("Invalid Data"), text}};
    }
    return std::nullopt;
}

void save(Database& db, qint64 busId, const QList<Row>& rows, const QString& userName, const QDateTime& now)
{
    // One row per unit and field: a row that another writer added since the grid was filled
    // is updated, not doubled.
    const QString sql = QStringLiteral(
        "INSERT INTO BusWrenchbay (BusID, BusWrenchbayFieldID, FieldValue, Notes, EnteredDate, EnteredBy, "
        "EditedDate, EditedBy) VALUES (?, ?, ?, ?, ?, ?, ?, ?) "
        "ON CONFLICT (BusID, BusWrenchbayFieldID) DO UPDATE SET FieldValue = excluded.FieldValue, "
        "Notes = excluded.Notes, EditedDate = excluded.EditedDate, EditedBy = excluded.EditedBy");
    const bool anyChange = std::any_of(rows.begin(), rows.end(), [](const Row& row) { return row.changed(); });
    if (!anyChange)
        return;
    Transaction tx(db);
    for (const Row& row : rows) {
        if (!row.changed())
            continue;
        db.execute(sql, {busId, row.fieldId, Fleet::textValue(row.value), Fleet::textValue(row.notes), now,
                      Fleet::textValue(userName), now, Fleet::textValue(userName)});
    }
    tx.commit();
}

} // namespace BusMaintenance
