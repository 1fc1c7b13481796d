#pragma once
#include "accounting/AccountingBook.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <map>

// A book in memory, for tests: keeps the records by kind, issues identifiers ("SIM-1",
// "SIM-2", ... across all kinds), answers ErrNotFound (20703) for an identifier it does not hold
// of that kind, and can be told to fail a chosen call. Every call is written to its log.
//
//   auto book = std::make_shared<Accounting::SimulatedBook>();
//   Accounting::Books::setCurrent(book);
//   book->failCall(Accounting::RecordKind::Invoice, 3, 1234, "Refused");  // the 3rd invoice call
//   ... run ...
//   QCOMPARE(book->log(), QStringList({"add Invoice", "add Invoice", "add Invoice"}));
//   QCOMPARE(book->invoices(RecordKind::Invoice).size(), 2);
namespace Accounting {

class SimulatedBook : public AccountingBook
{
public:
    // One entry of the call log.
    struct Call
    {
        QString op;       // "add", "get", "update", "delete", "find"
        RecordKind kind;
        QString refId;    // the identifier asked for, or issued by an add
        bool failed = false;
    };

    QString addInvoice(RecordKind kind, const InvoiceRecord& record) override;
    InvoiceRecord getInvoice(RecordKind kind, const QString& refId) override;
    QString updateInvoice(const QString& refId, const InvoiceRecord& record) override;
    // Posted for the total of its lines (quantity times rate, each line to the cent), unless it
    // was marked half made.
    InvoiceStanding invoiceStanding(RecordKind kind, const QString& refId) override;
    QString addJournalEntry(const JournalEntryRecord& record) override;
    JournalEntryRecord getJournalEntry(const QString& refId) override;
    QString addPayment(const PaymentRecord& record) override;
    PaymentRecord getPayment(const QString& refId) override;
    QString addCheck(const CheckRecord& record) override;
    CheckRecord getCheck(const QString& refId) override;
    void deleteRecord(RecordKind kind, const QString& refId) override;
    QStringList findByKey(RecordKind kind, const QString& key) override;

    // The nth call (from 1) of this kind from now on, whatever its operation, raises
    // LinkError(number, description) and changes nothing. Several may be pending.
    void failCall(RecordKind kind, int nth, int number, const QString& description);
    // As failCall, counting only calls of one operation ("add", "get", "update", "delete").
    void failCall(RecordKind kind, const QString& op, int nth, int number, const QString& description);

    // Holds the record as a run that stopped part way leaves it: stored, not posted. Not logged.
    QString addHalfMade(RecordKind kind, const InvoiceRecord& record);

    // The calls so far, oldest first, and the same as "op Kind" texts ("add Invoice",
    // "get Credit Memo", "delete Check"; a failed call ends in " failed").
    const QList<Call>& calls() const { return m_calls; }
    QStringList log() const;
    void clearLog() { m_calls.clear(); }

    // The records held, by identifier.
    const std::map<QString, InvoiceRecord>& invoices(RecordKind kind) const;
    const std::map<QString, JournalEntryRecord>& journalEntries() const { return m_journal; }
    const std::map<QString, PaymentRecord>& payments() const { return m_payments; }
    const std::map<QString, CheckRecord>& checks() const { return m_checks; }
    int recordCount() const;

private:
    struct Failure
    {
        RecordKind kind;
        QString op;  // empty: any operation
        int callsLeft;
        int number;
        QString description;
    };
    // Logs the call and raises the failure that is due, if any.
    void enter(const QString& op, RecordKind kind, const QString& refId = QString());
    QString issue(const QString& op, RecordKind kind);
    [[noreturn]] void notFound(RecordKind kind, const QString& refId);

    std::map<QString, InvoiceRecord> m_invoices;
    std::map<QString, InvoiceRecord> m_creditMemos;
    QSet<QString> m_halfMade;
    std::map<QString, JournalEntryRecord> m_journal;
    std::map<QString, PaymentRecord> m_payments;
    std::map<QString, CheckRecord> m_checks;
    QList<Failure> m_failures;
    QList<Call> m_calls;
    qint64 m_nextId = 1;
};

} // namespace Accounting
