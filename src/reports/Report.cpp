#include "reports/Report.h"
#include "core/Format.h"
#include "core/Numbers.h"

namespace Reports {

Report::Report(std::shared_ptr<const Layout> layout, RowSet rows) : m_layout(std::move(layout)), m_rows(std::move(rows))
{
    if (!(m_rows.contract() == m_layout->contract))
        throw ReportError(QStringLiteral("The rows given to %1 do not carry its fields.").arg(m_layout->name));
}

void Report::setText(const QString& slot, const QString& text)
{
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
        m_subreports.insert(name, std::move(rows));
        return;
    }
    throw ReportError(QStringLiteral("The report %1 has no subreport %2.").arg(m_layout->name, name));
}

const RowSet* Report::subreportRows(const QString& name) const
{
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
        return at.time() == QTime(0, 0) ? Format::date(at.date()) : Format::generalDate(at);
    }
    case QMetaType::QDate: return Format::date(value.toDate());
    case QMetaType::Double: return Numbers::write(value.toDouble());
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default: return value.toString();
    }
}

} // namespace Reports
