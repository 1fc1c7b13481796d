#pragma once
#include "core/RecordTypes.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

class Database;

// The entries of the company document library (table PolicyBook): documents (a picture or PDF
// file, "<ID>.<type>" in the company document folder) and text templates (FileType "doc", the
// rich-text file "<ID>.rtf"), each in a category. A template is made for one kind of record, its
// AppliesTo, kept in five flags.
namespace PolicyBook {

// "None", "Employee", "Driver", "Customer", "Owner", "Bus", in the list's order.
const QStringList& appliesToNames();
// The five flags as "1"/"0" in the order EmployeeDoc, DriverDoc, CustomerDoc, OwnerDoc, BusDoc,
// and the AppliesTo they mean: one flag set names its kind, anything else is "None".
QString appliesToOf(const QString& code);
QString codeOf(const QString& appliesTo);

// One row of the outline query, in the outline's order (category name, name, type).
struct Entry {
    qint64 id = 0;
    QString name;
    QString categoryName;
    qint64 categoryId = 0;
    QString fileType;
    QString appliesToCode;
};
QList<Entry> outline(Database& db);

// The picture and PDF types a document may have (lower case; the stored type keeps the file
// name's case). "doc" is none of them: it marks a text template.
const QStringList& documentTypes();
// The type of a chosen or dropped file: the text behind the last dot of its name, when it is one
// of the document types; empty otherwise.
QString documentTypeOf(const QString& path);
// The name a chosen file proposes: the path's part before its first dot, behind its last
// separator (C:\Scans\Plan.pdf gives Plan; C:\Scans.2020\Plan.pdf gives Scans).
QString proposedName(const QString& path);

// "<ID>.<type>" in the folder; empty for a type that is none of the document types.
QString documentPath(const QString& folder, qint64 id, const QString& type);
QString templatePath(const QString& folder, qint64 id);

// Stores a document: the row (new when id is 0) and, when sourceFile is given, its file copied to
// "<ID>.<type>" in the folder, both or neither: the copy goes to a temporary file in the folder
// first, which is renamed into place once the row is written; the file it replaces stays aside
// until the commit holds, and a failure of either, the commit's included, puts both back.
// A replaced file of another type is removed once the commit holds. Returns the entry's ID; throws DbError on a
// database failure and std::runtime_error (with the file and the reason) on a file failure.
qint64 storeDocument(Database& db, const QString& folder, qint64 id, const QString& name, qint64 categoryId,
                     const QString& fileType, const QString& sourceFile, const QString& userName, const QDateTime& now);

// Stores a text template's row (new when id is 0) and writes its file through `write(path)`
// (which returns an error text, empty on success) the same way: both or neither.
qint64 storeTemplate(Database& db, const QString& folder, qint64 id, const QString& name, qint64 categoryId,
                     const QString& appliesTo, const std::function<QString(const QString& path)>& write,
                     const QString& userName, const QDateTime& now);

// Why an entry's name cannot be stored, naming the box it was typed in; nothing when it can.
// A NUL character (code 0) is the one a name cannot hold.
std::optional<Records::Refusal> nameRefusal(const QString& name, const QString& box);

// Deletes the row, then its file when it is there.
void remove(Database& db, const QString& filePath, qint64 id);

} // namespace PolicyBook
