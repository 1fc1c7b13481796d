#pragma once
#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

class Database;

// What the company owes the owners of its units, day by day: one row for every calendar day
// that an invoiced unit line of a contract tour covers, with the owner's due for that day (the
// line's rate for the day less the company's commission share of it) and what the customer has
// paid on the invoice so far. A day that lies on an owner check is not listed again, unless
// every check that holds it has been marked for deletion.
//
// The unit, the owner and the rates of a row come from the tour item that the line bills; the
// customer is the invoice's. Tour items rated "Per Day" give the daily rows, those rated
// "Per Month" the monthly rows.
struct OwnerDueRow {
    QDate TheDate;
    bool Monthly = false;        // the tour item is rated per month
    QString OwnerName;
    qint64 OwnerID = 0;
    QString CustomerName;        // empty when the invoice's customer is gone
    qint64 CustomerID = 0;       // the invoice's customer (0 when it names none)
    QString TourName;
    qint64 TourID = 0;
    int TourItemID = 0;
    QDate BilledStart;           // the invoice line's span
    QDate BilledEnd;
    QString BusName;
    qint64 BusID = 0;
    double BusRate = 0;          // daily rows: the line's daily rate; monthly rows: its daily share
    double Due = 0;              // rounded to cents, never 0; the days of a daily line whose
                                 // quantity is not its number of days share the owner's part of
                                 // what it billed, cent by cent
    qint64 InvoiceID = 0;
    int InvoiceRow = 0;          // the line's position on its invoice
    QDate InvoiceDate;
    std::optional<double> InvoiceTotal;   // rounded to cents; nothing when the invoice has none
    std::optional<double> AmountPaid;     // every payment applied to the invoice; nothing when none
    QDate LastPaymentDate;
    QString InvoiceType;
    bool Credit = false;         // the line bills a negative amount (a credit memo)

    // "Daily" or "Monthly", as the list shows it.
    QString rateType() const { return Monthly ? QStringLiteral("Monthly") : QStringLiteral("Daily"); }
    // The days of the line's billed span, both ends counted.
    int daysInSpan() const { return int(BilledStart.daysTo(BilledEnd)) + 1; }

    // A unit-day as the owner checks hold it. A day that a line of a positive amount bills is
    // paid once: by the tour item and the day, whatever invoice bills it now (a run calculated
    // again renumbers them) and whatever unit or customer the item has now (invoiceId 0). A day
    // of a credit line is settled apart, once for its own invoice.
    struct Key {
        qint64 invoiceId;   // the credit line's invoice; 0 for a billed day
        qint64 day;         // Julian day
        qint64 tourId;
        qint64 tourItemId;
        bool operator==(const Key&) const = default;
    };
    Key key() const { return {Credit ? InvoiceID : 0, TheDate.toJulianDay(), TourID, TourItemID}; }
    // The unit-days from `from` to `to` that a check holds which is not marked for deletion (a
    // day whose check row is missing counts as held): every day under its invoice, and a day
    // paid with an amount not below 0 also as a billed day. One statement.
    static QSet<Key> heldDays(Database& db, const QDate& from, const QDate& to);

    // The rows of the days from `from` to `to` (both included): first the daily rows, then the
    // monthly rows, each block ordered by owner name (then owner), unit name, customer name and
    // day. Two statements, whatever the number of lines, days and checks.
    static QList<OwnerDueRow> query(Database& db, const QDate& from, const QDate& to);

    // The owner's share of a day. The ratio is the tour item's commission over its unit rate,
    // rounded to 4 places as the database rounds; nothing when the rate is 0 or the commission
    // is not set.
    static std::optional<double> commissionRatio(std::optional<double> commission, double busRate);
    // A daily row: the line's rate less the commission share, rounded to cents.
    static double dailyDue(double rate, double ratio);
    // A monthly row: the line's amount spread over its days (rounded to cents), less the
    // commission share, rounded to cents.
    static double monthlyShare(double amount, int days);
    static double monthlyDue(double share, double ratio);
};

size_t qHash(const OwnerDueRow::Key& k, size_t seed = 0);
