/*
 * Turns a chosen picture into the two sizes kept for a driver and settles the names it is stored
 * under. read and scaledToFrame give the picture to show; Driver::save then takes extension and
 * format from storedAs, the file name from fileName and the small copy from blobBytes. The
 * functions share no changing state.
 */
#include "fleet/DriverPhoto.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QImageWriter>
#include <QRegularExpression>

namespace DriverPhoto {

QSize frameSize(const QSize& size)
{
    // Widened to 64 bits so that the products below cannot overflow.
    const qint64 w = size.width();
    const qint64 h = size.height();
    if (w <= 0 || h <= 0)
        return {};
    // h / w <= 230 / 240, compared without division.
    if (h * FrameHeight <= w * FrameWidth)
        return {FrameWidth, qMax(1, qRound(double(h) * FrameWidth / double(w)))};
    return {qMax(1, qRound(double(w) * FrameHeight / double(h))), FrameHeight};
}

QImage scaledToFrame(const QImage& picture)
{
    if (picture.isNull())
        return picture;
    // The target size already carries the proportions, so the scaling must not adjust it again.
    return picture.scaled(frameSize(picture.size()), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QSize blobSize(const QSize& size)
{
    if (size.width() <= 0 || size.height() <= 0)
        return {};
    // 230 by 115 becomes 150 by 75; the height has no upper limit.
    return {BlobWidth, qMax(1, qRound(double(size.height()) * BlobWidth / double(size.width())))};
}

QByteArray blobBytes(const QImage& picture)
{
    if (picture.isNull())
        return {};
    const QImage small = picture.scaled(blobSize(picture.size()), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    small.save(&buffer, "PNG");
    return bytes;
}

QString extensionOf(const QString& pictureName)
{
    const qsizetype dot = pictureName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? pictureName : pictureName.mid(dot + 1);
}

StoredAs storedAs(const QString& pictureName)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]+$"));
    const QString extension = extensionOf(pictureName);
    // Qt lists its formats in lower case, so only the format is lowered: "Photo.JPG" keeps the
    // extension "JPG" and is written as "jpg".
    const QByteArray format = extension.toLower().toLatin1();
    if (plain.match(extension).hasMatch() && QImageWriter::supportedImageFormats().contains(format))
        return {extension, format};
    return {QStringLiteral("png"), QByteArrayLiteral("png")};
}

QString fileName(qint64 driverId, const QString& extension)
{
    return QStringLiteral("Driver%1.%2").arg(driverId).arg(extension);
}

QString storedPath(const QString& folder, const QString& image)
{
    // Separators and the colon rule out paths and drive letters: "..\\a.png" gives an empty
    // result.
    static const QRegularExpression separators(QStringLiteral("[\\\\/:]"));
    if (folder.isEmpty() || image.isEmpty() || image.contains(separators) || image == QLatin1String("..")
        || image == QLatin1String("."))
        return QString();
    return QDir(folder).filePath(image);
}

QString dialogTitle()
{
    return QStringLiteral("Select Image");
}

QString dialogFilter()
{
    // A type added here needs its own entry and a place in the last one, which repeats all the
    // patterns.
    return QStringLiteral("Bitmap Files (*.bmp);;JPEG Files (*.jpg *.jpeg);;PCX Files (*.pcx);;"
                          "PNG Files (*.png);;GIF Files (*.gif);;Wireless Bitmap Files (*.wbm *.wbmp);;"
                          "Adobe Photoshop Files (*.psd);;TIFF Files (*.tif *.tiff);;"
                          "All Image Files (*.bmp *.jpg *.jpeg *.pcx *.png *.gif *.wbm *.wbmp *.psd *.tif *.tiff)");
}

QImage read(const QString& path)
{
    QImageReader reader(path);
    // Applies the orientation stored in the file, so that a photo taken with a turned camera comes
    // out upright.
    reader.setAutoTransform(true);
    return reader.read();
}

Fleet::Refusal unreadableRefusal(const QString& path)
{
    return {QStringLiteral("Select Image"),
            QStringLiteral("%1 cannot be loaded: choose a picture of one of the types the list offers.")
                .arg(QDir::toNativeSeparators(path))};
}

StoredFiles::Room room(const QString& folder)
{
    StoredFiles::Room r;
    r.table = QStringLiteral("Driver");
    r.folder = folder;
    // Has to match the start of the names that fileName builds.
    r.prefix = QStringLiteral("Driver");
    r.tag = QStringLiteral("photo-");
    r.lockKey = 0x5155494C4C0203;
    r.busyText = QStringLiteral("Another machine is saving a driver's photo. Try again in a moment.");
    // The %1 is left open here for the folder.
    r.unwritableText = QStringLiteral("The picture folder %1 cannot be written. Some drivers may show the wrong photo "
                                      "until it can.");
    return r;
}

} // namespace DriverPhoto
