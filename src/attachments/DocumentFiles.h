#pragma once
#include <QString>
#include <QStringList>
#include <stdexcept>

// A failure of the attached-document files (a copy, a rename, a delete), or a document that is
// gone, with a text for the user.
class DocumentError : public std::runtime_error
{
public:
    explicit DocumentError(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

// The files of attached documents. A document's file lies in the attached-document folder, named
// by the document's ID, a dot and its type. Only the types that the open dialog offers are taken,
// and every path is joined inside the folder.
namespace DocumentFiles {

// The open dialog's title and filters (Qt's filter syntax), "All Files" last.
QString dialogTitle();
QString dialogFilter();
// The types the dialog offers, lower case without the dot.
const QStringList& allowedTypes();
bool isAllowedType(const QString& type);
bool isPdf(const QString& type);

// What a chosen (or dropped) path proposes: the type is the suffix of the file name, the name
// the file name up to its first dot; the folders of the path never count.
struct Chosen {
    QString path;
    QString name;
    QString type;
    bool acceptable() const { return isAllowedType(type); }
};
Chosen fromPath(const QString& path);

// The attached-document folder of the run (MainMod::run().DocumentFolder).
QString folder();
// The stored file of a document; empty when the type is not one the dialog offers or the
// folder is not set.
QString storedPath(qint64 documentId, const QString& type);
// The stored file of a document row, to delete it with the row: the type stored with the row,
// offered by the dialog or not (older rows may carry any type), so long as it names a file
// inside the folder; empty otherwise.
QString storedFileOfRow(qint64 documentId, const QString& storedType);
// The picture shown for a picture document whose file is missing.
QString notFoundPath();

// What the viewer should show for the document fields: the chosen file when there is one, else
// the stored file. A PDF shows only when its file is there; a picture falls back to
// "NotFound.bmp"; otherwise nothing changes.
struct ShowChoice {
    enum class Kind { Nothing, Picture, Pdf };
    Kind kind = Kind::Nothing;
    QString path;
};
ShowChoice choose(const QString& chosenFile, qint64 documentId, const QString& type);

// A byte-for-byte copy of a chosen file under a temporary name inside the folder, to be renamed
// into place once the rows are written. Throws DocumentError.
QString copyToTemporary(const QString& source);

// Puts a temporary copy in place of a stored file. The stored file it replaces is kept aside
// until commit(), so that rollback() can put it back; the destructor rolls back unless committed.
class Replacement
{
public:
    Replacement(const QString& temporary, const QString& target);   // throws DocumentError
    ~Replacement();
    void commit();
    void rollback();
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

private:
    QString m_target;
    QString m_aside;
    bool m_done = false;
};

} // namespace DocumentFiles
