/*
 * Keeps the company document library, in which each entry is a database row plus a file named
 * after the row's ID. Both kinds of save, pictures or PDFs and text templates, first prepare a
 * temporary file and then go through storeRow, which writes the row and places the file under one
 * lock and one transaction. What an entry applies to is kept as five flag columns and handled
 * elsewhere as a five-digit code or a name. Errors that must stop a save are thrown as
 * FileFailure.
 */
#include "documents/PolicyBook.h"
#include "core/Database.h"
#include "core/DbValue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlRecord>
#include <functional>
#include <optional>

namespace {

// The order is fixed: it must match the digits of the code, the names in appliesToNames after
// "None", and the flag columns that outline selects. "Driver" is name 2, so its code is "01000"
// and its column is DriverDoc, at position 1.
const QStringList FlagColumns{QStringLiteral("EmployeeDoc"), QStringLiteral("DriverDoc"), QStringLiteral("CustomerDoc"),
                              QStringLiteral("OwnerDoc"), QStringLiteral("BusDoc")};

// Every save of an entry and every settling of the folder hold this lock until their transaction
// ends, so that no machine settles what another machine's save is still doing.
constexpr qint64 LibraryFilesLock = 0x5155494C4C0201;

[[noreturn]] void fileFailure(const QString& text)
{
    throw FileFailure(text);
}

} // namespace

StoredFiles::Room PolicyBook::room(const QString& folder)
{
    StoredFiles::Room room;
    room.table = QStringLiteral("PolicyBook");
    room.folder = folder;
    // The same key is used whatever the folder is, so all saves and deletions in the library wait
    // for one another.
    room.lockKey = LibraryFilesLock;
    room.busyText = QStringLiteral("Another machine is saving to the company document library. Try again in a moment.");
    room.unwritableText = QStringLiteral("The company document folder %1 cannot be written. Some entries may show the "
                                         "wrong file until it can.");
    return room;
}

namespace {

// Writes the row and puts the file in place (`copy`, when given, becomes the file that
// `target(id)` names, and the files `replaced(id)` names are set aside) in one transaction: a
// failure of either, the commit's included, leaves both as they were. The row records the save's
// token, which names the files it sets aside.
qint64 storeRow(Database& db, const QString& folder, qint64 id, const QStringList& columns, const QVariantList& values,
                const QString& userName, const QDateTime& now, const QString& token, StoredFiles::Incoming* copy,
                const std::function<QString(qint64)>& target, const std::function<QStringList(qint64)>& replaced = {})
{
    QStringList cols = columns;
    QVariantList vals = values;
    cols << QStringLiteral("EditedBy") << QStringLiteral("EditedDate") << QStringLiteral("FileName")
         << QStringLiteral("FileLocation") << QStringLiteral("Deleted") << QStringLiteral("SaveToken");
    // The values follow the order of the columns above. The two file columns get an empty text
    // that is not null, since a null string would be bound as NULL. Deleted is written as 0 on
    // each save, and outline lists only such rows.
    vals << DbValue::textValue(userName) << now << QString(QLatin1String("")) << QString(QLatin1String("")) << 0 << token;
    StoredFiles::reachedStep(StoredFiles::SaveStep::Copied);
    const StoredFiles::Room room = PolicyBook::room(folder);
    StoredFiles::LockedTransaction transaction(db, room);
    // Settles what earlier saves left behind before this one starts, under the lock already held.
    StoredFiles::settleLocked(db, room);
    StoredFiles::Replacement files(transaction, room, token);   // after the transaction: files come back under the lock
    // The row comes before the file because a new entry's file is named after the ID that the
    // insert returns.
    if (id == 0) {
        cols << QStringLiteral("EnteredBy") << QStringLiteral("EnteredDate");
        vals << DbValue::textValue(userName) << now;
        id = db.insert(QStringLiteral("PolicyBook"), cols, vals);
    } else if (db.updateById(QStringLiteral("PolicyBook"), id, cols, vals) == 0) {
        // No row was changed, so the entry is gone. The exception leaves before any file is placed
        // and before the commit.
        fileFailure(QStringLiteral("This document no longer exists: another user has deleted it. Nothing was saved."));
    }
    // Without a new file only the row changes, and the entry keeps the file it has.
    if (copy) {
        if (replaced)
            for (const QString& path : replaced(id))
                files.setAside(path);
        files.place(*copy, target(id));
    }
    // This is the only commit here; an exception on the way leaves the transaction uncommitted.
    files.commit();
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

// Turns a code into its name: "00100" has its 1 at position 2, which gives name 3, "Customer". A
// code of another length, with no 1 or with several, gives "None".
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
    // "None" is at 0 and an unknown name gives -1, so both leave the code as "00000".
    if (i >= 1)
        code[i - 1] = QChar('1');
    return code;
}

// Lists the entries not marked as deleted. The left join keeps entries whose category is missing,
// and they come first with an empty category name.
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
        // Columns 5 to 9 of the query are the five flags, read in the order of the code's digits.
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

// Gives the extension as it is written, so "Scan.PDF" gives "PDF", or an empty text when it is
// missing or not on the list. Backslashes are turned first so that Windows paths split the same
// way on each platform.
QString documentTypeOf(const QString& path)
{
    const QString name = QFileInfo(QString(path).replace(QChar('\\'), QChar('/'))).fileName();
    const qsizetype dot = name.lastIndexOf(QChar('.'));
    if (dot < 0)
        return {};
    const QString type = name.mid(dot + 1);
    return documentTypes().contains(type.toLower()) ? type : QString();
}

// Cuts at the first dot and then takes what follows the last slash or backslash:
// "C:\scans\bus.front.jpg" gives "bus".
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
    // The folder is joined as it stands, so it must end with a separator. The type keeps its case,
    // which matters where file names are case-sensitive.
    return folder + QString::number(id) + QChar('.') + type;
}

QString templatePath(const QString& folder, qint64 id)
{
    return folder + QString::number(id) + QStringLiteral(".rtf");
}

// Stores a picture or PDF entry; an ID of 0 adds one. An empty source file means that only the
// row's details change.
qint64 storeDocument(Database& db, const QString& folder, qint64 id, const QString& name, qint64 categoryId,
                     const QString& fileType, const QString& sourceFile, const QString& userName, const QDateTime& now)
{
    if (!documentTypes().contains(fileType.toLower()))
        fileFailure(QStringLiteral("%1 is not a picture or PDF file.").arg(sourceFile.isEmpty() ? fileType : sourceFile));
    QString oldType;
    // Read before the save, because storeRow overwrites the type and the old file could then no
    // longer be named.
    if (id != 0)
        oldType = DbValue::toText(db.scalar(QStringLiteral("SELECT FileType FROM PolicyBook WHERE ID = ?"), {id}));
    const QString token = StoredFiles::newToken();
    // The copy first, to a new file in the folder, so that the rename cannot fail for room.
    std::optional<StoredFiles::Incoming> copy;
    if (!sourceFile.isEmpty()) {
        copy.emplace(PolicyBook::room(folder), token);
        copy->copyFrom(sourceFile);
    }
    QStringList cols{QStringLiteral("Name"), QStringLiteral("CategoryID"), QStringLiteral("FileType")};
    QVariantList vals{DbValue::textValue(name), categoryId, DbValue::textValue(fileType)};
    // Pictures and PDFs are not tied to a kind of record, so the five flags are cleared.
    for (const QString& flag : FlagColumns) {
        cols << flag;
        vals << 0;
    }
    // A new file of another type replaces the file of the old type as well.
    auto replaced = [&](qint64 stored) {
        // When entry 12 changes from "jpg" to "pdf", "12.jpg" is set aside. A new entry has no old
        // type, and a text template's "doc" is not a document type, so for both the path is empty
        // and nothing is set aside.
        const QString old = oldType != fileType ? documentPath(folder, stored, oldType) : QString();
        return old.isEmpty() ? QStringList() : QStringList{old};
    };
    return storeRow(db, folder, id, cols, vals, userName, now, token, copy ? &*copy : nullptr,
                    [&](qint64 stored) { return documentPath(folder, stored, fileType); }, replaced);
}

// Stores a text template. The caller's writer fills a temporary file first, so a text that cannot
// be written is found out before the row or the current file is touched.
qint64 storeTemplate(Database& db, const QString& folder, qint64 id, const QString& name, qint64 categoryId,
                     const QString& appliesTo, const std::function<QString(const QString& path)>& write,
                     const QString& userName, const QDateTime& now)
{
    const QString token = StoredFiles::newToken();
    // Made first, so that the writer keeps its permissions.
    StoredFiles::Incoming copy(PolicyBook::room(folder), token);
    // Closed so that the writer can open the file itself by its path.
    copy.close();
    const QString error = write(copy.path());
    if (!error.isEmpty())
        fileFailure(error);
    QStringList cols{QStringLiteral("Name"), QStringLiteral("CategoryID"), QStringLiteral("FileType")};
    // The type is "doc" although the file is stored as ".rtf". As "doc" is not among the document
    // types, documentPath gives no path for a template; templatePath must be used.
    QVariantList vals{DbValue::textValue(name), categoryId, QStringLiteral("doc")};
    const QString code = codeOf(appliesTo);
    for (int i = 0; i < FlagColumns.size(); ++i) {
        cols << FlagColumns.at(i);
        vals << (code.at(i) == QChar('1') ? 1 : 0);
    }
    return storeRow(db, folder, id, cols, vals, userName, now, token, &copy,
                    [&](qint64 stored) { return templatePath(folder, stored); });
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
        StoredFiles::LockedTransaction transaction(db, PolicyBook::room(QString()));
        db.execute(QStringLiteral("DELETE FROM PolicyBook WHERE ID = ?"), {id});
        transaction.commit();
    }
    // The file goes only after the row's deletion is committed, so a failed deletion leaves the
    // entry with its file. A file that is already missing is no error.
    if (!filePath.isEmpty() && QFileInfo::exists(filePath))
        QFile::remove(filePath);
}

// For use outside a save. Within one, storeRow calls settleLocked instead, since it already holds
// the lock.
QString settle(Database& db, const QString& folder)
{
    return StoredFiles::settle(db, PolicyBook::room(folder));
}

} // namespace PolicyBook
