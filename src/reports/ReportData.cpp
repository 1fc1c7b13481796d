/*
 * Holds a report's rows as typed columns that follow a contract, and fills them from a query, from
 * lists of values or row by row through a Builder. Values pass through coerce unless they already
 * have the field's type, so readers can rely on one type for each column, and fields named as
 * secret are blanked on the way in. A finished table is shared as const between row sets, and a
 * subset is just a list of row numbers into it. With a Builder, values go in contract order,
 * endRow closes each row and finish hands over the table.
 */
#include "reports/ReportData.h"
#include "core/Database.h"
#include "core/DbValue.h"

#include <QHash>
#include <QSqlRecord>
#include <type_traits>
#include <utility>
#include <vector>

namespace Reports {

namespace {

// Matches the whole name in any letter case: "password" counts, "PasswordHint" does not.
bool isSecret(const QString& name)
{
    return name.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("SSN"), Qt::CaseInsensitive) == 0;
}

// A day at midnight, local time. Working that out costs a call into the C library's time zone
// code (which looks at the zone file on every call), so each day is worked out once: a report
// holds the same few hundred days many thousand times over.
QDateTime dayStart(const QDate& day)
{
    // One cache for each thread, so no lock is needed.
    thread_local QHash<qint64, QDateTime> starts;
    const auto known = starts.constFind(day.toJulianDay());
    if (known != starts.cend())
        return *known;
    // Keeps the cache from growing without end; clearing costs only a fresh calculation for days
    // met again.
    if (starts.size() > 100000)
        starts.clear();
    const QDateTime at = day.startOfDay();
    starts.insert(day.toJulianDay(), at);
    return at;
}

// Tries the cheapest and strictest readings first and returns an invalid QDateTime when none fits,
// which coerce turns into null.
QDateTime readDateTime(const QVariant& value)
{
    // A date alone, as the database gives a date column.
    QDate alone;
    if (value.typeId() == QMetaType::QDate)
        alone = value.toDate();
    else if (value.typeId() == QMetaType::QString && value.toString().trimmed().size() == 10)
        alone = QDate::fromString(value.toString().trimmed(), Qt::ISODate);
    if (alone.isValid())
        return dayStart(alone);
    QDateTime at = DbValue::toDateTime(value);
    if (at.isValid())
        return at;
    // A date the run passed in as text, month first ("3/1/2024").
    const QString text = value.toString().trimmed();
    for (const char* format : {"M/d/yyyy", "M/d/yyyy h:mm:ss"}) {
        at = QDateTime::fromString(text, QLatin1String(format));
        if (at.isValid())
            return at;
    }
    // Asking for the start of the day also gives a valid moment on a day whose midnight is skipped
    // by a clock change.
    const QDate day = QDate::fromString(text, QStringLiteral("M/d/yyyy"));
    return day.isValid() ? day.startOfDay() : QDateTime();
}

} // namespace

QVariant RowSet::coerce(const QVariant& value, const Field& field)
{
    // Comes before the null check, so a secret text is the empty text even when the value was
    // null; secrets of other types become null.
    if (isSecret(field.name))
        return field.type == FieldType::Text || field.type == FieldType::Memo ? QVariant(QString()) : QVariant();
    if (value.isNull() || !value.isValid())
        return QVariant();
    switch (field.type) {
    // Goes through double, so 2.5 or the text "2.5" is stored as 3, and text that is no number as
    // 0.
    case FieldType::Integer: return QVariant(qint64(qRound64(value.toDouble())));
    case FieldType::Number: return QVariant(value.toDouble());
    case FieldType::Boolean: return QVariant(DbValue::toFlag(value));
    case FieldType::Text:
    case FieldType::Memo: return QVariant(value.toString());
    case FieldType::Picture: return QVariant(value.toByteArray());
    case FieldType::DateTime: {
        const QDateTime at = readDateTime(value);
        return at.isValid() ? QVariant(at) : QVariant();
    }
    }
    return value;
}

// The rows' values, a column for each field of the contract, each in its field's type. Built once,
// then only read (shared by the sets of its rows).
struct RowSet::Table {
    // Only the vectors for the field's own type are filled. Each row adds one entry to them and
    // one to `null`, a null row adding a placeholder, so one row number fits both. With shared
    // texts it is textAt, not texts, that has an entry for each row.
    struct Column {
        Field field;
        bool secret = false;
        std::vector<double> numbers;      // Number
        std::vector<qint64> integers;     // Integer; Boolean as 0/1
        std::vector<QString> texts;       // Text, Memo: each row's text, or in a built table each text once
        std::vector<quint32> textAt;      // a built table's Text, Memo: each row's place in texts
        bool shareTexts = false;          // whether the column keeps its texts once (textAt)
        // A built table: the place in texts of each string met, by where its characters lie (a
        // string shares them with its copies; texts holds each, so no other string takes its place).
        QHash<std::pair<const QChar*, qsizetype>, quint32> textPlace;
        // The last string added and its place, so that a run of rows with the same text skips the
        // hash. The size of -1 matches no real string, so the first text always goes through the
        // lookup.
        std::pair<const QChar*, qsizetype> lastText{nullptr, -1};
        quint32 lastPlace = 0;
        std::vector<QDateTime> times;     // DateTime
        std::vector<QByteArray> bytes;    // Picture
        std::vector<bool> null;

        // Adds a value that already is of the field's type (as coerce makes it), or NULL.
        void add(const QVariant& v)
        {
            // Only an invalid variant counts as null here. The casts below read the variant's
            // storage directly, so it must hold exactly the field's type: qint64 for Integer, not
            // int.
            const bool isNull = !v.isValid();
            null.push_back(isNull);
            switch (field.type) {
            case FieldType::Number: numbers.push_back(isNull ? 0.0 : *static_cast<const double*>(v.constData())); break;
            case FieldType::Integer: integers.push_back(isNull ? 0 : *static_cast<const qint64*>(v.constData())); break;
            case FieldType::Boolean: integers.push_back(isNull ? 0 : (*static_cast<const bool*>(v.constData()) ? 1 : 0)); break;
            case FieldType::Text:
            case FieldType::Memo: addText(isNull ? QString() : *static_cast<const QString*>(v.constData())); break;
            case FieldType::DateTime: times.push_back(isNull ? QDateTime() : *static_cast<const QDateTime*>(v.constData())); break;
            case FieldType::Picture: bytes.push_back(isNull ? QByteArray() : *static_cast<const QByteArray*>(v.constData())); break;
            }
        }
        // A built table keeps each string once, however many rows show it (a report of many
        // thousand days shows a few hundred names): a row costs the place of its text.
        void addText(const QString& v)
        {
            if (!shareTexts) {
                texts.push_back(v);
                return;
            }
            // Compares address and length, not characters, which is quick however long the text.
            // Three rows given copies of one "Acme" store it once with textAt 0, 0, 0; an equal
            // text built separately takes a place of its own, costing memory but reading the same.
            const std::pair<const QChar*, qsizetype> key{v.constData(), v.size()};
            if (key != lastText) {
                const auto known = textPlace.constFind(key);
                if (known != textPlace.cend()) {
                    lastPlace = *known;
                } else {
                    lastPlace = quint32(texts.size());
                    texts.push_back(v);
                    textPlace.insert(key, lastPlace);
                }
                lastText = key;
            }
            textAt.push_back(lastPlace);
        }
        const QString& textOf(int row) const { return shareTexts ? texts[textAt[size_t(row)]] : texts[size_t(row)]; }
        // Adds any value, made into the field's type first.
        void addValue(const QVariant& v)
        {
            // Skips the conversion when it would change nothing. A secret column always converts,
            // since that is where its value is blanked.
            if (!secret && holdsType(v, field))
                add(v);
            else
                add(coerce(v, field));
        }
        // Adds a value of the type the field keeps in `store` (`fits`), as it is; any other as
        // addValue makes it.
        template <typename T>
        void addTyped(bool fits, std::vector<T> Column::*store, const T& v)
        {
            if (fits && !secret) {
                null.push_back(false);
                // Texts must go through addText, so that a sharing column records a place as well;
                // `store` is not used for them.
                if constexpr (std::is_same_v<T, QString>)
                    addText(v);
                else
                    (this->*store).push_back(v);
            } else {
                addValue(QVariant::fromValue(v));
            }
        }
        void addNull()
        {
            // Gives what coerce gives for a secret text, the empty text, so a column reads alike
            // however it was filled.
            if (secret && (field.type == FieldType::Text || field.type == FieldType::Memo))
                add(QVariant(QString()));
            else
                add(QVariant());
        }
        QVariant value(int row) const
        {
            // Checked first because the placeholder of a null row would otherwise read as a real
            // 0, False or empty text.
            if (null[size_t(row)])
                return QVariant();
            switch (field.type) {
            case FieldType::Number: return QVariant(numbers[size_t(row)]);
            case FieldType::Integer: return QVariant(integers[size_t(row)]);
            case FieldType::Boolean: return QVariant(integers[size_t(row)] != 0);
            case FieldType::Text:
            case FieldType::Memo: return QVariant(textOf(row));
            case FieldType::DateTime: return QVariant(times[size_t(row)]);
            case FieldType::Picture: return QVariant(bytes[size_t(row)]);
            }
            return QVariant();
        }
        void reserve(qsizetype n)
        {
            null.reserve(size_t(n));
            switch (field.type) {
            case FieldType::Number: numbers.reserve(size_t(n)); break;
            case FieldType::Integer:
            case FieldType::Boolean: integers.reserve(size_t(n)); break;
            case FieldType::Text:
            case FieldType::Memo:
                // A sharing column needs a place for each row, but how many different texts will
                // come is not known, so `texts` is left to grow.
                if (shareTexts)
                    textAt.reserve(size_t(n));
                else
                    texts.reserve(size_t(n));
                break;
            case FieldType::DateTime: times.reserve(size_t(n)); break;
            case FieldType::Picture: bytes.reserve(size_t(n)); break;
            }
        }
    };

    // `shareTexts`: the texts of each column are kept once (a table built in code, whose rows
    // repeat the same strings).
    explicit Table(Contract c, bool shareTexts = false) : contract(std::move(c))
    {
        columns.reserve(size_t(contract.size()));
        for (const Field& f : contract) {
            Column c;
            c.field = f;
            c.secret = isSecret(f.name);
            c.shareTexts = shareTexts && (f.type == FieldType::Text || f.type == FieldType::Memo);
            columns.push_back(std::move(c));
        }
    }
    // Done building: the lookups go, the columns keep only what they hold.
    void seal()
    {
        for (Column& c : columns) {
            // The lookup serves only while rows are added, and `texts` may have grown with room to
            // spare.
            c.textPlace = {};
            c.texts.shrink_to_fit();
        }
    }

    Contract contract;
    std::vector<Column> columns;
    int rows = 0;
};

RowSet::RowSet() = default;

// A set with fields but no rows: lookups by name work and size() is 0.
RowSet::RowSet(Contract contract) : m_table(std::make_shared<const Table>(std::move(contract))) {}

RowSet::RowSet(std::shared_ptr<const Table> table) : m_table(std::move(table)) {}

const Contract& RowSet::contract() const
{
    // A set without a table still has to return a reference, so this one lives as long as the
    // program.
    static const Contract none;
    return m_table ? m_table->contract : none;
}

int RowSet::size() const
{
    // The flag, not an empty list, marks a subset; a subset of no rows would otherwise look like
    // the whole table.
    if (m_picked)
        return int(m_picks.size());
    return m_table ? m_table->rows : 0;
}

RowSet RowSet::read(Database& db, const Contract& contract, const QString& sql, const QVariantList& args)
{
    QSqlQuery query = db.exec(sql, args);
    const QSqlRecord record = query.record();
    // Fields are matched by place as well as name, because the values below are read by index
    // alone. The statement must list the contract's fields first and in order; further columns are
    // ignored. The check runs before any row is read, so it fails even for an empty result.
    for (int i = 0; i < contract.size(); ++i) {
        const QString& want = contract.at(i).name;
        if (i >= record.count()) {
            query.finish();
            throw ReportError(QStringLiteral("The report expects the field \"%1\", which its data does not hold.").arg(want));
        }
        if (record.fieldName(i).compare(want, Qt::CaseInsensitive) != 0) {
            query.finish();
            throw ReportError(QStringLiteral("The report expects the field \"%1\" in place %2 of its data, which holds \"%3\" there.")
                                  .arg(want)
                                  .arg(i + 1)
                                  .arg(record.fieldName(i)));
        }
    }
    auto table = std::make_shared<Table>(contract);
    while (query.next()) {
        // Each value is coerced, as a driver may deliver a type other than the field's.
        for (int i = 0; i < contract.size(); ++i)
            table->columns[size_t(i)].add(coerce(query.value(i), contract.at(i)));
        ++table->rows;
    }
    query.finish();
    return RowSet(std::shared_ptr<const Table>(std::move(table)));
}

// Whether a value already is what coerce makes of it for the field, so that it can be kept.
bool RowSet::holdsType(const QVariant& value, const Field& field)
{
    // A null that still carries a type, such as a null string variant, is refused, so that coerce
    // makes it the invalid variant that add() takes for null.
    if (value.isNull())
        return !value.isValid();
    switch (field.type) {
    case FieldType::Integer: return value.typeId() == QMetaType::LongLong;
    case FieldType::Number: return value.typeId() == QMetaType::Double;
    case FieldType::Boolean: return value.typeId() == QMetaType::Bool;
    case FieldType::Text:
    case FieldType::Memo: return value.typeId() == QMetaType::QString;
    case FieldType::Picture: return value.typeId() == QMetaType::QByteArray;
    case FieldType::DateTime:
        // An invalid date is refused too, since coerce stores it as null.
        return value.typeId() == QMetaType::QDateTime && static_cast<const QDateTime*>(value.constData())->isValid();
    }
    return false;
}

RowSet RowSet::fromValues(const Contract& contract, const QList<QVariantList>& rows)
{
    auto table = std::make_shared<Table>(contract);
    for (Table::Column& c : table->columns)
        c.reserve(rows.size());
    for (const QVariantList& values : rows) {
        // A list shorter than the contract yields invalid variants for its missing places, stored
        // as null; values beyond the contract are ignored.
        for (int i = 0; i < contract.size(); ++i)
            table->columns[size_t(i)].addValue(values.value(i));
        ++table->rows;
    }
    return RowSet(std::shared_ptr<const Table>(std::move(table)));
}

// Ignores letter case and returns the first match, or -1, which value() and isNull() accept as a
// column and answer with a null.
int RowSet::column(const QString& field) const
{
    const Contract& c = contract();
    for (int i = 0; i < c.size(); ++i)
        if (c.at(i).name.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant RowSet::value(int row, int column) const
{
    if (!m_table || row < 0 || row >= size() || column < 0 || column >= int(m_table->columns.size()))
        return QVariant();
    // The bounds are checked against this set's own rows; only then does at() turn the position
    // into a row of the shared table.
    return m_table->columns[size_t(column)].value(at(row));
}

// The strict counterpart of RowSet::column, for callers that cannot go on without the field.
int fieldAt(const Contract& contract, const QString& name)
{
    for (int i = 0; i < contract.size(); ++i)
        if (contract.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    throw ReportError(QStringLiteral("The report has no field %1.").arg(name));
}

// Pairs each field's index in the contract with its column in the result, in contract order.
// Fields the result lacks are left out, so the list may be shorter than the contract.
QList<std::pair<int, int>> fieldColumns(const Contract& contract, const QSqlRecord& columns)
{
    QList<std::pair<int, int>> found;
    for (int i = 0; i < contract.size(); ++i)
        if (const int column = columns.indexOf(contract.at(i).name); column >= 0)
            found.append({i, column});
    return found;
}

int columnAt(const QSqlRecord& columns, const QString& name)
{
    const int at = columns.indexOf(name);
    if (at < 0)
        throw ReportError(QStringLiteral("The report's statement has no column %1.").arg(name));
    return at;
}

QVariant RowSet::value(int row, const QString& field) const
{
    return value(row, column(field));
}

bool RowSet::isNull(int row, int column) const
{
    if (!m_table || row < 0 || row >= size() || column < 0 || column >= int(m_table->columns.size()))
        return true;
    // The flag is read directly, without building a variant. A secret text counts as not null,
    // since it is stored as the empty text.
    return m_table->columns[size_t(column)].null[size_t(at(row))];
}

QVariantList RowSet::row(int row) const
{
    QVariantList values;
    values.reserve(contract().size());
    for (int c = 0; c < contract().size(); ++c)
        values.append(value(row, c));
    return values;
}

RowSet RowSet::subset(const QList<int>& rows) const
{
    // Shares the table instead of copying values. A set that has no table gets an empty one.
    RowSet set(m_table ? m_table : std::make_shared<const Table>(Contract()));
    set.m_picked = true;
    if (!m_picked) {
        set.m_picks = rows;
    } else {
        set.m_picks.reserve(rows.size());
        // Picks are stored as table rows, so a subset of a subset needs no chain: from picks 4, 7,
        // 9, asking for rows 2 and 0 stores 9 and 4. Order and repeats are kept. The rows asked
        // for must lie within this set, as they are not checked here.
        for (int r : rows)
            set.m_picks.append(at(r));
    }
    return set;
}

// Turns text sharing on, unlike read() and fromValues().
RowSet::Builder::Builder(const Contract& contract) : m_table(std::make_shared<Table>(contract, true)) {}

void RowSet::Builder::reserve(qsizetype rows)
{
    for (Table::Column& c : m_table->columns)
        c.reserve(rows);
}

RowSet::Builder::~Builder() = default;

RowSet::Builder& RowSet::Builder::number(double v)
{
    // Each call fills the next field of the open row. One value more than the contract has fields
    // makes at() throw std::out_of_range.
    Table::Column& c = m_table->columns.at(size_t(m_column++));
    // A field of another type is still accepted: the number is converted, so 3.0 given to an
    // Integer field is stored as 3.
    c.addTyped(c.field.type == FieldType::Number, &Table::Column::numbers, v);
    return *this;
}

RowSet::Builder& RowSet::Builder::integer(qint64 v)
{
    Table::Column& c = m_table->columns.at(size_t(m_column++));
    c.addTyped(c.field.type == FieldType::Integer, &Table::Column::integers, v);
    return *this;
}

RowSet::Builder& RowSet::Builder::text(const QString& v)
{
    Table::Column& c = m_table->columns.at(size_t(m_column++));
    c.addTyped(c.field.type == FieldType::Text || c.field.type == FieldType::Memo, &Table::Column::texts, v);
    return *this;
}

RowSet::Builder& RowSet::Builder::dateTime(const QDateTime& v)
{
    Table::Column& c = m_table->columns.at(size_t(m_column++));
    // An invalid date stands for no date, so it goes in as null and skips the conversion.
    if (!v.isValid())
        c.addNull();
    else
        c.addTyped(c.field.type == FieldType::DateTime, &Table::Column::times, v);
    return *this;
}

RowSet::Builder& RowSet::Builder::null()
{
    m_table->columns.at(size_t(m_column++)).addNull();
    return *this;
}

RowSet::Builder& RowSet::Builder::value(const QVariant& v)
{
    m_table->columns.at(size_t(m_column++)).addValue(v);
    return *this;
}

// Copies a whole row into the open one, starting at the next free field. Sources can so be laid
// side by side: a row of three fields fills 0 to 2 and the next source begins at 3. A source
// without a table fills nothing and leaves the place unmoved.
RowSet::Builder& RowSet::Builder::values(const RowSet& from, int row)
{
    if (!from.m_table)
        return *this;
    const Table& source = *from.m_table;
    // From here on the row is a table row, which is what the source's columns are indexed by.
    const size_t at = size_t(from.at(row));
    for (const Table::Column& s : source.columns) {
        Table::Column& c = m_table->columns.at(size_t(m_column++));
        // Raw copying needs the same type on both sides and no secret on either; otherwise the
        // value takes the usual way through coerce.
        const bool kept = c.field.type == s.field.type && !c.secret && !s.secret;
        if (!kept) {
            c.addValue(s.value(int(at)));
            continue;
        }
        const bool isNull = s.null[at];
        // The flag and the stored entry are copied separately. A null row has a placeholder in the
        // source, and copying it keeps this column's vectors in step.
        c.null.push_back(isNull);
        switch (c.field.type) {
        case FieldType::Number: c.numbers.push_back(s.numbers[at]); break;
        case FieldType::Integer:
        case FieldType::Boolean: c.integers.push_back(s.integers[at]); break;
        case FieldType::Text:
        // The source's string shares its characters with the copy kept here, so copying the same
        // source text for many rows finds its place again.
        case FieldType::Memo: c.addText(s.textOf(int(at))); break;
        case FieldType::DateTime: c.times.push_back(s.times[at]); break;
        case FieldType::Picture: c.bytes.push_back(s.bytes[at]); break;
        }
    }
    return *this;
}

void RowSet::Builder::endRow()
{
    // Fields not given become null, so every column gains exactly one entry for the row. Each
    // null() moves m_column on, which ends the loop: with five fields and two given, it runs three
    // times. Called with no value given, it adds a row of nulls.
    while (m_column < int(m_table->columns.size()))
        null();
    m_column = 0;
    ++m_table->rows;
}

int RowSet::Builder::rows() const
{
    return m_table->rows;
}

RowSet RowSet::Builder::finish()
{
    // Closes a row that was begun but not ended; after endRow the count is 0 and no extra row is
    // added.
    if (m_column > 0)
        endRow();
    m_table->seal();
    RowSet set{std::shared_ptr<const Table>(m_table)};
    // The returned set now shares the old table, which must not change any more, so the builder
    // goes on with a new, empty one of the same contract. Room set aside by reserve() does not
    // carry over.
    m_table = std::make_shared<Table>(m_table->contract, true);
    return set;
}

} // namespace Reports
