/*
 * Checks how attached documents are saved, listed, shown and removed, and how their stored files
 * stay in step with their database rows when a save fails, is killed or loses its connection. A
 * typical test builds a Fixture for the database, then a Folders that points the shared run state
 * at a temporary document folder, saves through DocumentRecords and compares rows, folder contents
 * and bytes. The same program also serves as the process that gets stopped: started with the
 * StoppedSaves flag, main runs one save instead of the tests. For a commit whose answer is lost, a
 * small TCP relay on its own thread stands between the save and the server. Both the run state and
 * the save step hook are shared by the whole process, so tests that replace the connection or set
 * the hook put them back through scope guards.
 */
#include "TestDb.h"
#include "StoppedSaves.h"
#include "core/DbValue.h"
#include "attachments/DocumentCategories.h"
#include "attachments/DocumentFiles.h"
#include "attachments/DocumentRecords.h"

#include <QScopeGuard>
#include <QUrl>
#include <QtTest>
#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// StoppedSaves::Flag CONNECTION FOLDER ID FILE STEP: stores FILE as the attached document ID (0 for
// a new one) of ticket 3, named "Second", the program ending on the spot at STEP.
int saveAndStop(const QStringList& args)
{
    // The arguments count from the program's name: 0 is the program, 1 the flag, 2 the connection
    // and 6 the step. All seven must be there, as at() does not accept an index past the end.
    StoppedSaves::startRun(args.at(2));
    MainMod::run().DocumentFolder = args.at(3);
    // Has to come before the save, which is what passes through the named step.
    StoppedSaves::stopAt(args.at(6));
    const DocumentFiles::Chosen chosen = DocumentFiles::fromPath(args.at(5));
    DocumentRecords::Save s;
    // Text that is no number also gives 0, the value that stands for a new document.
    s.documentId = args.at(4).toLongLong();
    s.name = QStringLiteral("Second");
    // The test that starts this process adds a single category first, so the smallest ID is that
    // one and needs no argument of its own.
    s.categoryId = MainMod::db().scalar(QStringLiteral("SELECT MIN(ID) FROM DocumentCategory")).toLongLong();
    s.fileType = chosen.type;
    s.chosenFile = chosen.path;
    s.mapType = DocumentRecords::TicketMap;
    s.recordId = 3;
    DocumentRecords::save(s);
    // Reached when the save ran to its end without being stopped; the nonzero exit code sets this
    // apart from an ordinary success.
    return 3;
}

// A relay between the program and the PostgreSQL server that, once armed, loses the connection
// just after the server committed: the server's answer to a COMMIT never reaches the program.
// After that it passes new connections on again, or (refusing) shuts them at once, as a server
// that cannot be reached.
class LostCommitAnswer
{
public:
    // Listens on a loopback port picked by the system and starts the relay thread. If any socket
    // step fails, m_port stays 0, which the test checks before it connects.
    LostCommitAnswer(quint16 serverPort, bool refuseAfterwards) : m_serverPort(serverPort), m_refuse(refuseAfterwards)
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed address leaves the port at 0, which asks the system for any free one, so
        // parallel runs do not collide.
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof at;
        // The order matters: bind gives the socket its port, listen opens it, and getsockname then
        // overwrites the address with the port really given.
        if (::bind(m_listen, reinterpret_cast<sockaddr*>(&at), size) == 0 && ::listen(m_listen, 8) == 0
            && ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&at), &size) == 0)
            m_port = ntohs(at.sin_port);
        // Started last because run() reads m_listen from its first turn. It is started even when
        // the listener failed, so the destructor has a thread to join.
        m_thread = std::thread([this] { run(); });
    }
    // Stops the thread before closing the listener, so that run() does not poll a descriptor that
    // is already closed. The join can take about 50 ms, the time one idle poll waits.
    ~LostCommitAnswer()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_listen);
    }
    quint16 port() const { return m_port; }
    // Applies to the next COMMIT answer only, as run() clears the flag when it drops one. Arm it
    // after connecting and just before the save, so that earlier commits pass.
    void arm() { m_armed = true; }
    // Stays true once set. A test asks for it to prove that the answer was really swallowed and
    // the save did not simply succeed.
    bool dropped() const { return m_dropped; }

private:
    // One relayed connection: the program's socket and the matching one to the server. A client of
    // -1 marks a pair that is closed and waits to be erased.
    struct Pair {
        int client = -1;
        int server = -1;
    };

    // Opens a new connection for each accepted client and returns -1 if the server cannot be
    // reached. The server has to listen on this machine's IPv4 loopback address, since only its
    // port is passed in.
    int connectToServer() const
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(m_serverPort);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

    // Repeats until everything is written, because send may take only part of the data: of 1000
    // bytes it may accept 600, and the next turn sends the other 400.
    static bool sendAll(int fd, const char* data, ssize_t size)
    {
        while (size > 0) {
            // MSG_NOSIGNAL makes a write to a closed peer return an error; without it the SIGPIPE
            // signal would end the whole test program.
            const ssize_t n = ::send(fd, data, size_t(size), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            data += n;
            size -= n;
        }
        return true;
    }

    // Serves the listener and all pairs from one thread. Each turn polls every socket, then either
    // accepts one new connection or moves the waiting bytes of the existing pairs.
    void run()
    {
        // The server's answer to a COMMIT: CommandComplete ('C', length 11, "COMMIT").
        static const QByteArray committed("C\0\0\0\x0b" "COMMIT\0", 12);
        // Used by this thread alone, so it needs no lock; the flags shared with the test are
        // atomic.
        std::vector<Pair> pairs;
        while (!m_stop) {
            // Rebuilt each turn since pairs come and go. Slot 0 is the listener, and pair i has
            // its client in slot 1 + 2i and its server in slot 2 + 2i.
            std::vector<pollfd> fds{{m_listen, POLLIN, 0}};
            for (const Pair& p : pairs) {
                fds.push_back({p.client, POLLIN, 0});
                fds.push_back({p.server, POLLIN, 0});
            }
            // The 50 ms limit lets the loop notice m_stop when no traffic comes. A timeout and an
            // interrupted poll both just go round again.
            if (::poll(fds.data(), fds.size(), 50) <= 0)
                continue;
            if (fds[0].revents & POLLIN) {
                const int client = ::accept(m_listen, nullptr, nullptr);
                // Before the drop every client gets a server connection. After it, a refusing
                // relay still accepts but closes at once, so the program finds its new connection
                // shut.
                const int server = m_dropped && m_refuse ? -1 : connectToServer();
                if (server < 0)
                    ::close(client);
                else
                    pairs.push_back({client, server});
                // The list of pairs may have grown since fds was built, so going on would index
                // slots that do not exist. Bytes waiting on other sockets are not lost: the next
                // poll reports them again.
                continue;
            }
            for (size_t i = 0; i < pairs.size(); ++i) {
                // toClient 0 carries the program's bytes to the server, 1 the answers back. The
                // check on client ends the loop when the first direction has just closed the pair.
                for (int toClient = 0; toClient < 2 && pairs[i].client >= 0; ++toClient) {
                    // For pair 1 and toClient 1 the slot is 1 + 2 + 1 = 4, that pair's server.
                    // Hang-ups and errors count as readable too, so that the read below reports
                    // them and the pair gets closed.
                    if (!(fds[1 + 2 * i + toClient].revents & (POLLIN | POLLHUP | POLLERR)))
                        continue;
                    char buffer[65536];
                    const int from = toClient ? pairs[i].server : pairs[i].client;
                    const int to = toClient ? pairs[i].client : pairs[i].server;
                    const ssize_t n = ::read(from, buffer, sizeof buffer);
                    // A read of 0 is the other side's orderly close and -1 an error; both end the
                    // pair.
                    bool drop = n <= 0;
                    // Only bytes coming from the server are searched, and only while armed. The
                    // answer may share a read with other messages, hence contains() and not an
                    // equality test; fromRawData looks at the buffer without copying it.
                    if (!drop && toClient && m_armed && QByteArray::fromRawData(buffer, n).contains(committed)) {
                        m_armed = false;
                        // Set before the sockets are closed, so once the program notices the loss,
                        // dropped() is already true and a refusing relay turns its next connection
                        // away.
                        m_dropped = true;
                        drop = true;
                    }
                    // drop is tested first, so swallowed bytes are not sent on and a failed read's
                    // size never reaches sendAll. Both ends are closed together, which the program
                    // sees as a lost server.
                    if (drop || !sendAll(to, buffer, n)) {
                        ::close(pairs[i].client);
                        ::close(pairs[i].server);
                        // Only marked here and erased after the loop: removing it now would shift
                        // the later pairs away from their slots in fds.
                        pairs[i] = Pair{};
                    }
                }
            }
            std::erase_if(pairs, [](const Pair& p) { return p.client < 0; });
        }
        // Pairs still open when the relay is stopped belong to this thread and are closed here.
        for (const Pair& p : pairs) {
            ::close(p.client);
            ::close(p.server);
        }
    }

    quint16 m_serverPort = 0;
    // Has no effect until an answer has been dropped; connections made before that pass in either
    // mode.
    bool m_refuse = false;
    int m_listen = -1;
    quint16 m_port = 0;
    // These three flags are atomic because the test's thread and the relay's thread both use them
    // while the relay runs.
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_armed{false};
    std::atomic<bool> m_dropped{false};
    std::thread m_thread;
};

} // namespace

// Attached documents: their rows, links and files, and the document categories.
class tst_documentrecords : public QObject
{
    Q_OBJECT

    // A document folder and a folder of files the user might choose, for one test.
    struct Folders {
        QTemporaryDir documents;
        QTemporaryDir chosen;
        // Points the save code at the temporary folder, with a trailing separator. It changes the
        // shared run state, so the folder stays in force until something sets another.
        Folders() { MainMod::run().DocumentFolder = documents.path() + QLatin1Char('/'); }
        // Accepts names with subfolders, such as "My.Scans/lease.pdf", by creating the folder
        // first. The file is closed when f goes out of scope, so its bytes are on disk before the
        // caller uses the path.
        QString write(const QString& name, const QByteArray& bytes)
        {
            const QString path = chosen.filePath(name);
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write(bytes);
            return path;
        }
        // Only builds the path; whether the file exists is for the caller to check.
        QString stored(const QString& name) const { return documents.filePath(name); }
        // Hidden files are included so that a leftover with a leading dot is seen too. The list is
        // sorted by name, so an expected list must be in the same order.
        QStringList storedFiles() const
        {
            return QDir(documents.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        }
    };

    // A file that cannot be opened gives an empty array, so callers compare with contents that are
    // not empty; a missing file then fails the comparison.
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Every kind of byte, so that a copy that is not byte for byte shows.
    static QByteArray allBytes()
    {
        QByteArray b;
        // 768 bytes, each value from 0 to 255 three times. Zero bytes and line ends are among
        // them, so a copy that stops at a zero or converts line ends would differ.
        for (int i = 0; i < 3 * 256; ++i)
            b.append(char(i % 256));
        return b;
    }

    // Makes the next link insert fail inside the database.
    static void refuseLinks(Fixture& f)
    {
        // The trigger stays for the rest of the test: any save that needs a new link must come
        // before this call, while one whose link already exists still goes through. PostgreSQL
        // needs a separate function for the trigger to run.
        if (f.db().isPostgres()) {
            f.db().exec(QStringLiteral("CREATE FUNCTION refuse_link() RETURNS trigger AS $$ BEGIN "
                                       "RAISE EXCEPTION 'link refused'; END $$ LANGUAGE plpgsql"));
            f.db().exec(QStringLiteral("CREATE TRIGGER refuse_link BEFORE INSERT ON DocumentMap "
                                       "FOR EACH ROW EXECUTE FUNCTION refuse_link()"));
        } else {
            // A TEMP trigger belongs to this connection and is not stored with the database.
            // RAISE(ABORT) undoes just the failing statement and leaves the transaction open, so
            // taking back the document row is left to the save itself.
            f.db().exec(QStringLiteral("CREATE TEMP TRIGGER refuse_link BEFORE INSERT ON DocumentMap "
                                       "BEGIN SELECT RAISE(ABORT, 'link refused'); END"));
        }
    }

    // Describes a save for a ticket, with name and type taken from the file name. documentId is
    // left at its default, which adds a document; to save over a stored one the caller sets it
    // afterwards.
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
    // The name ends at the first dot of the last path part and the type starts after the last dot:
    // "tour.2024.final.JPG" gives "tour" and "JPG". Dots in folder names must not count, and the
    // type keeps its case while being accepted in any.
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
        // Backslashes have to count as separators on every platform; otherwise the name would
        // begin with the drive and folders.
        QTest::newRow("windows path") << R"(C:\Pics\coach.front.jpg)" << "coach" << "jpg" << true;
        QTest::newRow("mixed case") << "/tmp/Scan.Pdf" << "Scan" << "Pdf" << true;
        QTest::newRow("type not offered") << "/tmp/setup.exe" << "setup" << "exe" << false;
        // The last part is "passwd", which has no dot, so the type is empty and the file is not
        // acceptable, although ".pdf" occurs earlier in the path.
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
        // The path comes back unchanged even when the file is not acceptable.
        QCOMPARE(c.path, path);
    }

    void storedPathsStayInTheFolder()
    {
        Fixture f;
        Folders dirs;
        QCOMPARE(DocumentFiles::storedPath(37, QStringLiteral("pdf")), dirs.stored(QStringLiteral("37.pdf")));
        // The case of the type is kept in the file name, since "37.Pdf" and "37.pdf" are different
        // files on a case-sensitive file system.
        QCOMPARE(DocumentFiles::storedPath(37, QStringLiteral("Pdf")), dirs.stored(QStringLiteral("37.Pdf")));
        // A type with separators could lead out of the folder, so it gives an empty path, as does
        // a missing type on the next line.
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
        // Opening for writing is enough to create an empty file, and the temporary object closes
        // it at once. The choice rests on type and existence, so no real picture is needed.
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
        // The same ID 9 is asked for again after this, so the changed answer for the picture can
        // come only from the new file.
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
        // The login supplies the EnteredBy value checked further down.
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
        // toString() turns NULL into empty text as well, so this holds for a NULL and for an empty
        // column.
        QCOMPARE(row->value("FileName").toString(), QString());
        QCOMPARE(DbValue::toText(row->value("EnteredBy")), QStringLiteral("anna"));
        // Exact equality works because the time comes from the fixture's clock, which moves only
        // when the test advances it.
        QCOMPARE(DbValue::toDateTime(row->value("EnteredDate")), f.clock().now());
        QCOMPARE(f.count(QStringLiteral("DocumentMap"), QStringLiteral("ImageID = ? AND MapType = ? AND MapID = ?"),
                         {id, QStringLiteral("WB Ticket"), 12}),
                 1);
        QCOMPARE(read(dirs.stored(QStringLiteral("%1.pdf").arg(id))), allBytes());
        // Comparing the whole listing also shows that no temporary or backup file was left beside
        // the stored one.
        QCOMPARE(dirs.storedFiles(), QStringList{QStringLiteral("%1.pdf").arg(id)});
        QCOMPARE(read(file), allBytes());   // the chosen file stays where it is

        // Saved again from the same record without a new file: name and category change,
        // nothing is added and the stored file is left alone.
        const qint64 other = f.add(QStringLiteral("DocumentCategory"), {{"Name", "Permits"}});
        // One minute on, the clock reads 9:01, so a second save that rewrote EnteredDate would
        // fail the check for 9:00 below.
        f.clock().advanceMs(60'000);
        // chosenFile stays empty, which for an existing document means that its stored file is
        // kept.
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
        // One link for ticket 12 and one for ticket 13; the second save for ticket 13 finds its
        // link and adds none.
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
        // The earlier type's file stays, because its name differs and the new file does not
        // overwrite it. The row's FileType decides which of the two is the document's.
        QCOMPARE(read(dirs.stored(QStringLiteral("%1.png").arg(id))), QByteArray("png bytes"));
        // Same type again: the stored file is replaced in place.
        s = newDocument(dirs.write(QStringLiteral("c.JPG"), "newer"), cat, 3);
        // newDocument returned a fresh description, so the ID must be set again; without it this
        // save would add a second document.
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
        // Comes after the first save, which needs its link insert to succeed.
        refuseLinks(f);

        // A new document whose link is refused: no row, no file.
        QVERIFY_THROWS_EXCEPTION(DbError, DocumentRecords::save(newDocument(dirs.write(QStringLiteral("n.png"), "x"), cat, 4)));
        QCOMPARE(f.count(QStringLiteral("Documents")), 1);
        QCOMPARE(dirs.storedFiles(), QStringList{QStringLiteral("%1.png").arg(id)});

        // A stored document saved for another record with a new file: the old file stays.
        DocumentRecords::Save s = newDocument(dirs.write(QStringLiteral("b.png"), "second"), cat, 4);
        // The save is for ticket 4 because the document is already linked to ticket 3: with that
        // record no link would be inserted and nothing would fail.
        s.documentId = id;
        // A changed name makes a row update that outlived the failure visible; the name read back
        // must still be "a", from "a.png".
        s.name = QStringLiteral("renamed");
        QVERIFY_THROWS_EXCEPTION(DbError, DocumentRecords::save(s));
        // The new file has the same type and so the same stored name, which means the old bytes
        // must survive or be put back, not merely a file of that name.
        QCOMPARE(read(dirs.stored(QStringLiteral("%1.png").arg(id))), QByteArray("first"));
        QCOMPARE(dirs.storedFiles(), QStringList{QStringLiteral("%1.png").arg(id)});
        QCOMPARE(DbValue::toText(f.db().scalar(QStringLiteral("SELECT Name FROM Documents WHERE ID = ?"), {id})),
                 QStringLiteral("a"));

        // A chosen file that is gone, and a type the dialog never offers: nothing written.
        QVERIFY_THROWS_EXCEPTION(DocumentError, DocumentRecords::save(newDocument(dirs.chosen.filePath("gone.png"), cat, 3)));
        // This file exists and can be read, so it is the type alone that is refused.
        QVERIFY_THROWS_EXCEPTION(DocumentError, DocumentRecords::save(newDocument(dirs.write("x.exe", "MZ"), cat, 3)));
        // An acceptable type does not make up for the missing file: a new document cannot be saved
        // without one.
        DocumentRecords::Save noFile = newDocument(QString(), cat, 3);
        noFile.fileType = QStringLiteral("png");
        QVERIFY_THROWS_EXCEPTION(DocumentError, DocumentRecords::save(noFile));
        QCOMPARE(f.count(QStringLiteral("Documents")), 1);
        QCOMPARE(dirs.storedFiles().size(), 1);
    }

    // A save stopped outright (kill -9) after its file was put in place, before or after the
    // commit: the next opening finds each document with its own file and nothing left beside it
    // (a file of the document's previous type stays, as after any save of another type).
    void aSaveStoppedHalfWayIsSetRight_data()
    {
        QTest::addColumn<QString>("oldType");
        QTest::addColumn<QString>("newType");
        QTest::addColumn<bool>("isNew");
        QTest::addColumn<QString>("step");
        // "placed" stops after the file is in position but before the commit, "committed" just
        // after it. With three kinds of save this makes six rows.
        for (const char* step : {"placed", "committed"}) {
            QTest::addRow("replaced, stopped %s", step) << "png" << "png" << false << step;
            QTest::addRow("another type, stopped %s", step) << "pdf" << "png" << false << step;
            QTest::addRow("new document, stopped %s", step) << "pdf" << "pdf" << true << step;
        }
    }
    void aSaveStoppedHalfWayIsSetRight()
    {
        QFETCH(QString, oldType);
        QFETCH(QString, newType);
        QFETCH(bool, isNew);
        QFETCH(QString, step);
        Fixture f;
        Folders dirs;
        const qint64 cat = f.add(QStringLiteral("DocumentCategory"), {{"Name", "Scans"}});
        // Saved in the new-document rows too, where it is the bystander whose row and file must
        // not change.
        const qint64 id = DocumentRecords::save(newDocument(dirs.write(QStringLiteral("first.") + oldType, "first version"), cat, 3));
        const QString firstFile = QStringLiteral("%1.%2").arg(id).arg(oldType);

        // The values follow the order saveAndStop reads from argument 2 on: connection, folder,
        // ID, file and step. The other process thereby works on this test's database and folder.
        StoppedSaves::runToTheStop({f.connectionString(), MainMod::run().DocumentFolder, QString::number(isNew ? 0 : id),
                                    dirs.write(QStringLiteral("second.") + newType, "second version"), step});
        // A failed check inside the helper returns only from the helper, so the test must look for
        // it and leave by itself.
        if (QTest::currentTestFailed())
            return;
        if (!isNew)
            QVERIFY(dirs.storedFiles().size() > 1);   // something left beside the document's file

        // The next start opens the attached documents.
        QCOMPARE(DocumentFiles::settle(), QString());
        // Decides every expectation below: once committed the new version holds, otherwise the old
        // one does, whatever the folder looked like at the stop.
        const bool committed = step == QLatin1String("committed");
        QStringList want{firstFile};
        if (isNew) {
            // Without such a row the empty result converts to 0, so a nonzero value means that the
            // new document was stored.
            const qint64 second = f.db().scalar(QStringLiteral("SELECT ID FROM Documents WHERE Name = 'Second'")).toLongLong();
            QCOMPARE(second != 0, committed);
            if (committed)
                want << QStringLiteral("%1.pdf").arg(second);
            QCOMPARE(f.count(QStringLiteral("Documents")), committed ? 2 : 1);
        } else {
            const auto row = f.db().row(QStringLiteral("SELECT Name, FileType FROM Documents WHERE ID = ?"), {id});
            QVERIFY(row);
            QCOMPARE(DbValue::toText(row->value(0)), committed ? QStringLiteral("Second") : QStringLiteral("first"));
            QCOMPARE(DbValue::toText(row->value(1)), committed ? newType : oldType);
            // Example with ID 1 going from pdf to png: committed leaves 1.pdf and 1.png, placed
            // leaves just 1.pdf. With an unchanged type both versions share one name, so nothing
            // is added.
            if (committed && newType != oldType)
                want << QStringLiteral("%1.%2").arg(id).arg(newType);
        }
        want.sort();
        QCOMPARE(dirs.storedFiles(), want);
        // The path is built from the type in the row, as it is the row that says which file
        // belongs to the document; this catches a row and file that disagree.
        const QString shown = DocumentFiles::storedPath(id, DbValue::toText(f.db().scalar(
                                                                QStringLiteral("SELECT FileType FROM Documents WHERE ID = ?"), {id})));
        QCOMPARE(read(shown), committed && !isNew ? QByteArray("second version") : QByteArray("first version"));
        if (isNew && committed)
            QCOMPARE(read(dirs.stored(want.last())), QByteArray("second version"));
    }

    // A COMMIT that reports an error after the database committed (its answer lost with the
    // connection): the document keeps its new file, settled by the token its row carries.
    void aCommitThatHeldDespiteItsErrorKeepsTheNewFile_data()
    {
        QTest::addColumn<QString>("newType");
        QTest::newRow("same type") << "pdf";
        QTest::newRow("another type") << "png";
    }
    void aCommitThatHeldDespiteItsErrorKeepsTheNewFile()
    {
        QFETCH(QString, newType);
        Fixture f;
        Folders dirs;
        const qint64 cat = f.add(QStringLiteral("DocumentCategory"), {{"Name", "Scans"}});
        const qint64 id = DocumentRecords::save(newDocument(dirs.write(QStringLiteral("first.pdf"), "first version"), cat, 3));
        // The hook throws at the step after the commit, so the save sees a database error although
        // its row is already stored.
        StoredFiles::setSaveStepHook([](StoredFiles::SaveStep at) {
            if (at == StoredFiles::SaveStep::Committed)
                throw DbError(QStringLiteral("server closed the connection unexpectedly"), QStringLiteral("COMMIT"));
        });
        // The hook outlives this function, and a failed check returns early; the guard removes it
        // either way, so later saves are not hit by it.
        const auto unhook = qScopeGuard([] { StoredFiles::setSaveStepHook({}); });
        DocumentRecords::Save s = newDocument(dirs.write(QStringLiteral("second.") + newType, "second version"), cat, 3);
        s.documentId = id;
        QVERIFY_THROWS_EXCEPTION(DbError, DocumentRecords::save(s));
        QCOMPARE(DbValue::toText(f.db().scalar(QStringLiteral("SELECT FileType FROM Documents WHERE ID = ?"), {id})), newType);
        QCOMPARE(read(DocumentFiles::storedPath(id, newType)), QByteArray("second version"));
        QStringList want{QStringLiteral("%1.pdf").arg(id)};
        if (newType != QLatin1String("pdf"))
            want << QStringLiteral("%1.%2").arg(id).arg(newType);
        want.sort();
        QCOMPARE(dirs.storedFiles(), want);
        // The save has already put its files in order, so settling again must report nothing and
        // leave the listing as it was.
        QCOMPARE(DocumentFiles::settle(), QString());
        QCOMPARE(dirs.storedFiles(), want);
    }

    // The same on the server for real: the connection is lost after the server committed, before
    // its answer arrived. When the server answers again the save's files are settled at once;
    // when it does not, they stay until the next opening settles them.
    void aCommitWhoseAnswerWasLostKeepsTheNewFile_data()
    {
        QTest::addColumn<bool>("serverBack");
        QTest::newRow("server answers again") << true;
        QTest::newRow("server gone until the next start") << false;
    }
    void aCommitWhoseAnswerWasLostKeepsTheNewFile()
    {
        QFETCH(bool, serverBack);
        if (!TestDb::usingPostgres())
            QSKIP("a connection lost during its COMMIT is the server's case; the embedded database's is the test above");
        Fixture f;
        Folders dirs;
        const qint64 cat = f.add(QStringLiteral("DocumentCategory"), {{"Name", "Scans"}});
        const qint64 id = DocumentRecords::save(newDocument(dirs.write(QStringLiteral("first.pdf"), "first version"), cat, 3));
        // The connection string is handled as a URL so that its port alone can be exchanged for
        // the relay's; 5432 is used when it names none.
        QUrl url(f.connectionString());
        LostCommitAnswer relay(quint16(url.port(5432)), !serverBack);
        QVERIFY(relay.port() != 0);
        url.setPort(relay.port());
        // The direct connection is set aside, not closed, because it is needed again for the
        // checks after the save.
        std::unique_ptr<Database> own = std::move(MainMod::run().DbConnection);
        MainMod::run().DbConnection = Database::connect(url.toString(), QStringLiteral("relayed"));
        // Covers the early return of a failed check. Being declared after the relay, it runs
        // before the relay is destroyed, so the relayed connection is closed while its other end
        // still exists.
        auto back = qScopeGuard([&] {
            MainMod::run().DbConnection->close();
            MainMod::run().DbConnection = std::move(own);
        });
        DocumentRecords::Save s = newDocument(dirs.write(QStringLiteral("second.png"), "second version"), cat, 3);
        s.documentId = id;
        // Armed only now, so that nothing committed while connecting uses up the one drop.
        relay.arm();
        // The lost COMMIT is looked up on a new connection: a server that answers again tells that
        // it was stored, and the save is done; a server still gone leaves it unknown.
        if (serverBack)
            DocumentRecords::save(s);
        else
            QVERIFY_THROWS_EXCEPTION(DbError, DocumentRecords::save(s));
        // Without this the row in which the server answers again could pass although no answer was
        // ever lost.
        QVERIFY(relay.dropped());
        // The restoring is done by hand from here, since the checks below need the direct
        // connection: a refusing relay would let no query through. Dismissing keeps the guard from
        // doing it twice.
        back.dismiss();
        MainMod::run().DbConnection->close();
        MainMod::run().DbConnection = std::move(own);

        QCOMPARE(DbValue::toText(f.db().scalar(QStringLiteral("SELECT FileType FROM Documents WHERE ID = ?"), {id})),
                 QStringLiteral("png"));
        // Both names share one ID, so ".pdf" sorts before ".png": first() is the old file and
        // last() the new one.
        const QStringList want{QStringLiteral("%1.pdf").arg(id), QStringLiteral("%1.png").arg(id)};
        if (serverBack)
            QCOMPARE(dirs.storedFiles(), want);
        else
            QVERIFY(dirs.storedFiles().size() > want.size());   // left for the next opening
        QCOMPARE(DocumentFiles::settle(), QString());
        QCOMPARE(dirs.storedFiles(), want);
        QCOMPARE(read(dirs.stored(want.last())), QByteArray("second version"));
        QCOMPARE(read(dirs.stored(want.first())), QByteArray("first version"));
    }

    void aDocumentRemovedMeanwhileIsNotWrittenAgain()
    {
        Fixture f;
        Folders dirs;
        DocumentRecords::Save s = newDocument(dirs.write(QStringLiteral("a.png"), "x"), 1, 3);
        // The tables are empty, so 999 names no row. The save must refuse, as adding the document
        // anew would bring back something another user removed.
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
        // No file is chosen, so this save only adds a link for a second record to the stored
        // document.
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
        // The answer is the same from the other side, which shows that the refused removal before
        // it took no link away.
        QVERIFY(DocumentRecords::remove(shared, DocumentRecords::BusMap, 3).usedElsewhere);
        QCOMPARE(f.count(QStringLiteral("DocumentMap"), QStringLiteral("ImageID = ?"), {shared}), 2);
        QVERIFY(QFile::exists(dirs.stored(QStringLiteral("%1.png").arg(shared))));

        const qint64 own = DocumentRecords::save(newDocument(dirs.write(QStringLiteral("o.pdf"), "o"), cat, 3));
        const auto removal = DocumentRecords::remove(own, DocumentRecords::TicketMap, 3);
        QVERIFY(!removal.usedElsewhere);
        // An empty fileLeft means that no stored file stayed behind, as the check on the folder
        // below confirms.
        QVERIFY(removal.fileLeft.isEmpty());
        QCOMPARE(f.count(QStringLiteral("Documents"), QStringLiteral("ID = ?"), {own}), 0);
        QCOMPARE(f.count(QStringLiteral("DocumentMap"), QStringLiteral("ImageID = ?"), {own}), 0);
        QVERIFY(!QFile::exists(dirs.stored(QStringLiteral("%1.pdf").arg(own))));

        // A file that is already gone is no error: the rows go all the same.
        const qint64 lost = DocumentRecords::save(newDocument(dirs.write(QStringLiteral("l.gif"), "l"), cat, 3));
        // Deleted behind the program's back, so the removal meets a row whose file is missing.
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
        // Adds the rows directly, past the type check that a save makes, and links each to bus 2,
        // the record the removals below name.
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
        // With ID 7 the name becomes "7.x/../../CHOSEN/outside": into 7.x, back to the document
        // folder, up to the parent that both temporary folders share, then down to the file.
        const qint64 odd = oldRow(QStringLiteral("x/../../%1/outside").arg(QFileInfo(dirs.chosen.path()).fileName()));
        // The system follows ".." only through folders that exist. Without this one the path would
        // lead nowhere, and the file would survive for the wrong reason.
        QDir(dirs.documents.path()).mkdir(QStringLiteral("%1.x").arg(odd));
        // Confirms that the odd path really reaches the outside file before the removal is tried.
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
        // Added second and in lower case, yet expected first: the order goes neither by ID nor by
        // byte value, where "P" comes before "i".
        const qint64 a = f.add(QStringLiteral("DocumentCategory"), {{"Name", "insurance"}});
        // Given out of order on purpose. The two alpha files share category and name, so the type
        // alone puts gif before pdf.
        const QList<std::pair<const char*, qint64>> files{{"zeta.png", a}, {"alpha.pdf", b}, {"alpha.gif", b}, {"mid.png", a}};
        for (const auto& [name, cat] : files)
            DocumentRecords::save(newDocument(dirs.write(QString::fromLatin1(name), "x"), cat, 8));
        // Belongs to ticket 9, so it must stay out of the list for ticket 8 and appear only in the
        // combined one at the end.
        DocumentRecords::save(newDocument(dirs.write(QStringLiteral("elsewhere.png"), "x"), a, 9));
        QStringList seen;
        for (const auto& l : DocumentRecords::list(DocumentRecords::TicketMap, 8)) {
            seen << l.categoryName + QLatin1Char('/') + l.documentName + QLatin1Char('.') + l.fileType;
            QVERIFY(l.linkId > 0);
            QVERIFY(l.categoryId == a || l.categoryId == b);
        }
        QCOMPARE(seen, (QStringList{"insurance/mid.png", "insurance/zeta.png", "Permits/alpha.gif", "Permits/alpha.pdf"}));
        QCOMPARE(DocumentRecords::list(DocumentRecords::BusMap, 8).size(), 0);
        // The records come from a subquery: four documents of ticket 8 and one of ticket 9 make 5.
        // The casts give the bare placeholders a type.
        QCOMPARE(DocumentRecords::listIn(DocumentRecords::TicketMap, QStringLiteral("SELECT CAST(? AS BIGINT) UNION SELECT CAST(? AS BIGINT)"), {8, 9}).size(), 5);
    }

    void categories()
    {
        Fixture f;
        QVERIFY(DocumentCategories::list().isEmpty());
        // An ID of 0 adds a category. The blanks around the name are kept, as the lookup below
        // shows.
        const qint64 first = DocumentCategories::save(0, QStringLiteral("  Registration "));
        const qint64 twin = DocumentCategories::save(0, QStringLiteral("Insurance"));
        const qint64 same = DocumentCategories::save(0, QStringLiteral("Insurance"));
        // Names need not be unique: each save with ID 0 makes a category of its own, so the ID is
        // what tells the two apart.
        QVERIFY(twin != same);
        QCOMPARE(DocumentCategories::find(first)->name, QStringLiteral("  Registration "));
        QCOMPARE(DocumentCategories::save(first, QStringLiteral("Titles")), first);
        QStringList names;
        for (const auto& c : DocumentCategories::list())
            names << c.name;
        // "Titles" has the earliest ID but comes last, so the list is ordered by name.
        QCOMPARE(names, (QStringList{"Insurance", "Insurance", "Titles"}));

        f.add(QStringLiteral("Documents"), {{"Name", "policy"}, {"CategoryID", twin}, {"FileType", "pdf"}});
        QCOMPARE(DocumentCategories::useCount(twin), 1);
        // A category still used by a document is not removed, and the false result tells the
        // caller so; its unused twin of the same name goes.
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

int main(int argc, char* argv[])
{
    // Created before the branch because both ways need it: saveAndStop takes its arguments from
    // it, and the tests run under it.
    QCoreApplication app(argc, argv);
    // Checked before the test runner sees the arguments, which would take the flag and its values
    // for options or test names of its own.
    if (argc > 1 && qstrcmp(argv[1], StoppedSaves::Flag) == 0)
        return saveAndStop(app.arguments());
    tst_documentrecords test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_documentrecords.moc"
