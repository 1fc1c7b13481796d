#pragma once
#include "core/StoredFiles.h"
#include "fleet/Bus.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// A driver's photo: a picture file chosen by the user, scaled once to fit the photo frame,
// stored in the picture folder as "Driver", the driver's ID, a dot and the extension of the
// picture's name, and as a copy 150 pixels wide in the driver's row.
namespace DriverPhoto {

constexpr int FrameWidth = 230;
constexpr int FrameHeight = 240;
constexpr int BlobWidth = 150;

// A picture of w by h: when h / w is at most 230 / 240 it becomes 230 wide, otherwise 240 high,
// the other side following in proportion (rounded to whole pixels, at least 1).
QSize frameSize(const QSize& size);
QImage scaledToFrame(const QImage& picture);

// The copy kept in the row: 150 pixels wide, the height following, as PNG bytes; empty for no
// picture.
QSize blobSize(const QSize& size);
QByteArray blobBytes(const QImage& picture);

// The part of a picture name after its last dot; the whole name when it has no dot.
QString extensionOf(const QString& pictureName);

// How a picture of this name is stored: its extension and the format written, when this machine
// writes that format and the extension is a plain one (letters and digits); otherwise "png".
struct StoredAs {
    QString extension;
    QByteArray format;
};
StoredAs storedAs(const QString& pictureName);

// "Driver12.jpg".
QString fileName(qint64 driverId, const QString& extension);
// The file of a stored photo name in the folder; empty when the name is not a plain file name
// (so that a stored value never reaches outside the folder) or the folder is not set.
QString storedPath(const QString& folder, const QString& image);

// The driver photos of a picture folder as every stored file is replaced (StoredFiles): a save's
// set-aside files are "Driver<ID>.<ext>.photo-old-<token>", its marks
// "Driver<ID>.<ext>.photo-new-<token>", the token in Driver.SaveToken.
StoredFiles::Room room(const QString& folder);

// The picture dialog's title and filter list; the last entry ("All Image Files") is the one chosen.
QString dialogTitle();
QString dialogFilter();

// The picture in a file, unscaled; a null image when it cannot be read as a picture.
QImage read(const QString& path);
Fleet::Refusal unreadableRefusal(const QString& path);

} // namespace DriverPhoto
