// The money history of the benchmark's office, written after its tours: the units' owners, ten
// salespeople, an invoice for every tour that started more than two weeks ago (a line per item
// and calendar month), a payment on every other one (a tenth of those only half paid, which leaves
// dropped tours that still owe), the salespeople's commission on every paid item, an owner check
// per owner and month up to four months ago paying every unit-day of the contract tours paid in
// full, and the drivers' log books turned in over the last three months.
#include "Ops.h"
#include "Seed.h"
#include "core/Database.h"
#include "core/DbValue.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

namespace Bench {

namespace {

// Rows gathered and written a chunk at a time, so the largest tables never sit in memory whole.
class Chunked
{
public:
    // The parameters are moved into the members, and no statement is sent until a chunk fills or
    // flush is called.
    Chunked(Database& db, QString table, QStringList columns)
        : m_db(db), m_table(std::move(table)), m_columns(std::move(columns)) {}
    // Also runs after the explicit flushes in seedMoney, when no rows are left, so insertMany has
    // to accept an empty list.
    ~Chunked() { flush(); }
    void add(QVariantList row)
    {
        m_rows << std::move(row);
        if (m_rows.size() >= 20000)
            flush();
    }
    void flush()
    {
        insertMany(m_db, m_table, m_columns, m_rows);
        m_rows.clear();
    }

private:
    Database& m_db;
    QString m_table;
    QStringList m_columns;
    QList<QVariantList> m_rows;
};

QStringList names(std::initializer_list<const char*> list)
{
    QStringList result;
    for (const char* n : list)
        result << QString::fromLatin1(n);
    return result;
}

// When a row was entered: on its day, at a time of the working day that differs from row to row.
QDateTime enteredAt(const QDate& day, qint64 n)
{
    // The hour stays between 8 and 16. Number 100 gives 09:40:40: 8 plus 100 % 9, then 100 % 60,
    // then 700 % 60.
    return QDateTime(day, QTime(8 + int(n % 9), int(n % 60), int(n * 7 % 60)));
}

// One tour item while its tour is being gathered. Both dates count as days of the item, and the
// amount is the price of the whole item, not of a day.
struct Line {
    int item = 0;
    qint64 busId = 0;
    qint64 driverId = 0;
    QDate start, end;
    double amount = 0;
    QString unitType;
};

} // namespace

// Walks the stored items in tour order, gathers those of one tour and hands them to invoiceTour
// when the next tour begins. Invoices, payments, commissions and check days are written along the
// way, while owner checks and log days are collected in memory and written at the end. Units,
// tours and items must already be in the database.
void seedMoney(Database& db, const OfficeSize& size, const QDate& today)
{
    // One owner for every five units, 200 for 1000 units, and at least one so that the remainders
    // below never divide by zero.
    const int owners = std::max(1, size.units / 5);
    {
        Chunked owner(db, QStringLiteral("Owner"), names({"ID", "Name", "Inactive"}));
        for (int i = 1; i <= owners; ++i)
            owner.add({i, QStringLiteral("Owner %1").arg(i, 3, 10, QLatin1Char('0')), 0});
    }
    // With 200 owners, unit 205 goes to owner 6 and unit 200 to owner 1. invoiceTour repeats this
    // formula to find the owner to pay, so the two must change together.
    db.execute(QStringLiteral("UPDATE Bus SET OwnerID = 1 + ID % ?"), {owners});
    db.exec(QStringLiteral("UPDATE TourItems SET Commission = 45, CommissionPerMonth = 1350"));

    constexpr int Salespeople = 10;
    QList<qint64> salespeople;
    for (int i = 0; i < Salespeople; ++i)
        salespeople << db.insert(db.userTable(), names({"FirstName", "LastName", "Type", "Inactive", "Username"}),
                                 {QStringLiteral("Sam"), QStringLiteral("Seller %1").arg(i), QStringLiteral("Sales"), 0,
                                  QStringLiteral("seller%1").arg(i)});
    const qint64 busType = db.scalar(QStringLiteral("SELECT ID FROM CommissionTypes WHERE Name = 'Bus'")).toLongLong();
    const qint64 trailerType = db.scalar(QStringLiteral("SELECT ID FROM CommissionTypes WHERE Name = 'Trailer'")).toLongLong();

    // The tours' items in tour order, with what an invoice line needs.
    const QDate invoicedBefore = today.addDays(-14);
    const QDate paidBefore = today.addDays(-45);
    // The first day of the month four months back: 1 February for any day in June.
    const QDate checkedBefore = QDate(today.year(), today.month(), 1).addMonths(-4);
    Chunked invoices(db, QStringLiteral("Invoice"),
                     names({"ID", "TourID", "CustomerID", "InvoiceDate", "DueDate", "SubTotal", "InvoiceTotal", "Type",
                            "QBID", "NeedsUpdated", "EnteredBy", "EnteredDate"}));
    Chunked lines(db, QStringLiteral("InvoiceItems"),
                  names({"InvoiceID", "Row", "TourID", "TourItemID", "Qty1", "Qty2", "Rate", "PriceExt", "BusID", "BusType",
                         "Acct", "StartDate", "EndDate", "Description"}));
    Chunked payments(db, QStringLiteral("ReceivePayment"),
                     names({"ID", "CustomerID", "PaymentDate", "Amount", "PaymentMethod", "QBID", "EnteredBy", "EnteredDate"}));
    Chunked details(db, QStringLiteral("ReceivePaymentDetail"), names({"ID", "ReceivePaymentID", "InvoiceID", "Amount"}));
    Chunked commissions(db, QStringLiteral("EmployeeCommission"),
                        names({"TranDate", "EmployeeID", "CommissionTypeID", "TranType", "InvoiceID", "PaymentID",
                               "PaymentDetailID", "Description", "Amount", "EnteredBy", "EnteredDate"}));
    Chunked checkDays(db, QStringLiteral("OwnerCheckDetail"),
                      names({"TheDate", "CheckID", "OwnerID", "BusID", "TourID", "TourItemID", "CustomerID", "InvoiceID",
                             "Amount", "DaysInMonth"}));
    // Numbers the checks as owner and month pairs turn up, so all days one owner earns in a month
    // land on the same check.
    QHash<QPair<qint64, QDate>, qint64> checks;   // (owner, month) -> check
    // A set, because items of one driver can overlap and a day must give only one log-book row.
    QSet<QPair<qint64, QDate>> logDays;

    qint64 invoiceId = 0, paymentId = 0;
    qint64 tourId = 0, customerId = 0;
    bool contract = false;
    QList<Line> tourLines;
    // Works on the tour held in the variables above, captured by reference. It must be called once
    // the tour's last item is in and before those variables take on the next tour.
    auto invoiceTour = [&]() {
        // The item with the lowest ID decides the invoice date, even if another item of the tour
        // starts earlier.
        if (tourLines.isEmpty() || tourLines.first().start >= invoicedBefore)
            return;
        ++invoiceId;
        const QDate invoiceDate = tourLines.first().start;
        double total = 0;
        for (const Line& l : tourLines)
            total += l.amount;
        // Every fiftieth invoice has an empty QBID, and every 97th is marked "YES" in
        // NeedsUpdated; the others hold null there.
        invoices.add({invoiceId, tourId, customerId, invoiceDate, invoiceDate.addDays(30), total, total,
                      QStringLiteral("Daily"), invoiceId % 50 == 0 ? QString() : QStringLiteral("QB-%1").arg(invoiceId),
                      invoiceId % 97 == 0 ? QVariant(QStringLiteral("YES")) : QVariant(), QStringLiteral("seed"),
                      enteredAt(invoiceDate, invoiceId)});
        // A line for each item and calendar month it spans, as a tour running over a month's end
        // is billed.
        int row = 0;
        for (const Line& l : tourLines) {
            // Spreads the amount over the item's days, so the monthly lines add up to the item's
            // price again. A monthly item of 9000 over 30 days comes to 300 a day.
            const double perDay = l.amount / double(l.start.daysTo(l.end) + 1);
            for (QDate from = l.start; from <= l.end;) {
                // An item from 20 January to 5 March 2024 gives three lines of 12, 29 and 5 days.
                // Each line ends at the month's end or the item's end, whichever comes first.
                const QDate to = std::min(l.end, QDate(from.year(), from.month(), from.daysInMonth()));
                const qint64 days = from.daysTo(to) + 1;
                lines.add({invoiceId, ++row, tourId, l.item, 1.0, double(days), perDay, perDay * double(days), l.busId,
                           l.unitType, l.unitType, from, to, QStringLiteral("Coach lease")});
                from = to.addDays(1);
            }
        }
        // Every other invoice is paid, a tenth of those only half (which leaves dropped tours that
        // still owe); the rest owe all.
        const bool paid = invoiceId % 2 == 0, paidInFull = paid && invoiceId % 20 != 0;
        // Invoices dated in the last 45 days stay open whatever their number. Older ones are paid
        // after 20 days, so no payment falls in the future.
        if (invoiceDate >= paidBefore || !paid)
            return;
        ++paymentId;
        const QDate paidOn = invoiceDate.addDays(20);
        const double share = paidInFull ? 1.0 : 0.5;
        payments.add({paymentId, customerId, paidOn, total * share, QStringLiteral("Check"), QStringLiteral("QB-P%1").arg(paymentId),
                      QStringLiteral("seed"), enteredAt(paidOn, paymentId)});
        // Each payment covers a single invoice, so the payment's number serves as the detail's ID
        // too.
        details.add({paymentId, paymentId, invoiceId, total * share});
        for (const Line& l : tourLines) {
            // The tour's number picks the salesperson, so all items of a tour go to the same one.
            // The commission is 5% of what was paid: 25 on an item of 1000 that is half paid.
            commissions.add({paidOn, salespeople.at(int(tourId % Salespeople)),
                             l.unitType == QLatin1String("Trailer") ? trailerType : busType, QStringLiteral("Commission"),
                             invoiceId, paymentId, paymentId, QStringLiteral("Commission on invoice %1").arg(invoiceId),
                             l.amount * share * 0.05, QStringLiteral("seed"), enteredAt(paidOn, l.item + paymentId)});
            // Judged item by item: a tour can have one item paid out to its owner and another that
            // ended too late.
            if (!contract || !paidInFull || l.end >= checkedBefore)
                continue;
            const qint64 ownerId = 1 + l.busId % owners;
            const qint64 days = l.start.daysTo(l.end) + 1;
            for (QDate day = l.start; day <= l.end; day = day.addDays(1)) {
                const QDate month(day.year(), day.month(), 1);
                // The lookup itself adds a missing pair with 0, which means no number yet. The
                // size already counts the new entry, so the first check becomes 1 and the next 2.
                qint64& check = checks[{ownerId, month}];
                if (check == 0)
                    check = checks.size();
                // The owner gets 85% of the day's share: 255 a day for an item of 3000 over ten
                // days.
                checkDays.add({day, check, ownerId, l.busId, tourId, l.item, customerId, invoiceId,
                               l.amount / double(days) * 0.85, int(days)});
            }
        }
    };

    const QDate logFrom = today.addMonths(-3);
    // The order by tour is essential, because a change of TourID is the only sign that a tour is
    // complete. Unsorted rows would split a tour into several invoices.
    QSqlQuery q = db.exec(QStringLiteral(
        "SELECT ti.TourID, ti.ID, ti.StartDate, ti.EndDate, ti.BusID, ti.BusRate, ti.BusRateType, ti.DriverID, "
        "t.CustomerID, t.Status, b.Type FROM TourItems ti JOIN Tour t ON t.ID = ti.TourID JOIN Bus b ON b.ID = ti.BusID "
        "ORDER BY ti.TourID, ti.ID"));
    while (q.next()) {
        const qint64 tour = q.value(0).toLongLong();
        // The first row also comes through here, as tourId starts at 0; invoiceTour then finds no
        // lines and returns.
        if (tour != tourId) {
            invoiceTour();
            tourLines.clear();
            tourId = tour;
            customerId = q.value(8).toLongLong();
            contract = DbValue::toText(q.value(9)).startsWith(QLatin1String("Contract"));
        }
        Line l;
        l.item = q.value(1).toInt();
        l.start = DbValue::toDate(q.value(2));
        l.end = DbValue::toDate(q.value(3));
        l.busId = q.value(4).toLongLong();
        const double rate = DbValue::toMoney(q.value(5));
        const bool monthly = DbValue::toText(q.value(6)) == QLatin1String("Per Month");
        // The same sum that seed stores as the item's BusTotal, so the invoices agree with the
        // tours.
        l.amount = monthly ? rate : rate * double(l.start.daysTo(l.end) + 1);
        l.driverId = q.value(7).toLongLong();
        l.unitType = DbValue::toText(q.value(10));
        tourLines << l;
        // Cuts the item to the days from logFrom up to yesterday; an item wholly outside that time
        // adds nothing.
        for (QDate day = std::max(l.start, logFrom); day <= l.end && day < today; day = day.addDays(1))
            logDays.insert({l.driverId, day});
    }
    // No further row follows the last tour to trigger its invoice, so it is written here.
    invoiceTour();
    q.finish();
    // These objects live until the function returns, but the sequence updates and the printed
    // counts below read their tables, so the remaining rows must be written now.
    invoices.flush();
    lines.flush();
    payments.flush();
    details.flush();
    commissions.flush();
    checkDays.flush();

    {
        Chunked rows(db, QStringLiteral("OwnerChecks"), names({"ID", "OwnerID", "CheckDate", "Memo", "QBID", "ToDelete", "EnteredBy", "EnteredDate"}));
        // A check for January is dated 5 February. The hash gives the checks in no fixed order,
        // which does no harm because each row carries its own number.
        for (auto it = checks.cbegin(); it != checks.cend(); ++it)
            rows.add({it.value(), it.key().first, it.key().second.addMonths(1).addDays(4), QString(),
                      it.value() % 40 == 0 ? QString() : QStringLiteral("QB-C%1").arg(it.value()), it.value() % 500 == 0 ? 1 : 0,
                      QStringLiteral("seed"), enteredAt(it.key().second.addMonths(1).addDays(4), it.value())});
    }
    {
        Chunked rows(db, QStringLiteral("DriverLogBook"), names({"DriverID", "LogDate", "EnteredBy"}));
        // The pair was inserted as driver and day, and is unpacked in that order.
        for (const auto& [driver, day] : logDays)
            rows.add({driver, day, QStringLiteral("seed")});
    }
    // Lists the tables written above with IDs of their own; the rest were filled without an ID
    // column.
    if (db.isPostgres())
        for (const char* table : {"Owner", "Invoice", "ReceivePayment", "ReceivePaymentDetail", "OwnerChecks"})
            db.exec(QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', 'id'), COALESCE((SELECT MAX(ID) FROM %1), 0) + 1, false)")
                        .arg(QString::fromLatin1(table).toLower()));
    std::printf("Seeded %lld invoices of %lld lines, %lld payments, %lld commission rows, %lld owner checks of %lld unit-days, "
                "%lld log-book days\n",
                invoiceId, db.scalar(QStringLiteral("SELECT COUNT(*) FROM InvoiceItems")).toLongLong(), paymentId,
                db.scalar(QStringLiteral("SELECT COUNT(*) FROM EmployeeCommission")).toLongLong(), qint64(checks.size()),
                db.scalar(QStringLiteral("SELECT COUNT(*) FROM OwnerCheckDetail")).toLongLong(), qint64(logDays.size()));
}

} // namespace Bench
