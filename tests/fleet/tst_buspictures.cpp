#include "TestDb.h"
#include "fleet/BusPictures.h"

#include <QImageReader>
#include <QTemporaryDir>
#include "FullDisk.h"
#include <QtTest>

// Unit pictures: the name and type a file proposes, the scaling, the rows and the files.
class tst_buspictures : public QObject
{
    Q_OBJECT

    QImage picture(int w, int h)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        return image;
    }

private Q_SLOTS:
    void init() { qInfo() << "engine:" << TestDb::engineName(); }

    void scaling_data()
    {
        QTest::addColumn<QSize>("from");
        QTest::addColumn<QSize>("to");
        QTest::newRow("portrait") << QSize(600, 800) << QSize(185, 247);
        QTest::newRow("landscape") << QSize(800, 600) << QSize(247, 185);
        QTest::newRow("small square is enlarged") << QSize(100, 100) << QSize(247, 247);
        QTest::newRow("a sliver keeps a pixel") << QSize(1, 2000) << QSize(1, 247);
    }

    void scaling()
    {
        QFETCH(QSize, from);
        QFETCH(QSize, to);
        QCOMPARE(BusPictures::scaledSize(from), to);
        QCOMPARE(BusPictures::scaled(picture(from.width(), from.height())).size(), to);
    }

    void nameAndTypeFromPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("name");
        QTest::newRow("two dots in the name") << R"(C:\Pics\coach.front.jpg)" << "jpg" << "coach";
        QTest::newRow("front view") << R"(D:\Photos\front.view.png)" << "png" << "front";
        QTest::newRow("dotted folder") << R"(D:\my.photos\rear.jpg)" << "jpg" << "rear";
        QTest::newRow("dotted unix folder") << "my.pictures/rear.png" << "png" << "rear";
        QTest::newRow("file name alone") << "coach.front.jpg" << "jpg" << "coach";
        QTest::newRow("unix folders") << "/home/anna/pics/Side.JPEG" << "JPEG" << "Side";
        // The type never reaches into a folder: a file without a suffix has none.
        QTest::newRow("no suffix in a dotted folder") << "/srv/my.photos/rear" << "" << "rear";
    }

    void nameAndTypeFromPath()
    {
        QFETCH(QString, path);
        QFETCH(QString, type);
        QFETCH(QString, name);
        const auto proposed = BusPictures::fromPath(path);
        QCOMPARE(proposed.fileType, type);
        QCOMPARE(proposed.name, name);
    }

    void loadingReadsOfferedTypesOnly()
    {
        QTemporaryDir dir;
        const QString png = dir.filePath("big.png");
        QVERIFY(picture(1000, 500).save(png));
        QCOMPARE(BusPictures::loadScaled(png).size(), QSize(247, 124));
        const QString webp = dir.filePath("big.webp");
        QVERIFY(QFile::copy(png, webp));
        QVERIFY(BusPictures::loadScaled(webp).isNull());
        QVERIFY(BusPictures::loadScaled(dir.filePath("missing.png")).isNull());
        QFile text(dir.filePath("notes.bmp"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a picture");
        text.close();
        QVERIFY(BusPictures::loadScaled(text.fileName()).isNull());
    }

    void storedListedRenamedAndRemoved()
    {
        Fixture f;
        QTemporaryDir folder;
        const qint64 bus = f.add("Bus", {{"Name", "Coach"}});
        const qint64 other = f.add("Bus", {{"Name", "Other"}});
        const auto rear = BusPictures::addPicture(f.db(), folder.path(), bus, "Rear", "jpg", picture(247, 185));
        QVERIFY(rear.entry && !rear.refusal);
        const auto front = BusPictures::addPicture(f.db(), folder.path() + "/", bus, "Front", "png", picture(185, 247));
        QVERIFY(front.entry);
        BusPictures::addPicture(f.db(), folder.path(), other, "Elsewhere", "png", picture(10, 10));

        // The file is the folder, the ID, a dot and the type, at its stored size.
        const QString rearFile = BusPictures::filePath(folder.path(), rear.entry->id, "jpg");
        QCOMPARE(QFileInfo(rearFile).fileName(), QStringLiteral("%1.jpg").arg(rear.entry->id));
        QCOMPARE(QImageReader(rearFile).size(), QSize(247, 185));

        f.db().resetStatementCount();
        auto listed = BusPictures::list(f.db(), bus);
        QCOMPARE(f.db().statementCount(), quint64(1));
        QCOMPARE(listed.size(), 2);
        QCOMPARE(listed[0].name, QStringLiteral("Front"));
        QCOMPARE(listed[1].name, QStringLiteral("Rear"));
        QCOMPARE(listed[1].fileType, QStringLiteral("jpg"));

        // Renaming changes the row only.
        const QDateTime before = QFileInfo(rearFile).lastModified();
        QVERIFY(BusPictures::rename(f.db(), bus, rear.entry->id, "Back"));
        QCOMPARE(BusPictures::list(f.db(), bus)[0].name, QStringLiteral("Back"));
        QCOMPARE(QFileInfo(rearFile).lastModified(), before);
        QVERIFY(!BusPictures::rename(f.db(), other, rear.entry->id, "Not mine"));

        // Removing deletes the row; the file stays.
        BusPictures::remove(f.db(), bus, rear.entry->id);
        QCOMPARE(BusPictures::list(f.db(), bus).size(), 1);
        QVERIFY(QFile::exists(rearFile));
        QCOMPARE(f.count("BusImages"), 2);
    }

    // A type this machine cannot write is stored as PNG, so that the file holds what its name says.
    void unwritableTypeIsStoredAsPng()
    {
        Fixture f;
        QTemporaryDir folder;
        const qint64 bus = f.add("Bus", {{"Name", "Coach"}});
        const auto stored = BusPictures::addPicture(f.db(), folder.path(), bus, "Logo", "pcx", picture(50, 50));
        QVERIFY(stored.entry);
        QCOMPARE(stored.entry->fileType, QStringLiteral("png"));
        const QString file = BusPictures::filePath(folder.path(), stored.entry->id, "png");
        QCOMPARE(QImageReader(file).format(), QByteArray("png"));
        QCOMPARE(f.db().scalar("SELECT FileType FROM BusImages").toString(), QStringLiteral("png"));
    }

    // A picture whose file cannot be written leaves no row behind.
    void noRowWithoutItsFile()
    {
        Fixture f;
        QTemporaryDir dir;
        const QString blocked = dir.filePath("blocked");
        QFile file(blocked);  // a file where the folder should be
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const qint64 bus = f.add("Bus", {{"Name", "Coach"}});
        // Neither does a missing picture folder, which writes no file either.
        for (const QString& folder : {blocked, QString()}) {
            const auto stored = BusPictures::addPicture(f.db(), folder, bus, "Front", "png", picture(20, 20));
            QVERIFY(!stored.entry);
            QVERIFY(stored.refusal);
            QCOMPARE(stored.refusal->title, QStringLiteral("Picture Not Saved"));
            QCOMPARE(f.count("BusImages"), 0);
        }
    }

    // A picture folder whose disk is full, or has room for a part of the picture only: the
    // picture is refused with "The disk is full", and neither a row nor a file of it is left.
    void aFullDiskKeepsNoPicture_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<qint64>("room");
        for (const char* type : {"jpg", "png", "bmp", "tif", "pcx"})
            QTest::addRow("%s, no room", type) << QString::fromLatin1(type) << qint64(0);
        // Two blocks of the disk, of a picture of some 140 KB.
        QTest::addRow("bmp, room for a part") << QStringLiteral("bmp") << qint64(8192);
    }
    void aFullDiskKeepsNoPicture()
    {
        QFETCH(QString, type);
        QFETCH(qint64, room);
        FullDisk disk(room);
        if (!disk.ok())
            QSKIP("a full disk is made as a small memory disk, which needs the administrator's rights");
        Fixture f;
        const qint64 bus = f.add("Bus", {{"Name", "Coach"}});
        const auto stored = BusPictures::addPicture(f.db(), disk.path(), bus, "Front", type, picture(247, 185));
        QVERIFY(!stored.entry);
        QVERIFY(stored.refusal);
        QCOMPARE(stored.refusal->title, QStringLiteral("Picture Not Saved"));
        QVERIFY2(stored.refusal->text.contains(QStringLiteral(": The disk is full. Nothing was saved.")),
                 qPrintable(stored.refusal->text));
        QCOMPARE(f.count("BusImages"), 0);
        QCOMPARE(disk.files(), QStringList());
    }
};

QTEST_GUILESS_MAIN(tst_buspictures)
#include "tst_buspictures.moc"
