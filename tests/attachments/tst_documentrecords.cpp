#include "TestDb.h"
#include "core/DbValue.h"
#include "attachments/DocumentCategories.h"
#include "attachments/DocumentFiles.h"
#include "attachments/DocumentRecords.h"

#include <QtTest>

// Attached documents: their rows, links and files, and the document categories.
class tst_documentrecords : public QObject
{
    Q_OBJECT

    // A document folder and a folder of files the user might choose, for one test.
    struct Folders {
        QTemporaryDir documents;
        QTemporaryDir chosen;
        Folders() { MainMod::run().DocumentFolder = documents.path() + QLatin1Char('/'); }
        QString write(const QString& name, const QByteArray& bytes)
        {
            const QString path = chosen.filePath(name);
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write(bytes);
            return path;
        }
        QString stored(const QString& name) const { return documents.filePath(name); }
        QStringList storedFiles() const
        {
            return QDir(documents.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        }
    };

    static QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Every kind of byte, so that a copy that is not byte for byte shows.
    static QByteArray allBytes()
    {
        QByteArray b;
        for (int i = 0; i < 3 * 256; ++i)
            b.append(char(i % 256));
        return b;
    }

    // Makes the next link insert fail inside the database.
    static void refuseLinks(Fixture& f)
    {
        if (f.db().isPostgres()) {
            f.db().exec(QStringLiteral("CREATE FUNCTION refuse_link() RETURNS trigger AS $$ BEGIN "
                                       "RAISE EXCEPTION 'link refused'; END $$ LANGUAGE plpgsql"));
            f.db().exec(QStringLiteral("CREATE TRIGGER refuse_link BEFORE INSERT ON DocumentMap "
                                       "FOR EACH ROW EXECUTE FUNCTION refuse_link()"));
        } else {
            f.db().exec(QStringLiteral("CREATE TEMP TRIGGER refuse_link BEFORE INSERT ON DocumentMap "
                                       "BEGIN SELECT RAISE(ABORT, 'link refused'); END"));
        }
    }

    static DocumentRecords::Save newDocument(const QString& file, qint64 category, qint64 record)
    {
        const DocumentFiles::Chosen c = DocumentFiles::fromPath(file);
        DocumentRecords::Save s;
        s.name = c.name;
        s.categoryId = category;
        s.fileType = c.type;
        s.chosenFile = file;
        s.mapType = DocumentRecords::TicketMap;
        s.recordId = record;
        return s;
    }

private Q_SLOTS:
    void nameAndTypeComeFromTheFileName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("acceptable");
        QTest::newRow("dotted folder") << "/home/anna/My.Scans/lease.pdf" << "lease" << "pdf" << true;
        QTest::newRow("dotted folder, no suffix") << "/home/anna/My.Scans/lease" << "lease" << "" << false;
        QTest::newRow("folder that looks like a type") << "/srv/x.pdf/notes" << "notes" << "" << false;
        QTest::newRow("several dots") << "/tmp/tour.2024.final.JPG" << "tour" << "JPG" << true;
        QTest::newRow("dotted folder, relative") << "my.pictures/rear.png" << "rear" << "png" << true;
        QTest::newRow("windows path") << R"(C:\Pics\coach.front.jpg)" << "coach" << "jpg" << true;
        QTest::newRow("mixed case") << "/tmp/Scan.Pdf" << "Scan" << "Pdf" << true;
        QTest::newRow("type not offered") << "/tmp/setup.exe" << "setup" << "exe" << false;
        QTest::newRow("path in the type") << "/tmp/a.pdf/../../etc/passwd" << "passwd" << "" << false;
        QTest::newRow("every offered picture") << "/tmp/p.wbm" << "p" << "wbm" << true;
    }
    void nameAndTypeComeFromTheFileName()
    {
        QFETCH(QString, path);
        const DocumentFiles::Chosen c = DocumentFiles::fromPath(path);
        QTEST(c.name, "name");
        QTEST(c.type, "type");
        QTEST(c.acceptable(), "acceptable");
        QCOMPARE(c.path, path);
    }

    void storedPathsStayInTheFolder()
    {
        Fixture f;
        Folders dirs;
        QCOMPARE(DocumentFiles::storedPath(37, QStringLiteral("pdf")), dirs.stored(QStringLiteral("37.pdf")));
        QCOMPARE(DocumentFiles::storedPath(37, QStringLiteral("Pdf")), dirs.stored(QStringLiteral("37.Pdf")));
        QCOMPARE(DocumentFiles::storedPath(37, QStringLiteral("pdf/../../x")), QString());
        QCOMPARE(DocumentFiles::storedPath(37, QString()), QString());
        MainMod::run().DocumentFolder = dirs.documents.path();   // no trailing separator
        QCOMPARE(DocumentFiles::storedPath(5, QStringLiteral("png")), dirs.stored(QStringLiteral("5.png")));
    }

    void whatTheViewerShows()
    {
        Fixture f;
        Folders dirs;
        const QString picture = dirs.stored(QStringLiteral("4.jpg"));
        QFile(picture).open(QIODevice::WriteOnly);
        QFile(dirs.stored(QStringLiteral("6.Pdf"))).open(QIODevice::WriteOnly);
        const QString chosen = dirs.write(QStringLiteral("new.png"), "x");
        using K = DocumentFiles::ShowChoice::Kind;
        auto kind = [](const DocumentFiles::ShowChoice& c) { return c.kind; };

        QCOMPARE(DocumentFiles::choose({}, 4, QStringLiteral("jpg")).path, picture);
        QCOMPARE(kind(DocumentFiles::choose({}, 6, QStringLiteral("Pdf"))), K::Pdf);
        // A chosen file wins over the stored one.
        QCOMPARE(DocumentFiles::choose(chosen, 4, QStringLiteral("png")).path, chosen);
        // Missing files: nothing, until "NotFound.bmp" is there for pictures (never for PDFs).
        QCOMPARE(kind(DocumentFiles::choose({}, 9, QStringLiteral("png"))), K::Nothing);
        QCOMPARE(kind(DocumentFiles::choose({}, 9, QStringLiteral("pdf"))), K::Nothing);
        QFile(dirs.stored(QStringLiteral("NotFound.bmp"))).open(QIODevice::WriteOnly);
        QCOMPARE(DocumentFiles::choose({}, 9, QStringLiteral("png")).path, dirs.stored(QStringLiteral("NotFound.bmp")));
        QCOMPARE(kind(DocumentFiles::choose({}, 9, QStringLiteral("png"))), K::Picture);
        QCOMPARE(kind(DocumentFiles::choose({}, 9, QStringLiteral("pdf"))), K::Nothing);
        // A stored type that the dialog never offers opens nothing.
        QCOMPARE(kind(DocumentFiles::choose({}, 4, QStringLiteral("exe"))), K::Nothing);
    }

    void saveAddsOneDocumentOneLinkAndTheFile()
    {
        Fixture f;
        f.loginAs(QStringLiteral("anna"));
        Folders dirs;
        const qint64 cat = f.add(QStringLiteral("DocumentCategory"), {{"Name", "Insurance"}});
        const QString file = dirs.write(QStringLiteral("My.Scans/lease.pdf"), allBytes());

        const qint64 id = DocumentRecords::save(newDocument(file, cat, 12));
        QVERIFY(id > 0);
        QCOMPARE(f.count(QStringLiteral("Documents")), 1);
        const auto row = f.db().row(QStringLiteral("SELECT * FROM Documents WHERE ID = ?"), {id});
        QCOMPARE(DbValue::toText(row->value("Name")), QStringLiteral("lease"));
        QCOMPARE(DbValue::toId(row->value("CategoryID")), cat);
        QCOMPARE(DbValue::toText(row->value("FileType")), QStringLiteral("pdf"));
        QCOMPARE(row->value("FileName").toString(), QString());
        QCOMPARE(DbValue::toText(row->value("EnteredBy")), QStringLiteral("anna"));
        QCOMPARE(DbValue::toDateTime(row->value("EnteredDate")), f.clock().now());
        QCOMPARE(f.count(QStringLiteral("DocumentMap"), QStringLiteral("ImageID = ? AND MapType = ? AND MapID = ?"),
                         {id, QStringLiteral("WB Ticket"), 12}),
                 1);
        QCOMPARE(read(dirs.stored(QStringLiteral("%1.pdf").arg(id))), allBytes());
        QCOMPARE(dirs.storedFiles(), QStringList{QStringLiteral("%1.pdf").arg(id)});
        QCOMPARE(read(file), allBytes());   // the chosen file stays where it is

        // Saved again from the same record without a new file: name and category change,
        // nothing is added and the stored file is left alone.
        const qint64 other = f.add(QStringLiteral("DocumentCategory"), {{"Name", "Permits"}});
        f.clock().advanceMs(60'000);
        DocumentRecords::Save again;
        again.documentId = id;
        again.name = QStringLiteral("Lease 2024");
        again.categoryId = other;
        again.fileType = QStringLiteral("pdf");
        again.mapType = DocumentRecords::TicketMap;
        again.recordId = 12;
        QCOMPARE(DocumentRecords::save(again), id);
        QCOMPARE(f.count(QStringLiteral("Documents")), 1);
        QCOMPARE(f.count(QStringLiteral("DocumentMap")), 1);
        const auto after = f.db().row(QStringLiteral("SELECT * FROM Documents WHERE ID = ?"), {id});
        QCOMPARE(DbValue::toText(after->value("Name")), QStringLiteral("Lease 2024"));
        QCOMPARE(DbValue::toId(after->value("CategoryID")), other);
        QCOMPARE(DbValue::toDateTime(after->value("EnteredDate")), QDateTime(QDate(2024, 1, 15), QTime(9, 0)));
        QCOMPARE(dirs.storedFiles(), QStringList{QStringLiteral("%1.pdf").arg(id)});

        // From a second record it gains that record's link, once.
        again.recordId = 13;
        DocumentRecords::save(again);
        DocumentRecords::save(again);
        QCOMPARE(f.count(QStringLiteral("DocumentMap")), 2);
    }

    void aNewFileOfAnotherTypeReplacesTheType()
    {
        Fixture f;
        Folders dirs;
        const qint64 cat = f.add(QStringLiteral("DocumentCategory"), {{"Name", "Photos"}});
        const qint64 id = DocumentRecords::save(newDocument(dirs.write(QStringLiteral("a.png"), "png bytes"), cat, 3));
        DocumentRecords::Save s = newDocument(dirs.write(QStringLiteral("b.JPG"), "jpeg bytes"), cat, 3);
        s.documentId = id;
        QCOMPARE(DocumentRecords::save(s), id);
        QCOMPARE(DbValue::toText(f.db().scalar(QStringLiteral("SELECT FileType FROM Documents WHERE ID = ?"), {id})),
                 QStringLiteral("JPG"));
        QCOMPARE(read(dirs.stored(QStringLiteral("%1.JPG").arg(id))), QByteArray("jpeg bytes"));
        QCOMPARE(read(dirs.stored(QStringLiteral("%1.png").arg(id))), QByteArray("png bytes"));
        // Same type again: the stored file is replaced in place.
        s = newDocument(dirs.write(QStringLiteral("c.JPG"), "newer"), cat, 3);
        s.documentId = id;
        DocumentRecords::save(s);
        QCOMPARE(read(dirs.stored(QStringLiteral("%1.JPG").arg(id))), QByteArray("newer"));
        QCOMPARE(dirs.storedFiles().size(), 2);
    }

    void aFailedSaveLeavesRowsAndFolderAsTheyWere()
    {
        Fixture f;
        Folders dirs;
        const qint64 cat = f.add(QStringLiteral("DocumentCategory"), {{"Name", "Photos"}});
        const qint64 id = DocumentRecords::save(newDocument(dirs.write(QStringLiteral("a.png"), "first"), cat, 3));
        refuseLinks(f);

        // A new document whose link is refused: no row, no file.
        QVERIFY_THROWS_EXCEPTION(DbError, DocumentRecords::save(newDocument(dirs.write(QStringLiteral("n.png"), "x"), cat, 4)));
        QCOMPARE(f.count(QStringLiteral("Documents")), 1);
        QCOMPARE(dirs.storedFiles(), QStringList{QStringLiteral("%1.png").arg(id)});

        // A stored document saved for another record with a new file: the old file stays.
        DocumentRecords::Save s = newDocument(dirs.write(QStringLiteral("b.png"), "second"), cat, 4);
        s.documentId = id;
        s.name = QStringLiteral("renamed");
        QVERIFY_THROWS_EXCEPTION(DbError, DocumentRecords::save(s));
        QCOMPARE(read(dirs.stored(QStringLiteral("%1.png").arg(id))), QByteArray("first"));
        QCOMPARE(dirs.storedFiles(), QStringList{QStringLiteral("%1.png").arg(id)});
        QCOMPARE(DbValue::toText(f.db().scalar(QStringLiteral("SELECT Name FROM Documents WHERE ID = ?"), {id})),
                 QStringLiteral("a"));

        // A chosen file that is gone, and a type the dialog never offers: nothing written.
        QVERIFY_THROWS_EXCEPTION(DocumentError, DocumentRecords::save(newDocument(dirs.chosen.filePath("gone.png"), cat, 3)));
        QVERIFY_THROWS_EXCEPTION(DocumentError, DocumentRecords::save(newDocument(dirs.write("x.exe", "MZ"), cat, 3)));
        DocumentRecords::Save noFile = newDocument(QString(), cat, 3);
        noFile.fileType = QStringLiteral("png");
        QVERIFY_THROWS_EXCEPTION(DocumentError, DocumentRecords::save(noFile));
        QCOMPARE(f.count(QStringLiteral("Documents")), 1);
        QCOMPARE(dirs.storedFiles().size(), 1);
    }

    void aDocumentRemovedMeanwhileIsNotWrittenAgain()
    {
        Fixture f;
        Folders dirs;
        DocumentRecords::Save s = newDocument(dirs.write(QStringLiteral("a.png"), "x"), 1, 3);
        s.documentId = 999;
        QVERIFY_THROWS_EXCEPTION(DocumentError, DocumentRecords::save(s));
        QCOMPARE(f.count(QStringLiteral("Documents")), 0);
        QCOMPARE(f.count(QStringLiteral("DocumentMap")), 0);
        QVERIFY(dirs.storedFiles().isEmpty());
    }

    void removeDeletesLinksRowAndFileUnlessUsedElsewhere()
    {
        Fixture f;
        Folders dirs;
        const qint64 cat = f.add(QStringLiteral("DocumentCategory"), {{"Name", "Photos"}});
        const qint64 shared = DocumentRecords::save(newDocument(dirs.write(QStringLiteral("s.png"), "s"), cat, 3));
        DocumentRecords::Save link;
        link.documentId = shared;
        link.name = QStringLiteral("s");
        link.categoryId = cat;
        link.fileType = QStringLiteral("png");
        link.mapType = DocumentRecords::BusMap;
        link.recordId = 3;   // the same number under another map type is another record
        DocumentRecords::save(link);

        // Each side counts the other's link.
        QVERIFY(DocumentRecords::remove(shared, DocumentRecords::TicketMap, 3).usedElsewhere);
        QVERIFY(DocumentRecords::remove(shared, DocumentRecords::BusMap, 3).usedElsewhere);
        QCOMPARE(f.count(QStringLiteral("DocumentMap"), QStringLiteral("ImageID = ?"), {shared}), 2);
        QVERIFY(QFile::exists(dirs.stored(QStringLiteral("%1.png").arg(shared))));

        const qint64 own = DocumentRecords::save(newDocument(dirs.write(QStringLiteral("o.pdf"), "o"), cat, 3));
        const auto removal = DocumentRecords::remove(own, DocumentRecords::TicketMap, 3);
        QVERIFY(!removal.usedElsewhere);
        QVERIFY(removal.fileLeft.isEmpty());
        QCOMPARE(f.count(QStringLiteral("Documents"), QStringLiteral("ID = ?"), {own}), 0);
        QCOMPARE(f.count(QStringLiteral("DocumentMap"), QStringLiteral("ImageID = ?"), {own}), 0);
        QVERIFY(!QFile::exists(dirs.stored(QStringLiteral("%1.pdf").arg(own))));

        // A file that is already gone is no error: the rows go all the same.
        const qint64 lost = DocumentRecords::save(newDocument(dirs.write(QStringLiteral("l.gif"), "l"), cat, 3));
        QFile::remove(dirs.stored(QStringLiteral("%1.gif").arg(lost)));
        QVERIFY(!DocumentRecords::remove(lost, DocumentRecords::TicketMap, 3).usedElsewhere);
        QCOMPARE(f.count(QStringLiteral("Documents"), QStringLiteral("ID = ?"), {lost}), 0);
        QCOMPARE(dirs.storedFiles(), QStringList{QStringLiteral("%1.png").arg(shared)});
    }

    void removeDeletesTheFileOfAnOlderType()
    {
        // Rows written before the type check (a dropped Word file) keep their file in the folder;
        // removing such a document must not leave its file behind, nor reach outside the folder.
        Fixture f;
        Folders dirs;
        auto oldRow = [&](const QString& type) {
            const qint64 id = f.add(QStringLiteral("Documents"), {{"Name", "old"}, {"CategoryID", 1}, {"FileType", type}});
            f.add(QStringLiteral("DocumentMap"), {{"ImageID", id}, {"MapType", "Bus"}, {"MapID", 2}});
            return id;
        };
        const qint64 word = oldRow(QStringLiteral("docx"));
        QFile(dirs.stored(QStringLiteral("%1.docx").arg(word))).open(QIODevice::WriteOnly);
        const auto removal = DocumentRecords::remove(word, DocumentRecords::BusMap, 2);
        QVERIFY(!removal.usedElsewhere);
        QVERIFY(removal.fileLeft.isEmpty());
        QCOMPARE(f.count(QStringLiteral("Documents"), QStringLiteral("ID = ?"), {word}), 0);
        QVERIFY(dirs.storedFiles().isEmpty());

        // A type that holds a path: the file it would name lies outside the folder and stays.
        const QString outside = dirs.chosen.filePath(QStringLiteral("outside"));
        QFile(outside).open(QIODevice::WriteOnly);
        const qint64 odd = oldRow(QStringLiteral("x/../../%1/outside").arg(QFileInfo(dirs.chosen.path()).fileName()));
        QDir(dirs.documents.path()).mkdir(QStringLiteral("%1.x").arg(odd));
        QVERIFY(QFileInfo(dirs.stored(QStringLiteral("%1.x/../../%2/outside").arg(odd).arg(QFileInfo(dirs.chosen.path()).fileName()))).isFile());
        QVERIFY(!DocumentRecords::remove(odd, DocumentRecords::BusMap, 2).usedElsewhere);
        QCOMPARE(f.count(QStringLiteral("Documents"), QStringLiteral("ID = ?"), {odd}), 0);
        QVERIFY(QFile::exists(outside));
    }

    void listingIsByCategoryNameAndType()
    {
        Fixture f;
        Folders dirs;
        const qint64 b = f.add(QStringLiteral("DocumentCategory"), {{"Name", "Permits"}});
        const qint64 a = f.add(QStringLiteral("DocumentCategory"), {{"Name", "insurance"}});
        const QList<std::pair<const char*, qint64>> files{{"zeta.png", a}, {"alpha.pdf", b}, {"alpha.gif", b}, {"mid.png", a}};
        for (const auto& [name, cat] : files)
            DocumentRecords::save(newDocument(dirs.write(QString::fromLatin1(name), "x"), cat, 8));
        DocumentRecords::save(newDocument(dirs.write(QStringLiteral("elsewhere.png"), "x"), a, 9));
        QStringList seen;
        for (const auto& l : DocumentRecords::list(DocumentRecords::TicketMap, 8)) {
            seen << l.categoryName + QLatin1Char('/') + l.documentName + QLatin1Char('.') + l.fileType;
            QVERIFY(l.linkId > 0);
            QVERIFY(l.categoryId == a || l.categoryId == b);
        }
        QCOMPARE(seen, (QStringList{"insurance/mid.png", "insurance/zeta.png", "Permits/alpha.gif", "Permits/alpha.pdf"}));
        QCOMPARE(DocumentRecords::list(DocumentRecords::BusMap, 8).size(), 0);
        QCOMPARE(DocumentRecords::listIn(DocumentRecords::TicketMap, QStringLiteral("SELECT CAST(? AS BIGINT) UNION SELECT CAST(? AS BIGINT)"), {8, 9}).size(), 5);
    }

    void categories()
    {
        Fixture f;
        QVERIFY(DocumentCategories::list().isEmpty());
        const qint64 first = DocumentCategories::save(0, QStringLiteral("  Registration "));
        const qint64 twin = DocumentCategories::save(0, QStringLiteral("Insurance"));
        const qint64 same = DocumentCategories::save(0, QStringLiteral("Insurance"));
        QVERIFY(twin != same);
        QCOMPARE(DocumentCategories::find(first)->name, QStringLiteral("  Registration "));
        QCOMPARE(DocumentCategories::save(first, QStringLiteral("Titles")), first);
        QStringList names;
        for (const auto& c : DocumentCategories::list())
            names << c.name;
        QCOMPARE(names, (QStringList{"Insurance", "Insurance", "Titles"}));

        f.add(QStringLiteral("Documents"), {{"Name", "policy"}, {"CategoryID", twin}, {"FileType", "pdf"}});
        QCOMPARE(DocumentCategories::useCount(twin), 1);
        QVERIFY(!DocumentCategories::remove(twin));
        QVERIFY(DocumentCategories::find(twin));
        QVERIFY(DocumentCategories::remove(same));
        QVERIFY(!DocumentCategories::find(same));

        // Renaming a category that another user deleted meanwhile adds it anew.
        const qint64 again = DocumentCategories::save(same, QStringLiteral("Tags"));
        QVERIFY(again != same);
        QCOMPARE(DocumentCategories::find(again)->name, QStringLiteral("Tags"));
    }
};

QTEST_GUILESS_MAIN(tst_documentrecords)
#include "tst_documentrecords.moc"
