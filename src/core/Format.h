#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

// The display formats of the program, as format strings:
//   "$#,##0.00;($#,##0.00)", "$#,##0.00", "$#,###.##", "0.00%", "#,##0.0%", "0.00", "#,##0",
//   "mm/dd/yyyy", "(###) ###-####".
// Numbers are rounded half away from zero on their decimal value, as the formats always did.
namespace Format {

QString number(double value, const QString& format);
QString date(const QDate& value, const QString& format = QStringLiteral("mm/dd/yyyy"));
// A date as it is stored and as lists hold it for their date columns ("2024-01-05"); empty for
// an invalid date. Quick: lists write it for every row.
QString isoDate(const QDate& value);
// Digits of the text (or of a number) placed into the # positions of a mask like "(###) ###-####".
QString mask(const QString& digits, const QString& format);

// Any value: dates through date(), masks with # and no 0 through mask(), numbers through number().
QString display(const QVariant& value, const QString& format);

// A date and time the office's way, month first, whatever the machine's regional settings
// ("1/15/2024 9:05:00 AM"); the time is left out at midnight, and an invalid one is empty.
QString generalDate(const QDateTime& at);

// Common ones.
inline QString money(double v) { return number(v, QStringLiteral("$#,##0.00;($#,##0.00)")); }
inline QString percent(double v) { return number(v, QStringLiteral("0.00%")); }
inline QString phone(const QString& digits) { return mask(digits, QStringLiteral("(###) ###-####")); }

} // namespace Format
