#pragma once
#include <QDate>
#include <QString>
#include <QtGlobal>

// Values as the runs hand them to the book: money as whole cents, quantities and rates as the
// text of a control setting, dates as the lists show them.
namespace Accounting {

// Dollars as a 32-bit whole number of cents, an exact half going to the even cent (0.125 gives 12,
// 10.29 gives 1029). An amount the book cannot take (beyond 32 bits, not a number) raises
// LinkError(ErrInvalidValue).
qint32 cents(double dollars);

// A quantity or rate for a control setting: rounded to 5 decimals (halves to even), as the
// shortest plain decimal text ("7", "0.35484", "-12.5").
QString settingNumber(double value);

// A date as the office lists show it, month/day/year ("3/14/2008"); empty for none.
QString listDate(const QDate& date);

// Whether a stored QBID or GJQBID names a record of the book. Empty text does not, nor do the
// marks the office writes in its place: the "Remove From List" stamp (login name, " - ", date and
// time), "Negative Balance" (a payment of nothing) and "Pre-Import".
bool isBookId(const QString& stored);

// The office's key of a payment or an owner check in the book, kept in the record's memo, by
// which a record sent by a run that was stopped before it stored the identifier is found again.
QString paymentKey(qint64 paymentId);   // "Quillory payment 17"
QString checkKey(qint64 checkId);       // "Quillory owner check 5"
// An invoice's owner-share journal entry goes under its reference number, "IN:" and the invoice
// number (the invoice or credit memo under the invoice number itself).
QString journalKey(qint64 invoiceId);   // "IN:1520"

// The texts the runs write of their own.
inline const QString ResultNotFound = QStringLiteral("Not Found In QB");
inline const QString ResultInvoiceFault = QStringLiteral("Error with invoice in Quillory.");
inline const QString NegativeBalance = QStringLiteral("Negative Balance");

} // namespace Accounting
