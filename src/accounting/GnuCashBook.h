#pragma once
#include "accounting/AccountingBook.h"

#include <QDeadlineTimer>
#include <QJsonObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

class QProcess;

// The office's GnuCash book, reached through the bridge program gnucash_bridge.py, which runs
// under Debian's /usr/bin/python3 with GnuCash's own Python modules (the supported way to write
// a GnuCash book). One JSON request a line on its input, one answer a line on its output; record
// values travel only as data in those lines. The bridge is started at the first request, keeps
// the book open while requests follow each other, and is ended after a few idle seconds, so that
// the book is not held locked while the office works in GnuCash.
//
// While a request waits on the bridge (the opening of a book of many years takes minutes), the
// program's events go on being served: its windows paint and its timers run. The book takes no
// second request meanwhile (it is refused with LinkStillWorking); what would reach the link
// again is for its window to refuse. The bridge told to end after its idle seconds ends on its
// own, with no one waiting; a request that comes meanwhile waits for it before starting the next.
//
// location is a GnuCash book address: "sqlite3:///path/book.gnucash", "xml:///path/book.gnucash",
// "postgres://user@host:5432/books" or a plain path of a book file.
namespace Accounting {

class GnuCashBook : public AccountingBook
{
public:
    // bridgePlaces: where the bridge program may be, in the order looked in; the first that
    // holds it is taken each time the bridge is started, so a bridge put in place after a failed
    // start is found by the next request.
    explicit GnuCashBook(const QString& location, const QStringList& bridgePlaces = defaultBridgePlaces());
    ~GnuCashBook() override;

    // share/quillory/gnucash_bridge.py beside the program's folder (build/share/quillory for the
    // build tree's bin/ and tests/, PREFIX/share/quillory once installed), then the program's own
    // folder.
    static QStringList defaultBridgePlaces();
    // The first of the places that holds the bridge: its launcher with its package
    // (quillory_bridge) beside it, as the launcher finds it; empty when none does.
    static QString findBridge(const QStringList& places);
    // The version of the requests and answers this program speaks with the bridge; the bridge
    // answers "open" with its own.
    static constexpr int BridgeProtocol = 4;
    // Which of the records the bridge names (their identifiers in the book) the office was told
    // were sent, as it stores each identifier only once it has the bridge's answer: those of them
    // it stores; nothing when its database cannot say. The bridge asks before it takes out a
    // record that holds only what a write cut off can have left. Set once for the program; with
    // none set, the office holds none.
    using ToldLookup = std::function<std::optional<QStringList>(const QStringList& refIds)>;
    static void setToldLookup(ToldLookup lookup);
    // How long an answer is waited for: any answer; and the answer of a request that opens the
    // book, counted from the bridge's line that the opening begins (GnuCash then reads the whole
    // book: many minutes in a book of many years, in one call during which the bridge cannot
    // speak), for as long as the bridge works, up to a bound of its own.
    static constexpr int AnswerTimeoutMs = 120000;
    static constexpr int OpeningTimeoutMs = 90 * 60 * 1000;
    // Other bounds (tests).
    void setTimeouts(int answerMs, int openingMs)
    {
        m_answerMs = answerMs;
        m_openingMs = openingMs;
    }
    // The interpreter the bridge runs under.
    static QString pythonPath() { return QStringLiteral("/usr/bin/python3"); }

    // Ends the bridge now (the book is closed and its lock released); not while a request waits
    // on it (an event served meanwhile), which ends it where it must.
    void close();
    // How long the bridge stays after its last request; 0 keeps it until close().
    void setIdleMilliseconds(int ms) { m_idleMs = ms; }

    QString addInvoice(RecordKind kind, const InvoiceRecord& record) override;
    InvoiceRecord getInvoice(RecordKind kind, const QString& refId) override;
    QString updateInvoice(const QString& refId, const InvoiceRecord& record) override;
    InvoiceStanding invoiceStanding(RecordKind kind, const QString& refId) override;
    QString addJournalEntry(const JournalEntryRecord& record) override;
    JournalEntryRecord getJournalEntry(const QString& refId) override;
    QString addPayment(const PaymentRecord& record) override;
    PaymentRecord getPayment(const QString& refId) override;
    QString addCheck(const CheckRecord& record) override;
    CheckRecord getCheck(const QString& refId) override;
    void deleteRecord(RecordKind kind, const QString& refId) override;
    QStringList findByKey(RecordKind kind, const QString& key) override;
    QStringList takeNotices() override;

    // The record's values as the bridge takes them, and back (dates as "yyyy-mm-dd" there,
    // "mm/dd/yyyy" here). Raise ErrInvalidValue for a date that cannot be read.
    static QJsonObject toJson(const InvoiceRecord& r);
    static QJsonObject toJson(const JournalEntryRecord& r);
    static QJsonObject toJson(const PaymentRecord& r);
    static QJsonObject toJson(const CheckRecord& r);
    static InvoiceRecord invoiceFromJson(const QJsonObject& o);
    static JournalEntryRecord journalEntryFromJson(const QJsonObject& o);
    static PaymentRecord paymentFromJson(const QJsonObject& o);
    static CheckRecord checkFromJson(const QJsonObject& o);

private:
    QJsonObject request(QJsonObject message);
    QJsonObject exchange(const QJsonObject& message);
    void start();
    // Ends the bridge and any bridge still ending, waiting for them up to their bound.
    void end();
    // The idle seconds are over: the bridge is told to end, and left to it.
    void letGo();
    // The bridge told to end: waited for up to its bound (wait), or ended at once, and forgotten.
    void reapEnding(bool wait);
    // Waits up to ms for the bridge's output (or, forEnd, for its end), serving the program's
    // events meanwhile where it has an event loop; true when it came.
    bool waitOn(QProcess& process, bool forEnd, int ms);
    // The bridge's error output: what is not yet read to a line's end, and the last error of its
    // own that it gave (the last line of a Python traceback, or the interpreter's complaint).
    struct ErrorOutput {
        QByteArray pending;
        bool inTraceback = false;
        QString lastError;
    };
    // Passes the bridge's lines for the log on to it, and keeps its last error.
    static void passOnBridgeLines(QProcess& process, ErrorOutput& output);
    void passOnBridgeLines() { passOnBridgeLines(*m_process, m_err); }
    // What a bridge that stopped without an answer is told as, with its own last error.
    static QString stoppedText(const ErrorOutput& output);

    QString m_location;
    QStringList m_bridgePlaces;
    std::unique_ptr<QProcess> m_process;
    QByteArray m_pending;
    // The bridge's error output.
    ErrorOutput m_err;
    QStringList m_notices;
    // A request (or close) is waiting on the bridge.
    bool m_working = false;
    // In the destructor: nothing more is served while it waits.
    bool m_destroying = false;
    // The bridge told to end after its idle seconds, its error output not yet read to a line's
    // end, and the time it has; m_reap takes it away when it ended or its time is over.
    std::unique_ptr<QProcess> m_ending;
    ErrorOutput m_endingErr;
    QDeadlineTimer m_endingBy;
    QTimer m_reap;
    QTimer m_idle;
    int m_idleMs = 10000;
    int m_answerMs = AnswerTimeoutMs;
    int m_openingMs = OpeningTimeoutMs;
};

} // namespace Accounting
