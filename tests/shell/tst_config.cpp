/*
 * Feeds configuration texts to ConfigFile::parse and checks the connection string and four folders
 * it returns. The items count by position, split at commas and line ends alike: a heading first,
 * then a label before each value, which puts the values at items 3, 5, 7, 9 and 11.
 */
#include "shell/Config.h"

#include <QtTest>

class tst_config : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void layouts_data()
    {
        QTest::addColumn<QString>("text");
        // The quotes keep the comma in q,1.db from splitting the item; the carriage return and the
        // leading spaces must not reach the folders.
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
        // Items after the eleventh are left alone.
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
        // A missing closing slash is added, while the pictures folder, which has one, does not get
        // a second.
        QCOMPARE(c.AgreementFolder, QStringLiteral("/data/agreements/"));
        QCOMPARE(c.DocumentFolder, QStringLiteral("/data/docs/"));
        QCOMPARE(c.CompanyDocumentFolder, QStringLiteral("/data/company/"));
    }

    void tenItemsIsAnError()
    {
        // Ten items stop at the last label, without its value. With an eleventh, k is taken as the
        // folder although its label is only j.
        QVERIFY_THROWS_EXCEPTION(ConfigError, ConfigFile::parse(QStringLiteral("a,b,c,d,e,f,g,h,i,j")));
        QCOMPARE(ConfigFile::parse(QStringLiteral("a,b,c,d,e,f,g,h,i,j,k")).CompanyDocumentFolder, QStringLiteral("k/"));
    }

    void missingFileIsAnError()
    {
        QVERIFY_THROWS_EXCEPTION(ConfigError, ConfigFile::read(QStringLiteral("/nonexistent/config.txt")));
    }
};

QTEST_GUILESS_MAIN(tst_config)
#include "tst_config.moc"
