/*
 * Reads, saves and removes the documents attached to records, keeping the Documents rows, their
 * DocumentMap links and the files in the folder in step. Both listings run the same SELECT and
 * differ only in the condition on the linked record. A save copies the chosen file into the folder
 * first, then writes the row and the link, puts the copy in place and commits last. A removal goes
 * the other way: the rows are deleted and committed, and only then the file. Both work inside a
 * StoredFiles::LockedTransaction on the folder's room.
 */
#include "attachments/DocumentRecords.h"
#include "core/DbValue.h"
#include "attachments/DocumentFiles.h"
#include "shell/MainMod.h"
#include "shell/SharedProcedures.h"

#include <QDir>
#include <QFile>
#include <optional>

namespace DocumentRecords {

namespace {

// %1 takes the condition on DocumentMap.MapID. The placeholder for MapType stands before it, so
// the map type must be the first bound value. The test on MapType drops documents without a link,
// while the left join to DocumentCategory keeps those without a category; NULLS FIRST lists these
// at the top.
const QString listing = QStringLiteral(
    "SELECT Documents.ID AS DocID, Documents.Name AS DocName, DocumentCategory.Name AS CatName, "
    "DocumentCategory.ID AS CatID, Documents.FileType AS DocType, DocumentMap.ID AS MapID "
    "FROM Documents LEFT JOIN DocumentMap ON Documents.ID = DocumentMap.ImageID "
    "LEFT JOIN DocumentCategory ON Documents.CategoryID = DocumentCategory.ID "
    "WHERE DocumentMap.MapType = ? AND %1 "
    "ORDER BY DocumentCategory.Name NULLS FIRST, Documents.Name NULLS FIRST, Documents.FileType NULLS FIRST, Documents.ID");

QList<Listed> read(const QString& sql, const QVariantList& args)
{
    QList<Listed> out;
    for (const QSqlRecord& r : MainMod::db().rows(sql, args)) {
        Listed l;
        l.documentId = DbValue::toId(r.value(QStringLiteral("DocID")));
        l.documentName = DbValue::toText(r.value(QStringLiteral("DocName")));
        l.categoryName = DbValue::toText(r.value(QStringLiteral("CatName")));
        l.categoryId = DbValue::toId(r.value(QStringLiteral("CatID")));
        l.fileType = DbValue::toText(r.value(QStringLiteral("DocType")));
        l.linkId = DbValue::toId(r.value(QStringLiteral("MapID")));
        out << l;
    }
    return out;
}

} // namespace

QList<Listed> list(const QString& mapType, qint64 recordId)
{
    return read(listing.arg(QStringLiteral("DocumentMap.MapID = ?")), {mapType, recordId});
}

QList<Listed> listIn(const QString& mapType, const QString& recordSubquery, const QVariantList& args)
{
    // The values are bound in placeholder order: the map type first, then those of the subquery.
    return read(listing.arg(QStringLiteral("DocumentMap.MapID IN (%1)").arg(recordSubquery)),
                QVariantList{mapType} + args);
}

qint64 save(const Save& document)
{
    // Both checks come before anything is written. The type is checked only when a file comes
    // along, so a new name or category can be saved for a stored document whatever its type.
    if (document.documentId <= 0 && document.chosenFile.isEmpty())
        throw DocumentError(QStringLiteral("A new document needs a file."));
    if (!document.chosenFile.isEmpty() && !DocumentFiles::isAllowedType(document.fileType))
        throw DocumentError(QStringLiteral("Files of type \"%1\" cannot be attached.").arg(document.fileType));

    Database& db = MainMod::db();
    const QString who = MainMod::run().CurrentUserName;
    const QDateTime now = MainMod::clock().now();

    // The new file first goes into the folder as a copy of its own, outside the transaction.
    const StoredFiles::Room room = DocumentFiles::room();
    // One token marks the whole save: the incoming copy, the replacement and, when there is a
    // file, the row's SaveToken all carry it.
    const QString token = StoredFiles::newToken();
    std::optional<StoredFiles::Incoming> copy;
    if (!document.chosenFile.isEmpty()) {
        if (room.folder.isEmpty())
            throw DocumentError(QStringLiteral("The attached-document folder is not set in config.txt."));
        if (!MainMod::FileExists(document.chosenFile))
            throw DocumentError(QStringLiteral("The file %1 was not found.").arg(QDir::toNativeSeparators(document.chosenFile)));
        // A failed copy reaches the caller as a DocumentError with the same text. No row has been
        // touched at this point.
        try {
            copy.emplace(room, token);
            copy->copyFrom(document.chosenFile);
        } catch (const FileFailure& failure) {
            throw DocumentError(failure.text());
        }
        StoredFiles::reachedStep(StoredFiles::SaveStep::Copied);
    }

    // A save with a file holds the room's lock: what a stopped save left is set right first, and
    // the file it replaces comes back under the lock when the save fails.
    StoredFiles::LockedTransaction tx(db, room);
    if (copy)
        StoredFiles::settleLocked(db, room);
    // Declared after tx and therefore destroyed before it: when an exception leaves this function,
    // the transaction object still exists while the replacement is wound up.
    StoredFiles::Replacement files(tx, room, token);
    QStringList columns{QStringLiteral("Name"), QStringLiteral("CategoryID"), QStringLiteral("FileName"),
                        QStringLiteral("FileType"), QStringLiteral("FileLocation")};
    QVariantList values{document.name, document.categoryId, QStringLiteral(""), document.fileType, QStringLiteral("")};
    if (copy) {
        // Without a file the column is left out of the update, so the token of an earlier save
        // stays in the row.
        columns << QStringLiteral("SaveToken");
        values << token;
    }
    qint64 id = document.documentId;
    if (id > 0) {
        // No row updated means the ID is gone. The exception leaves before the commit, so no link
        // is added for a missing document.
        if (db.updateById(QStringLiteral("Documents"), id, columns, values) == 0)
            throw DocumentError(QStringLiteral("This document has been removed by another user."));
    } else {
        id = db.insert(QStringLiteral("Documents"),
                       columns + QStringList{QStringLiteral("EnteredDate"), QStringLiteral("EnteredBy")},
                       values + QVariantList{now, who});
    }

    // Saving a document again for the same record finds its link and adds none, which keeps a
    // record from listing it twice. Saving it for another record adds a second link.
    const bool linked = db.row(QStringLiteral("SELECT ID FROM DocumentMap WHERE ImageID = ? AND MapType = ? "
                                              "AND MapID = ? LIMIT 1"),
                               {id, document.mapType, document.recordId})
                            .has_value();
    if (!linked)
        db.insertRow(QStringLiteral("DocumentMap"),
                     {QStringLiteral("EnteredDate"), QStringLiteral("EnteredBy"), QStringLiteral("ImageID"),
                      QStringLiteral("MapType"), QStringLiteral("MapID")},
                     {now, who, id, document.mapType, document.recordId});

    // A file stored under the document's previous type stays in the folder.
    if (copy)
        files.place(*copy, DocumentFiles::storedPath(id, document.fileType));
    // The commit goes through the replacement, which was given tx, so that the placed file and the
    // rows are concluded together. It must follow place().
    files.commit();
    return id;
}

Removal remove(qint64 documentId, const QString& mapType, qint64 recordId)
{
    Database& db = MainMod::db();
    Removal result;
    QString storedType;
    {
        // Not while a save of the document is placing its file.
        StoredFiles::LockedTransaction tx(db, DocumentFiles::room());
        // Counts the links except the one being removed. With links to Bus 3 and Driver 5,
        // removing from Bus 3 counts 1 and deletes nothing; with the link to Bus 3 alone it counts
        // 0 and goes on.
        const int others = db.scalar(QStringLiteral("SELECT COUNT(ID) AS UseCount FROM DocumentMap WHERE ImageID = ? "
                                                    "AND NOT (MapType = ? AND MapID = ?)"),
                                     {documentId, mapType, recordId})
                               .toInt();
        if (others != 0) {
            result.usedElsewhere = true;
            return result;
        }
        // The file goes by the type stored with the row, whatever the panel's fields hold now.
        storedType = DbValue::toText(db.scalar(QStringLiteral("SELECT FileType FROM Documents WHERE ID = ?"), {documentId}));
        db.execute(QStringLiteral("DELETE FROM DocumentMap WHERE ImageID = ?"), {documentId});
        db.execute(QStringLiteral("DELETE FROM Documents WHERE ID = ?"), {documentId});
        tx.commit();
    }
    // Reached only after the commit: if the transaction throws, the row survives and so does its
    // file. A file that is already missing is not reported; one that cannot be deleted is returned
    // in fileLeft, with the rows gone all the same.
    const QString file = DocumentFiles::storedFileOfRow(documentId, storedType);
    if (MainMod::FileExists(file) && !QFile::remove(file))
        result.fileLeft = file;
    return result;
}

} // namespace DocumentRecords
