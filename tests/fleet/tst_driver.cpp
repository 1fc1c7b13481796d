/*
 * Exercises Driver and DriverPhoto, partly as plain calculations and partly against the database
 * held by a Fixture. Picture sizes, file names, folder paths and typed rates go through tables of
 * inputs and exact results. The database tests build a record with fullDriver(), save it with a
 * user name, a time, a photo action and a picture folder, then compare the returned result, the
 * object, the row and the files on disk. A Driver keeps the ID its first save gave it, so the
 * order of saves inside a test decides whether a row is added, changed or found gone.
 */
#include "TestDb.h"
#include "attachments/DocumentFiles.h"
#include "core/DbValue.h"
#include "fleet/Driver.h"
#include "fleet/DriverPhoto.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

namespace {

Driver fullDriver()
{
    // Several values carry edge cases that the tests read back: blanks around the name that a save
    // trims, an empty second address and phone, expirations that are words and not dates, and an
    // apostrophe in the password that would break a statement made by pasting text together.
    Driver d;
    d.Name = "  Dale Hart  ";
    d.Address1 = "1 Main St";
    d.Address2 = "";
    d.City = "Nashville";
    d.State = "TN";
    d.Zip = "37201";
    d.Phone1 = "615-555-0100";
    d.Phone2 = "";
    d.Phone3 = "x";
    d.Email = "dale@example.com";
    d.Notes = "Prefers west coast runs";
    d.DefaultRate = 225.5;
    d.SSN = "123-45-6789";
    d.DriversLicenseNo = "D1234";
    d.DriversLicenseExpiration = "end of May";
    d.PassportNo = "P9";
    d.PassportExpiration = "05/2031";
    d.MedicalCard = true;
    d.MedicalExpiration = "soon";
    d.Inactive = false;
    d.WrenchbayEnabled = true;
    d.Username = "dale";
    d.Password = "O'Hare 42";
    d.DriverType = "Other";
    d.DriverTypeText = "Weekends only";
    return d;
}

QImage picture(int w, int h)
{
    // A QImage made from a size holds uninitialised pixels, so the fill is needed before the
    // picture is scaled or written.
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image;
}

QStringList filesIn(const QString& folder)
{
    // Hidden files are listed too, so a leftover whose name starts with a dot would also break the
    // exact lists the photo tests expect.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

// The driver record and its photo: what a save writes and keeps, and how the photo is scaled,
// named and stored.
class tst_driver : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row, so the log tells which
    // engine a result belongs to.
    void init() { qInfo() << "engine:" << TestDb::engineName(); }

    void frameScaling_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("shown");
        // The expected sizes split at width / height = 240 / 230, about 1.043. Below it the height
        // is 240 and the width follows; from there on the width is 230 and the height follows. So
        // 1000 by 960 (1.042) gives 250 by 240, while 1000 by 950 (1.053) gives 230 by 218.5,
        // rounded to 219.
        QTest::newRow("square") << QSize(500, 500) << QSize(240, 240);
        QTest::newRow("a little wide") << QSize(1000, 950) << QSize(230, 219);
        QTest::newRow("nearly square") << QSize(1000, 960) << QSize(250, 240);
        QTest::newRow("tall") << QSize(600, 800) << QSize(180, 240);
        QTest::newRow("wide") << QSize(2000, 1000) << QSize(230, 115);
        QTest::newRow("exactly the frame") << QSize(240, 230) << QSize(230, 220);
        // 480 / 460 equals 240 / 230 exactly, which fixes the split itself to the wide side: 230 ×
        // 460 / 480 = 220.4, so 220. The other side would give 250 by 240.
        QTest::newRow("the ratio's edge") << QSize(480, 460) << QSize(230, 220);
        QTest::newRow("small, enlarged") << QSize(23, 24) << QSize(230, 240);
        // 230 / 5000 = 0.046 would round to a height of 0; the result is held at 1 so that a
        // picture remains.
        QTest::newRow("a line") << QSize(5000, 1) << QSize(230, 1);
        // QSize() is the invalid size, -1 by -1, and does not equal QSize(0, 0).
        QTest::newRow("empty") << QSize(0, 0) << QSize();
    }
    void frameScaling()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, shown);
        QCOMPARE(DriverPhoto::frameSize(picture), shown);
    }

    void blobIs150Wide()
    {
        // The width is fixed and the height follows without a cap: 150 × 219 / 230 = 142.8, so
        // 143, and 150 × 240 / 180 = 200.
        QCOMPARE(DriverPhoto::blobSize(QSize(230, 219)), QSize(150, 143));
        QCOMPARE(DriverPhoto::blobSize(QSize(180, 240)), QSize(150, 200));
        QImage stored;
        QVERIFY(stored.loadFromData(DriverPhoto::blobBytes(picture(250, 240))));
        QCOMPARE(stored.size(), QSize(150, 144));
        QVERIFY(DriverPhoto::blobBytes(QImage()).isEmpty());
    }

    void namesAndFormats_data()
    {
        QTest::addColumn<QString>("pictureName");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("stored");
        QTest::newRow("jpeg") << "photo.jpg" << "jpg" << "jpg";
        QTest::newRow("letter case kept") << "Photo.JPG" << "JPG" << "JPG";
        QTest::newRow("last dot") << "me.at.home.png" << "png" << "png";
        // Without a dot the whole name comes back as the extension. It names no format that can be
        // written, so storedAs() falls back to png.
        QTest::newRow("no dot") << "portrait" << "portrait" << "png";
        QTest::newRow("not writable here") << "scan.gif" << "gif" << "png";
        QTest::newRow("photoshop") << "face.psd" << "psd" << "png";
        // The text after the last dot is "/evil". The fallback to png keeps the slash out of the
        // stored name, which becomes Driver12.png.
        QTest::newRow("reaching out") << "x.b/../../evil" << "/evil" << "png";
        QTest::newRow("ends in a dot") << "photo." << "" << "png";
    }
    void namesAndFormats()
    {
        QFETCH(QString, pictureName);
        QFETCH(QString, extension);
        QFETCH(QString, stored);
        QCOMPARE(DriverPhoto::extensionOf(pictureName), extension);
        QCOMPARE(DriverPhoto::storedAs(pictureName).extension, stored);
        QCOMPARE(DriverPhoto::fileName(12, DriverPhoto::storedAs(pictureName).extension), "Driver12." + stored);
    }

    void storedPathStaysInTheFolder()
    {
        QCOMPARE(DriverPhoto::storedPath("/pics", "Driver12.jpg"), QStringLiteral("/pics/Driver12.jpg"));
        // Each name points outside the folder, into a subfolder, at a drive, or at nothing. Both
        // slash directions are tried whatever the platform, and an empty path is the sign of
        // refusal.
        for (const QString bad : {"../Driver12.jpg", "sub/x.png", "..\\x.png", "C:x.png", "..", ""})
            QVERIFY2(DriverPhoto::storedPath("/pics", bad).isEmpty(), qPrintable(bad));
        QVERIFY(DriverPhoto::storedPath("", "Driver12.jpg").isEmpty());
    }

    void rateReading_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("amount");
        QTest::addColumn<double>("value");
        QTest::newRow("empty") << "" << true << 0.0;
        QTest::newRow("blanks") << "  " << true << 0.0;
        QTest::newRow("plain") << "225.5" << true << 225.5;
        QTest::newRow("as shown") << "$1,500.00" << true << 1500.0;
        QTest::newRow("negative as shown") << "($12.00)" << true << -12.0;
        QTest::newRow("words") << "lots" << false << 0.0;
        // The whole text has to be an amount; a leading number followed by words does not count as
        // 12.
        QTest::newRow("number and words") << "12 a day" << false << 0.0;
        QTest::newRow("not a number") << "nan" << false << 0.0;
        QTest::newRow("too large to store") << "$1e16" << false << 0.0;
    }
    void rateReading()
    {
        QFETCH(QString, typed);
        QFETCH(bool, amount);
        QFETCH(double, value);
        const auto rate = Driver::readRate(typed);
        QCOMPARE(rate.has_value(), amount);
        // Refused rows list 0.0 only to fill the column. Their result is an empty optional, which
        // must not be dereferenced.
        if (amount)
            QCOMPARE(*rate, value);
    }

    void requiredFields()
    {
        // The list is read by position, in the order in which the refusal text names the fields,
        // so a new required field changes both this list and that text.
        const QStringList all{"Dale", "555", "1 Main", "Nashville", "TN", "37201", "123", "D1", "d@x"};
        QVERIFY(!Driver::checkRequired(all));
        QVERIFY(Driver::checkRequired(QStringList(all).replaceInStrings("Dale", "   ")));  // no name
        QVERIFY(!Driver::checkRequired(QStringList(all).replaceInStrings("555", " ")));   // blanks are text elsewhere
        // Empties one position at a time, which shows that a single empty field is enough for the
        // refusal. The index is printed on failure to tell which one slipped through.
        for (int i = 0; i < all.size(); ++i) {
            QStringList missing = all;
            missing[i].clear();
            const auto refusal = Driver::checkRequired(missing);
            QVERIFY2(refusal, qPrintable(QString::number(i)));
            QCOMPARE(refusal->title, QStringLiteral("Required Fields"));
            QCOMPARE(refusal->text, QStringLiteral("Driver Name, Phone, Address, City, State, Zip, SSN, Drivers "
                                                   "License, and Email are required before saving."));
        }
    }

    // Every column goes in and comes back as typed; empty boxes are empty text, the photo NULL.
    void newDriverRoundTrip()
    {
        Fixture f;
        const QDateTime now(QDate(2026, 3, 4), QTime(9, 30, 15));
        Driver d = fullDriver();
        // A driver without an ID is added. The save also changes d itself, which receives the
        // row's ID and the trimmed name.
        QCOMPARE(d.save(f.db(), "anna", now, {}, QString()), Fleet::SaveResult::Added);
        QVERIFY(d.ID > 0);
        QCOMPARE(d.Name, QStringLiteral("Dale Hart"));
        const auto loaded = Driver::load(f.db(), d.ID);
        QVERIFY(loaded);
        const Driver& l = *loaded;
        QCOMPARE(l.Name, QStringLiteral("Dale Hart"));
        QCOMPARE(l.Address2, QString());
        QCOMPARE(l.Phone3, QStringLiteral("x"));
        QCOMPARE(l.DefaultRate, 225.5);
        QCOMPARE(l.DriversLicenseExpiration, QStringLiteral("end of May"));
        QCOMPARE(l.PassportExpiration, QStringLiteral("05/2031"));
        QVERIFY(l.MedicalCard && l.WrenchbayEnabled && !l.Inactive);
        QCOMPARE(l.MedicalExpiration, QStringLiteral("soon"));
        QCOMPARE(l.Password, QString());   // stored, never read back
        QCOMPARE(f.count("Driver", "Password = ?", {QStringLiteral("O'Hare 42")}), 1);
        QCOMPARE(l.DriverType, QStringLiteral("Other"));
        QCOMPARE(l.DriverTypeText, QStringLiteral("Weekends only"));
        QCOMPARE(l.DateEntered, now);
        QCOMPARE(l.EnteredBy, QStringLiteral("anna"));
        // QCOMPARE takes a null and an empty QString as equal, so the loaded object cannot tell
        // empty text from NULL; the table is asked instead.
        QCOMPARE(f.count("Driver", "Address2 = '' AND Phone2 = '' AND Image IS NULL AND ImageBlob IS NULL"), 1);
    }

    // A later save by another user at another time leaves who entered the driver and when.
    void updateKeepsTheEntry()
    {
        Fixture f;
        const QDateTime entered(QDate(2025, 1, 2), QTime(8, 0));
        Driver d = fullDriver();
        d.save(f.db(), "anna", entered, {}, QString());
        d.Name = "Dale H.";
        d.Inactive = true;
        d.DriverType = "Full Time";
        QCOMPARE(d.save(f.db(), "bob", entered.addDays(30), {}, QString()), Fleet::SaveResult::Changed);
        const auto l = Driver::load(f.db(), d.ID);
        QCOMPARE(l->Name, QStringLiteral("Dale H."));
        QVERIFY(l->Inactive);
        QCOMPARE(l->DriverType, QStringLiteral("Full Time"));
        QCOMPARE(l->DriverTypeText, QStringLiteral("Weekends only"));
        QCOMPARE(l->EnteredBy, QStringLiteral("anna"));
        QCOMPARE(l->DateEntered, entered);

        // A row deleted by another user is not written again.
        f.db().execute("DELETE FROM Driver WHERE ID = ?", {d.ID});
        // d still holds its old ID, so the save looks for that row, finds none and reports Gone.
        // The count shows that it does not fall back to adding a new row.
        QCOMPARE(d.save(f.db(), "bob", entered, {}, QString()), Fleet::SaveResult::Gone);
        QCOMPARE(f.count("Driver"), 0);
    }

    // A new driver's photo is named after the ID the row receives, with a small copy in the row;
    // a later photo of another type leaves the earlier file; clearing keeps the file.
    void photoStoredKeptAndCleared()
    {
        Fixture f;
        QTemporaryDir folder;
        const QString pics = folder.filePath("pics");
        Driver d = fullDriver();
        Driver::Photo photo{Driver::Photo::Action::Store, picture(230, 219), "face.png"};
        // The file name contains the row's ID, so it is not known before the row is added;
        // afterwards d.Image holds it without the folder.
        QCOMPARE(d.save(f.db(), "anna", f.clock().now(), photo, pics), Fleet::SaveResult::Added);
        const QString first = QStringLiteral("Driver%1.png").arg(d.ID);
        QCOMPARE(d.Image, first);
        QCOMPARE(filesIn(pics), QStringList{first});
        QCOMPARE(QImage(QDir(pics).filePath(first)).size(), QSize(230, 219));
        QImage blob;
        QVERIFY(blob.loadFromData(f.db().scalar("SELECT ImageBlob FROM Driver WHERE ID = ?", {d.ID}).toByteArray()));
        QCOMPARE(blob.width(), 150);
        QCOMPARE(f.count("Driver", "Image = ?", {first}), 1);

        // Saving again without a new photo leaves both columns.
        d.Notes = "changed";
        // The empty photo argument means no action, which differs from Clear: the stored name and
        // the small copy both stay.
        d.save(f.db(), "anna", f.clock().now(), {}, pics);
        QCOMPARE(f.count("Driver", "Image = ? AND ImageBlob IS NOT NULL", {first}), 1);

        photo = {Driver::Photo::Action::Store, picture(180, 240), "new.jpg"};
        d.save(f.db(), "anna", f.clock().now(), photo, pics);
        const QString second = QStringLiteral("Driver%1.jpg").arg(d.ID);
        QCOMPARE(filesIn(pics), (QStringList{second, first}));   // by name: .jpg, .png
        QCOMPARE(f.count("Driver", "Image = ?", {second}), 1);
        QVERIFY(blob.loadFromData(f.db().scalar("SELECT ImageBlob FROM Driver WHERE ID = ?", {d.ID}).toByteArray()));
        // 150 × 240 / 180 = 200, the shape of the second picture, so the small copy was replaced
        // together with the name.
        QCOMPARE(blob.size(), QSize(150, 200));

        d.save(f.db(), "anna", f.clock().now(), {Driver::Photo::Action::Clear, {}, {}}, pics);
        QCOMPARE(d.Image, QString());
        QCOMPARE(f.count("Driver", "Image IS NULL AND ImageBlob IS NULL"), 1);
        QCOMPARE(filesIn(pics), (QStringList{second, first}));   // by name: .jpg, .png
    }

    // A photo that cannot be written (the picture folder cannot be made) leaves no row behind.
    void photoFailureWritesNothing()
    {
        Fixture f;
        QTemporaryDir folder;
        const QString notAFolder = folder.filePath("taken");
        QFile file(notAFolder);
        // An ordinary file now occupies the path given as the picture folder, so no folder can be
        // made there on any platform.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        Driver d = fullDriver();
        Driver::Photo photo{Driver::Photo::Action::Store, picture(40, 40), "face.png"};
        QVERIFY_THROWS_EXCEPTION(DocumentError, d.save(f.db(), "anna", f.clock().now(), photo, notAFolder));
        QCOMPARE(f.count("Driver"), 0);

        QCOMPARE(filesIn(folder.path()), QStringList{"taken"});
    }
};

// The macro supplies main() and the application object. The moc file is included after it because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_driver)
#include "tst_driver.moc"
