/*
 * Composes the company header and date texts, and ties header texts to their places on a band. The
 * link is the slot name: setHeader writes text i under headerSlot(i), and the place functions put
 * slots with those same names on the band, so both sides must count positions alike.
 */
#include "reports/ReportTexts.h"
#include "reports/ReportData.h"

namespace Reports {

QStringList fullHeader(const CompanyRecord& c)
{
    // An empty field keeps its entry, so the later texts stay in their slots: the website is
    // always "Header6".
    return {c.Address1,
            c.City + QStringLiteral(", ") + c.State + QLatin1Char(' ') + c.Zip,
            QStringLiteral("P: ") + c.Phone,
            QStringLiteral("F: ") + c.Fax,
            c.Email,
            c.Website};
}

QStringList addressHeader(const CompanyRecord& c)
{
    return {c.Name, c.Address1, c.City + QStringLiteral(", ") + c.State + QStringLiteral("  ") + c.Zip};
}

QStringList nameHeader(const CompanyRecord& c)
{
    return {c.Name};
}

QString headerSlot(int position)
{
    return QStringLiteral("Header%1").arg(position + 1);
}

QString dateRangeText(const QString& start, const QString& end)
{
    return start + QStringLiteral(" - ") + end;
}

QVariant dateArg(const QString& text)
{
    const QString t = text.trimmed();
    // Month comes first, so "3/4/2024" is March 4. Text that doesn't fit is tried as ISO, such as
    // "2024-03-04"; empty text fails both and throws.
    QDate d = QDate::fromString(t, QStringLiteral("M/d/yyyy"));
    if (!d.isValid())
        d = QDate::fromString(t, Qt::ISODate);
    if (!d.isValid())
        throw ReportError(QStringLiteral("\"%1\" is not a date the report can read.").arg(text));
    return d;
}

QString dateText(const QDate& date)
{
    return date.toString(QStringLiteral("MM/dd/yyyy"));
}

} // namespace Reports

#include "reports/Report.h"

namespace Reports {

void setHeader(Report& report, const QStringList& texts)
{
    for (int i = 0; i < texts.size(); ++i)
        report.setText(headerSlot(i), texts.at(i));
}

void placeHeader(Band& band, int count, qreal x, qreal y, qreal width, const Style& style)
{
    // Rows are the type size plus 3 points high: at size 9 they start at y, y + 12 and y + 24.
    for (int i = 0; i < count; ++i)
        band.slot({x, y + i * (style.size + 3.0), width, style.size + 3.0}, headerSlot(i), style);
}

void placeLetterhead(Band& band, const QString& nameSlot, int firstLine, int lines, qreal x, qreal width)
{
    const Style name{Qt::AlignRight, true, 14};
    const Style line = Style::right();
    const qreal nameHeight = 20;
    band.slot({x, 0, width, nameHeight}, nameSlot, name);
    const qreal lineHeight = line.size + 3.0;
    for (int i = 0; i < lines; ++i)
        band.slot({x, nameHeight + i * lineHeight, width, lineHeight}, headerSlot(firstLine + i), line);
}

void setLetterhead(Report& report, const CompanyRecord& company)
{
    report.setText(LetterheadSlot, company.Name);
}

} // namespace Reports
