#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QDateTime>
#include <QVariant>
#include <memory>
#include <stdexcept>

class Database;
class QSqlRecord;

// The data side of a report: the field contract of a layout and the rows bound to it.
namespace Reports {

// A report run that cannot go on (a field the layout expects is missing, an ID list that is not
// one); the command that started the run shows the text under the title.
class ReportError : public std::runtime_error
{
public:
    explicit ReportError(const QString& text, const QString& title = QStringLiteral("Report"))
        : std::runtime_error(text.toStdString()), m_text(text), m_title(title)
    {
    }
    const QString& text() const { return m_text; }
    const QString& title() const { return m_title; }

private:
    QString m_text;
    QString m_title;
};

// The kinds of field a layout is designed against.
enum class FieldType {
    Integer,   // 32-bit integer (held as qint64)
    Number,    // 8-byte floating point: money, quantities, some IDs
    Boolean,
    Text,      // at most `length` characters
    Memo,      // long text
    Picture,   // the bytes of an image
    DateTime,  // a date, or a date and time (held as QDateTime)
};

struct Field {
    QString name;
    FieldType type = FieldType::Text;
    int length = 0;  // Text only

    bool operator==(const Field& o) const { return name == o.name && type == o.type && length == o.length; }
};

// The fields a layout (or subreport) reads, in order.
using Contract = QList<Field>;

// Where a field stands in a contract, letter case aside. A report that fills its rows itself
// looks each field's place up once, before it reads the rows, so that a field added to the
// contract cannot shift the others: a ReportError names a field the contract lacks.
int fieldAt(const Contract& contract, const QString& name);
// The contract's fields that a statement's columns give (by name, letter case aside), each as
// {its place in the contract, its column}.
QList<std::pair<int, int>> fieldColumns(const Contract& contract, const QSqlRecord& columns);
// A statement's column by its name, looked up once before its rows are read, so that a column
// added to the statement cannot shift the others: a ReportError names a column it lacks.
int columnAt(const QSqlRecord& columns, const QString& name);

// Shorthands for writing contracts:  {"ID", Num}, {"Name", Txt, 100}, {"InvoiceDate", Date}.
namespace Types {
inline constexpr FieldType Int = FieldType::Integer;
inline constexpr FieldType Num = FieldType::Number;
inline constexpr FieldType Bool = FieldType::Boolean;
inline constexpr FieldType Txt = FieldType::Text;
inline constexpr FieldType Memo = FieldType::Memo;
inline constexpr FieldType Pic = FieldType::Picture;
inline constexpr FieldType Date = FieldType::DateTime;
} // namespace Types

// The rows of a report: a snapshot of a statement's result, read to its end and checked against
// the contract, so that it outlives the statement. Values carry the contract's types: SQLite's
// text dates become QDateTime, its 0/1 flags bool, numbers double, integers qint64; NULL stays
// an invalid QVariant. A password or social security number is never held: such a field is bound
// empty whatever the row holds.
// The values are kept by column, each column in the type of its field (a number in 8 bytes, a
// text as its shared string; rows built in code keep each string once and its place in each
// row), so that a long report costs no allocation for each row or value; a set of some of the
// rows (a subreport's rows under one main row) shares them.
class RowSet
{
public:
    RowSet();
    explicit RowSet(Contract contract);

    // Runs the statement (values bound) and keeps its rows. The statement's columns must begin
    // with the contract's fields, by name in order, letter case aside; further columns behind
    // them are dropped. A missing or misplaced field throws ReportError naming it.
    static RowSet read(Database& db, const Contract& contract, const QString& sql, const QVariantList& args = {});
    // Rows built in code (computed reports, tests), each holding the contract's fields in order.
    static RowSet fromValues(const Contract& contract, const QList<QVariantList>& rows);

    // Rows built in code a value at a time, in the contract's order, each value given in its
    // field's type (or as a QVariant, made into it as fromValues makes it); a value left out of a
    // row is NULL:
    //   RowSet::Builder b(contract);
    //   b.number(1).text(name).null().dateTime(day.startOfDay());  b.endRow();
    //   RowSet rows = b.finish();
    class Builder;

    const Contract& contract() const;
    int size() const;
    bool isEmpty() const { return size() == 0; }
    // The position of a field (letter case aside), or -1.
    int column(const QString& field) const;
    QVariant value(int row, int column) const;
    QVariant value(int row, const QString& field) const;
    bool isNull(int row, int column) const;
    QVariantList row(int row) const;
    // These rows of the set, in this order, sharing its values.
    RowSet subset(const QList<int>& rows) const;

    // A value as its field type makes it; whether a value already is of the field's type (coerce
    // keeps it as it is, unless the field is a secret, which it always empties).
    static QVariant coerce(const QVariant& value, const Field& field);
    static bool holdsType(const QVariant& value, const Field& field);

private:
    struct Table;
    friend class Builder;
    explicit RowSet(std::shared_ptr<const Table> table);
    // The row of the table that row `row` of this set is.
    int at(int row) const { return m_picked ? m_picks.at(row) : row; }

    std::shared_ptr<const Table> m_table;
    QList<int> m_picks;
    bool m_picked = false;
};

class RowSet::Builder
{
public:
    explicit Builder(const Contract& contract);
    ~Builder();
    Builder(const Builder&) = delete;
    Builder& operator=(const Builder&) = delete;

    Builder& number(double value);
    Builder& integer(qint64 value);
    Builder& text(const QString& value);       // a null QString is an empty text, not NULL
    Builder& dateTime(const QDateTime& value); // an invalid one is NULL
    Builder& null();
    Builder& value(const QVariant& value);
    // Makes room for this many rows in all, so that a long report's columns are laid out once
    // rather than grown and copied.
    void reserve(qsizetype rows);
    // The values of a row of another set, in its contract's order, from the next field on; each
    // kept as it is where the fields' types agree, else made into this field's type.
    Builder& values(const RowSet& from, int row);
    // Ends the row: the values not given are NULL.
    void endRow();
    int rows() const;
    RowSet finish();

private:
    std::shared_ptr<Table> m_table;
    int m_column = 0;
};

} // namespace Reports
