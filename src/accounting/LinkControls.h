#pragma once
#include "accounting/AccountingBook.h"

// The five link controls of the accounting link window: Invoice1 and CreditMemo1
// (InvoiceControl), JournalEntry1, ReceivePayment1 and Check1. Each holds one record in its
// properties (the record's fields, inherited) and sends it with its methods, in these orders:
//
//   new record:      Reset(); header; setXxxCount(n); lines 0..n-1; Add(); RefId()
//   changed invoice: Reset(); Get(id); dates, IsToBePrinted, setItemCount(n), lines (quantity and
//                    rate by Config); Update(); RefId()
//   removal:         Reset(); Get(id); Delete()
//   replacing a credit memo or journal entry: Reset(); Get(id); Delete(); then a new record.
//
// Every method raises LinkError when the book refuses; Get of an identifier the book does not
// hold raises ErrNotFound (20703). The book is reached when a method first needs it, through the
// source given at construction (Books::current by default).
namespace Accounting {

using BookSource = std::function<AccountingBook&()>;

class LinkControl
{
public:
    explicit LinkControl(RecordKind kind, BookSource source = {});
    RecordKind kind() const { return m_kind; }
    // The identifier of the record last added, updated or fetched; empty after Reset.
    const QString& RefId() const { return m_refId; }
    // The identifiers of the records of the control's kind that carry the office's key (see
    // AccountingBook::findByKey); the control's properties stay as they are.
    QStringList FindByKey(const QString& key) const;
    // The book's notices since they were last taken (AccountingBook::takeNotices).
    QStringList TakeNotices() const;

protected:
    AccountingBook& book() const;
    void requireLoaded() const;
    RecordKind m_kind;
    BookSource m_source;
    QString m_refId;
    bool m_loaded = false;  // a Get succeeded since the last Reset
};

class InvoiceControl : public LinkControl, public InvoiceRecord
{
public:
    // kind: RecordKind::Invoice (Invoice1) or RecordKind::CreditMemo (CreditMemo1).
    explicit InvoiceControl(RecordKind kind = RecordKind::Invoice, BookSource source = {});
    void Reset();
    void Get(const QString& refId);
    void Add();
    void Update();  // invoices only
    // The standing of the record last fetched or added (AccountingBook::invoiceStanding).
    InvoiceStanding Standing() const;
    void Delete();
    // "Items[j].Quantity=v" or "Items[j].Rate=v": sets the line's quantity or rate setting. The
    // answer is the setting's new value; a setting the control does not know raises
    // ErrInvalidValue.
    QString Config(const QString& setting);

    int ItemCount() const { return int(Items.size()); }
    void setItemCount(qint16 count);  // keeps lines 0..count-1, adds blank ones
};

class JournalEntryControl : public LinkControl, public JournalEntryRecord
{
public:
    explicit JournalEntryControl(BookSource source = {});
    void Reset();
    void Get(const QString& refId);
    void Add();
    void Delete();
    int CreditLineCount() const { return int(CreditLines.size()); }
    int DebitLineCount() const { return int(DebitLines.size()); }
    void setCreditLineCount(qint16 count);
    void setDebitLineCount(qint16 count);
};

class PaymentControl : public LinkControl, public PaymentRecord
{
public:
    explicit PaymentControl(BookSource source = {});
    void Reset();
    void Get(const QString& refId);
    void Add();
    void Delete();
};

class CheckControl : public LinkControl, public CheckRecord
{
public:
    explicit CheckControl(BookSource source = {});
    void Reset();
    void Get(const QString& refId);
    void Add();
    void Delete();
    int ExpenseCount() const { return int(Expenses.size()); }
    void setExpenseCount(qint16 count);
};

// The five controls of the link window, all on one book source.
struct LinkControls
{
    explicit LinkControls(BookSource source = {});
    // The book's notices (AccountingBook::takeNotices); none when no book can be had.
    QStringList TakeBookNotices() const;
    InvoiceControl Invoice1;
    InvoiceControl CreditMemo1;
    JournalEntryControl JournalEntry1;
    PaymentControl ReceivePayment1;
    CheckControl Check1;
};

} // namespace Accounting
