/*
 * Turns a document's ID and type into a path in the attached-document folder and decides which
 * file a viewer gets. A path from the user is split by fromPath, while a stored one is built by
 * storedFileOfRow, which storedPath guards with the list of allowed types; choose brings both ways
 * together. room describes the same folder to StoredFiles, and settle passes that description on.
 * The folder is read from the run at each use, so nothing is remembered between calls.
 */
#include "attachments/DocumentFiles.h"
#include "core/FileNames.h"
#include "shell/MainMod.h"
#include "shell/SharedProcedures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace DocumentFiles {

namespace {

// A description that ends in a parenthesis already holds its patterns, so the second field counts
// only for "All Files". A type added to the table must also go into allowedTypes, or the dialog
// offers a file that isAllowedType refuses.
struct Filter {
    const char* description;
    const char* patterns;
};

// The filters of the open dialog, in their order; the last one offers every type.
const Filter filters[] = {
    {"Bitmap Files (*.bmp)", "*.bmp"},
    {"JPEG Files (*.jpg *.jpeg)", "*.jpg *.jpeg"},
    {"PCX Files (*.pcx)", "*.pcx"},
    {"PNG Files (*.png)", "*.png"},
    {"GIF Files (*.gif)", "*.gif"},
    {"Wireless Bitmap Files (*.wbm *.wbmp)", "*.wbm *.wbmp"},
    {"Adobe Photoshop Files (*.psd)", "*.psd"},
    {"TIFF Files (*.tif *.tiff)", "*.tif *.tiff"},
    {"PDF Files (*.pdf)", "*.pdf"},
    {"All Files", "*.bmp *.jpg *.jpeg *.pcx *.png *.gif *.wbm *.wbmp *.psd *.tif *.tiff *.pdf"},
};

} // namespace

QString dialogTitle()
{
    return QStringLiteral("Select Document");
}

QString dialogFilter()
{
    QStringList parts;
    for (const Filter& f : filters) {
        const QString description = QString::fromLatin1(f.description);
        const QString patterns = QString::fromLatin1(f.patterns);
        // Qt reads the patterns from the parentheses at the end of each filter.
        parts << (description.endsWith(QLatin1Char(')')) ? description
                                                          : description + QStringLiteral(" (") + patterns + QLatin1Char(')'));
    }
    return parts.join(QStringLiteral(";;"));
}

const QStringList& allowedTypes()
{
    static const QStringList types = {
        QStringLiteral("bmp"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("pcx"),
        QStringLiteral("png"), QStringLiteral("gif"), QStringLiteral("wbm"), QStringLiteral("wbmp"),
        QStringLiteral("psd"), QStringLiteral("tif"), QStringLiteral("tiff"), QStringLiteral("pdf")};
    return types;
}

bool isAllowedType(const QString& type)
{
    // The list is lower case, so the type is lowered before the search: "PDF" and "pdf" both pass.
    return allowedTypes().contains(type.toLower());
}

bool isPdf(const QString& type)
{
    return type.compare(QLatin1String("PDF"), Qt::CaseInsensitive) == 0;
}

Chosen fromPath(const QString& path)
{
    Chosen c;
    c.path = path;
    c.type = FileNames::type(path);
    c.name = FileNames::proposedName(path);
    return c;
}

QString folder()
{
    return MainMod::run().DocumentFolder;
}

QString storedPath(qint64 documentId, const QString& type)
{
    return isAllowedType(type) ? storedFileOfRow(documentId, type) : QString();
}

QString storedFileOfRow(qint64 documentId, const QString& storedType)
{
    // The type becomes part of a file name, so separators and a NUL character are refused before
    // joining. ID 12 with type "pdf" gives "12.pdf"; an ID of 0, a document not yet saved, gives
    // no path.
    if (documentId <= 0 || storedType.isEmpty() || folder().isEmpty() || storedType.contains(QLatin1Char('/'))
        || storedType.contains(QLatin1Char('\\')) || storedType.contains(QChar(u'\0')))
        return QString();
    const QString path = QDir(folder()).filePath(QStringLiteral("%1.%2").arg(documentId).arg(storedType));
    if (QFileInfo(path).absolutePath() != QDir(folder()).absolutePath())
        return QString();
    return path;
}

QString notFoundPath()
{
    return folder().isEmpty() ? QString() : QDir(folder()).filePath(QStringLiteral("NotFound.bmp"));
}

ShowChoice choose(const QString& chosenFile, qint64 documentId, const QString& type)
{
    // An empty type, as the panel has after clearing its fields, ends here with Nothing.
    if (!isAllowedType(type))
        return {};
    const QString file = chosenFile.isEmpty() ? storedPath(documentId, type) : chosenFile;
    if (isPdf(type)) {
        if (MainMod::FileExists(file))
            return {ShowChoice::Kind::Pdf, file};
        return {};
    }
    if (MainMod::FileExists(file))
        return {ShowChoice::Kind::Picture, file};
    if (MainMod::FileExists(notFoundPath()))
        return {ShowChoice::Kind::Picture, notFoundPath()};
    return {};
}

StoredFiles::Room room()
{
    StoredFiles::Room r;
    r.table = QStringLiteral("Documents");
    r.folder = folder();
    r.tag = QStringLiteral("attached-");
    r.lockKey = 0x5155494C4C0202;
    r.busyText = QStringLiteral("Another machine is saving an attached document. Try again in a moment.");
    r.unwritableText = QStringLiteral("The attached-document folder %1 cannot be written. Some documents may show the "
                                      "wrong file until it can.");
    return r;
}

QString settle()
{
    const StoredFiles::Room r = room();
    // Without a folder or a connection nothing can be settled; the empty text tells the caller
    // there is no message to show.
    if (r.folder.isEmpty() || !MainMod::run().DbConnection)
        return QString();
    return StoredFiles::settle(MainMod::db(), r);
}

} // namespace DocumentFiles
