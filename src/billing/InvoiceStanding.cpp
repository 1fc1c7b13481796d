#include "billing/InvoiceStanding.h"
#include "core/Database.h"
#include "core/DbValue.h"
#include "core/Numbers.h"

#include <QSet>
#include <QSqlRecord>
#include <algorithm>

QHash<qint64, InvoiceStanding> InvoiceStanding::hold(Database& db, const QList<qint64>& invoiceIds)
{
    QList<qint64> ids = QSet<qint64>(invoiceIds.cbegin(), invoiceIds.cend()).values();
    std::sort(ids.begin(), ids.end());   // rows are always held in one order: two saves never wait on each other
    QHash<qint64, InvoiceStanding> standing;
    constexpr int Chunk = 256;
    for (int start = 0; start < ids.size(); start += Chunk) {
        // A chunk is padded with its last ID to a size of 8, 32 or 256 values, so that a few
        // statement texts serve every count.
        const int count = std::min(Chunk, int(ids.size()) - start);
        const int size = count <= 8 ? 8 : count <= 32 ? 32 : Chunk;
        QVariantList args;
        for (int i = 0; i < size; ++i)
            args << ids.at(start + std::min(i, count - 1));
        QStringList marks(size, QStringLiteral("?"));
        const QString in = marks.join(QLatin1Char(','));
        db.execute(QStringLiteral("UPDATE Invoice SET Paid = Paid WHERE ID IN (%1)").arg(in), args);
        for (const QSqlRecord& r : db.rows(
                 QStringLiteral("SELECT i.ID, i.InvoiceTotal, i.Paid, (SELECT SUM(d.Amount) FROM ReceivePaymentDetail d "
                                "WHERE d.InvoiceID = i.ID) FROM Invoice i WHERE i.ID IN (%1)")
                     .arg(in),
                 args)) {
            InvoiceStanding s;
            s.InvoiceTotal = Numbers::roundHalfEven(DbValue::toMoney(r.value(1)), 2);
            s.Paid = Numbers::roundHalfEven(DbValue::toMoney(r.value(2)), 2);
            s.HasShares = !r.isNull(3);
            s.SharesPaid = Numbers::roundHalfAway(DbValue::toMoney(r.value(3)), 2);
            standing.insert(DbValue::toId(r.value(0)), s);
        }
    }
    return standing;
}
