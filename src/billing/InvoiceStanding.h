#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QVariantList>
#include <functional>

class Database;

// An invoice's money as it stands in the database now, for a save that applies money against
// invoices a window listed earlier (a payment's shares, an owner check's paid days): it reads
// them again inside its own transaction and applies only against what they hold then.
struct InvoiceStanding {
    double InvoiceTotal = 0;   // rounded to cents
    double Paid = 0;           // Invoice.Paid, rounded to cents
    bool HasShares = false;    // some payment has a share on it
    double SharesPaid = 0;     // the sum of every payment's shares on it, rounded to cents as the owner-due list does

    // Holds the rows of these invoices until the caller's transaction ends, so that a payment
    // moving their Paid or a deletion on another connection waits for it, then reads them.
    // Call it inside a transaction. An invoice that is not there is missing from the answer.
    // Two statements for every 256 invoices.
    static QHash<qint64, InvoiceStanding> hold(Database& db, const QList<qint64>& invoiceIds);

    // Calls `read` with "?,?,..." and its values for each chunk of these IDs (each once, in
    // ascending order, 256 at most a chunk). A chunk is padded with its last ID to a size of 8,
    // 32 or 256 values, so that a few statement texts serve every count.
    static void inChunks(const QList<qint64>& ids,
                         const std::function<void(const QString& in, const QVariantList& args)>& read);
};
