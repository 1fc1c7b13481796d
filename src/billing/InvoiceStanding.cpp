/*
 * Reads what invoices hold now, with their rows kept locked for the caller's transaction. hold
 * passes the IDs to inChunks, which calls back with one IN list at a time; in each call an update
 * that changes no value comes before the read, so the figures cannot move between the two.
 */
#include "billing/InvoiceStanding.h"
#include "core/Database.h"
#include "core/DbValue.h"
#include "core/Numbers.h"

#include <QSet>
#include <QSqlRecord>
#include <algorithm>

void InvoiceStanding::inChunks(const QList<qint64>& ids,
                               const std::function<void(const QString& in, const QVariantList& args)>& read)
{
    QList<qint64> sorted = QSet<qint64>(ids.cbegin(), ids.cend()).values();
    std::sort(sorted.begin(), sorted.end());
    constexpr int Chunk = 256;
    for (int start = 0; start < sorted.size(); start += Chunk) {
        const int count = std::min(Chunk, int(sorted.size()) - start);
        // Three IDs give 8 marks and 40 give 256; 300 give a full chunk, then 44 padded to 256.
        // The repeated ID matches its row only once.
        const int size = count <= 8 ? 8 : count <= 32 ? 32 : Chunk;
        QVariantList args;
        for (int i = 0; i < size; ++i)
            args << sorted.at(start + std::min(i, count - 1));
        read(QStringList(size, QStringLiteral("?")).join(QLatin1Char(',')), args);
    }
}

QHash<qint64, InvoiceStanding> InvoiceStanding::hold(Database& db, const QList<qint64>& invoiceIds)
{
    // Rows are always held in one order: two saves never wait on each other.
    QHash<qint64, InvoiceStanding> standing;
    inChunks(invoiceIds, [&](const QString& in, const QVariantList& args) {
        db.execute(QStringLiteral("UPDATE Invoice SET Paid = Paid WHERE ID IN (%1)").arg(in), args);
        for (const QSqlRecord& r : db.rows(
                 QStringLiteral("SELECT i.ID, i.InvoiceTotal, i.Paid, (SELECT SUM(d.Amount) FROM ReceivePaymentDetail d "
                                "WHERE d.InvoiceID = i.ID) FROM Invoice i WHERE i.ID IN (%1)")
                     .arg(in),
                 args)) {
            InvoiceStanding s;
            s.InvoiceTotal = Numbers::roundHalfEven(DbValue::toMoney(r.value(1)), 2);
            s.Paid = Numbers::roundHalfEven(DbValue::toMoney(r.value(2)), 2);
            // SUM over no detail rows is NULL, so shares that cancel out to 0 still count as
            // shares.
            s.HasShares = !r.isNull(3);
            s.SharesPaid = Numbers::roundHalfAway(DbValue::toMoney(r.value(3)), 2);
            standing.insert(DbValue::toId(r.value(0)), s);
        }
    });
    return standing;
}
