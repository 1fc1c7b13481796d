#include "core/Config.h"

#include <QtTest>

#include <unistd.h>

namespace {

// The four folder items of config.txt, in the file's order.
const QStringList folderItems{QStringLiteral("Pictures"), QStringLiteral("Agreements"), QStringLiteral("Documents"),
                              QStringLiteral("CompanyDocuments")};

} // namespace

class tst_config : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void layouts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("a pair per line") << QStringLiteral(
            "Quillory\n"
            "Connection,\"sqlite:/data/q,1.db\"\n"
            "Pictures,/data/pictures/\n"
            "Agreements,/data/agreements\n"
            "Documents,\"/data/docs/\"\r\n"
            "CompanyDocuments,  /data/company\n");
        QTest::newRow("all on one line") << QStringLiteral(
            "Quillory,Connection,\"sqlite:/data/q,1.db\",Pictures,/data/pictures/,Agreements,/data/agreements,"
            "Documents,\"/data/docs/\",CompanyDocuments,/data/company");
        QTest::newRow("an item per line, more after") << QStringLiteral(
            "\"Quillory, the office\"\nConnection\n\"sqlite:/data/q,1.db\"\nPictures\n/data/pictures/\nAgreements\n"
            "/data/agreements\nDocuments\n/data/docs/\nCompanyDocuments\n/data/company\nignored,also ignored\n");
    }
    void layouts()
    {
        QFETCH(QString, text);
        const Config c = ConfigFile::parse(text);
        QCOMPARE(c.ConnectionString, QStringLiteral("sqlite:/data/q,1.db"));
        QCOMPARE(c.ImageFolder, QStringLiteral("/data/pictures/"));
        QCOMPARE(c.AgreementFolder, QStringLiteral("/data/agreements/"));
        QCOMPARE(c.DocumentFolder, QStringLiteral("/data/docs/"));
        QCOMPARE(c.CompanyDocumentFolder, QStringLiteral("/data/company/"));
    }

    void emptyValues_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("between two commas") << QStringLiteral("Q,Connection,sqlite:/q.db,Pictures,,Agreements,/a,"
                                                              "Documents,/d,CompanyDocuments,/c");
        QTest::newRow("a comma ending its line") << QStringLiteral(
            "Q\nConnection,sqlite:/q.db\nPictures,\r\nAgreements,/a\nDocuments,/d\nCompanyDocuments,/c\n");
        QTest::newRow("in quotes") << QStringLiteral(
            "Q\nConnection,sqlite:/q.db\nPictures,\"\"\nAgreements,/a\nDocuments,/d\nCompanyDocuments,/c\n");
    }
    void emptyValues()
    {
        // An empty value keeps its place: the values after it are not shifted.
        QFETCH(QString, text);
        const Config c = ConfigFile::parse(text);
        QCOMPARE(c.ConnectionString, QStringLiteral("sqlite:/q.db"));
        QCOMPARE(c.ImageFolder, QString());
        QCOMPARE(c.AgreementFolder, QStringLiteral("/a/"));
        QCOMPARE(c.DocumentFolder, QStringLiteral("/d/"));
        QCOMPARE(c.CompanyDocumentFolder, QStringLiteral("/c/"));
    }

    void tenItemsIsAnError()
    {
        QVERIFY_THROWS_EXCEPTION(ConfigError, ConfigFile::parse(QStringLiteral("a,b,c,d,e,f,g,h,i,j")));
        QCOMPARE(ConfigFile::parse(QStringLiteral("a,b,c,d,e,f,g,h,i,j,k")).CompanyDocumentFolder, QStringLiteral("k/"));
    }

    // Two items whose files are named alike ("<ID>.<type>", "<ID>.rtf") cannot share a folder,
    // however its path is written; Pictures and Agreements, whose names never meet, can.
    void oneFolderForTwoItems_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("spelledFirst");   // relative to the test's folder
        QTest::addColumn<QString>("spelledSecond");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<bool>("oneOnDisk");   // once the saves have made both
        const QList<std::array<const char*, 2>> spellings{
            {"shared", "shared"},
            {"shared", "shared/"},
            {"shared/", "other/../shared"},
            {"shared", "link"},
            {"shared/new", "link/new/"},
            {"down/../../shared", "shared"},   // ".." after a link goes up from where the link leads
            {"later", "dangling"},   // a link to a folder not made yet
            {"later/", "twice"},     // a link to that link
            // A folder not made yet is made by the save, and the system goes on from it.
            {"later", "notmade/../dangling"},
            {"shared/new", "notmade/deeper/../../link/new"},
            {"later", "down/notmade/../../../dangling"},   // made where a link leads
            {"notmade/../later/", "via"},   // a link through a folder not made yet to a link to a link
        };
        for (qsizetype i = 0; i < folderItems.size(); ++i) {
            for (qsizetype j = i + 1; j < folderItems.size(); ++j) {
                const QString& a = folderItems.at(i);
                const QString& b = folderItems.at(j);
                const bool meet = !(a == QLatin1String("Pictures") && b == QLatin1String("Agreements"));
                for (const auto& [x, y] : spellings)
                    QTest::addRow("%s and %s: %s, %s", qPrintable(a), qPrintable(b), x, y) << a << b << x << y << meet << true;
                QTest::addRow("%s and %s: apart", qPrintable(a), qPrintable(b)) << a << b << "shared" << "other" << false << false;
                QTest::addRow("%s and %s: apart, through a folder not made yet", qPrintable(a), qPrintable(b))
                    << a << b << "notmade/../shared" << "notmade/shared" << false << false;
                QTest::addRow("%s and %s: one inside the other", qPrintable(a), qPrintable(b))
                    << a << b << "shared" << "shared/inner" << false << false;
            }
        }
        QTest::newRow("a circle of links") << "Documents" << "CompanyDocuments" << "shared" << "circle" << false << false;
    }
    void oneFolderForTwoItems()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, spelledFirst);
        QFETCH(QString, spelledSecond);
        QFETCH(bool, refused);
        QFETCH(bool, oneOnDisk);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The real folders behind the spellings, and a link to one of them.
        const QString root = QFileInfo(dir.path()).canonicalFilePath();
        for (const char* made : {"shared/inner", "other", "nest/deeper", "a", "b", "c", "d"})
            QVERIFY(QDir(root).mkpath(QString::fromLatin1(made)));
        QVERIFY(QFile::link(root + QStringLiteral("/shared"), root + QStringLiteral("/link")));
        QVERIFY(QFile::link(root + QStringLiteral("/nest/deeper"), root + QStringLiteral("/down")));
        QVERIFY(QFile::link(root + QStringLiteral("/later"), root + QStringLiteral("/dangling")));
        QVERIFY(::symlink("dangling", QFile::encodeName(root + QStringLiteral("/twice")).constData()) == 0);
        QVERIFY(::symlink("notmade/../twice", QFile::encodeName(root + QStringLiteral("/via")).constData()) == 0);
        QVERIFY(::symlink("round", QFile::encodeName(root + QStringLiteral("/circle")).constData()) == 0);
        QVERIFY(::symlink("circle", QFile::encodeName(root + QStringLiteral("/round")).constData()) == 0);

        QStringList values;
        for (const QString& item : folderItems) {
            if (item == first)
                values << root + QLatin1Char('/') + spelledFirst;
            else if (item == second)
                values << root + QLatin1Char('/') + spelledSecond;
            else
                values << root + QLatin1Char('/') + QChar(char16_t(u'a' + values.size()));
        }
        QString text = QStringLiteral("\"Quillory\"\n\"Connection\",\"sqlite:/data/q.db\"\n");
        for (qsizetype k = 0; k < folderItems.size(); ++k)
            text += QStringLiteral("\"%1\",\"%2\"\n").arg(folderItems.at(k), values.at(k));

        const QString a = ConfigFile::folder(values.at(folderItems.indexOf(first)));
        const QString b = ConfigFile::folder(values.at(folderItems.indexOf(second)));
        if (!refused) {
            const Config c = ConfigFile::parse(text);
            QCOMPARE(c.DocumentFolder, ConfigFile::folder(values.at(2)));
        } else {
            try {
                ConfigFile::parse(text);
                QFAIL("config.txt was taken");
            } catch (const ConfigError& error) {
                QCOMPARE(error.text(), QStringLiteral("%1 and %2 in config.txt name one folder (%3), where the files of "
                                                      "one would overwrite or delete the other's. Give each its own folder.")
                                           .arg(first, second, a == b ? a : a + QStringLiteral(" and ") + b));
            }
        }

        // The check agrees with the disk: the saves make each folder as written (a save through a
        // link to a folder not made yet fails until the other item's save has made it).
        QDir().mkpath(a);
        QDir().mkpath(b);
        QDir().mkpath(a);
        const QString whereA = QFileInfo(a).canonicalFilePath();
        QCOMPARE(!whereA.isEmpty() && whereA == QFileInfo(b).canonicalFilePath(), oneOnDisk);
    }

    // A relative folder is the folder of that name in the working folder.
    void oneFolderWrittenRelative()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("files")));
        const QString before = QDir::currentPath();
        const auto back = qScopeGuard([&before] { QDir::setCurrent(before); });
        QVERIFY(QDir::setCurrent(dir.path()));
        const QString text = QStringLiteral("Q,Connection,sqlite:/q.db,Pictures,/p,Agreements,/a,Documents,files,"
                                            "CompanyDocuments,%1/files")
                                 .arg(dir.path());
        QVERIFY_THROWS_EXCEPTION(ConfigError, ConfigFile::parse(text));
    }

    // The file as an editor saved it: UTF-8 with or without its mark, Windows' "ANSI" (Windows-1252,
    // whose euro sign is no Latin-1 letter) and "Unicode" (UTF-16 with its mark), lines ended
    // as Windows ends them.
    void readsTheEncodingItWasWrittenIn_data()
    {
        const QString text = QStringLiteral("Quillory\r\nConnection,sqlite:/srv/B\u00fcro \u20ac.db\r\nPictures,/srv/Bilder\r\n"
                                            "Agreements,/srv/Vertr\u00e4ge/\r\nDocuments,/srv/Dokumente\r\n"
                                            "CompanyDocuments,/srv/Firma\r\n");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("UTF-8") << text.toUtf8();
        QTest::newRow("UTF-8 with its mark") << QByteArray("\xEF\xBB\xBF") + text.toUtf8();
        QByteArray ansi = text.toLatin1();
        ansi.replace('?', '\x80');   // the euro sign, which Latin-1 lacks
        QTest::newRow("Windows-1252") << ansi;
        QTest::newRow("UTF-16 LE") << QByteArray(QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom).encode(text));
        QTest::newRow("UTF-16 BE") << QByteArray(QStringEncoder(QStringEncoder::Utf16BE, QStringEncoder::Flag::WriteBom).encode(text));
    }
    void readsTheEncodingItWasWrittenIn()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("config.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        const Config c = ConfigFile::read(file.fileName());
        QCOMPARE(c.ConnectionString, QStringLiteral("sqlite:/srv/B\u00fcro \u20ac.db"));
        QCOMPARE(c.AgreementFolder, QStringLiteral("/srv/Vertr\u00e4ge/"));
        QCOMPARE(c.CompanyDocumentFolder, QStringLiteral("/srv/Firma/"));
    }

    void missingFileIsAnError()
    {
        QVERIFY_THROWS_EXCEPTION(ConfigError, ConfigFile::read(QStringLiteral("/nonexistent/config.txt")));
    }
};

QTEST_GUILESS_MAIN(tst_config)
#include "tst_config.moc"
