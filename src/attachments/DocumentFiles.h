#pragma once
#include "core/StoredFiles.h"

#include <QString>
#include <QStringList>

// A failure of the attached-document files (a copy, a rename, a delete), or a document that is
// gone, with a text for the user.
class DocumentError : public FileFailure
{
public:
    explicit DocumentError(const QString& text) : FileFailure(text) {}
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

// The attached documents' files as every stored file is replaced (StoredFiles): a save's
// set-aside files are "<ID>.<type>.attached-old-<token>", its marks "<ID>.<type>.attached-new-<token>",
// the token in Documents.SaveToken.
StoredFiles::Room room();

// The next opening of the attached documents: sets right what stopped saves left in the folder.
// Returns a message when something could not be set right; throws DbError.
QString settle();

} // namespace DocumentFiles
