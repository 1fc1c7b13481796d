/*
 * Turns ID text into whole numbers and supplies the marks and bound values for an SQL IN list.
 * placeholders(ids.size()) and values(ids) belong together, one mark for each ID, duplicates
 * included.
 */
#include "reports/IdList.h"
#include "reports/ReportData.h"

#include <QRegularExpression>

namespace Reports::IdList {

namespace {

// A record ID: a whole number that fits a 64-bit key.
bool isId(const QString& text)
{
    // Eighteen digits at most stay below the 64-bit limit, which has nineteen, so toLongLong
    // cannot overflow afterwards.
    static const QRegularExpression whole(QStringLiteral("^[0-9]{1,18}$"));
    return whole.match(text).hasMatch();
}

} // namespace

QList<qint64> parse(const QString& text)
{
    QList<qint64> ids;
    // Splitting an empty string yields one empty part, which isId would refuse, so blank text is
    // answered before the loop.
    if (text.trimmed().isEmpty())
        return ids;
    for (const QString& part : text.split(QLatin1Char(','))) {
        const QString t = part.trimmed();
        if (!isId(t))
            throw ReportError(QStringLiteral("\"%1\" is not a list of record numbers, so the report was not run.").arg(text),
                              QStringLiteral("Invalid Selection"));
        ids.append(t.toLongLong());
    }
    return ids;
}

qint64 one(const QString& text, const QString& what)
{
    const QString t = text.trimmed();
    if (!isId(t))
        throw ReportError(QStringLiteral("\"%1\" is not a %2 number, so the report was not run.").arg(text, what),
                          QStringLiteral("Invalid Selection"));
    return t.toLongLong();
}

QString placeholders(int n)
{
    QStringList marks;
    for (int i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QLatin1Char(','));
}

QVariantList values(const QList<qint64>& ids)
{
    QVariantList v;
    for (qint64 id : ids)
        v << id;
    return v;
}

} // namespace Reports::IdList
