#pragma once
#include "fleet/Bus.h"

#include <QImage>
#include <QList>
#include <QString>
#include <optional>

class Database;

// The named pictures of a unit: one BusImages row each, and one file in the picture folder
// named by the row's ID, a dot and its file type. A picture is scaled once, when it is loaded
// from the user's file, so that its longer side is 247 pixels, and is stored at that size.
namespace BusPictures {

constexpr int BoxSide = 247;

struct Entry {
    qint64 id = 0;
    QString name;
    QString fileType;
};

// What a chosen file proposes: its type (the suffix of the file name alone, without the dot)
// and a picture name (the file name before its first dot), as FileNames gives them.
struct FromPath {
    QString fileType;
    QString name;
};
FromPath fromPath(const QString& path);

// The types the picture dialog offers, lower case.
const QStringList& offeredTypes();
// The dialog's title and filter list; the last entry ("All Image Files") is the one chosen.
QString dialogTitle();
QString dialogFilter();

// The longer side becomes 247 pixels and the other keeps the proportions; smaller pictures
// are enlarged the same way.
QSize scaledSize(const QSize& size);
QImage scaled(const QImage& image);

// The picture in a file, scaled; a null image when the file cannot be read as a picture.
QImage loadScaled(const QString& path);

// What the picture box shows for a stored picture whose file is missing or unreadable: a
// square of BoxSide pixels.
QImage missingPicture();

// The stored file of a picture: the picture folder, the ID, a dot and the type.
QString filePath(const QString& folder, qint64 id, const QString& fileType);

// The pictures of the unit, by name. One statement.
QList<Entry> list(Database& db, qint64 busId);

// Stores a picture loaded from a file as a new row of the unit and writes its file, as one
// change: when the file cannot be written the row is not kept. A type that this machine cannot
// write is stored as a PNG picture of type png. Returns the stored entry, or a refusal.
struct StoreResult {
    std::optional<Entry> entry;
    std::optional<Fleet::Refusal> refusal;
};
StoreResult addPicture(Database& db, const QString& folder, qint64 busId, const QString& name,
                       const QString& fileType, const QImage& image);

// Renames a stored picture; its file stays as it is. False when the row is gone.
bool rename(Database& db, qint64 busId, qint64 id, const QString& name);

// Deletes a stored picture's row; the file stays in the picture folder.
void remove(Database& db, qint64 busId, qint64 id);

// The messages of the picture group.
Fleet::Refusal noUnitRefusal();
Fleet::Refusal noNameForUpdateRefusal();
Fleet::Refusal noNameForRemoveRefusal();
Fleet::Refusal unreadableRefusal(const QString& path);

} // namespace BusPictures
