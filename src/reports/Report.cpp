/*
 * Checks rows against their contract as they are bound to a report, records the texts and hidden
 * sections of the run, and turns stored values into shown text. A Scope looks up fields and totals
 * in the rows it points to, and displayText gives both items and file names their wording. The
 * file title is worked out on request from the layout, the bound rows and the texts set so far, so
 * those texts must be set before it is asked for.
 */
#include "reports/Report.h"
#include "core/Format.h"
#include "core/Numbers.h"

namespace Reports {

Report::Report(std::shared_ptr<const Layout> layout, RowSet rows) : m_layout(std::move(layout)), m_rows(std::move(rows))
{
    // Reads the members, not the parameters, because both parameters have been moved from by now.
    if (!(m_rows.contract() == m_layout->contract))
        throw ReportError(QStringLiteral("The rows given to %1 do not carry its fields.").arg(m_layout->name));
}

void Report::setText(const QString& slot, const QString& text)
{
    // The hash keeps the last text of a slot while the list keeps each call, so a slot set twice
    // reads as its second text but appears twice in textsSet().
    m_texts.insert(slot, text);
    m_order.append({slot, text});
}

void Report::bindSubreport(const QString& name, RowSet rows)
{
    for (const Subreport& sub : m_layout->subreports) {
        if (sub.name != name)
            continue;
        if (!(rows.contract() == sub.layout->contract))
            throw ReportError(QStringLiteral("The rows given to the subreport %1 do not carry its fields.").arg(name));
        // Binding the same name again replaces the earlier rows.
        m_subreports.insert(name, std::move(rows));
        return;
    }
    throw ReportError(QStringLiteral("The report %1 has no subreport %2.").arg(m_layout->name, name));
}

const RowSet* Report::subreportRows(const QString& name) const
{
    // The pointer leads into the hash, so it must not be held across a later bindSubreport, which
    // may move the entries.
    const auto it = m_subreports.constFind(name);
    return it == m_subreports.constEnd() ? nullptr : &it.value();
}

void Report::setSectionHidden(const QString& section, bool hidden)
{
    if (hidden)
        m_hidden.insert(section);
    else
        m_hidden.remove(section);
}

namespace {

bool isTitle(const Item& item)
{
    return item.kind == Item::Kind::Label && item.style.size >= 13 && !item.source.trimmed().isEmpty();
}

// The large type at the head of the layout; "INVOICE" reads "Invoice". Else the layout's name
// in words ("crptOnBoardLeaseAgreement": "On Board Lease Agreement").
QString titleOf(const Layout& layout)
{
    // The heads are searched in this order and the first title found wins, so a group header
    // counts only when the report and page headers hold none.
    QList<const Band*> heads{&layout.reportHeader, &layout.pageHeader};
    for (const Group& g : layout.groups)
        heads << &g.header;
    for (const Band* band : heads) {
        for (const Item& item : band->items) {
            if (!isTitle(item))
                continue;
            QString title = item.source.simplified();
            // Only a title wholly in capitals is recast: "LEASE AGREEMENT" becomes "Lease
            // Agreement", while mixed case is kept as drawn.
            if (title == title.toUpper()) {
                QStringList words = title.toLower().split(QLatin1Char(' '));
                for (QString& w : words)
                    if (!w.isEmpty())
                        w[0] = w[0].toUpper();
                title = words.join(QLatin1Char(' '));
            }
            return title;
        }
    }
    QString name = layout.name;
    if (name.startsWith(QLatin1String("crpt")))
        name = name.mid(4);
    QString words;
    for (int i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c.isDigit())
            continue;
        // Each capital starts a new word and digits are dropped, so "crptInvoiceList2" gives
        // "Invoice List".
        if (c.isUpper() && !words.isEmpty() && !words.endsWith(QLatin1Char(' ')))
            words += QLatin1Char(' ');
        words += c;
    }
    return words;
}

} // namespace

QString Report::fileTitle() const
{
    const Layout& l = *m_layout;
    QString subject;
    // The subject is either a column of the rows or, when no column has that name, a text slot of
    // the run.
    if (const int c = m_rows.column(l.subject); c >= 0) {
        QStringList values;
        QSet<QString> seen;
        for (int r = 0; r < m_rows.size(); ++r) {
            const QString v = displayText(m_rows.value(r, c)).simplified();
            if (!v.isEmpty() && !seen.contains(v)) {
                seen.insert(v);
                values << v;
            }
        }
        bool numbers = !values.isEmpty();
        for (const QString& v : values) {
            bool ok = false;
            v.toDouble(&ok);
            numbers = numbers && ok;
        }
        // Rows with 12, 12, 13 and 15 give "12-15": the first and last distinct values in row
        // order. Several values that are not all numbers leave the subject empty, so the date
        // range stands in.
        if (values.size() == 1)
            subject = values.first();
        else if (numbers)
            subject = values.first() + QLatin1Char('-') + values.last();
    } else {
        subject = text(l.subject).simplified();
    }
    if (subject.isEmpty())
        subject = text(QStringLiteral("DateRange")).simplified();
    QString name = l.title.isEmpty() ? titleOf(l) : l.title;
    if (!subject.isEmpty())
        name += QLatin1Char(' ') + subject;
    for (QChar& ch : name)
        if (QStringLiteral("\\/:*?\"<>|").contains(ch) || ch.category() == QChar::Other_Control)
            ch = QLatin1Char('-');
    name = name.simplified();
    while (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    // The cut can fall just after a space, hence the trim.
    name = name.left(120).trimmed();
    return name.isEmpty() ? QStringLiteral("Report") : name;
}

QVariant Scope::value(const QString& field) const
{
    return rows && row >= 0 ? rows->value(row, field) : QVariant();
}

QString Scope::display(const QString& field, const QString& format) const
{
    return displayText(value(field), format);
}

double Scope::sum(const QString& field) const
{
    if (!rows)
        return 0;
    const int c = rows->column(field);
    if (c < 0)
        return 0;
    double total = 0;
    // The default range, 0 to -1, covers no row and totals 0. A null value adds 0, and a range
    // running past the rows stops at the last one.
    for (int r = std::max(0, first); r <= last && r < rows->size(); ++r)
        total += rows->value(r, c).toDouble();
    return total;
}

QString displayText(const QVariant& value, const QString& format)
{
    if (!value.isValid() || value.isNull())
        return QString();
    if (!format.isEmpty())
        return Format::display(value, format);
    switch (value.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime at = value.toDateTime();
        // A time of exactly midnight counts as no time, so only the date is shown.
        return at.time() == QTime(0, 0) ? Format::date(at.date()) : Format::generalDate(at);
    }
    case QMetaType::QDate: return Format::date(value.toDate());
    case QMetaType::Double: return Numbers::write(value.toDouble());
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default: return value.toString();
    }
}

} // namespace Reports
