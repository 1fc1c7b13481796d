#include "core/Config.h"

#include <QtTest>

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

    void missingFileIsAnError()
    {
        QVERIFY_THROWS_EXCEPTION(ConfigError, ConfigFile::read(QStringLiteral("/nonexistent/config.txt")));
    }
};

QTEST_GUILESS_MAIN(tst_config)
#include "tst_config.moc"
