#include "documents/PolicyBook.h"
#include "core/Database.h"
#include "core/DbValue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlRecord>
#include <QTemporaryFile>
#include <functional>
#include <stdexcept>

namespace {

const QStringList FlagColumns{QStringLiteral("EmployeeDoc"), QStringLiteral("DriverDoc"), QStringLiteral("CustomerDoc"),
                              QStringLiteral("OwnerDoc"), QStringLiteral("BusDoc")};

[[noreturn]] void fileFailure(const QString& text)
{
    throw std::runtime_error(text.toStdString());
}

// A new file put in place of an entry's file while the entry's row is written. The file it
// replaces is kept aside, under a name of its own beside it, until the row's commit holds: keep()
// then lets it go. Until then, however the command ends (a failed statement, a refused commit), the
// new file goes and the old one comes back.
class PlacedFile
{
public:
    PlacedFile() = default;
    PlacedFile(const PlacedFile&) = delete;
    PlacedFile& operator=(const PlacedFile&) = delete;
    ~PlacedFile()
    {
        if (!m_placed || m_kept)
            return;
        QFile::remove(m_target);
        if (!m_aside.isEmpty())
            QFile::rename(m_aside, m_target);
    }

    // Moves `temporary` to `target`; throws when either rename fails, with the old file in place.
    void place(const QString& temporary, const QString& target)
    {
        m_target = target;
        if (QFile::exists(target)) {
            m_aside = asideName(target);
            if (m_aside.isEmpty() || !QFile::rename(target, m_aside)) {
                m_aside.clear();
                fileFailure(QStringLiteral("%1 could not be replaced.").arg(target));
            }
        }
        if (!QFile::rename(temporary, target)) {
            if (!m_aside.isEmpty())
                QFile::rename(m_aside, target);
            m_aside.clear();
            fileFailure(QStringLiteral("%1 could not be written.").arg(target));
        }
        m_placed = true;
    }

    void keep()
    {
        m_kept = true;
        if (!m_aside.isEmpty())
            QFile::remove(m_aside);
    }

private:
    // A name no other file has, beside the target (two users replacing one entry's file never
    // share it).
    static QString asideName(const QString& target)
    {
        QTemporaryFile aside(target + QStringLiteral(".old-XXXXXX"));
        if (!aside.open())
            return {};
        return aside.fileName();   // removed as `aside` goes, so that the rename can take the name
    }

    QString m_target;
    QString m_aside;
    bool m_placed = false;
    bool m_kept = false;
};

// Writes the row and puts the file in place (`temporary`, when given, becomes the file that
// `target(id)` names) in one transaction: a failure of either, the commit's included, leaves both
// as they were.
qint64 storeRow(Database& db, qint64 id, const QStringList& columns, const QVariantList& values,
                const QString& userName, const QDateTime& now, const QString& temporary,
                const std::function<QString(qint64)>& target)
{
    QStringList cols = columns;
    QVariantList vals = values;
    cols << QStringLiteral("EditedBy") << QStringLiteral("EditedDate") << QStringLiteral("FileName")
         << QStringLiteral("FileLocation") << QStringLiteral("Deleted");
    vals << DbValue::textValue(userName) << now << QString(QLatin1String("")) << QString(QLatin1String("")) << 0;
    PlacedFile file;   // declared first: the transaction rolls back before the file comes back
    Transaction transaction(db);
    if (id == 0) {
        cols << QStringLiteral("EnteredBy") << QStringLiteral("EnteredDate");
        vals << DbValue::textValue(userName) << now;
        id = db.insert(QStringLiteral("PolicyBook"), cols, vals);
    } else if (db.updateById(QStringLiteral("PolicyBook"), id, cols, vals) == 0) {
        fileFailure(QStringLiteral("This document no longer exists: another user has deleted it. Nothing was saved."));
    }
    if (!temporary.isEmpty())
        file.place(temporary, target(id));
    transaction.commit();
    file.keep();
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
    // The copy first, to a temporary file in the folder, so that the rename cannot fail for room.
    QString temporary;
    if (!sourceFile.isEmpty()) {
        QTemporaryFile copy(QDir(folder).filePath(QStringLiteral("incoming-XXXXXX")));
        copy.setAutoRemove(false);
        QFile source(sourceFile);
        if (!source.open(QIODevice::ReadOnly))
            fileFailure(QStringLiteral("%1 could not be read: %2").arg(sourceFile, source.errorString()));
        if (!copy.open())
            fileFailure(QStringLiteral("%1 could not be written: %2").arg(folder, copy.errorString()));
        temporary = copy.fileName();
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
        copy.close();
    }
    QStringList cols{QStringLiteral("Name"), QStringLiteral("CategoryID"), QStringLiteral("FileType")};
    QVariantList vals{DbValue::textValue(name), categoryId, DbValue::textValue(fileType)};
    for (const QString& flag : FlagColumns) {
        cols << flag;
        vals << 0;
    }
    try {
        id = storeRow(db, id, cols, vals, userName, now, temporary,
                      [&](qint64 stored) { return documentPath(folder, stored, fileType); });
    } catch (...) {
        if (!temporary.isEmpty())
            QFile::remove(temporary);
        throw;
    }
    if (!temporary.isEmpty() && !oldType.isEmpty() && oldType != fileType)
        QFile::remove(documentPath(folder, id, oldType));
    return id;
}

qint64 storeTemplate(Database& db, const QString& folder, qint64 id, const QString& name, qint64 categoryId,
                     const QString& appliesTo, const std::function<QString(const QString& path)>& write,
                     const QString& userName, const QDateTime& now)
{
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("incoming-XXXXXX.rtf")));
    if (!probe.open())
        fileFailure(QStringLiteral("%1 could not be written: %2").arg(folder, probe.errorString()));
    const QString temporary = probe.fileName();
    probe.close();
    probe.setAutoRemove(false);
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
        return storeRow(db, id, cols, vals, userName, now, temporary,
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
    db.execute(QStringLiteral("DELETE FROM PolicyBook WHERE ID = ?"), {id});
    if (!filePath.isEmpty() && QFileInfo::exists(filePath))
        QFile::remove(filePath);
}

} // namespace PolicyBook
