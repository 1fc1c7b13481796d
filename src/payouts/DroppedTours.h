#pragma once
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

class Database;

// Commissions on dropped tours. A tour is dropped once its last item has ended; while its
// customer still owes on its invoices and they still carry commission, a commission manager
// takes the commission back with "Commission Reversed" ledger rows (one per employee and
// commission type), and adds it back with rows of the opposite sign once the tour is paid.
//
// A reversal row names the tour in InvoiceID (not an invoice), so it is always told apart by
// its TranType: the commission of a tour's invoices is that of their rows of any other type,
// and a tour's reversal total is the sum of its reversal rows.
namespace DroppedTours {

// A tour with its figures, as the two lists show it. Money figures are rounded to the cent as
// the database rounds (halves away from zero).
struct Tour {
    qint64 ID = 0;
    QString CustomerName;
    QString TourName;
    QDate DropDate;              // the latest end of its items, travel days not added
    double TotalInvoiced = 0;
    double TotalPaid = 0;
    double TotalCommission = 0;  // everything posted on its invoices, reversals not counted
    double TotalCommissionReversed = 0;
    double balance() const;      // invoiced less paid
};

// Past due: dropped before today, not paid in full, and its invoices still carrying commission
// net of the tour's reversals. By customer name, then tour name. One statement.
QList<Tour> pastDue(Database& db, const QDate& today);
// Paid: paid in full, with a reversal total that is not 0. Same order. One statement.
QList<Tour> paid(Database& db);

// Who writes the rows and when.
struct Posting {
    QDate tranDate;
    QString userName;
    QDateTime now;
};

// "(Commission Reversed) customer - tour".
QString reversalDescription(const QString& customerName, const QString& tourName);

// Remove Commissions, in one transaction: for each tour, one row per employee and commission
// type that still has commission on the tour (what its invoices earned, net of the tour's
// earlier reversals), cancelling it. A group that nets to 0 gets no row, so a tour reversed
// twice never takes a commission back twice. Returns the rows written.
int removeCommissions(Database& db, const QList<qint64>& tourIds, const Posting& posting);
// Add Back Commissions, in one transaction: for each tour, one row per employee and commission
// type of its reversal rows, cancelling their sum (0: no row). Returns the rows written.
int addBackCommissions(Database& db, const QList<qint64>& tourIds, const Posting& posting);

} // namespace DroppedTours
