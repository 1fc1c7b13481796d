/*
 * Converts office values into the forms the accounting book takes and builds the keys its records
 * are found by, raising a LinkError for a number that cannot be passed on.
 */
#include "accounting/LinkValues.h"

#include "accounting/LinkRecords.h"
#include "core/Numbers.h"

#include <cmath>
#include <limits>

namespace Accounting {

qint32 cents(double dollars)
{
    const double c = Numbers::roundHalfEven(dollars * 100.0, 0);
    // Checked after rounding and before the cast, which is undefined for a value out of range:
    // 21474836.47 dollars just fits, 21474836.48 does not.
    if (!std::isfinite(c) || c > double(std::numeric_limits<qint32>::max())
        || c < double(std::numeric_limits<qint32>::min()))
        throw LinkError(ErrInvalidValue, QStringLiteral("The amount %1 is too large for the accounting book.")
                                             .arg(Numbers::write(dollars)));
    return qint32(c);
}

QString settingNumber(double value)
{
    const double v = Numbers::roundHalfEven(value, 5);
    if (!std::isfinite(v))
        throw LinkError(ErrInvalidValue, QStringLiteral("A quantity or rate is not a number."));
    // A small negative such as -0.000001 rounds to negative zero, which equals 0 and is replaced
    // by a plain one.
    return Numbers::write(v == 0 ? 0.0 : v);   // never "-0"
}

QString listDate(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("M/d/yyyy")) : QString();
}

QString paymentKey(qint64 paymentId) { return QStringLiteral("Quillory payment %1").arg(paymentId); }

QString checkKey(qint64 checkId) { return QStringLiteral("Quillory owner check %1").arg(checkId); }

QString journalKey(qint64 invoiceId) { return QStringLiteral("IN:") + QString::number(invoiceId); }

bool isBookId(const QString& stored)
{
    const QString t = stored.trimmed();
    return !t.isEmpty() && t != NegativeBalance && t != QLatin1String("Pre-Import")
           && !t.contains(QLatin1String(" - "));
}

} // namespace Accounting
