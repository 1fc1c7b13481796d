#include "accounting/GnuCashBook.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <optional>
#include <utility>

namespace Accounting {

namespace {

// A process's processor time so far (user and system, in clock ticks), as /proc tells it; -1
// where it cannot be read.
qint64 processorTicks(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // After the name: state, ppid, ..., utime and stime (the 14th and 15th fields).
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 12 ? fields.at(11).toLongLong() + fields.at(12).toLongLong() : -1;
}

QString kindKey(RecordKind kind)
{
    switch (kind) {
    case RecordKind::Invoice: return QStringLiteral("invoice");
    case RecordKind::CreditMemo: return QStringLiteral("creditmemo");
    case RecordKind::JournalEntry: return QStringLiteral("journal");
    case RecordKind::Payment: return QStringLiteral("payment");
    case RecordKind::Check: return QStringLiteral("check");
    }
    return QString();
}

// A date as the lists show it ("12/01/2026", "12/1/2026") or as stored ("2026-12-01"), to the
// bridge's form; empty stays empty.
QString toBridgeDate(const QString& text, const char* what)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QString();
    for (const QString& format : {QStringLiteral("MM/dd/yyyy"), QStringLiteral("M/d/yyyy"), QStringLiteral("yyyy-MM-dd")}) {
        const QDate d = QDate::fromString(t, format);
        if (d.isValid())
            return d.toString(Qt::ISODate);
    }
    throw LinkError(ErrInvalidValue, QStringLiteral("The %1 \"%2\" is not a date.").arg(QLatin1String(what), t.left(40)));
}

QString fromBridgeDate(const QJsonValue& v)
{
    const QDate d = QDate::fromString(v.toString(), Qt::ISODate);
    return d.isValid() ? d.toString(QStringLiteral("MM/dd/yyyy")) : QString();
}

qint32 centsOf(const QJsonValue& v) { return qint32(v.toInteger()); }

} // namespace

GnuCashBook::GnuCashBook(const QString& location, const QStringList& bridgePlaces)
    : m_location(location), m_bridgePlaces(bridgePlaces)
{
    m_idle.setSingleShot(true);
    m_idle.callOnTimeout([this] { letGo(); });
    m_reap.setSingleShot(true);
    // (A request or close under way reaps it itself.)
    m_reap.callOnTimeout([this] {
        if (!m_working)
            reapEnding(false);
    });
}

GnuCashBook::~GnuCashBook()
{
    m_destroying = true;
    end();
}

QStringList GnuCashBook::defaultBridgePlaces()
{
    const QString name = QStringLiteral("gnucash_bridge.py");
    const QDir app(QCoreApplication::applicationDirPath());
    return {QDir::cleanPath(app.absoluteFilePath(QStringLiteral("../share/quillory/") + name)), app.absoluteFilePath(name)};
}

namespace {

// The folder of the package beside a launcher, where the launcher looks for it (beside the
// file it is, links followed).
QString packageBeside(const QString& launcher)
{
    const QFileInfo file(launcher);
    const QString real = file.canonicalFilePath();
    return QFileInfo(real.isEmpty() ? file.absoluteFilePath() : real).dir().filePath(QStringLiteral("quillory_bridge"));
}

bool hasPackage(const QString& launcher)
{
    return QFileInfo(packageBeside(launcher) + QStringLiteral("/__init__.py")).isFile();
}

// A line of the bridge's error output as the office may see it: a book's address in it keeps
// its password to itself.
QString withoutPasswords(QString line)
{
    static const QRegularExpression inAddress(QStringLiteral("(://[^/\\s:@]*:)[^@\\s]*@"));
    static const QRegularExpression asSetting(QStringLiteral("(password\\s*=\\s*)\\S+"), QRegularExpression::CaseInsensitiveOption);
    line.replace(inAddress, QStringLiteral("\\1*****@"));
    line.replace(asSetting, QStringLiteral("\\1*****"));
    return line.size() > 400 ? line.left(400) + QStringLiteral("...") : line;
}

} // namespace

QString GnuCashBook::findBridge(const QStringList& places)
{
    for (const QString& place : places)
        if (QFileInfo(place).isFile() && hasPackage(place))
            return place;
    return QString();
}

void GnuCashBook::start()
{
    if (m_location.trimmed().isEmpty())
        throw LinkError(ErrBookUnavailable, QStringLiteral("No GnuCash book is set up."));
    // Looked for at every start: nothing of a failed start is kept.
    const QString bridge = findBridge(m_bridgePlaces);
    if (bridge.isEmpty()) {
        for (const QString& place : m_bridgePlaces)
            if (QFileInfo(place).isFile())
                throw LinkError(ErrBookUnavailable, QStringLiteral("The GnuCash bridge program %1 cannot start: its package "
                                                                   "quillory_bridge is not beside it (%2).")
                                                        .arg(place, packageBeside(place)));
        throw LinkError(ErrBookUnavailable, QStringLiteral("The GnuCash bridge program is missing: Quillory looked for it as %1.")
                                                .arg(m_bridgePlaces.join(QStringLiteral(" and as "))));
    }
    // A bridge still ending holds the book until it has gone.
    reapEnding(true);
    m_process = std::make_unique<QProcess>();
    m_err = {};
    // -I: Python ignores PYTHON* variables and the user's own modules.
    m_process->start(pythonPath(), {QStringLiteral("-I"), bridge});
    if (!m_process->waitForStarted(30000)) {
        m_process.reset();
        throw LinkError(ErrBookUnavailable, QStringLiteral("The GnuCash bridge could not be started (") + pythonPath() + QStringLiteral(")."));
    }
    m_pending.clear();
    try {
        const QJsonObject opened =
            exchange(QJsonObject{{QStringLiteral("op"), QStringLiteral("open")}, {QStringLiteral("book"), m_location}});
        const int protocol = opened.value(QStringLiteral("protocol")).toInt();
        if (protocol != BridgeProtocol)
            throw LinkError(ErrBookUnavailable,
                            QStringLiteral("The GnuCash bridge program %1 does not belong to this Quillory (it speaks "
                                           "version %2 of the requests, Quillory version %3).")
                                .arg(bridge)
                                .arg(protocol)
                                .arg(BridgeProtocol));
    } catch (...) {
        end();
        throw;
    }
}

void GnuCashBook::close()
{
    // Not from inside a request that waits on the bridge: that request ends it where it must.
    if (m_working)
        return;
    m_working = true;   // a request meanwhile is refused
    end();
    m_working = false;
}

void GnuCashBook::end()
{
    m_idle.stop();
    reapEnding(true);
    if (m_process) {
        if (m_process->state() == QProcess::Running) {
            m_process->write("{\"op\": \"close\"}\n");
            m_process->closeWriteChannel();
            if (!waitOn(*m_process, true, 30000)) {
                m_process->kill();
                m_process->waitForFinished(5000);
            }
        }
        // What the bridge said last (a repair it made) still goes to the log.
        passOnBridgeLines();
        m_process.reset();
    }
}

void GnuCashBook::letGo()
{
    if (m_working || !m_process)
        return;
    if (m_process->state() != QProcess::Running) {
        end();
        return;
    }
    m_process->write("{\"op\": \"close\"}\n");
    m_process->closeWriteChannel();
    m_ending = std::move(m_process);
    m_endingErr = std::exchange(m_err, {});
    // It has the close's 30 seconds; its end takes it away as soon as it comes (never inside the
    // signal of the process itself).
    m_endingBy = QDeadlineTimer(30000);
    QObject::connect(m_ending.get(), &QProcess::finished, &m_reap, [this] { m_reap.start(0); });
    m_reap.start(30000);
}

void GnuCashBook::reapEnding(bool wait)
{
    if (!m_ending)
        return;
    QObject::disconnect(m_ending.get(), nullptr, &m_reap, nullptr);
    m_reap.stop();
    if (m_ending->state() != QProcess::NotRunning
        && !(wait && waitOn(*m_ending, true, int(std::max<qint64>(m_endingBy.remainingTime(), 0))))) {
        m_ending->kill();
        m_ending->waitForFinished(5000);
    }
    passOnBridgeLines(*m_ending, m_endingErr);
    m_ending.reset();
}

bool GnuCashBook::waitOn(QProcess& process, bool forEnd, int ms)
{
    // Without an event loop to serve (or while the book is destroyed), the wait blocks.
    if (m_destroying || !QCoreApplication::instance() || !QAbstractEventDispatcher::instance())
        return forEnd ? process.waitForFinished(ms) : process.waitForReadyRead(ms);
    auto came = [&] {
        return forEnd ? process.state() == QProcess::NotRunning : process.bytesAvailable() > 0;
    };
    // The output, the end or the time's end wakes the wait; every other event is served as the
    // program's own loop would (a window's painting, a timer, a click: what a click would start
    // again is refused by the link's window and by request()).
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(ms);
    const QDeadlineTimer deadline(ms);
    while (!came() && (forEnd || process.state() == QProcess::Running) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return came();
}

namespace {
GnuCashBook::ToldLookup& toldLookup()
{
    static GnuCashBook::ToldLookup lookup;
    return lookup;
}

// The program's answer to the bridge's question in the middle of a request: which of the records
// it names the office holds as sent ({"told": null} when the office's database cannot say).
QJsonObject answerQuestion(const QJsonObject& question)
{
    QJsonObject reply;
    if (question.value(QStringLiteral("ask")).toString() != QLatin1String("told")) {
        reply.insert(QStringLiteral("told"), QJsonValue::Null);
        return reply;
    }
    QStringList refIds;
    for (const QJsonValue& v : question.value(QStringLiteral("refIds")).toArray())
        refIds << v.toString();
    std::optional<QStringList> told = QStringList{};
    if (toldLookup()) {
        try {
            told = toldLookup()(refIds);
        } catch (...) {
            told.reset();
        }
    }
    reply.insert(QStringLiteral("told"), told ? QJsonValue(QJsonArray::fromStringList(*told)) : QJsonValue(QJsonValue::Null));
    return reply;
}
} // namespace

void GnuCashBook::setToldLookup(ToldLookup lookup) { toldLookup() = std::move(lookup); }

QJsonObject GnuCashBook::exchange(const QJsonObject& message)
{
    m_process->write(QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n');
    // Any answer comes within m_answerMs. From the bridge's line that it opens the book (shown to
    // the office meanwhile) the opening's own bound holds, up to the answer: GnuCash reads the
    // whole book in one call, during which the bridge cannot speak, so the wait goes on for as
    // long as the bridge works (its processor time grows), and ends when it has done nothing
    // for m_answerMs (a connection that hangs) or after m_openingMs in all.
    std::optional<QDeadlineTimer> opening;
    qint64 worked = -1;
    struct Shown
    {
        bool any = false;
        ~Shown()
        {
            if (any)
                Books::showProgress(QString());
        }
    } shown;
    for (;;) {
        const int newline = m_pending.indexOf('\n');
        if (newline >= 0) {
            passOnBridgeLines();
            const QByteArray line = m_pending.left(newline).trimmed();
            m_pending.remove(0, newline + 1);
            if (!line.startsWith('{'))
                continue;
            const QJsonObject answer = QJsonDocument::fromJson(line).object();
            if (answer.contains(QStringLiteral("ask")) && !answer.contains(QStringLiteral("ok"))) {
                m_process->write(QJsonDocument(answerQuestion(answer)).toJson(QJsonDocument::Compact) + '\n');
                continue;
            }
            if (answer.contains(QStringLiteral("progress")) && !answer.contains(QStringLiteral("ok"))) {
                if (!opening) {
                    opening = QDeadlineTimer(m_openingMs);
                    worked = processorTicks(m_process->processId());
                }
                shown.any = true;
                Books::showProgress(answer.value(QStringLiteral("progress")).toString());
                continue;
            }
            if (const QString notice = answer.value(QStringLiteral("notice")).toString(); !notice.isEmpty())
                m_notices << notice;
            if (answer.value(QStringLiteral("ended")).toBool()) {
                // The bridge's last answer: the next request starts a new one.
                m_process->closeWriteChannel();
                if (!waitOn(*m_process, true, 30000))
                    m_process->kill();
                m_process->waitForFinished(5000);
                passOnBridgeLines();
                m_process.reset();
            }
            if (answer.value(QStringLiteral("ok")).toBool())
                return answer;
            throw LinkError(errorNumberOf(answer.value(QStringLiteral("error")).toString()),
                            answer.value(QStringLiteral("text")).toString());
        }
        const int wait = opening ? int(std::clamp<qint64>(opening->remainingTime(), 0, m_answerMs)) : m_answerMs;
        bool answered = m_process->state() == QProcess::Running && waitOn(*m_process, false, wait);
        if (!answered && opening && m_process->state() == QProcess::Running && !opening->hasExpired()) {
            const qint64 now = processorTicks(m_process->processId());
            answered = now < 0 || now > worked;   // (where it cannot be seen, the bound alone holds)
            worked = now;
            if (answered)
                continue;
        }
        if (!answered) {
            const bool late = m_process->state() == QProcess::Running && opening;
            m_process->kill();
            m_process->waitForFinished(5000);
            // What it said last (a bridge that cannot start says why).
            passOnBridgeLines();
            const ErrorOutput said = std::exchange(m_err, {});
            m_process.reset();
            if (late)
                throw LinkError(ErrBookUnavailable,
                                opening->hasExpired()
                                    ? QStringLiteral("The accounting book was not open after %1 minutes: Quillory stopped waiting "
                                                     "for the GnuCash bridge.").arg(m_openingMs / 60000)
                                    : QStringLiteral("The GnuCash bridge stopped opening the accounting book: it did nothing for %1 "
                                                     "seconds (a connection to the book that hangs).").arg(m_answerMs / 1000));
            throw LinkError(ErrBookUnavailable, stoppedText(said));
        }
        m_pending += m_process->readAllStandardOutput();
        passOnBridgeLines();
    }
}

void GnuCashBook::passOnBridgeLines(QProcess& process, ErrorOutput& output)
{
    // Failures come back as answers. What the bridge found behind one (the rows a read-back missed)
    // and each repair it made (also in the answer's notice) go to the program's log; GnuCash's own
    // log lines are not kept: they may quote the book's address, which can hold a server
    // password. An error that ends the bridge before it can answer (Python's traceback, the
    // interpreter's complaint) is kept for the message, and logged, its passwords masked.
    output.pending += process.readAllStandardError();
    int newline;
    while ((newline = output.pending.indexOf('\n')) >= 0) {
        const QByteArray raw = output.pending.left(newline);
        const QByteArray line = raw.trimmed();
        output.pending.remove(0, newline + 1);
        if (line.startsWith("Quillory bridge: ")) {
            qWarning("%s", line.constData());
        } else if (line.startsWith("Traceback (most recent call last):")) {
            output.inTraceback = true;
        } else if (!line.isEmpty() && !raw.startsWith(' ') && !raw.startsWith('\t')
                   && ((output.inTraceback && !line.startsWith("During handling of the above exception")
                        && !line.startsWith("The above exception was"))
                       || line.startsWith(pythonPath().toUtf8() + ": "))) {
            // The traceback's last line names the error; a chained one comes after it.
            output.inTraceback = false;
            output.lastError = withoutPasswords(QString::fromUtf8(line));
            qWarning("Quillory bridge: %s", qPrintable(output.lastError));
        }
    }
    if (output.pending.size() > 65536)
        output.pending.clear();
}

QString GnuCashBook::stoppedText(const ErrorOutput& output)
{
    if (output.lastError.isEmpty())
        return QStringLiteral("The GnuCash bridge stopped without an answer.");
    return QStringLiteral("The GnuCash bridge stopped without an answer. Its last error: %1").arg(output.lastError);
}

QJsonObject GnuCashBook::request(QJsonObject message)
{
    // The wait on the bridge serves the program's events: nothing served then may send a
    // request of its own into the one under way.
    if (m_working)
        throw LinkError(ErrBookUnavailable, LinkStillWorking);
    struct Working
    {
        bool& flag;
        explicit Working(bool& f) : flag(f) { flag = true; }
        ~Working() { flag = false; }
    } working(m_working);
    m_idle.stop();
    if (!m_process)
        start();
    QJsonObject answer;
    try {
        answer = exchange(message);
    } catch (...) {
        if (m_idleMs > 0 && m_process)
            m_idle.start(m_idleMs);
        throw;
    }
    if (m_idleMs > 0)
        m_idle.start(m_idleMs);
    return answer;
}

// ---- records to and from the bridge ----

QJsonObject GnuCashBook::toJson(const InvoiceRecord& r)
{
    QJsonArray items;
    for (const InvoiceLine& l : r.Items)
        items.append(QJsonObject{{QStringLiteral("ItemName"), l.ItemName},
                                 {QStringLiteral("ItemDescription"), l.ItemDescription},
                                 {QStringLiteral("ItemRate"), l.ItemRate},
                                 {QStringLiteral("ItemClassName"), l.ItemClassName},
                                 {QStringLiteral("ItemTaxCodeName"), l.ItemTaxCodeName},
                                 {QStringLiteral("Quantity"), l.Quantity},
                                 {QStringLiteral("Rate"), l.Rate}});
    return QJsonObject{{QStringLiteral("RefNumber"), r.RefNumber},
                       {QStringLiteral("CustomerName"), r.CustomerName},
                       {QStringLiteral("TransactionDate"), toBridgeDate(r.TransactionDate, "transaction date")},
                       {QStringLiteral("DueDate"), toBridgeDate(r.DueDate, "due date")},
                       {QStringLiteral("PONumber"), r.PONumber},
                       {QStringLiteral("IsToBePrinted"), r.IsToBePrinted},
                       {QStringLiteral("Items"), items}};
}

QJsonObject GnuCashBook::toJson(const JournalEntryRecord& r)
{
    auto linesOf = [](const QList<JournalLine>& lines) {
        QJsonArray out;
        for (const JournalLine& l : lines)
            out.append(QJsonObject{{QStringLiteral("AccountName"), l.AccountName},
                                   {QStringLiteral("Amount"), l.Amount},
                                   {QStringLiteral("Memo"), l.Memo},
                                   {QStringLiteral("ClassName"), l.ClassName}});
        return out;
    };
    return QJsonObject{{QStringLiteral("RefNumber"), r.RefNumber},
                       {QStringLiteral("TransactionDate"), toBridgeDate(r.TransactionDate, "transaction date")},
                       {QStringLiteral("CreditLines"), linesOf(r.CreditLines)},
                       {QStringLiteral("DebitLines"), linesOf(r.DebitLines)}};
}

QJsonObject GnuCashBook::toJson(const PaymentRecord& r)
{
    QJsonArray applied;
    for (const PaymentApplication& a : r.AppliedTo)
        applied.append(QJsonObject{{QStringLiteral("RefId"), a.RefId}, {QStringLiteral("Amount"), a.Amount}});
    return QJsonObject{{QStringLiteral("AppliedTo"), applied},{QStringLiteral("CustomerName"), r.CustomerName},
                       {QStringLiteral("TransactionDate"), toBridgeDate(r.TransactionDate, "transaction date")},
                       {QStringLiteral("Amount"), r.Amount},
                       {QStringLiteral("RefNumber"), r.RefNumber},
                       {QStringLiteral("ApplyTo"), r.ApplyTo},
                       {QStringLiteral("Memo"), r.Memo}};
}

QJsonObject GnuCashBook::toJson(const CheckRecord& r)
{
    QJsonArray expenses;
    for (const CheckExpense& e : r.Expenses)
        expenses.append(QJsonObject{{QStringLiteral("ExpenseAccountName"), e.ExpenseAccountName},
                                    {QStringLiteral("ExpenseAmount"), e.ExpenseAmount},
                                    {QStringLiteral("ExpenseClassName"), e.ExpenseClassName},
                                    {QStringLiteral("ExpenseMemo"), e.ExpenseMemo}});
    return QJsonObject{{QStringLiteral("PayeeName"), r.PayeeName},
                       {QStringLiteral("AccountName"), r.AccountName},
                       {QStringLiteral("TransactionDate"), toBridgeDate(r.TransactionDate, "transaction date")},
                       {QStringLiteral("IsToBePrinted"), r.IsToBePrinted},
                       {QStringLiteral("Expenses"), expenses},
                       {QStringLiteral("Memo"), r.Memo}};
}

InvoiceRecord GnuCashBook::invoiceFromJson(const QJsonObject& o)
{
    InvoiceRecord r;
    r.RefNumber = o.value(QStringLiteral("RefNumber")).toString();
    r.CustomerName = o.value(QStringLiteral("CustomerName")).toString();
    r.TransactionDate = fromBridgeDate(o.value(QStringLiteral("TransactionDate")));
    r.DueDate = fromBridgeDate(o.value(QStringLiteral("DueDate")));
    r.PONumber = o.value(QStringLiteral("PONumber")).toString();
    r.IsToBePrinted = o.value(QStringLiteral("IsToBePrinted")).toBool();
    for (const QJsonValue& v : o.value(QStringLiteral("Items")).toArray()) {
        const QJsonObject l = v.toObject();
        InvoiceLine line;
        line.ItemName = l.value(QStringLiteral("ItemName")).toString();
        line.ItemDescription = l.value(QStringLiteral("ItemDescription")).toString();
        line.ItemRate = centsOf(l.value(QStringLiteral("ItemRate")));
        line.ItemClassName = l.value(QStringLiteral("ItemClassName")).toString();
        line.ItemTaxCodeName = l.value(QStringLiteral("ItemTaxCodeName")).toString();
        line.Quantity = l.value(QStringLiteral("Quantity")).toString();
        line.Rate = l.value(QStringLiteral("Rate")).toString();
        r.Items.append(line);
    }
    return r;
}

JournalEntryRecord GnuCashBook::journalEntryFromJson(const QJsonObject& o)
{
    auto linesOf = [](const QJsonValue& v) {
        QList<JournalLine> out;
        for (const QJsonValue& x : v.toArray()) {
            const QJsonObject l = x.toObject();
            out.append(JournalLine{l.value(QStringLiteral("AccountName")).toString(), centsOf(l.value(QStringLiteral("Amount"))),
                                   l.value(QStringLiteral("Memo")).toString(), l.value(QStringLiteral("ClassName")).toString()});
        }
        return out;
    };
    JournalEntryRecord r;
    r.RefNumber = o.value(QStringLiteral("RefNumber")).toString();
    r.TransactionDate = fromBridgeDate(o.value(QStringLiteral("TransactionDate")));
    r.CreditLines = linesOf(o.value(QStringLiteral("CreditLines")));
    r.DebitLines = linesOf(o.value(QStringLiteral("DebitLines")));
    return r;
}

PaymentRecord GnuCashBook::paymentFromJson(const QJsonObject& o)
{
    PaymentRecord r;
    r.CustomerName = o.value(QStringLiteral("CustomerName")).toString();
    r.TransactionDate = fromBridgeDate(o.value(QStringLiteral("TransactionDate")));
    r.Amount = centsOf(o.value(QStringLiteral("Amount")));
    r.RefNumber = o.value(QStringLiteral("RefNumber")).toString();
    r.ApplyTo = o.value(QStringLiteral("ApplyTo")).toInt();
    r.Memo = o.value(QStringLiteral("Memo")).toString();
    for (const QJsonValue& v : o.value(QStringLiteral("AppliedTo")).toArray()) {
        const QJsonObject a = v.toObject();
        r.AppliedTo.append(PaymentApplication{a.value(QStringLiteral("RefId")).toString(), centsOf(a.value(QStringLiteral("Amount")))});
    }
    return r;
}

CheckRecord GnuCashBook::checkFromJson(const QJsonObject& o)
{
    CheckRecord r;
    r.PayeeName = o.value(QStringLiteral("PayeeName")).toString();
    r.AccountName = o.value(QStringLiteral("AccountName")).toString();
    r.TransactionDate = fromBridgeDate(o.value(QStringLiteral("TransactionDate")));
    r.IsToBePrinted = o.value(QStringLiteral("IsToBePrinted")).toBool();
    r.Memo = o.value(QStringLiteral("Memo")).toString();
    for (const QJsonValue& v : o.value(QStringLiteral("Expenses")).toArray()) {
        const QJsonObject e = v.toObject();
        r.Expenses.append(CheckExpense{e.value(QStringLiteral("ExpenseAccountName")).toString(),
                                       centsOf(e.value(QStringLiteral("ExpenseAmount"))),
                                       e.value(QStringLiteral("ExpenseClassName")).toString(),
                                       e.value(QStringLiteral("ExpenseMemo")).toString()});
    }
    return r;
}

// ---- requests ----

namespace {
QJsonObject message(const char* op, RecordKind kind, const QString& refId = QString(), const QJsonObject& record = {})
{
    QJsonObject m{{QStringLiteral("op"), QLatin1String(op)}, {QStringLiteral("kind"), kindKey(kind)}};
    if (!refId.isNull())
        m.insert(QStringLiteral("refId"), refId);
    if (!record.isEmpty())
        m.insert(QStringLiteral("record"), record);
    return m;
}
QString refIdOf(const QJsonObject& answer) { return answer.value(QStringLiteral("refId")).toString(); }
QJsonObject recordOf(const QJsonObject& answer) { return answer.value(QStringLiteral("record")).toObject(); }
} // namespace

QString GnuCashBook::addInvoice(RecordKind kind, const InvoiceRecord& record)
{
    if (kind != RecordKind::Invoice && kind != RecordKind::CreditMemo)
        throw LinkError(ErrInvalidValue, QStringLiteral("Not an invoice or credit memo."));
    return refIdOf(request(message("add", kind, QString(), toJson(record))));
}

InvoiceRecord GnuCashBook::getInvoice(RecordKind kind, const QString& refId)
{
    return invoiceFromJson(recordOf(request(message("get", kind, refId))));
}

InvoiceStanding GnuCashBook::invoiceStanding(RecordKind kind, const QString& refId)
{
    const QJsonObject s = request(message("get", kind, refId)).value(QStringLiteral("standing")).toObject();
    return InvoiceStanding{s.value(QStringLiteral("Posted")).toBool(), s.value(QStringLiteral("Total")).toInteger(),
                           s.value(QStringLiteral("PostedAmount")).toInteger()};
}

QString GnuCashBook::updateInvoice(const QString& refId, const InvoiceRecord& record)
{
    return refIdOf(request(message("update", RecordKind::Invoice, refId, toJson(record))));
}

QString GnuCashBook::addJournalEntry(const JournalEntryRecord& record)
{
    return refIdOf(request(message("add", RecordKind::JournalEntry, QString(), toJson(record))));
}

JournalEntryRecord GnuCashBook::getJournalEntry(const QString& refId)
{
    return journalEntryFromJson(recordOf(request(message("get", RecordKind::JournalEntry, refId))));
}

QString GnuCashBook::addPayment(const PaymentRecord& record)
{
    return refIdOf(request(message("add", RecordKind::Payment, QString(), toJson(record))));
}

PaymentRecord GnuCashBook::getPayment(const QString& refId)
{
    return paymentFromJson(recordOf(request(message("get", RecordKind::Payment, refId))));
}

QString GnuCashBook::addCheck(const CheckRecord& record)
{
    return refIdOf(request(message("add", RecordKind::Check, QString(), toJson(record))));
}

CheckRecord GnuCashBook::getCheck(const QString& refId)
{
    return checkFromJson(recordOf(request(message("get", RecordKind::Check, refId))));
}

void GnuCashBook::deleteRecord(RecordKind kind, const QString& refId)
{
    request(message("delete", kind, refId));
}

QStringList GnuCashBook::findByKey(RecordKind kind, const QString& key)
{
    QJsonObject m = message("find", kind);
    m.insert(QStringLiteral("key"), key);
    QStringList ids;
    for (const QJsonValue& v : request(m).value(QStringLiteral("refIds")).toArray())
        ids << v.toString();
    return ids;
}

QStringList GnuCashBook::takeNotices() { return std::exchange(m_notices, {}); }

} // namespace Accounting
