#pragma once
#include "accounting/LinkControls.h"

#include <QMetaType>
#include <functional>
#include <optional>

// How the accounting link's runs work a record: each run (InvoiceRuns.h, PaymentRuns.h,
// RemovalRuns.h) takes the record's keys and the link controls and returns an outcome; the work
// reads the record again from the database by its keys. No grid is needed: the link window walks
// its list and maps each outcome to the row's cells (LinkGrid.h).
namespace Accounting {

// The window's tabs, in their order.
enum class LinkTab { NewInvoices = 0, UpdateInvoices, DeleteInvoices, NewPayments, DeletePayments, NewChecks, DeleteChecks };
constexpr int LinkTabCount = 7;

enum class RunKind { Sending, Removing };
RunKind runKind(LinkTab tab);

// The columns of the seven grids.
namespace InvoiceCols {  // "Send New Invoices" and "Update Invoices"
enum : int { Transfer = 0, Customer, TourName, Invoice, InvoiceDate, DueDate, Total, Paid, Type, Notes,
             NeedsUpdated, QBRefNumber, Result, QBGJRefNumber, Count };
}
namespace DeleteInvoiceCols {  // "Delete Old Invoices"
enum : int { Transfer = 0, Invoice, QBRefNumber, QBGJRefNumber, Result, Count };
}
namespace PaymentCols {  // "Update/Send Payments"
enum : int { Transfer = 0, Customer, RefNumber, PaymentDate, Amount, Method, Notes, QBRefNumber, Result, ID, Count };
}
namespace DeletePaymentCols {  // "Delete Payments"
enum : int { Transfer = 0, Payment, QBRefNumber, Result, Count };
}
namespace CheckCols {  // "Send New Checks" and "Delete Checks"
enum : int { Transfer = 0, ID, Date, Owner, Total, Entered, QBID, Result, Count };
}
int resultColumn(LinkTab tab);
// The column of the record's number (the invoice, payment or check), which a list keeps in sight.
int keyColumn(LinkTab tab);

// The record keys of a row. id: the invoice, payment or check (on the deletion queues the queued
// InvoiceID or PaymentID); qbid and gjqbid: the identifiers the row was listed with (the queue
// rows are keyed by them too).
struct RowKeys
{
    qint64 id = 0;
    QString qbid;
    QString gjqbid;
};

// The texts of "Result".
inline const QString ResultSuccessful = QStringLiteral("Successful");
inline const QString ResultRemoved = QStringLiteral("Removed");
// "Error 1234: Refused".
QString errorText(int number, const QString& description);
// A "Result" reads "Successful" on its first line (a line the book's notices added may follow).
bool readsSuccessful(const QString& result);
// The number a database error shows in "Result" (a database error carries text only).
constexpr int DatabaseErrorNumber = -2147467259;
// A tick cell reads true: "True" (any case) or a non-zero number.
bool isTicked(const QString& cell);

// What a row's work tells the run.
struct RowOutcome
{
    enum class Next { ByRun, Go, Stop };
    std::optional<QString> result = ResultSuccessful;  // nullopt: "Result" stays as it was
    Next next = Next::ByRun;                           // ByRun: go on

    static RowOutcome successful() { return {}; }
    static RowOutcome unchanged() { return {std::nullopt, Next::ByRun}; }
    // An outcome of the row's own, e.g. ("Not Found In QB", Stop) or ("Error with invoice in
    // Quillory.", Go).
    static RowOutcome withResult(const QString& text, Next next) { return {text, next}; }
};

// One record being worked: its keys, the window's link controls, and the identifiers the work
// notes as it stores them (the record's own and, for an invoice, its journal entry's), which the
// window shows with the row whatever the outcome.
class RunRow
{
public:
    RunRow(RowKeys keys, LinkControls& controls) : m_keys(std::move(keys)), m_controls(controls) {}
    const RowKeys& keys() const { return m_keys; }
    LinkControls& controls() const { return m_controls; }
    void noteRefId(const QString& id) { m_refId = id; }
    void noteJournalRefId(const QString& id) { m_journalRefId = id; }
    // A line for the office about what the work found and mended; it follows the outcome's text.
    void addNote(const QString& line) { m_notes << line; }
    const QStringList& notes() const { return m_notes; }
    const std::optional<QString>& refId() const { return m_refId; }
    const std::optional<QString>& journalRefId() const { return m_journalRefId; }

private:
    RowKeys m_keys;
    LinkControls& m_controls;
    std::optional<QString> m_refId;
    std::optional<QString> m_journalRefId;
    QStringList m_notes;
};

using RowWork = std::function<RowOutcome(RunRow& row)>;

// What working one record came to: the text for "Result" (nothing: it stays), whether the run
// stops here, whether it ended in an error, and the identifiers noted.
struct RecordOutcome
{
    std::optional<QString> result;
    bool stop = false;
    bool failed = false;
    std::optional<QString> refId;
    std::optional<QString> journalRefId;
};

// Works one record: LinkError and DbError become "Error <number>: <description>" (a database's
// message cut to its first line), after which a sending run stops and a removing run goes on.
// The book's notices while the record was worked follow the outcome's text, a line each.
RecordOutcome runRecord(RunKind kind, const RowKeys& keys, LinkControls& controls, const RowWork& work);

} // namespace Accounting

Q_DECLARE_METATYPE(Accounting::RowKeys)
