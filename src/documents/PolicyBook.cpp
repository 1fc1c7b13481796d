#include "documents/PolicyBook.h"
#include "core/Database.h"
#include "core/DbValue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlRecord>
#include <QSysInfo>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <sys/types.h>

namespace {

const QStringList FlagColumns{QStringLiteral("EmployeeDoc"), QStringLiteral("DriverDoc"), QStringLiteral("CustomerDoc"),
                              QStringLiteral("OwnerDoc"), QStringLiteral("BusDoc")};

// Every save of an entry and every settling of the folder hold this lock until their transaction
// ends, so that no machine settles what another machine's save is still doing.
constexpr qint64 LibraryFilesLock = 0x5155494C4C0201;

// What a save leaves beside an entry's file while its row is written, named after the save's own
// token, which the row records in the same transaction (SaveToken):
//   "<ID>.<type>.old-<token>"  the file the save replaced, set aside;
//   "<ID>.<type>.new-<token>"  an empty mark: the save put a file where there was none.
// Both go once the commit holds. A save stopped in between leaves them, and settle() tells by the
// row's token whether that save committed.
const QString OldMark = QStringLiteral(".old-");
const QString NewMark = QStringLiteral(".new-");
// The copy a save writes before its transaction: "incoming-<process>-<token>-<machine>".
const QString IncomingPrefix = QStringLiteral("incoming-");
constexpr int TokenLength = 16;
// A copy of another machine (or of an earlier version, which named no process) is taken for a
// stopped save's once it has not changed for an hour: a save copies, then renames within seconds.
constexpr qint64 StaleAfterSeconds = 3600;

std::function<void(PolicyBook::SaveStep)>& saveStepHook()
{
    static std::function<void(PolicyBook::SaveStep)> hook;
    return hook;
}

[[noreturn]] void fileFailure(const QString& text)
{
    throw std::runtime_error(text.toStdString());
}

QString newToken()
{
    return QString::number(QRandomGenerator::system()->generate64(), 16).rightJustified(TokenLength, QChar('0'));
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

// A new copy in the folder for a save with this token: made like every file the program writes,
// readable as the user's umask allows (a QTemporaryFile would be the writer's alone).
QString openIncoming(QFile& file, const QString& folder, const QString& token)
{
    const QString path = QDir(folder).filePath(IncomingPrefix + QString::number(QCoreApplication::applicationPid())
                                               + QChar('-') + token + QChar('-') + thisMachine());
    file.setFileName(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        fileFailure(QStringLiteral("%1 could not be written: %2").arg(folder, file.errorString()));
    return path;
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

// A set-aside file or mark of a save: the entry's file it stands beside, and the save's token.
struct Leftover {
    QString path;
    QString target;
    qint64 id = 0;
    QString token;
    bool setAside = false;   // ".old-": the replaced file; ".new-": a mark
};

QList<Leftover> leftoversIn(const QDir& dir)
{
    QList<Leftover> out;
    const QStringList names = dir.entryList({QStringLiteral("*") + OldMark + QStringLiteral("*"),
                                             QStringLiteral("*") + NewMark + QStringLiteral("*")},
                                            QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        for (const QString& mark : {OldMark, NewMark}) {
            const qsizetype at = name.lastIndexOf(mark);
            if (at <= 0)
                continue;
            Leftover l;
            l.token = name.mid(at + mark.size());
            // Files set aside by an earlier version carry no token that a row could hold: what
            // became of their saves cannot be told, and they are left as they are.
            if (!isToken(l.token))
                continue;
            const QString target = name.left(at);
            bool ok = false;
            l.id = target.left(target.indexOf(QChar('.'))).toLongLong(&ok);
            if (!ok || l.id <= 0)
                continue;
            l.path = dir.filePath(name);
            l.target = dir.filePath(target);
            l.setAside = mark == OldMark;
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

// Sets right, under the library's lock, what saves that stopped half way left in the folder: where
// the entry's row carries the save's token the save committed, and its set-aside file or mark
// goes; otherwise the file the save put in place goes and the file it set aside comes back (an
// entry whose row is gone keeps neither). Stale copies go too. Call it inside a transaction.
void settleLocked(Database& db, const QDir& dir)
{
    db.lockForTransaction(LibraryFilesLock);
    for (const Leftover& l : leftoversIn(dir)) {
        const auto row = db.row(QStringLiteral("SELECT SaveToken FROM PolicyBook WHERE ID = ?"), {l.id});
        if (row && DbValue::toText(row->value(0)) == l.token) {
            QFile::remove(l.path);
        } else if (l.setAside && row) {
            renameOver(l.path, l.target);
        } else {
            QFile::remove(l.target);
            QFile::remove(l.path);
        }
    }
    for (const QString& path : staleIncomingIn(dir))
        QFile::remove(path);
}

// The files of one save: the entry's new file put in place, and the files it replaces set aside
// until the row's commit holds; keep() then lets them go. Until then, however the command ends (a
// failed statement, a refused commit), the new file goes and the old ones come back; a save that
// stops outright leaves them to settleLocked().
class SaveFiles
{
public:
    explicit SaveFiles(QString token) : m_token(std::move(token)) {}
    SaveFiles(const SaveFiles&) = delete;
    SaveFiles& operator=(const SaveFiles&) = delete;
    ~SaveFiles()
    {
        if (m_kept)
            return;
        if (!m_placed.isEmpty())
            QFile::remove(m_placed);
        for (const QString& mark : std::as_const(m_marks))
            QFile::remove(mark);
        for (auto it = m_asides.crbegin(); it != m_asides.crend(); ++it)
            renameOver(it->second, it->first);
    }

    // Sets the file aside when it is there; throws when it cannot be moved.
    void setAside(const QString& path)
    {
        if (!QFileInfo::exists(path))
            return;
        const QString aside = path + OldMark + m_token;
        if (!QFile::rename(path, aside))
            fileFailure(QStringLiteral("%1 could not be replaced.").arg(path));
        m_asides.append({path, aside});
    }

    // Moves `temporary` to `target`, the file there set aside (or a mark made that there was none);
    // throws when it cannot, the old file in place.
    void place(const QString& temporary, const QString& target)
    {
        if (QFileInfo::exists(target)) {
            setAside(target);
        } else {
            QFile mark(target + NewMark + m_token);
            if (!mark.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                fileFailure(QStringLiteral("%1 could not be written.").arg(target));
            mark.close();
            m_marks << mark.fileName();
        }
        if (!QFile::rename(temporary, target))
            fileFailure(QStringLiteral("%1 could not be written.").arg(target));
        m_placed = target;
    }

    void keep()
    {
        m_kept = true;
        for (const auto& aside : std::as_const(m_asides))
            QFile::remove(aside.second);
        for (const QString& mark : std::as_const(m_marks))
            QFile::remove(mark);
    }

private:
    QString m_token;
    QList<std::pair<QString, QString>> m_asides;   // the file, and where it was set aside
    QStringList m_marks;
    QString m_placed;
    bool m_kept = false;
};

// Writes the row and puts the file in place (`temporary`, when given, becomes the file that
// `target(id)` names, and the files `replaced(id)` names are set aside) in one transaction: a
// failure of either, the commit's included, leaves both as they were. The row records the save's
// token, which names the files it sets aside.
qint64 storeRow(Database& db, const QString& folder, qint64 id, const QStringList& columns, const QVariantList& values,
                const QString& userName, const QDateTime& now, const QString& token, const QString& temporary,
                const std::function<QString(qint64)>& target, const std::function<QStringList(qint64)>& replaced = {})
{
    QStringList cols = columns;
    QVariantList vals = values;
    cols << QStringLiteral("EditedBy") << QStringLiteral("EditedDate") << QStringLiteral("FileName")
         << QStringLiteral("FileLocation") << QStringLiteral("Deleted") << QStringLiteral("SaveToken");
    vals << DbValue::textValue(userName) << now << QString(QLatin1String("")) << QString(QLatin1String("")) << 0 << token;
    if (saveStepHook())
        saveStepHook()(PolicyBook::SaveStep::Copied);
    SaveFiles files(token);   // declared first: the transaction rolls back before the files come back
    Transaction transaction(db);
    settleLocked(db, QDir(folder));
    if (id == 0) {
        cols << QStringLiteral("EnteredBy") << QStringLiteral("EnteredDate");
        vals << DbValue::textValue(userName) << now;
        id = db.insert(QStringLiteral("PolicyBook"), cols, vals);
    } else if (db.updateById(QStringLiteral("PolicyBook"), id, cols, vals) == 0) {
        fileFailure(QStringLiteral("This document no longer exists: another user has deleted it. Nothing was saved."));
    }
    if (!temporary.isEmpty()) {
        if (replaced)
            for (const QString& path : replaced(id))
                files.setAside(path);
        files.place(temporary, target(id));
    }
    if (saveStepHook())
        saveStepHook()(PolicyBook::SaveStep::FilePlaced);
    transaction.commit();
    if (saveStepHook())
        saveStepHook()(PolicyBook::SaveStep::Committed);
    files.keep();
    return id;
}

} // namespace

namespace PolicyBook {

const QStringList& appliesToNames()
{
    static const QStringList names{QStringLiteral("None"), QStringLiteral("Employee"), QStringLiteral("Driver"),
                                   QStringLiteral("Customer"), QStringLiteral("Owner"), QStringLiteral("Bus")};
    return names;
}

QString appliesToOf(const QString& code)
{
    if (code.size() == 5 && code.count(QChar('1')) == 1 && code.count(QChar('0')) == 4)
        return appliesToNames().at(code.indexOf(QChar('1')) + 1);
    return QStringLiteral("None");
}

QString codeOf(const QString& appliesTo)
{
    QString code(5, QChar('0'));
    const qsizetype i = appliesToNames().indexOf(appliesTo);
    if (i >= 1)
        code[i - 1] = QChar('1');
    return code;
}

QList<Entry> outline(Database& db)
{
    QList<Entry> out;
    for (const QSqlRecord& row : db.rows(QStringLiteral(
             "SELECT PolicyBook.ID, PolicyBook.Name, PolicyBookCategory.Name, PolicyBookCategory.ID,"
             " PolicyBook.FileType, EmployeeDoc, DriverDoc, CustomerDoc, OwnerDoc, BusDoc"
             " FROM PolicyBook LEFT JOIN PolicyBookCategory ON PolicyBook.CategoryID = PolicyBookCategory.ID"
             " WHERE Deleted = 0 ORDER BY PolicyBookCategory.Name NULLS FIRST, PolicyBook.Name, PolicyBook.FileType, PolicyBook.ID"))) {
        Entry e{DbValue::toId(row.value(0)), DbValue::toText(row.value(1)), DbValue::toText(row.value(2)),
                DbValue::toId(row.value(3)), DbValue::toText(row.value(4)), QString()};
        for (int i = 5; i < 10; ++i)
            e.appliesToCode += DbValue::toFlag(row.value(i)) ? QChar('1') : QChar('0');
        out.append(e);
    }
    return out;
}

const QStringList& documentTypes()
{
    static const QStringList types{QStringLiteral("bmp"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                   QStringLiteral("pcx"), QStringLiteral("png"), QStringLiteral("gif"),
                                   QStringLiteral("wbm"), QStringLiteral("wbmp"), QStringLiteral("psd"),
                                   QStringLiteral("tif"), QStringLiteral("tiff"), QStringLiteral("pdf")};
    return types;
}

QString documentTypeOf(const QString& path)
{
    const QString name = QFileInfo(QString(path).replace(QChar('\\'), QChar('/'))).fileName();
    const qsizetype dot = name.lastIndexOf(QChar('.'));
    if (dot < 0)
        return {};
    const QString type = name.mid(dot + 1);
    return documentTypes().contains(type.toLower()) ? type : QString();
}

QString proposedName(const QString& path)
{
    const QString beforeDot = path.left(path.indexOf(QChar('.')) < 0 ? path.size() : path.indexOf(QChar('.')));
    QString p = beforeDot;
    p.replace(QChar('\\'), QChar('/'));
    return p.mid(p.lastIndexOf(QChar('/')) + 1);
}

QString documentPath(const QString& folder, qint64 id, const QString& type)
{
    // A stored type that is none of the document types names no file (and no path outside the folder).
    if (!documentTypes().contains(type.toLower()))
        return {};
    return folder + QString::number(id) + QChar('.') + type;
}

QString templatePath(const QString& folder, qint64 id)
{
    return folder + QString::number(id) + QStringLiteral(".rtf");
}

qint64 storeDocument(Database& db, const QString& folder, qint64 id, const QString& name, qint64 categoryId,
                     const QString& fileType, const QString& sourceFile, const QString& userName, const QDateTime& now)
{
    if (!documentTypes().contains(fileType.toLower()))
        fileFailure(QStringLiteral("%1 is not a picture or PDF file.").arg(sourceFile.isEmpty() ? fileType : sourceFile));
    QString oldType;
    if (id != 0)
        oldType = DbValue::toText(db.scalar(QStringLiteral("SELECT FileType FROM PolicyBook WHERE ID = ?"), {id}));
    const QString token = newToken();
    // The copy first, to a new file in the folder, so that the rename cannot fail for room.
    QString temporary;
    if (!sourceFile.isEmpty()) {
        QFile source(sourceFile);
        if (!source.open(QIODevice::ReadOnly))
            fileFailure(QStringLiteral("%1 could not be read: %2").arg(sourceFile, source.errorString()));
        QFile copy;
        temporary = openIncoming(copy, folder, token);
        while (!source.atEnd()) {
            const QByteArray chunk = source.read(1 << 20);
            if (chunk.isEmpty() && source.error() != QFile::NoError)
                break;
            if (copy.write(chunk) != chunk.size()) {
                copy.remove();
                fileFailure(QStringLiteral("%1 could not be copied: %2").arg(sourceFile, copy.errorString()));
            }
        }
        if (source.error() != QFile::NoError) {
            copy.remove();
            fileFailure(QStringLiteral("%1 could not be read: %2").arg(sourceFile, source.errorString()));
        }
        if (!copy.flush()) {
            copy.remove();
            fileFailure(QStringLiteral("%1 could not be copied: %2").arg(sourceFile, copy.errorString()));
        }
        copy.close();
    }
    QStringList cols{QStringLiteral("Name"), QStringLiteral("CategoryID"), QStringLiteral("FileType")};
    QVariantList vals{DbValue::textValue(name), categoryId, DbValue::textValue(fileType)};
    for (const QString& flag : FlagColumns) {
        cols << flag;
        vals << 0;
    }
    // A new file of another type replaces the file of the old type as well.
    auto replaced = [&](qint64 stored) {
        const QString old = oldType != fileType ? documentPath(folder, stored, oldType) : QString();
        return old.isEmpty() ? QStringList() : QStringList{old};
    };
    try {
        return storeRow(db, folder, id, cols, vals, userName, now, token, temporary,
                        [&](qint64 stored) { return documentPath(folder, stored, fileType); }, replaced);
    } catch (...) {
        if (!temporary.isEmpty())
            QFile::remove(temporary);
        throw;
    }
}

qint64 storeTemplate(Database& db, const QString& folder, qint64 id, const QString& name, qint64 categoryId,
                     const QString& appliesTo, const std::function<QString(const QString& path)>& write,
                     const QString& userName, const QDateTime& now)
{
    const QString token = newToken();
    QString temporary;
    {
        // Made first, so that the writer keeps its permissions.
        QFile made;
        temporary = openIncoming(made, folder, token);
    }
    const QString error = write(temporary);
    if (!error.isEmpty()) {
        QFile::remove(temporary);
        fileFailure(error);
    }
    QStringList cols{QStringLiteral("Name"), QStringLiteral("CategoryID"), QStringLiteral("FileType")};
    QVariantList vals{DbValue::textValue(name), categoryId, QStringLiteral("doc")};
    const QString code = codeOf(appliesTo);
    for (int i = 0; i < FlagColumns.size(); ++i) {
        cols << FlagColumns.at(i);
        vals << (code.at(i) == QChar('1') ? 1 : 0);
    }
    try {
        return storeRow(db, folder, id, cols, vals, userName, now, token, temporary,
                        [&](qint64 stored) { return templatePath(folder, stored); });
    } catch (...) {
        QFile::remove(temporary);
        throw;
    }
}

std::optional<Records::Refusal> nameRefusal(const QString& name, const QString& box)
{
    if (!name.contains(QChar(u'\0')))
        return std::nullopt;
    return Records::Refusal{QStringLiteral("Invalid Entry"),
                            QStringLiteral("%1 holds a NUL character (code 0), which cannot be stored. Remove it and try "
                                           "again.").arg(box)};
}

void remove(Database& db, const QString& filePath, qint64 id)
{
    {
        // Not while a save of the entry is placing its file.
        Transaction transaction(db);
        db.lockForTransaction(LibraryFilesLock);
        db.execute(QStringLiteral("DELETE FROM PolicyBook WHERE ID = ?"), {id});
        transaction.commit();
    }
    if (!filePath.isEmpty() && QFileInfo::exists(filePath))
        QFile::remove(filePath);
}

void settle(Database& db, const QString& folder)
{
    if (folder.isEmpty())
        return;
    const QDir dir(folder);
    if (!dir.exists() || (leftoversIn(dir).isEmpty() && staleIncomingIn(dir).isEmpty()))
        return;
    Transaction transaction(db);
    settleLocked(db, dir);
    transaction.commit();
}

void setSaveStepHook(std::function<void(SaveStep)> hook)
{
    saveStepHook() = std::move(hook);
}

} // namespace PolicyBook
