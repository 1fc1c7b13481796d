/*
 * Keeps one book record in each control and passes it to the accounting book, which is reached
 * through a source function called afresh for each request. Get and Add mark a control as loaded,
 * Reset and Delete clear that mark, and Update, Standing and Delete refuse to run without it. The
 * process-wide book sits in one shared state, where a book placed by hand wins over the one a
 * factory opens at first need.
 */
#include "accounting/LinkControls.h"

#include <QRegularExpression>

namespace Accounting {

QString kindName(RecordKind kind)
{
    switch (kind) {
    case RecordKind::Invoice: return QStringLiteral("Invoice");
    case RecordKind::CreditMemo: return QStringLiteral("Credit Memo");
    case RecordKind::JournalEntry: return QStringLiteral("Journal Entry");
    case RecordKind::Payment: return QStringLiteral("Payment");
    case RecordKind::Check: return QStringLiteral("Check");
    }
    // A value with no case above gives a null string, so requireLoaded's message would begin at
    // its colon.
    return QString();
}

// Looks the name up by exact, case-sensitive comparison. An unknown or empty name falls through to
// ErrRefused, so "notfound" gives ErrRefused while "NotFound" gives ErrNotFound.
int errorNumberOf(const QString& name)
{
    static const std::pair<const char*, ErrorNumber> table[] = {
        {"NotFound", ErrNotFound},           {"InvalidReference", ErrInvalidReference},
        {"InvalidValue", ErrInvalidValue},   {"NoRecordLoaded", ErrNoRecordLoaded},
        {"BookUnavailable", ErrBookUnavailable}, {"Refused", ErrRefused},
    };
    for (const auto& [n, number] : table)
        if (name == QLatin1String(n))
            return number;
    return ErrRefused;
}

namespace Books {
namespace {
struct State
{
    std::shared_ptr<AccountingBook> placed;
    std::shared_ptr<AccountingBook> opened;
    BookFactory factory;
};
State& state()
{
    // Built on the first call, so a setter may run before this file's other statics exist.
    static State s;
    return s;
}
} // namespace

AccountingBook& current()
{
    State& s = state();
    if (s.placed)
        return *s.placed;
    // The opened book is kept for later calls. A factory that throws or returns null leaves this
    // empty, so the next call asks it again.
    if (!s.opened) {
        if (!s.factory)
            throw LinkError(ErrBookUnavailable, QStringLiteral("No accounting book is set up."));
        s.opened = s.factory();
        if (!s.opened)
            throw LinkError(ErrBookUnavailable, QStringLiteral("No accounting book is set up."));
    }
    return *s.opened;
}

// Passing null removes the placed book and lets the factory's book be used again. Don't keep a
// reference from current() across this call, since the state may hold the last owner.
void setCurrent(std::shared_ptr<AccountingBook> book) { state().placed = std::move(book); }
void setFactory(BookFactory factory)
{
    state().factory = std::move(factory);
    // Drops the old factory's book so that the next current() uses the new factory; a placed book
    // stays and still wins.
    state().opened.reset();
}
// Forgets only the opened book. The factory remains, so the next current() without a placed book
// opens a new one.
void reset() { state().opened.reset(); }

namespace {
ProgressShown& progressShown()
{
    static ProgressShown shown;
    return shown;
}
} // namespace

void setProgressShown(ProgressShown shown) { progressShown() = std::move(shown); }
void showProgress(const QString& line)
{
    if (progressShown())
        progressShown()(line);
}

} // namespace Books

// An empty source is replaced by a call to Books::current, made at each use rather than here, so a
// control can be built before a book is set up.
LinkControl::LinkControl(RecordKind kind, BookSource source)
    : m_kind(kind), m_source(source ? std::move(source) : BookSource([]() -> AccountingBook& { return Books::current(); }))
{
}

AccountingBook& LinkControl::book() const { return m_source(); }

QStringList LinkControl::FindByKey(const QString& key) const { return book().findByKey(m_kind, key); }

QStringList LinkControl::TakeNotices() const { return book().takeNotices(); }

void LinkControl::requireLoaded() const
{
    if (!m_loaded)
        throw LinkError(ErrNoRecordLoaded, kindName(m_kind) + QStringLiteral(": no record has been fetched."));
}

namespace {
void checkCount(qint16 count)
{
    // Stops a negative count before it reaches resize; zero passes and empties the list.
    if (count < 0)
        throw LinkError(ErrInvalidValue, QStringLiteral("A line count cannot be negative."));
}
} // namespace

// ---- invoices and credit memos ----

InvoiceControl::InvoiceControl(RecordKind kind, BookSource source) : LinkControl(kind, std::move(source)) {}

void InvoiceControl::Reset()
{
    // The cast limits the assignment to the record's fields, leaving the control's kind and source
    // alone.
    static_cast<InvoiceRecord&>(*this) = InvoiceRecord{};
    m_refId.clear();
    m_loaded = false;
}

void InvoiceControl::Get(const QString& refId)
{
    // Fetched into a local first: if the book throws, the fields, identifier and loaded mark keep
    // their earlier values. Callers therefore Reset before Get, or the previous record would still
    // count as loaded.
    InvoiceRecord got = book().getInvoice(m_kind, refId);
    static_cast<InvoiceRecord&>(*this) = got;
    m_refId = refId;
    m_loaded = true;
}

void InvoiceControl::Add()
{
    // Needs no loaded record, which lets a replacement be added after Delete. If the book throws,
    // the identifier and mark stay unchanged.
    m_refId = book().addInvoice(m_kind, *this);
    m_loaded = true;
}

InvoiceStanding InvoiceControl::Standing() const
{
    requireLoaded();
    return book().invoiceStanding(m_kind, m_refId);
}

void InvoiceControl::Update()
{
    // Tested before the loaded mark, so a credit memo gets ErrInvalidValue even when nothing was
    // fetched.
    if (m_kind != RecordKind::Invoice)
        throw LinkError(ErrInvalidValue, QStringLiteral("A credit memo cannot be updated."));
    requireLoaded();
    m_refId = book().updateInvoice(m_refId, *this);
}

void InvoiceControl::Delete()
{
    requireLoaded();
    book().deleteRecord(m_kind, m_refId);
    // Cleared only once the book has deleted the record; after a refusal it still counts as
    // loaded.
    m_loaded = false;
}

QString InvoiceControl::Config(const QString& setting)
{
    // The value is kept as text, so no digits are rounded: "Items[2].Rate=-12.50" stores "-12.50"
    // in the third line. Forms such as ".5", "+1" or "1e3" don't match. Five index digits at most
    // keep toInt within range.
    static const QRegularExpression re(
        QStringLiteral("^Items\\[(\\d{1,5})\\]\\.(Quantity|Rate)=(-?\\d{1,12}(?:\\.\\d{1,10})?)$"));
    const QRegularExpressionMatch m = re.match(setting);
    if (!m.hasMatch())
        throw LinkError(ErrInvalidValue, QStringLiteral("Unknown setting: ") + setting.left(60));
    const int j = m.captured(1).toInt();
    // Lines count from zero and aren't created here, so setItemCount comes first: with three
    // lines, 2 is accepted and 3 raises.
    if (j >= Items.size())
        throw LinkError(ErrInvalidValue, QStringLiteral("No line %1.").arg(j));
    if (m.captured(2) == QLatin1String("Quantity"))
        Items[j].Quantity = m.captured(3);
    else
        Items[j].Rate = m.captured(3);
    return m.captured(3);
}

void InvoiceControl::setItemCount(qint16 count)
{
    checkCount(count);
    Items.resize(count);
}

// ---- journal entries ----

JournalEntryControl::JournalEntryControl(BookSource source) : LinkControl(RecordKind::JournalEntry, std::move(source)) {}

void JournalEntryControl::Reset()
{
    static_cast<JournalEntryRecord&>(*this) = JournalEntryRecord{};
    m_refId.clear();
    m_loaded = false;
}

void JournalEntryControl::Get(const QString& refId)
{
    JournalEntryRecord got = book().getJournalEntry(refId);
    static_cast<JournalEntryRecord&>(*this) = got;
    m_refId = refId;
    m_loaded = true;
}

void JournalEntryControl::Add()
{
    m_refId = book().addJournalEntry(*this);
    m_loaded = true;
}

void JournalEntryControl::Delete()
{
    // Refuses before the book is reached, so an identifier left from an earlier Delete isn't sent
    // again.
    requireLoaded();
    book().deleteRecord(m_kind, m_refId);
    m_loaded = false;
}

void JournalEntryControl::setCreditLineCount(qint16 count)
{
    checkCount(count);
    CreditLines.resize(count);
}

// Sized apart from the credit lines; changing one count leaves the other list as it is.
void JournalEntryControl::setDebitLineCount(qint16 count)
{
    checkCount(count);
    DebitLines.resize(count);
}

// ---- payments ----

PaymentControl::PaymentControl(BookSource source) : LinkControl(RecordKind::Payment, std::move(source)) {}

void PaymentControl::Reset()
{
    static_cast<PaymentRecord&>(*this) = PaymentRecord{};
    m_refId.clear();
    m_loaded = false;
}

void PaymentControl::Get(const QString& refId)
{
    PaymentRecord got = book().getPayment(refId);
    static_cast<PaymentRecord&>(*this) = got;
    m_refId = refId;
    m_loaded = true;
}

void PaymentControl::Add()
{
    m_refId = book().addPayment(*this);
    m_loaded = true;
}

void PaymentControl::Delete()
{
    requireLoaded();
    book().deleteRecord(m_kind, m_refId);
    m_loaded = false;
}

// ---- checks ----

CheckControl::CheckControl(BookSource source) : LinkControl(RecordKind::Check, std::move(source)) {}

void CheckControl::Reset()
{
    static_cast<CheckRecord&>(*this) = CheckRecord{};
    m_refId.clear();
    m_loaded = false;
}

void CheckControl::Get(const QString& refId)
{
    CheckRecord got = book().getCheck(refId);
    static_cast<CheckRecord&>(*this) = got;
    m_refId = refId;
    m_loaded = true;
}

void CheckControl::Add()
{
    m_refId = book().addCheck(*this);
    m_loaded = true;
}

void CheckControl::Delete()
{
    requireLoaded();
    book().deleteRecord(m_kind, m_refId);
    m_loaded = false;
}

void CheckControl::setExpenseCount(qint16 count)
{
    checkCount(count);
    Expenses.resize(count);
}

// Any of the five controls would serve, since they share one source and the request names no kind.
// Only LinkError turns into an empty list; other exceptions pass through.
QStringList LinkControls::TakeBookNotices() const
{
    try {
        return Invoice1.TakeNotices();
    } catch (const LinkError&) {
        return {};
    }
}

// Each control receives its own copy of the source, and an empty one becomes the Books::current
// fallback in each.
LinkControls::LinkControls(BookSource source)
    : Invoice1(RecordKind::Invoice, source), CreditMemo1(RecordKind::CreditMemo, source),
      JournalEntry1(source), ReceivePayment1(source), Check1(source)
{
}

} // namespace Accounting
