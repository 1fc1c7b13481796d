#pragma once
#include "accounting/LinkRecords.h"

#include <QStringList>
#include <functional>
#include <memory>

// The accounting book behind the link: where invoices, credit memos, journal entries, payments and
// checks are kept once sent. Every request either succeeds or raises LinkError (number and
// description); asking for an identifier the book does not hold, of that kind, raises
// ErrNotFound (20703). A record's identifier (RefId) is text issued by the book.
//
// Two books: GnuCashBook (the office's real book, through the bridge program) and SimulatedBook
// (in memory, for tests). The link controls (LinkControls.h) are the way the runs use a book.
namespace Accounting {

class AccountingBook
{
public:
    virtual ~AccountingBook() = default;

    // Invoices and credit memos (kind is RecordKind::Invoice or RecordKind::CreditMemo).
    virtual QString addInvoice(RecordKind kind, const InvoiceRecord& record) = 0;
    virtual InvoiceRecord getInvoice(RecordKind kind, const QString& refId) = 0;
    // Invoices only: replaces the stored invoice's dates, printing flag and lines; returns its
    // identifier afterwards.
    virtual QString updateInvoice(const QString& refId, const InvoiceRecord& record) = 0;
    // Whether the stored invoice or credit memo is posted, and for how much (LinkRecords.h).
    virtual InvoiceStanding invoiceStanding(RecordKind kind, const QString& refId) = 0;

    virtual QString addJournalEntry(const JournalEntryRecord& record) = 0;
    virtual JournalEntryRecord getJournalEntry(const QString& refId) = 0;

    virtual QString addPayment(const PaymentRecord& record) = 0;
    virtual PaymentRecord getPayment(const QString& refId) = 0;

    virtual QString addCheck(const CheckRecord& record) = 0;
    virtual CheckRecord getCheck(const QString& refId) = 0;

    // Any kind.
    virtual void deleteRecord(RecordKind kind, const QString& refId) = 0;

    // The identifiers of the records of this kind that carry the office's key, oldest first:
    // an invoice's or credit memo's RefNumber (the invoice number), a journal entry's RefNumber
    // ("IN:" and the invoice number), a payment's or check's Memo. Empty when there is none.
    virtual QStringList findByKey(RecordKind kind, const QString& key) = 0;

    // Lines for the office about what reaching the book took since they were last taken (a lock
    // left by a program that no longer runs, broken); the run shows them with the record worked.
    virtual QStringList takeNotices() { return {}; }
};

// What a command that would reach the link again (or close over a run) meets while a run waits
// on its book (a book's wait lets the program's windows paint and take clicks).
inline const QString LinkStillWorking = QStringLiteral("The accounting link is still working: wait for it to finish.");

// Where the link finds its book. The book is opened when first asked for (so that opening the
// link window never waits on it) and kept until the program ends or another book is put in place.
// Raises LinkError(ErrBookUnavailable, ...) when the settings name no usable book.
namespace Books {

// The book the link window's runs use: the one put in place below, else the one the settings name.
AccountingBook& current();
// Puts a book in place of the settings' choice (tests; a null pointer goes back to the settings).
void setCurrent(std::shared_ptr<AccountingBook> book);
// How the settings' book is made; filled at start-up by the book setting (until then current()
// raises ErrBookUnavailable unless a book was put in place).
using BookFactory = std::function<std::shared_ptr<AccountingBook>()>;
void setFactory(BookFactory factory);
// Forgets the opened book, so that the next current() opens it again (after the setting changed).
void reset();
// A line for the office while a long step of a book's request runs (the opening of a book of
// many years); an empty line ends it. The program shows it where it chooses (setProgressShown);
// without a place it goes nowhere.
using ProgressShown = std::function<void(const QString&)>;
void setProgressShown(ProgressShown shown);
void showProgress(const QString& line);

} // namespace Books

} // namespace Accounting
