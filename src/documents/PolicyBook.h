#pragma once
#include "core/RecordTypes.h"
#include "core/StoredFiles.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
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
// "<ID>.<type>" in the folder, both or neither, as every stored file is replaced (StoredFiles): the
// file it replaces (and one of the entry's old type) stays aside, named after the save's token
// that the row records, until the commit holds. A save that stops outright in between is set right
// by settle(). The files get the permissions of every file the program writes (the user's umask).
// Returns the entry's ID; throws DbError on a database failure (another machine's save holding
// the library beyond the wait included) and FileFailure (with the file and the reason) on a file
// failure.
qint64 storeDocument(Database& db, const QString& folder, qint64 id, const QString& name, qint64 categoryId,
                     const QString& fileType, const QString& sourceFile, const QString& userName, const QDateTime& now);

// Stores a text template's row (new when id is 0) and writes its file through `write(path)`
// (which returns an error text, empty on success) the same way: both or neither.
qint64 storeTemplate(Database& db, const QString& folder, qint64 id, const QString& name, qint64 categoryId,
                     const QString& appliesTo, const std::function<QString(const QString& path)>& write,
                     const QString& userName, const QDateTime& now);

// Sets right what saves stopped half way (the program or the machine stopped between placing the
// file and the commit, or just after the commit) left in the folder, so that each entry has its
// own file: where the entry's row carries the save's token, the file it set aside goes; where it
// does not, the file the save put in place goes and the one it set aside comes back. Copies of
// saves that stopped go as well. It waits a while for saves in progress on other machines and
// never touches their files. One listing of the folder and no statement when nothing is left;
// every save runs it first as well. Returns a message when something could not be set right (the
// folder cannot be written), empty otherwise.
QString settle(Database& db, const QString& folder);

// The library's files, as every room that keeps a file beside its row replaces them (StoredFiles):
// "<ID>.<type>" in the company document folder, the files a save sets aside "<ID>.<type>.old-<token>"
// and its marks "<ID>.<type>.new-<token>".
StoredFiles::Room room(const QString& folder);

// For tests: the points of every save (StoredFiles::SaveStep).
using SaveStep = StoredFiles::SaveStep;
inline void setSaveStepHook(std::function<void(SaveStep)> hook)
{
    StoredFiles::setSaveStepHook(std::move(hook));
}

// Why an entry's name cannot be stored, naming the box it was typed in; nothing when it can.
// A NUL character (code 0) is the one a name cannot hold.
std::optional<Records::Refusal> nameRefusal(const QString& name, const QString& box);

// Deletes the row (not while a save is placing a file), then its file when it is there.
void remove(Database& db, const QString& filePath, qint64 id);

} // namespace PolicyBook
