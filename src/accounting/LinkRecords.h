#pragma once
#include <QList>
#include <QString>
#include <stdexcept>

// The five kinds of record the office sends to the accounting book, as plain values. Money is a
// 32-bit whole number of cents; names, memos, reference numbers and dates are text (a date as the
// office lists show it, "mm/dd/yyyy"; "yyyy-mm-dd" is read too). Lines are numbered from 0.
// The link controls (LinkControls.h) hold one record each; a book (AccountingBook.h) stores them.
namespace Accounting {

enum class RecordKind { Invoice, CreditMemo, JournalEntry, Payment, Check };

// "Invoice", "Credit Memo", ... for messages and call logs.
QString kindName(RecordKind kind);

// Error numbers a book answers with: the one table of them. The GnuCash bridge names its
// failures ("NotFound", ...) and errorNumberOf() turns the name into the number.
enum ErrorNumber : int {
    ErrNotFound = 20703,          // no record of that kind under that identifier
    ErrInvalidReference = 3140,   // a customer, account, payee or item the record names is not in the book
    ErrInvalidValue = 20110,      // a value the book cannot take (a date it cannot read, a count out of range)
    ErrNoRecordLoaded = 20120,    // Update or Delete before a successful Get
    ErrBookUnavailable = 20130,   // the book could not be reached (no setting, bridge missing, book locked)
    ErrRefused = 20140,           // the book refused the request for a reason of its own
};
// The number of a failure named "NotFound", "InvalidReference", "InvalidValue",
// "NoRecordLoaded", "BookUnavailable" or "Refused"; ErrRefused for a name not in the table.
int errorNumberOf(const QString& name);

// A failed request: the book's number and description. Callers catch it.
class LinkError : public std::runtime_error
{
public:
    LinkError(int number, const QString& description)
        : std::runtime_error(description.toStdString()), m_number(number), m_description(description)
    {
    }
    int number() const { return m_number; }
    const QString& description() const { return m_description; }

private:
    int m_number;
    QString m_description;
};

// One line of an invoice or credit memo.
struct InvoiceLine
{
    QString ItemName;          // the book's item (an income account in GnuCash)
    QString ItemDescription;
    qint32 ItemRate = 0;       // cents
    QString ItemClassName;
    QString ItemTaxCodeName;   // "TAX" for a taxable line, empty otherwise
    // Set through Config ("Items[j].Quantity=7", "Items[j].Rate=12.5"), as plain decimal text.
    // An empty Quantity counts as 1; a Rate, when set, stands for ItemRate.
    QString Quantity;
    QString Rate;
    bool operator==(const InvoiceLine&) const = default;
};

// An invoice or a credit memo (the same properties; the kind tells them apart).
struct InvoiceRecord
{
    QString RefNumber;
    QString CustomerName;
    QString TransactionDate;
    QString DueDate;
    QString PONumber;
    bool IsToBePrinted = false;
    QList<InvoiceLine> Items;  // ItemCount is Items.size()
    bool operator==(const InvoiceRecord&) const = default;
};

// How the book holds an invoice or credit memo beyond its fields: whether it is posted, its
// total as the document shows it (a credit memo's credit is above 0) and what its posting put on
// the customer's account (a credit memo's below 0), in cents. A record a stopped run left half
// made is not posted, or its posting is not its total.
struct InvoiceStanding
{
    bool Posted = false;
    qint64 Total = 0;
    qint64 PostedAmount = 0;
    bool operator==(const InvoiceStanding&) const = default;
};

struct JournalLine
{
    QString AccountName;
    qint32 Amount = 0;  // cents
    QString Memo;
    QString ClassName;
    bool operator==(const JournalLine&) const = default;
};

struct JournalEntryRecord
{
    QString RefNumber;
    QString TransactionDate;
    QList<JournalLine> CreditLines;  // CreditLineCount
    QList<JournalLine> DebitLines;   // DebitLineCount
    bool operator==(const JournalEntryRecord&) const = default;
};

// The part of a payment that pays one invoice (or credit memo) of the book.
struct PaymentApplication
{
    QString RefId;      // the invoice's identifier in the book
    qint32 Amount = 0;  // cents; below 0 for a credit memo taken in
    bool operator==(const PaymentApplication&) const = default;
};

struct PaymentRecord
{
    QString CustomerName;
    QString TransactionDate;
    qint32 Amount = 0;  // cents
    QString RefNumber;
    int ApplyTo = 0;    // 0: apply to the customer's open transactions
    QString Memo;       // the office's key of the payment ("Quillory payment 17")
    // The invoices it pays in the office, each for the amount applied there; what is left of
    // Amount goes to the customer's oldest open invoices by due date.
    QList<PaymentApplication> AppliedTo;
    bool operator==(const PaymentRecord&) const = default;
};

struct CheckExpense
{
    QString ExpenseAccountName;
    qint32 ExpenseAmount = 0;  // cents
    QString ExpenseClassName;
    QString ExpenseMemo;
    bool operator==(const CheckExpense&) const = default;
};

struct CheckRecord
{
    QString PayeeName;
    QString AccountName;       // the bank account the check is drawn on
    QString TransactionDate;
    bool IsToBePrinted = false;
    QList<CheckExpense> Expenses;  // ExpenseCount
    QString Memo;              // the office's key of the check ("Quillory owner check 5")
    bool operator==(const CheckRecord&) const = default;
};

} // namespace Accounting
