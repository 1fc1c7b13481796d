#pragma once
#include "accounting/LinkRun.h"

#include <QDate>
#include <QVariant>

// The row work of "Update/Send Payments" and "Send New Checks To QB". Each record is read again
// from the database by its key, sent once, and its identifier stored at once; when storing fails,
// the record just added is taken out of the book again.
namespace Accounting {

RowOutcome SendPayment(RunRow& row);
RowOutcome SendOwnerCheck(RunRow& row);

// One paid unit-day of an owner check, as its expense line needs it.
struct CheckDetailRow
{
    QString unitName;
    QDate theDate;
    qint64 invoiceId = 0;
    double amount = 0;
    QString memo;
    bool tourItemFound = false;
    QString busRateType;
    QVariant busRate;
};

// The expense line's memo: "Coach 7 - 3/14/2008 (INV: 1520 Rate: $850.00 Memo: Spring run)" for
// a unit paid per day, "Coach 7 - 3/14/2008 (INV: 1520 Memo: $850.00Spring run)" otherwise;
// "INV: NA" for a day without invoice.
QString checkLineMemo(const CheckDetailRow& detail);

} // namespace Accounting
