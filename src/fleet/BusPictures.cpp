/*
 * Keeps a unit's pictures as a BusImages row plus a file named after the row's ID in the picture
 * folder. A chosen file is checked by type, read and scaled to the picture box, and addPicture
 * then stores the result. Row and file are tied together by order: the insert supplies the ID, the
 * file is written while the transaction is open, and the commit comes last. Renaming and removing
 * work on the row alone.
 */
#include "fleet/BusPictures.h"
#include "core/Database.h"
#include "core/FileNames.h"
#include "core/StoredFiles.h"
#include "core/DbValue.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QSqlRecord>

namespace BusPictures {

FromPath fromPath(const QString& path)
{
    // Both from the file's own name, so that a dotted folder plays no part.
    return {FileNames::type(path), FileNames::proposedName(path)};
}

const QStringList& offeredTypes()
{
    static const QStringList types{QStringLiteral("bmp"), QStringLiteral("jpg"),  QStringLiteral("jpeg"),
                                   QStringLiteral("pcx"), QStringLiteral("png"),  QStringLiteral("gif"),
                                   QStringLiteral("wbm"), QStringLiteral("wbmp"), QStringLiteral("psd"),
                                   QStringLiteral("tif"), QStringLiteral("tiff")};
    return types;
}

QString dialogTitle()
{
    return QStringLiteral("Select Image");
}

QString dialogFilter()
{
    return QStringLiteral("Bitmap Files (*.bmp);;JPEG Files (*.jpg *.jpeg);;PCX Files (*.pcx);;"
                          "PNG Files (*.png);;GIF Files (*.gif);;Wireless Bitmap Files (*.wbm *.wbmp);;"
                          "Adobe Photoshop Files (*.psd);;TIFF Files (*.tif *.tiff);;"
                          "All Image Files (*.bmp *.jpg *.jpeg *.pcx *.png *.gif *.wbm *.wbmp *.psd *.tif *.tiff)");
}

// The longer side becomes BoxSide and the other keeps the proportion: 800 x 600 gives BoxSide wide
// and three quarters of BoxSide high. Smaller pictures are enlarged the same way. The lower bound
// of 1 keeps a very thin picture from rounding to a side of 0, and an empty size gives an invalid
// one.
QSize scaledSize(const QSize& size)
{
    const int w = size.width();
    const int h = size.height();
    if (w <= 0 || h <= 0)
        return {};
    if (w < h)
        return {qMax(1, qRound(double(w) * BoxSide / h)), BoxSide};
    return {BoxSide, qMax(1, qRound(double(h) * BoxSide / w))};
}

QImage scaled(const QImage& image)
{
    if (image.isNull())
        return image;
    // scaledSize has already worked out the proportions, so the aspect ratio is ignored here to
    // get exactly that size.
    return image.scaled(scaledSize(image.size()), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage loadScaled(const QString& path)
{
    // The type is judged by the file name alone, before the file is opened. An offered type that
    // Qt has no reader for still gives a null image below, which the caller treats like any
    // unreadable file.
    if (!offeredTypes().contains(fromPath(path).fileType.toLower()))
        return {};
    QImageReader reader(path);
    // Applies the rotation stored in a photo while reading, so that scaledSize sees width and
    // height as they will be shown.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    return scaled(image);
}

QImage missingPicture()
{
    // A grey frame around a crossed-out landscape, as a picture viewer shows a broken picture.
    QImage image(BoxSide, BoxSide, QImage::Format_RGB32);
    image.fill(QColor(0xf0, 0xf0, 0xf0));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(BoxSide * 0.2, BoxSide * 0.25, BoxSide * 0.6, BoxSide * 0.5);
    p.setPen(QPen(QColor(0x90, 0x90, 0x90), 3));
    p.setBrush(Qt::white);
    p.drawRect(box);
    QPainterPath hills;
    hills.moveTo(box.left(), box.bottom());
    hills.lineTo(box.left() + box.width() * 0.35, box.top() + box.height() * 0.45);
    hills.lineTo(box.left() + box.width() * 0.55, box.top() + box.height() * 0.7);
    hills.lineTo(box.left() + box.width() * 0.75, box.top() + box.height() * 0.5);
    hills.lineTo(box.right(), box.bottom());
    hills.closeSubpath();
    p.setBrush(QColor(0xc8, 0xc8, 0xc8));
    p.drawPath(hills);
    p.drawEllipse(QPointF(box.left() + box.width() * 0.2, box.top() + box.height() * 0.25), 8, 8);
    p.setPen(QPen(QColor(0xb0, 0x30, 0x30), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(box.bottomLeft() + QPointF(-10, 10), box.topRight() + QPointF(10, -10));
    p.end();
    return image;
}

// ID 12 of type "png" gives "12.png" in the folder. The name the user typed plays no part, so
// duplicate names cannot collide and a rename leaves the file where it is.
QString filePath(const QString& folder, qint64 id, const QString& fileType)
{
    return QDir(folder).filePath(QStringLiteral("%1.%2").arg(id).arg(fileType));
}

QList<Entry> list(Database& db, qint64 busId)
{
    QList<Entry> result;
    const auto rows = db.rows(
        QStringLiteral("SELECT ID, ImageName, FileType FROM BusImages WHERE BusID = ? ORDER BY ImageName NULLS FIRST, ID"),
        {busId});
    result.reserve(rows.size());
    for (const QSqlRecord& r : rows)
        result.append({DbValue::toId(r.value(0)), DbValue::toText(r.value(1)), DbValue::toText(r.value(2))});
    return result;
}

StoreResult addPicture(Database& db, const QString& folder, qint64 busId, const QString& name,
                       const QString& fileType, const QImage& image)
{
    StoreResult result;
    if (folder.trimmed().isEmpty()) {
        // Without a picture folder the file would land wherever the program was started.
        result.refusal = Fleet::Refusal{QStringLiteral("Picture Not Saved"),
                                        QStringLiteral("The picture folder is not set in config.txt. Nothing was saved.")};
        return result;
    }
    QString type = fileType;
    // The lower-case form is only for asking Qt and for the writer; the row and the file name keep
    // the type as given. A type Qt cannot write, such as gif, is stored as png, and its row then
    // says png, so that filePath finds the file again.
    const QByteArray format = fileType.toLower().toLatin1();
    const bool writable = QImageWriter::supportedImageFormats().contains(format);
    if (!writable)
        type = QStringLiteral("png");

    Transaction tx(db);
    // The row has to come first because its ID is the file's name. Until the commit it can still
    // be rolled back.
    const qint64 id = db.insert(QStringLiteral("BusImages"),
                                {QStringLiteral("BusID"), QStringLiteral("ImageName"), QStringLiteral("FileType")},
                                {busId, Fleet::textValue(name), Fleet::textValue(type)});
    const QString path = filePath(folder, id, type);
    QDir().mkpath(folder);
    // Made in memory first, then written whole: the image writer's own file answers true when
    // its last flush to a full disk failed.
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    QImageWriter writer(&bytes, writable ? format : QByteArrayLiteral("png"));
    QString why;
    if (image.isNull())
        why = QStringLiteral("there is no picture");
    else if (!writer.write(image))
        why = writer.errorString();
    else
        why = StoredFiles::WholeFile(path).write(bytes.data());
    // An empty text means the file was written; each of the three failures leaves its reason here.
    if (!why.isEmpty()) {
        result.refusal = Fleet::Refusal{QStringLiteral("Picture Not Saved"),
                                        QStringLiteral("The picture could not be written to %1: %2. Nothing was saved.")
                                            .arg(QDir::toNativeSeparators(path), why)};
        return result;  // the row is rolled back
    }
    try {
        tx.commit();
    } catch (const DbError& error) {
        // The file goes only with a row that surely was not stored: a COMMIT whose answer was
        // lost is looked up first, and while that cannot be told the file stays (a file without
        // its row shows nowhere; a row without its file would list a picture it cannot show).
        if (!error.isOutcomeUnknown()) {
            QFile::remove(path);
            throw;
        }
        switch (db.lookUpLostCommit()) {
        // The row is there after all, so this counts as success and goes on to the result below.
        // The other two outcomes rethrow the commit's error, and only a row known to be absent
        // takes its file with it.
        case Database::Outcome::Stored: break;
        case Database::Outcome::NotStored: QFile::remove(path); throw;
        case Database::Outcome::Unknown: throw;
        }
    } catch (...) {
        QFile::remove(path);
        throw;
    }
    // Carries the type actually stored, which is png when the given one could not be written.
    result.entry = Entry{id, name, type};
    return result;
}

bool rename(Database& db, qint64 busId, qint64 id, const QString& name)
{
    // The unit is part of the condition, so an ID belonging to another unit changes nothing and
    // answers false, as does a row deleted meanwhile.
    return db.execute(QStringLiteral("UPDATE BusImages SET ImageName = ? WHERE ID = ? AND BusID = ?"),
                      {Fleet::textValue(name), id, busId}) > 0;
}

void remove(Database& db, qint64 busId, qint64 id)
{
    // A row that is already gone is no error: the statement then deletes nothing.
    db.execute(QStringLiteral("DELETE FROM BusImages WHERE ID = ? AND BusID = ?"), {id, busId});
}

Fleet::Refusal noUnitRefusal()
{
    return {QStringLiteral("No Bus Selected"),
            QStringLiteral("You do not have a Bus/Trailer selected or have not saved the current Bus/Trailer.")};
}

Fleet::Refusal noNameForUpdateRefusal()
{
    return {QStringLiteral("No Image Name"), QStringLiteral("You must enter an Image name before updating.")};
}

Fleet::Refusal noNameForRemoveRefusal()
{
    return {QStringLiteral("No Image Name"), QStringLiteral("You must select an Image name before removing.")};
}

Fleet::Refusal unreadableRefusal(const QString& path)
{
    return {QStringLiteral("Select Image"),
            QStringLiteral("%1 cannot be loaded: choose a picture of one of the types the list offers.")
                .arg(QDir::toNativeSeparators(path))};
}

} // namespace BusPictures
