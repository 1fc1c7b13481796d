#pragma once
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <stdexcept>

class Database;
class Transaction;

// A failure of a stored file (a copy, a rename, a folder that cannot be written), with a text for
// the user. The rooms' own file errors derive from it.
class FileFailure : public std::runtime_error
{
public:
    explicit FileFailure(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

// The one way a row and its stored file change together. Every room that keeps a file beside a
// row ("<prefix><ID>.<type>" in its folder: library documents and templates, attached documents,
// driver photos) replaces it like this:
//
//   1. the new file is written to a copy in the folder ("incoming-<process>-<token>-<machine>"),
//      outside the transaction, so that putting it in place cannot fail for room;
//   2. inside the transaction, under the room's lock, the row records the save's token
//      (SaveToken) and the file it replaces is set aside as "<file>.<tag>old-<token>" (or an empty
//      mark "<file>.<tag>new-<token>" is made when there was none), and the copy is renamed into place;
//   3. once the commit holds, the set-aside file (or the mark) goes.
//
// A save that stops between 2 and 3 leaves its files, and the next opening of the room (settle())
// tells by the row's token whether that save committed: where the row carries it, the set-aside
// file goes; where it does not, the placed file goes and the set-aside one comes back. Files are
// only ever put back under the room's lock. A COMMIT that reports an error may have committed: its
// files are settled by the token as well, at once when the database answers, otherwise at the
// next opening.
namespace StoredFiles {

struct Room {
    QString table;        // the rows' table, which has ID and SaveToken
    QString folder;       // the folder of the files ("" when not set)
    QString prefix;       // what stands before the ID in a file's name ("" or "Driver")
    QString tag;          // what tells this room's set-aside files from another's in one folder
    qint64 lockKey = 0;   // the room's lock, held by every save and every settling
    QString busyText;     // the message when another machine holds the lock too long
    QString unwritableText; // the message, with %1 the folder, when what a stopped save left cannot be set right
};

QString newToken();

// "The disk is full" for a full disk (or quota), the system's own text for any other error.
QString writeErrorText(int error);
// The same for a file whose write failed: "The disk is full" when Qt found no room left
// (ResourceError), else the file's own error text.
QString writeErrorText(const QFileDevice& file);
// Writes all of `data` to the open file; on failure returns the reason (writeErrorText), empty on
// success. The file should be opened Unbuffered so that the error is the write's own.
QString writeAll(QFile& file, const QByteArray& data);
// Copies `source` into the open file `to`, in pieces; returns the failure for the user (naming
// `source`), empty on success.
QString copyInto(const QString& source, QFile& to);

// Every file the program writes for the user outside the rooms (a report's PDF, a printout to a
// file, a unit's picture) is written whole or not at all: it is written as a copy beside the
// file, flushed to the disk and checked, and only then takes the file's name, so that a full disk
// leaves neither an empty nor a cut-short file, and a file that was there keeps what it held.
class WholeFile
{
public:
    explicit WholeFile(QString path);
    ~WholeFile();   // the copy goes unless placed
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;
    // Where a writer that opens its file by name (a PDF writer, a printer) writes the copy.
    const QString& copyPath() const { return m_copy; }
    // Writes the bytes into the copy and places it; the failure for the user, empty when written.
    QString write(const QByteArray& data);
    // Flushes the copy to the disk, checks it with `isWhole` (when given), and gives it the
    // file's name. Returns the failure for the user ("The disk is full" when the disk has no room
    // left, or the system's text), empty when the file is in place.
    QString place(const std::function<bool(const QString&)>& isWhole = {});

private:
    QString m_path;
    QString m_copy;
};
// Whether a PDF file is whole: it ends with its trailer, and its cross-reference table stands
// where the trailer says (a piece lost in the middle moves it).
bool isWholePdf(const QString& path);

// A new copy in the room's folder for one save, made like every file the program writes (the
// user's umask); it goes again unless place() took it.
class Incoming
{
public:
    Incoming(const Room& room, const QString& token);   // throws FileFailure
    ~Incoming();
    Incoming(const Incoming&) = delete;
    Incoming& operator=(const Incoming&) = delete;
    const QString& path() const { return m_path; }
    QFile& file() { return m_file; }
    // Copies a chosen file in; throws FileFailure.
    void copyFrom(const QString& source);
    void close() { m_file.close(); }
    void taken() { m_path.clear(); }

private:
    QFile m_file;
    QString m_path;
};

// The transaction of a save or a settling that holds the room's lock: it begins the transaction
// and waits for the lock at most LockWait::Milliseconds, as every command waits for another
// machine's lock, then throws DbError with the room's busyText (also when the embedded database's
// write lock stays held as long).
class LockedTransaction
{
public:
    LockedTransaction(Database& db, const Room& room);
    ~LockedTransaction();
    void commit();
    Database& db() { return m_db; }
    LockedTransaction(const LockedTransaction&) = delete;
    LockedTransaction& operator=(const LockedTransaction&) = delete;

private:
    Database& m_db;
    std::unique_ptr<Transaction> m_tx;
};

// The files of one save, inside its LockedTransaction (declare it after the transaction, so that
// it ends first): the file the save places and the one it sets aside. Until commit() holds,
// however the save ends, the placed file goes and the set-aside one comes back, the lock still
// held.
class Replacement
{
public:
    Replacement(LockedTransaction& tx, const Room& room, QString token);
    ~Replacement();
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    // Sets a file aside when it is there; throws FileFailure when it cannot.
    void setAside(const QString& path);
    // Moves the copy to `target`, the file there set aside (or a mark made that there was none);
    // throws FileFailure, the old file in place.
    void place(Incoming& copy, const QString& target);
    // Commits the transaction. Once it holds, the set-aside files and marks go. A COMMIT whose
    // answer was lost is looked up first (Database::finishLostSave): found stored, the save is
    // done as if answered, and the files go with that lookup or the next command's. Otherwise the
    // files are settled by the row's token (the commit may have held), at once under the lock
    // when the database answers, or else at the next opening; the error is thrown again.
    void commit();

private:
    void restore();
    void removeSetAside();

    LockedTransaction& m_tx;
    const Room& m_room;
    QString m_token;
    QList<std::pair<QString, QString>> m_asides;   // the file, and where it was set aside
    QStringList m_marks;
    QString m_placed;
    bool m_done = false;
};

// Sets right what stopped saves left in the room's folder, under its lock and inside the caller's
// transaction. Returns the files it could not set right.
QStringList settleLocked(Database& db, const Room& room);
// The next opening of a room: one listing of the folder, and no statement when nothing is left;
// otherwise settleLocked() in a LockedTransaction of its own. Returns the room's unwritableText
// when something could not be set right (empty when all is well); throws DbError (busyText when
// another machine's save holds the lock too long).
QString settle(Database& db, const Room& room);

// For tests: called at three points of every save: once its copy is written (before the
// transaction), once its file is in place (before the commit) and once the commit holds (before
// the set-aside file goes). A DbError thrown at Committed counts as the COMMIT's own error (its
// answer lost after the server committed). CommitUnanswered: the COMMIT's outcome could not be
// told yet, before it is looked up once more.
enum class SaveStep { Copied, FilePlaced, Committed, CommitUnanswered };
void setSaveStepHook(std::function<void(SaveStep)> hook);
void reachedStep(SaveStep step);

} // namespace StoredFiles
