#include "core/StoredFiles.h"
#include "core/Database.h"
#include "core/DbValue.h"
#include "core/LockWait.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSysInfo>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

namespace StoredFiles {

namespace {

// The copy a save writes before its transaction: "incoming-<process>-<token>-<machine>".
const QString IncomingPrefix = QStringLiteral("incoming-");
constexpr int TokenLength = 16;
// A copy of another machine (or of an earlier version, which named no process) is taken for a
// stopped save's once it has not changed for an hour: a save copies, then renames within seconds.
constexpr qint64 StaleAfterSeconds = 3600;

std::function<void(SaveStep)>& saveStepHook()
{
    static std::function<void(SaveStep)> hook;
    return hook;
}

[[noreturn]] void fail(const QString& text)
{
    throw FileFailure(text);
}

QString oldMark(const Room& room)
{
    return QChar('.') + room.tag + QStringLiteral("old-");
}

QString newMark(const Room& room)
{
    return QChar('.') + room.tag + QStringLiteral("new-");
}

bool isToken(const QString& text)
{
    if (text.size() != TokenLength)
        return false;
    for (const QChar c : text)
        if (!((c >= QChar('0') && c <= QChar('9')) || (c >= QChar('a') && c <= QChar('f'))))
            return false;
    return true;
}

// This machine's name as it may stand in a file name.
QString thisMachine()
{
    QString name;
    for (const QChar c : QSysInfo::machineHostName())
        name += (c.isLetterOrNumber() && c.unicode() < 128) || c == QChar('.') || c == QChar('-') ? c : QChar('_');
    return name.isEmpty() ? QStringLiteral("localhost") : name;
}

bool processRuns(qint64 pid)
{
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

// Replaces `to` by `from` in one step (or moves `from` there when `to` is not there).
bool renameOver(const QString& from, const QString& to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Removes a file; one that is not there counts as removed.
bool removed(const QString& path)
{
    return ::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT;
}

// Whether a copy left in the folder belongs to a save that has stopped: one of a process of this
// machine that runs no more, or one that has not changed for an hour.
bool isStaleIncoming(const QFileInfo& info)
{
    const QStringList parts = info.fileName().mid(IncomingPrefix.size()).split(QChar('-'));
    if (parts.size() >= 3 && isToken(parts.at(1)) && parts.mid(2).join(QChar('-')) == thisMachine()) {
        bool ok = false;
        const qint64 pid = parts.at(0).toLongLong(&ok);
        if (ok && pid > 0 && !processRuns(pid))
            return true;
    }
    return info.lastModified().secsTo(QDateTime::currentDateTime()) > StaleAfterSeconds;
}

// A set-aside file or mark of a save: the stored file it stands beside, and the save's token.
struct Leftover {
    QString path;
    QString target;
    qint64 id = 0;
    QString token;
    bool setAside = false;   // "old-": the replaced file; "new-": a mark
};

QList<Leftover> leftoversIn(const Room& room, const QDir& dir)
{
    QList<Leftover> out;
    const QString marks[] = {oldMark(room), newMark(room)};
    const QStringList names = dir.entryList({QStringLiteral("*") + marks[0] + QStringLiteral("*"),
                                             QStringLiteral("*") + marks[1] + QStringLiteral("*")},
                                            QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (!name.startsWith(room.prefix))
            continue;
        for (const QString& mark : marks) {
            const qsizetype at = name.lastIndexOf(mark);
            if (at <= room.prefix.size())
                continue;
            Leftover l;
            l.token = name.mid(at + mark.size());
            // Files set aside by an earlier version carry no token that a row could hold: what
            // became of their saves cannot be told, and they are left as they are.
            if (!isToken(l.token))
                continue;
            const QString target = name.left(at);
            const QString number = target.mid(room.prefix.size()).section(QChar('.'), 0, 0);
            bool ok = false;
            l.id = number.toLongLong(&ok);
            if (!ok || l.id <= 0 || number != QString::number(l.id))
                continue;
            l.path = dir.filePath(name);
            l.target = dir.filePath(target);
            l.setAside = mark == marks[0];
            out << l;
            break;
        }
    }
    return out;
}

QStringList staleIncomingIn(const QDir& dir)
{
    QStringList out;
    for (const QFileInfo& info : dir.entryInfoList({IncomingPrefix + QStringLiteral("*")}, QDir::Files | QDir::Hidden | QDir::System))
        if (isStaleIncoming(info))
            out << info.filePath();
    return out;
}

QString nativeFolder(const Room& room)
{
    return QDir::toNativeSeparators(room.folder);
}

} // namespace

QString newToken()
{
    return QString::number(QRandomGenerator::system()->generate64(), 16).rightJustified(TokenLength, QChar('0'));
}

QString writeErrorText(int error)
{
    if (error == ENOSPC || error == EDQUOT)
        return QStringLiteral("The disk is full");
    return QString::fromLocal8Bit(std::strerror(error));
}

QString writeErrorText(const QFileDevice& file)
{
    if (file.error() == QFileDevice::ResourceError)
        return writeErrorText(ENOSPC);
    return file.errorString();
}

QString writeAll(QFile& file, const QByteArray& data)
{
    const int fd = file.handle();
    if (fd < 0)
        return writeErrorText(EBADF);
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return writeErrorText(errno);
        }
        done += n;
    }
    return QString();
}

WholeFile::WholeFile(QString path) : m_path(std::move(path))
{
    const QFileInfo info(m_path);
    m_copy = info.dir().filePath(QStringLiteral(".%1.part-%2").arg(info.fileName(), newToken()));
}

WholeFile::~WholeFile()
{
    if (!m_copy.isEmpty())
        removed(m_copy);
}

QString WholeFile::write(const QByteArray& data)
{
    QFile file(m_copy);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        return writeErrorText(file);
    const QString failed = writeAll(file, data);
    file.close();
    if (!failed.isEmpty())
        return failed;
    return place();
}

QString WholeFile::place(const std::function<bool(const QString&)>& isWhole)
{
    // The copy's own writer may have lost a write without a word (a buffer flushed on closing):
    // what stands on the disk is what counts.
    const QByteArray copy = QFile::encodeName(m_copy);
    const int fd = ::open(copy.constData(), O_RDWR);
    if (fd < 0)
        return writeErrorText(errno);
    int error = ::fsync(fd) == 0 ? 0 : errno;
    if (error == 0 && isWhole && !isWhole(m_copy)) {
        // Cut short: find out why by asking the disk for a little more room.
        const QByteArray probe(4096, '\0');
        error = ::lseek(fd, 0, SEEK_END) >= 0 && ::write(fd, probe.constData(), size_t(probe.size())) < 0 ? errno : EIO;
        if (error == EIO)
            error = ::fsync(fd) == 0 ? EIO : errno;
    }
    ::close(fd);
    if (error != 0)
        return error == EIO ? QStringLiteral("the file was cut short while it was written") : writeErrorText(error);
    if (!renameOver(m_copy, m_path))
        return writeErrorText(errno);
    m_copy.clear();
    return QString();
}

bool isWholePdf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 32)
        return false;
    const qint64 tailSize = std::min<qint64>(file.size(), 1024);
    file.seek(file.size() - tailSize);
    const QByteArray tail = file.read(tailSize);
    if (!tail.trimmed().endsWith("%%EOF"))
        return false;
    const qsizetype at = tail.lastIndexOf("startxref");
    if (at < 0)
        return false;
    bool ok = false;
    const qint64 offset = tail.mid(at + 9).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
    if (!ok || offset <= 0 || offset >= file.size() || !file.seek(offset))
        return false;
    return file.read(4) == "xref";
}

QString copyInto(const QString& source, QFile& to)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return QStringLiteral("%1 could not be read: %2").arg(QDir::toNativeSeparators(source), in.errorString());
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() && in.error() != QFile::NoError)
            return QStringLiteral("%1 could not be read: %2").arg(QDir::toNativeSeparators(source), in.errorString());
        const QString error = writeAll(to, chunk);
        if (!error.isEmpty())
            return QStringLiteral("%1 could not be copied: %2.").arg(QDir::toNativeSeparators(source), error);
    }
    if (::fsync(to.handle()) != 0 && errno != EINVAL && errno != EROFS)
        return QStringLiteral("%1 could not be copied: %2.").arg(QDir::toNativeSeparators(source), writeErrorText(errno));
    return QString();
}

Incoming::Incoming(const Room& room, const QString& token)
{
    if (room.folder.isEmpty())
        fail(QStringLiteral("The folder of these files is not set in config.txt. Nothing was saved."));
    QDir().mkpath(room.folder);
    const QString path = QDir(room.folder).filePath(IncomingPrefix + QString::number(QCoreApplication::applicationPid())
                                                    + QChar('-') + token + QChar('-') + thisMachine());
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        fail(QStringLiteral("The folder %1 cannot be written: %2.").arg(nativeFolder(room), m_file.errorString()));
    m_path = path;
}

Incoming::~Incoming()
{
    m_file.close();
    if (!m_path.isEmpty())
        QFile::remove(m_path);
}

void Incoming::copyFrom(const QString& source)
{
    const QString error = copyInto(source, m_file);
    if (!error.isEmpty())
        fail(error);
    m_file.close();
}

LockedTransaction::LockedTransaction(Database& db, const Room& room) : m_db(db)
{
    try {
        m_tx = std::make_unique<Transaction>(db);
    } catch (const DbError& error) {
        // The embedded database's write lock, held by another writer beyond its wait.
        if (error.text() == LockWait::BusyText)
            throw DbError(room.busyText, error.statement());
        throw;
    }
    if (!db.lockForTransactionWithin(room.lockKey, LockWait::Milliseconds))
        throw DbError(room.busyText);
}

LockedTransaction::~LockedTransaction() = default;

void LockedTransaction::commit()
{
    m_tx->commit();
}

Replacement::Replacement(LockedTransaction& tx, const Room& room, QString token)
    : m_tx(tx), m_room(room), m_token(std::move(token))
{
}

Replacement::~Replacement()
{
    if (!m_done)
        restore();
}

void Replacement::restore()
{
    m_done = true;
    if (!m_placed.isEmpty())
        QFile::remove(m_placed);
    for (const QString& mark : std::as_const(m_marks))
        QFile::remove(mark);
    for (auto it = m_asides.crbegin(); it != m_asides.crend(); ++it)
        renameOver(it->second, it->first);
}

void Replacement::setAside(const QString& path)
{
    if (!QFileInfo::exists(path))
        return;
    const QString aside = path + oldMark(m_room) + m_token;
    if (!renameOver(path, aside))
        fail(QStringLiteral("%1 could not be replaced: %2.").arg(QDir::toNativeSeparators(path), writeErrorText(errno)));
    m_asides.append({path, aside});
}

void Replacement::place(Incoming& copy, const QString& target)
{
    if (QFileInfo::exists(target)) {
        setAside(target);
    } else {
        QFile mark(target + newMark(m_room) + m_token);
        if (!mark.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            fail(QStringLiteral("%1 could not be written: %2.").arg(QDir::toNativeSeparators(target), mark.errorString()));
        mark.close();
        m_marks << mark.fileName();
    }
    copy.close();
    if (!renameOver(copy.path(), target))
        fail(QStringLiteral("%1 could not be written: %2.").arg(QDir::toNativeSeparators(target), writeErrorText(errno)));
    copy.taken();
    m_placed = target;
}

void Replacement::commit()
{
    reachedStep(SaveStep::FilePlaced);
    try {
        m_tx.commit();
        reachedStep(SaveStep::Committed);
    } catch (const DbError& error) {
        // The COMMIT itself failed: it may still have held (the answer lost with the connection).
        m_done = true;
        std::optional<DbError> notStored;
        if (error.isOutcomeUnknown()) {
            // Looked up before anything else: found stored, by this lookup or the next command's,
            // the save is done and its set-aside files and marks go; not known yet, they stay for
            // that lookup, or for the next opening, which tells by the row's token.
            reachedStep(SaveStep::CommitUnanswered);
            QStringList done = m_marks;
            for (const auto& aside : std::as_const(m_asides))
                done << aside.second;
            try {
                m_tx.db().finishLostSave(error, QString(), [done] {
                    for (const QString& path : done)
                        QFile::remove(path);
                });
                return;
            } catch (const DbError& told) {
                if (told.isOutcomeUnknown())
                    throw;
                notStored = told;
            }
        }
        // Not stored, or the database's own error: only the row's token tells, read under the
        // lock; when the database does not answer, the files stay for the next opening to settle.
        try {
            LockedTransaction again(m_tx.db(), m_room);
            settleLocked(m_tx.db(), m_room);
            again.commit();
        } catch (const DbError&) {
        }
        if (notStored)
            throw *notStored;   // told as it ended
        throw;
    }
    m_done = true;
    removeSetAside();
}

void Replacement::removeSetAside()
{
    for (const auto& aside : std::as_const(m_asides))
        QFile::remove(aside.second);
    for (const QString& mark : std::as_const(m_marks))
        QFile::remove(mark);
}

QStringList settleLocked(Database& db, const Room& room)
{
    QStringList failed;
    if (room.folder.isEmpty())
        return failed;
    const QDir dir(room.folder);
    for (const Leftover& l : leftoversIn(room, dir)) {
        const auto row = db.row(QStringLiteral("SELECT SaveToken FROM %1 WHERE ID = ?").arg(room.table), {l.id});
        bool done = false;
        if (row && DbValue::toText(row->value(0)) == l.token)
            done = removed(l.path);                           // the save committed
        else if (l.setAside && row)
            done = renameOver(l.path, l.target);              // it did not: the old file comes back
        else
            done = removed(l.target) && removed(l.path);      // nothing was there before, or the row is gone
        if (!done)
            failed << l.path;
    }
    for (const QString& path : staleIncomingIn(dir))
        if (!removed(path))
            failed << path;
    return failed;
}

QString settle(Database& db, const Room& room)
{
    if (room.folder.isEmpty())
        return QString();
    const QDir dir(room.folder);
    if (!dir.exists() || (leftoversIn(room, dir).isEmpty() && staleIncomingIn(dir).isEmpty()))
        return QString();
    LockedTransaction transaction(db, room);
    const QStringList failed = settleLocked(db, room);
    transaction.commit();
    return failed.isEmpty() ? QString() : room.unwritableText.arg(nativeFolder(room));
}

void setSaveStepHook(std::function<void(SaveStep)> hook)
{
    saveStepHook() = std::move(hook);
}

void reachedStep(SaveStep step)
{
    if (saveStepHook())
        saveStepHook()(step);
}

} // namespace StoredFiles
