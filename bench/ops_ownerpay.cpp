// The owner-due list's benchmark: seeds 1,000 units of 200 owners, each on a contract tour
// through 2023 (seven in ten rated per day and invoiced weekly, the rest per month and invoiced
// monthly), every invoice paid, and the days of January to June already on owner checks; then
// computes the owner-due list for one month (July) and for the whole year, several times each,
// and fills the window's list for July, printing the median times and the statements of one run.
//
// Needs: a connected Database with the schema (any engine) and the run state's connection set to
// it (the window reads MainMod::db()); a QApplication (QT_QPA_PLATFORM=offscreen does).
#include "Ops.h"
#include "core/Database.h"
#include "payouts/OwnerDue.h"
#include "payouts/frmCreateOwnerChecks.h"
#include "widgets/FlexGrid.h"

#include <QDateEdit>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTextStream>
#include <algorithm>

namespace Bench {

namespace {

// The first free ID of a table, 1 if the table is empty. The name goes into the statement as text,
// since SQL cannot bind a table name as a parameter. The caller counts on from this ID itself, so
// nothing else may insert into the table meanwhile.
qint64 nextId(Database& db, const QString& table)
{
    return db.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM %1").arg(table)).toLongLong() + 1;
}

// Adds a fresh set of rows beside what the tables hold. All IDs are worked out in advance, so rows
// can refer to each other before they are written, and each list goes in with one insertMany()
// call, parents before the rows that point to them. It is one transaction: a failure before the
// commit should leave no half-filled office.
void seedOwnerPay(Database& db, int units)
{
    Transaction tx(db);
    // Five units to an owner, 200 owners for 1,000 units. The lower bound of 1 keeps the "%
    // owners" below from dividing by zero when there are fewer than five units.
    const int owners = std::max(1, units / 5);
    const qint64 firstOwner = nextId(db, QStringLiteral("Owner"));
    const qint64 firstCustomer = nextId(db, QStringLiteral("Customer"));
    const qint64 firstUnit = nextId(db, QStringLiteral("Bus"));
    const qint64 firstTour = nextId(db, QStringLiteral("Tour"));
    const qint64 firstInvoice = nextId(db, QStringLiteral("Invoice"));
    const qint64 firstPayment = nextId(db, QStringLiteral("ReceivePayment"));
    const qint64 firstCheck = nextId(db, QStringLiteral("OwnerChecks"));

    QList<QVariantList> rows;
    for (int i = 0; i < owners; ++i)
        rows << QVariantList{firstOwner + i, QStringLiteral("Owner %1").arg(i, 3, 10, QLatin1Char('0'))};
    insertMany(db, QStringLiteral("Owner"), {QStringLiteral("ID"), QStringLiteral("Name")}, rows);
    rows.clear();
    for (int i = 0; i < 100; ++i)
        rows << QVariantList{firstCustomer + i, QStringLiteral("Artist %1").arg(i)};
    insertMany(db, QStringLiteral("Customer"), {QStringLiteral("ID"), QStringLiteral("Name")}, rows);
    rows.clear();
    // Owners are dealt out in turn. With 1,000 units, the owner at offset 7 gets units 7, 207,
    // 407, 607 and 807. As 200 is a multiple of 10, the units of one owner then share the same
    // type and the same kind of rate.
    for (int u = 0; u < units; ++u)
        rows << QVariantList{firstUnit + u, QStringLiteral("Unit %1").arg(u, 4, 10, QLatin1Char('0')),
                             u % 5 == 0 ? QStringLiteral("Trailer") : QStringLiteral("Bus"), firstOwner + u % owners, 0};
    insertMany(db, QStringLiteral("Bus"), {QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Type"),
                                           QStringLiteral("OwnerID"), QStringLiteral("Inactive")}, rows);
    rows.clear();
    QList<QVariantList> items;
    for (int u = 0; u < units; ++u) {
        // Units ending in 7, 8 or 9 are rated per month. The invoice loop below repeats this test
        // and the owner, customer and type formulas, so they must be changed together. Trailers
        // end in 0 or 5 and are therefore rated per day.
        const bool monthly = u % 10 >= 7;
        rows << QVariantList{firstTour + u, firstCustomer + u % 100, QStringLiteral("Tour %1").arg(u),
                             QStringLiteral("Contract - Signed")};
        items << QVariantList{firstTour + u, 1, firstUnit + u, QDate(2023, 1, 1), QDate(2023, 12, 31),
                              monthly ? 9000.0 : 300.0, monthly ? QStringLiteral("Per Month") : QStringLiteral("Per Day"),
                              45.0, 1350.0};
    }
    insertMany(db, QStringLiteral("Tour"), {QStringLiteral("ID"), QStringLiteral("CustomerID"), QStringLiteral("TourName"),
                                            QStringLiteral("Status")}, rows);
    insertMany(db, QStringLiteral("TourItems"), {QStringLiteral("TourID"), QStringLiteral("ID"), QStringLiteral("BusID"),
                                                 QStringLiteral("StartDate"), QStringLiteral("EndDate"), QStringLiteral("BusRate"),
                                                 QStringLiteral("BusRateType"), QStringLiteral("Commission"),
                                                 QStringLiteral("CommissionPerMonth")}, items);

    // Invoices with one unit line each, each paid in full by a payment of its own.
    QList<QVariantList> invoices, lines, payments, details, checks, checkDays;
    // These run on across all units. The invoice and payment IDs advance together, once per
    // invoice, while the check ID advances once per unit.
    qint64 invoiceId = firstInvoice;
    qint64 paymentId = firstPayment;
    qint64 checkId = firstCheck;
    const QDate paidUpTo(2023, 6, 30);
    for (int u = 0; u < units; ++u) {
        const bool monthly = u % 10 >= 7;
        const qint64 tourId = firstTour + u, busId = firstUnit + u, customerId = firstCustomer + u % 100;
        const qint64 ownerId = firstOwner + u % owners;
        const QString type = u % 5 == 0 ? QStringLiteral("Trailer") : QStringLiteral("Bus");
        // One check for each unit, not for each owner: an owner of five units gets five checks.
        checks << QVariantList{checkId, ownerId, QDate(2023, 7, 5), QString(), QString(), 0};
        // The loop has no step of its own: start moves to the day after end at the bottom, and the
        // loop stops when that falls in 2024. A monthly unit gets 12 invoices, a daily one 53.
        for (QDate start(2023, 1, 1); start.year() == 2023;) {
            // A week is cut off at the end of the year. 52 full weeks end on December 30, so the
            // 53rd invoice covers December 31 alone.
            const QDate end = monthly ? QDate(start.year(), start.month(), start.daysInMonth())
                                      : std::min(start.addDays(6), QDate(2023, 12, 31));
            // daysTo() leaves out one of the two end days, hence the 1: January 1 to 7 gives 6 + 1
            // = 7 days and an amount of 2,100.
            const int days = int(start.daysTo(end)) + 1;
            const double amount = monthly ? 9000.0 : 300.0 * days;
            // The total and the paid amount are the same, which marks the invoice as settled; the
            // matching payment rows follow below.
            invoices << QVariantList{invoiceId, tourId, customerId, end, amount, amount,
                                     monthly ? QStringLiteral("Monthly") : QStringLiteral("Daily")};
            lines << QVariantList{invoiceId, 1, tourId, 1, 1.0, monthly ? 1.0 : double(days),
                                  amount, busId, type, type, start, end};
            // Paid 20 days after the period ends, so an invoice up to June 30 is paid on July 20,
            // and the last ones of the year are paid in January 2024.
            payments << QVariantList{paymentId, customerId, end.addDays(20), amount};
            details << QVariantList{paymentId, invoiceId, amount};
            // One row per day already paid to the owner. The 255 is the daily rate less
            // commission, 300 - 45. The week of June 25 to July 1 is split by the limit: six days
            // get a row, July 1 does not. Later invoices get none. That makes 181 rows per unit.
            for (QDate day = start; day <= end && day <= paidUpTo; day = day.addDays(1))
                checkDays << QVariantList{day, checkId, ownerId, busId, tourId, 1, customerId, invoiceId, 255.0, days};
            ++invoiceId;
            ++paymentId;
            start = end.addDays(1);
        }
        ++checkId;
    }
    insertMany(db, QStringLiteral("Invoice"), {QStringLiteral("ID"), QStringLiteral("TourID"), QStringLiteral("CustomerID"),
                                               QStringLiteral("InvoiceDate"), QStringLiteral("InvoiceTotal"), QStringLiteral("Paid"),
                                               QStringLiteral("Type")}, invoices);
    insertMany(db, QStringLiteral("InvoiceItems"), {QStringLiteral("InvoiceID"), QStringLiteral("Row"), QStringLiteral("TourID"),
                                                    QStringLiteral("TourItemID"), QStringLiteral("Qty1"), QStringLiteral("Qty2"),
                                                    QStringLiteral("PriceExt"), QStringLiteral("BusID"), QStringLiteral("BusType"),
                                                    QStringLiteral("Acct"), QStringLiteral("StartDate"), QStringLiteral("EndDate")}, lines);
    insertMany(db, QStringLiteral("ReceivePayment"), {QStringLiteral("ID"), QStringLiteral("CustomerID"), QStringLiteral("PaymentDate"),
                                                      QStringLiteral("Amount")}, payments);
    insertMany(db, QStringLiteral("ReceivePaymentDetail"), {QStringLiteral("ReceivePaymentID"), QStringLiteral("InvoiceID"),
                                                            QStringLiteral("Amount")}, details);
    insertMany(db, QStringLiteral("OwnerChecks"), {QStringLiteral("ID"), QStringLiteral("OwnerID"), QStringLiteral("CheckDate"),
                                                   QStringLiteral("Memo"), QStringLiteral("QBID"), QStringLiteral("ToDelete")}, checks);
    insertMany(db, QStringLiteral("OwnerCheckDetail"), {QStringLiteral("TheDate"), QStringLiteral("CheckID"), QStringLiteral("OwnerID"),
                                                        QStringLiteral("BusID"), QStringLiteral("TourID"), QStringLiteral("TourItemID"),
                                                        QStringLiteral("CustomerID"), QStringLiteral("InvoiceID"), QStringLiteral("Amount"),
                                                        QStringLiteral("DaysInMonth")}, checkDays);
    // Rows inserted with explicit IDs do not advance a PostgreSQL sequence, so the next insert
    // that relies on it would be given an ID already in use. Each sequence is set to the highest
    // ID, and the next value is one above. The list names the seven tables whose IDs came from
    // nextId().
    if (db.isPostgres())
        for (const char* table : {"Owner", "Customer", "Bus", "Tour", "Invoice", "ReceivePayment", "OwnerChecks"})
            db.exec(QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', 'id'), (SELECT MAX(ID) FROM %1))")
                        .arg(QString::fromLatin1(table).toLower()));
    tx.commit();
    // Refreshes the planner's statistics after the bulk load, so that the measured queries are not
    // planned on outdated row counts.
    db.exec(QStringLiteral("ANALYZE"));
}

// Takes a copy, so sorting leaves the caller's list as it was. For an even count it returns the
// upper of the two middle values, the third of four; for an empty list, 0.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

} // namespace

// Seeds first, then measures the query alone and finally the window built on it. Each call seeds
// another set of units, which adds to the rows later calls have to read.
void runOwnerPay(Database& db, QTextStream& out, int units, int runs)
{
    seedOwnerPay(db, units);
    struct Range {
        const char* name;
        QDate from, to;
    };
    for (const Range& range : {Range{"July", QDate(2023, 7, 1), QDate(2023, 7, 31)},
                               Range{"the year", QDate(2023, 1, 1), QDate(2023, 12, 31)}}) {
        QList<double> times;
        quint64 statements = 0;
        qsizetype listed = 0;
        // One run more than asked for, because the first is not timed: with 5 runs the query is
        // executed six times and the median is taken over five.
        for (int i = 0; i < runs + 1; ++i) {
            // Reset before each run, so the number printed is that of the last run and not a sum.
            db.resetStatementCount();
            QElapsedTimer timer;
            timer.start();
            listed = OwnerDueRow::query(db, range.from, range.to).size();
            if (i > 0)   // the first run warms the caches
                times << timer.nsecsElapsed() / 1e6;
            statements = db.statementCount();
        }
        out << QStringLiteral("owner-due list, %1 units, %2: %3 rows, %4 ms, %5 statements (median of %6)\n")
                   .arg(units).arg(QString::fromLatin1(range.name)).arg(listed)
                   .arg(median(times), 0, 'f', 1).arg(statements).arg(runs);
        out.flush();
    }

    // The window's list for July, as Refresh Grid fills it.
    frmCreateOwnerChecks window;
    window.dtStartDate->setDate(QDate(2023, 7, 1));
    window.dtEndDate->setDate(QDate(2023, 7, 31));
    QList<double> times;
    quint64 statements = 0;
    // There is no warm-up run here; the first click counts too, after the query runs above have
    // already read the same tables.
    for (int i = 0; i < runs; ++i) {
        // The count comes from db, while the window uses the run state's connection; the two must
        // be the same object for the number to mean anything.
        db.resetStatementCount();
        QElapsedTimer timer;
        timer.start();
        // click() calls directly connected slots before it returns, so the time covers filling the
        // grid as well as the query.
        window.btnRefreshNew->click();
        times << timer.nsecsElapsed() / 1e6;
        statements = db.statementCount();
    }
    // One row is taken off for the grid's heading.
    out << QStringLiteral("owner-due window, July filled: %1 rows, %2 ms, %3 statements (median of %4)\n")
               .arg(window.vsfgNew->rows() - 1).arg(median(times), 0, 'f', 1).arg(statements).arg(runs);
    out.flush();
}

} // namespace Bench
