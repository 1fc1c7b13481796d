#pragma once
#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <cmath>
#include <optional>

class Database;

// What the company owes the owners of its units, day by day: one row for every calendar day
// that an invoiced unit line of a contract tour covers, with the owner's due for that day (the
// line's rate for the day less the company's commission share of it) and what the customer has
// paid on the invoice so far. A unit-day (a tour item on a day) is paid, by amount, the owner's
// share of what the lines that bill it bill net: each day that a check not marked for deletion
// holds pays the line of its own invoice the due the list showed for it, whatever amount the
// office paid it with (a line billed otherwise since leaves the difference, a line billed at 0
// takes it all back); a day paid under an invoice that no longer bills it pays in the same way
// a line of another invoice that no check pays (the run calculated again moved the day to
// another of its bills); what is left (a credit memo was deleted, a bill billing the day twice
// was deleted) is settled by its amount against the other lines of the unit-day. A line-day of
// which only a part is still to pay, or which must take back what was paid beyond the lines, is
// listed with that remainder as its due. Days no check holds are listed for contract tours only;
// days checks hold are settled whatever the tour's status is now, so that a tour dropped after
// its owner was paid gives back what the customer no longer pays.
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
    double Due = 0;              // rounded to cents, never 0: what remains to pay on the line-day
    double LineDue = 0;          // the line-day's own due; the days of a daily line whose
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
    // The due is what remains of the line-day's own due after the checks of the unit-day.
    bool remains() const { return std::llround(Due * 100) != std::llround(LineDue * 100); }
    // The list's memo of such a row, in the grid's words; empty for the others.
    QString remainderMemo() const;
    // The days of the line's billed span, both ends counted.
    int daysInSpan() const { return int(BilledStart.daysTo(BilledEnd)) + 1; }

    // The rows of the days from `from` to `to` (both included): first the daily rows, then the
    // monthly rows, each block ordered by owner name (then owner), unit name, customer name and
    // day. Two statements, whatever the number of lines, days and checks. What the checks hold
    // is read as it stands: a check row counts whatever its check's number, unit or customer,
    // and a row whose check is gone counts as held.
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

