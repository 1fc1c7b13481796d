/*
 * Holds the records of an accounting book in maps, one map for each kind, and answers the book's
 * calls from them. The adds, gets, updates, deletes and finds pass through enter first, which logs
 * the call and may throw a planned failure before a map is touched, so a failed call leaves the
 * records as they were. A record that is missing is reported through notFound, which marks the
 * entry enter has just logged. Identifiers come from one counter shared by the kinds, so a number
 * is not issued twice.
 */
#include "accounting/SimulatedBook.h"

namespace Accounting {

void SimulatedBook::failCall(RecordKind kind, int nth, int number, const QString& description)
{
    failCall(kind, QString(), nth, number, description);
}

void SimulatedBook::failCall(RecordKind kind, const QString& op, int nth, int number, const QString& description)
{
    // A count below 1 is raised to 1, because enter fires only when the countdown reaches exactly
    // 0; a plan starting at 0 would drop to -1 and be passed over.
    m_failures.append(Failure{kind, op, qMax(1, nth), number, description});
}

void SimulatedBook::enter(const QString& op, RecordKind kind, const QString& refId)
{
    // Logged before the failures are looked at, so a refused call shows in the log too. issue and
    // notFound later amend this last entry, so no other call may be logged in between.
    m_calls.append(Call{op, kind, refId, false});
    int due = -1;
    // The loop goes on after a due plan is found, because each matching plan has to count this
    // call. With plans for the 1st and 3rd invoice call, the first call takes them from 1 and 3 to
    // 0 and 2, and the third call brings the second plan to 0.
    for (int i = 0; i < m_failures.size(); ++i) {
        Failure& f = m_failures[i];
        if (f.kind != kind || (!f.op.isEmpty() && f.op != op))
            continue;
        if (--f.callsLeft == 0 && due < 0)
            due = i;
    }
    if (due >= 0) {
        // Taken off the list before the throw, so a plan fires once and the next call goes
        // through.
        const Failure f = m_failures.takeAt(due);
        m_calls.last().failed = true;
        throw LinkError(f.number, f.description);
    }
}

QString SimulatedBook::issue(const QString& op, RecordKind kind)
{
    // Comes before the counter is used: an add that is refused uses up no number and its log entry
    // keeps an empty identifier.
    enter(op, kind);
    const QString id = QStringLiteral("SIM-%1").arg(m_nextId++);
    m_calls.last().refId = id;
    return id;
}

void SimulatedBook::notFound(RecordKind kind, const QString& refId)
{
    m_calls.last().failed = true;
    throw LinkError(ErrNotFound, QStringLiteral("%1 %2 was not found.").arg(kindName(kind), refId));
}

QString SimulatedBook::addInvoice(RecordKind kind, const InvoiceRecord& record)
{
    const QString id = issue(QStringLiteral("add"), kind);
    (kind == RecordKind::CreditMemo ? m_creditMemos : m_invoices)[id] = record;
    return id;
}

// Returns a copy, so changes the caller makes reach the book only through updateInvoice. The
// identifier of a credit memo asked for as an invoice is not found, as the two kinds have separate
// maps.
InvoiceRecord SimulatedBook::getInvoice(RecordKind kind, const QString& refId)
{
    enter(QStringLiteral("get"), kind, refId);
    const auto& held = invoices(kind);
    const auto it = held.find(refId);
    if (it == held.end())
        notFound(kind, refId);
    return it->second;
}

QString SimulatedBook::addHalfMade(RecordKind kind, const InvoiceRecord& record)
{
    // Draws on the common counter but bypasses enter, so it neither appears in the log nor counts
    // towards a planned failure.
    const QString id = QStringLiteral("SIM-%1").arg(m_nextId++);
    (kind == RecordKind::CreditMemo ? m_creditMemos : m_invoices)[id] = record;
    m_halfMade.insert(id);
    return id;
}

InvoiceStanding SimulatedBook::invoiceStanding(RecordKind kind, const QString& refId)
{
    // Logged as "get", so it also counts towards failures planned for that operation.
    enter(QStringLiteral("get"), kind, refId);
    const auto& held = invoices(kind);
    const auto it = held.find(refId);
    if (it == held.end())
        notFound(kind, refId);
    if (m_halfMade.contains(refId))
        return {};
    // Works in cents, rounding each line before it is added. Quantity "2.5" at Rate "10.25" gives
    // 2562.5, rounded to 2563. An empty Quantity counts as 1, and an empty Rate falls back on
    // ItemRate, which is in cents: 8500 becomes 85.00 and adds 8500.
    qint64 total = 0;
    for (const InvoiceLine& l : it->second.Items) {
        const double quantity = l.Quantity.isEmpty() ? 1.0 : l.Quantity.toDouble();
        const double rate = l.Rate.isEmpty() ? l.ItemRate / 100.0 : l.Rate.toDouble();
        total += qRound64(quantity * rate * 100);
    }
    // The last figure carries the sign: a credit memo of 8500 gives -8500 there, while the total
    // before it stays positive.
    return {true, total, kind == RecordKind::CreditMemo ? -total : total};
}

// Replaces the whole record and keeps its identifier. Only invoices are searched, so a credit
// memo's identifier ends in notFound.
QString SimulatedBook::updateInvoice(const QString& refId, const InvoiceRecord& record)
{
    enter(QStringLiteral("update"), RecordKind::Invoice, refId);
    const auto it = m_invoices.find(refId);
    if (it == m_invoices.end())
        notFound(RecordKind::Invoice, refId);
    it->second = record;
    return refId;
}

QString SimulatedBook::addJournalEntry(const JournalEntryRecord& record)
{
    const QString id = issue(QStringLiteral("add"), RecordKind::JournalEntry);
    m_journal[id] = record;
    return id;
}

JournalEntryRecord SimulatedBook::getJournalEntry(const QString& refId)
{
    enter(QStringLiteral("get"), RecordKind::JournalEntry, refId);
    const auto it = m_journal.find(refId);
    if (it == m_journal.end())
        notFound(RecordKind::JournalEntry, refId);
    return it->second;
}

QString SimulatedBook::addPayment(const PaymentRecord& record)
{
    const QString id = issue(QStringLiteral("add"), RecordKind::Payment);
    m_payments[id] = record;
    return id;
}

PaymentRecord SimulatedBook::getPayment(const QString& refId)
{
    enter(QStringLiteral("get"), RecordKind::Payment, refId);
    const auto it = m_payments.find(refId);
    if (it == m_payments.end())
        notFound(RecordKind::Payment, refId);
    return it->second;
}

QString SimulatedBook::addCheck(const CheckRecord& record)
{
    const QString id = issue(QStringLiteral("add"), RecordKind::Check);
    m_checks[id] = record;
    return id;
}

CheckRecord SimulatedBook::getCheck(const QString& refId)
{
    enter(QStringLiteral("get"), RecordKind::Check, refId);
    const auto it = m_checks.find(refId);
    if (it == m_checks.end())
        notFound(RecordKind::Check, refId);
    return it->second;
}

void SimulatedBook::deleteRecord(RecordKind kind, const QString& refId)
{
    enter(QStringLiteral("delete"), kind, refId);
    std::size_t erased = 0;
    switch (kind) {
    case RecordKind::Invoice: erased = m_invoices.erase(refId); break;
    case RecordKind::CreditMemo: erased = m_creditMemos.erase(refId); break;
    case RecordKind::JournalEntry: erased = m_journal.erase(refId); break;
    case RecordKind::Payment: erased = m_payments.erase(refId); break;
    case RecordKind::Check: erased = m_checks.erase(refId); break;
    }
    // erase returns how many entries went, so 0 means the identifier is not held under this kind.
    if (erased == 0)
        notFound(kind, refId);
}

QStringList SimulatedBook::findByKey(RecordKind kind, const QString& key)
{
    enter(QStringLiteral("find"), kind, key);
    // Identifiers are issued in order; "SIM-9" sorts before "SIM-10" by its number.
    std::map<qint64, QString> found;
    // Matches are keyed by the number after "SIM-": mid(4) turns "SIM-12" into 12, and the map
    // then yields them in order of issue.
    auto take = [&](const QString& id, const QString& recordKey) {
        if (recordKey == key)
            found[id.mid(4).toLongLong()] = id;
    };
    // Invoices, credit memos and journal entries carry their key in RefNumber, payments and checks
    // in Memo. No match gives an empty list, not an error.
    switch (kind) {
    case RecordKind::Invoice:
    case RecordKind::CreditMemo:
        for (const auto& [id, r] : invoices(kind))
            take(id, r.RefNumber);
        break;
    case RecordKind::JournalEntry:
        for (const auto& [id, r] : m_journal)
            take(id, r.RefNumber);
        break;
    case RecordKind::Payment:
        for (const auto& [id, r] : m_payments)
            take(id, r.Memo);
        break;
    case RecordKind::Check:
        for (const auto& [id, r] : m_checks)
            take(id, r.Memo);
        break;
    }
    QStringList out;
    for (const auto& [n, id] : found)
        out << id;
    return out;
}

QStringList SimulatedBook::log() const
{
    QStringList out;
    for (const Call& c : m_calls)
        out << c.op + QLatin1Char(' ') + kindName(c.kind) + (c.failed ? QStringLiteral(" failed") : QString());
    return out;
}

const std::map<QString, InvoiceRecord>& SimulatedBook::invoices(RecordKind kind) const
{
    return kind == RecordKind::CreditMemo ? m_creditMemos : m_invoices;
}

int SimulatedBook::recordCount() const
{
    // Half-made invoices count as well, since they lie in the same maps.
    return int(m_invoices.size() + m_creditMemos.size() + m_journal.size() + m_payments.size() + m_checks.size());
}

} // namespace Accounting
