#include "TestDb.h"
#include "FileLocksSeen.h"
#include "attachments/DocumentMenu.h"
#include "core/Schema.h"
#include "fleet/BusPicturePanel.h"
#include "fleet/FleetMenu.h"
#include "fleet/frmBusEntry.h"
#include "fleet/frmOwnerEntry.h"
#include "reports/Reports.h"
#include "reports/Viewer.h"
#include "shell/Company.h"
#include "shell/MDI.h"
#include "shell/Startup.h"
#include "shell/frmLogin.h"
#include "widgets/PickList.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QSqlRecord>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <sys/inotify.h>
#include <unistd.h>

// The program on an embedded office, with its own file dialogs listing the office's folder,
// while another program saves to the same file beside it. The program runs as a process of its
// own (this test program started again with --program), under Xvfb where it is installed, and
// is told each step on its input; the other program is Python's sqlite3, a plain SQLite client.

namespace {

const char* const Said = "quillory-test ";

void say(const QString& text)
{
    std::cout << Said << text.toStdString() << std::endl;
}

// The program's side ------------------------------------------------------------------------

// Answers the next file dialog of the program as a user does: in `folder` (typed into the
// dialog when it opened elsewhere), once the dialog has listed it, chooses `file`. When the
// folder is the office's, it waits until the dialog has read one of the database's files
// (their closes are watched), at most a minute: a dialog that reads none passes as well.
void answerFileDialog(const QString& folder, const QString& file, const QString& database)
{
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    for (const QString& name : {database, database + QStringLiteral("-wal"), database + QStringLiteral("-shm")})
        inotify_add_watch(watch, QFile::encodeName(name).constData(), IN_CLOSE_NOWRITE);
    const bool office = QFileInfo(folder) == QFileInfo(QFileInfo(database).absolutePath());
    auto* timer = new QTimer;
    auto* since = new QElapsedTimer;
    auto read = std::make_shared<bool>(false);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [=] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        if (!since->isValid()) {
            since->start();
            if (QFileInfo(dialog->directory().absolutePath()) != QFileInfo(folder))
                dialog->setDirectory(folder);
        }
        char events[4096];
        if (::read(watch, events, sizeof events) > 0)
            *read = true;
        auto* model = dialog->findChild<QFileSystemModel*>();
        const bool listed = model && model->index(QDir(folder).filePath(QStringLiteral("listed"))).isValid();
        const bool givenUp = !listed && since->elapsed() >= 120000;
        if (!givenUp && (!listed || (office && !*read && since->elapsed() < 60000)))
            return;
        timer->stop();
        timer->deleteLater();
        ::close(watch);
        delete since;
        if (givenUp) {
            say(QStringLiteral("message the dialog did not list %1").arg(folder));
            dialog->reject();
            return;
        }
        say(QStringLiteral("listed %1, read the database: %2").arg(folder, *read ? "yes" : "no"));
        // The file's name typed, and Open or Save pressed.
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            name->setText(file);
        else
            dialog->selectFile(file);
        QMetaObject::invokeMethod(dialog, "accept");
        say(QStringLiteral("chose %1 (%2)").arg(dialog->selectedFiles().join(QLatin1Char(',')), dialog->result() == QDialog::Accepted ? "accepted" : "open"));
    });
    timer->start();
}

// A message box of the program would wait for a user: it is told, and closed.
void closeMessages()
{
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            say(QStringLiteral("message %1: %2").arg(box->windowTitle(), box->text()));
            box->reject();
        }
    });
    timer->start(100);
}

void savePicture(const QString& folder, const QString& name, const QString& database)
{
    MDI& frame = MDI::instance();
    frame.item(QStringLiteral("BusEntry"))->trigger();
    frmBusEntry* units = frame.child<frmBusEntry>();
    units->cmbBus->selectById(1);   // the office's one unit
    answerFileDialog(folder, QDir(folder).filePath(QStringLiteral("Front.bmp")), database);
    units->pictures->btnLoadPic->click();
    units->pictures->txtImageName->setText(name);
    units->pictures->btnAddImage->click();
}

void saveOwner(const QString& name)
{
    MDI& frame = MDI::instance();
    frame.item(QStringLiteral("OwnerEntry"))->trigger();
    frmOwnerEntry* owners = frame.child<frmOwnerEntry>();
    owners->txtName->setText(name);
    owners->btnSave->click();
}

int runProgram(QApplication& app, const QString& office, const QString& folder)
{
    const QString database = QDir(office).filePath(QStringLiteral("office.db"));
    {
        auto db = Database::connect(QStringLiteral("sqlite:") + database);
        Schema::ensure(*db);
        Company::Row company;
        company.Name = QStringLiteral("Road Stars");
        company.State = QStringLiteral("TN");
        company.KeyPressDelay = 1;
        Company::saveRow(*db, company);
        db->insert(db->userTable(), {QStringLiteral("Username"), QStringLiteral("Password"), QStringLiteral("Type"), QStringLiteral("Inactive")},
                   {QStringLiteral("anna"), QStringLiteral("pw"), QStringLiteral("Admin"), 0});
        db->insert(QStringLiteral("Bus"), {QStringLiteral("Name"), QStringLiteral("Type"), QStringLiteral("Inactive")},
                   {QStringLiteral("Coach"), QStringLiteral("Bus"), 0});
    }
    QString config;
    config += QStringLiteral("\"Quillory\"\n\"Connection\",\"sqlite:%1\"\n").arg(database);
    for (const char* item : {"Pictures", "Agreements", "Documents", "CompanyDocuments"}) {
        const QString sub = QDir(office).filePath(QString::fromLatin1(item).toLower());
        QDir().mkpath(sub);
        config += QStringLiteral("\"%1\",\"%2/\"\n").arg(QLatin1String(item), sub);
    }
    const QString configPath = QDir(office).filePath(QStringLiteral("config.txt"));
    QFile configFile(configPath);
    if (!configFile.open(QIODevice::WriteOnly) || configFile.write(config.toUtf8()) < 0)
        return 2;
    configFile.close();

    DocumentAttachments::ConnectMenuCommands();
    Fleet::ConnectMenuCommands();
    Reports::ConnectMenuCommands();
    // Load Picture opens in the program's working folder.
    QDir::setCurrent(folder);
    const QString key = QStringLiteral("quillory-lock-test-%1").arg(QCoreApplication::applicationPid());
    if (MainMod::Start({configPath, key}) != MainMod::StartResult::Started)
        return 3;
    closeMessages();
    frmLogin* login = MDI::instance().child<frmLogin>();
    login->txtUsername->setText(QStringLiteral("anna"));
    login->txtPassword->setText(QStringLiteral("pw"));
    login->btnLogin->click();
    say(QStringLiteral("ready %1").arg(QCoreApplication::applicationPid()));

    QTimer::singleShot(0, [&] {
        std::string line;
        while (std::getline(std::cin, line)) {
            const QString command = QString::fromStdString(line);
            if (command == QLatin1String("dialogs")) {
                // Report Viewer > Save as PDF, with the folder typed; then Load Picture.
                MDI::instance().item(QStringLiteral("DriverListing"))->trigger();
                const QString pdf = QDir(folder).filePath(QStringLiteral("Drivers.pdf"));
                answerFileDialog(folder, pdf, database);
                Viewer::existing()->btnExport->click();
                say(QStringLiteral("pdf %1").arg(QFileInfo(pdf).size() > 0 ? "written" : "missing"));
                savePicture(folder, QStringLiteral("Front"), database);
                say(QStringLiteral("done"));
            } else if (command.startsWith(QLatin1String("save "))) {
                const QString name = command.mid(5);
                saveOwner(name);
                savePicture(folder, name, database);
                say(QStringLiteral("done"));
            } else if (command == QLatin1String("exit")) {
                MDI::instance().item(QStringLiteral("Exit"))->trigger();
                return;
            }
        }
        app.exit(4);
    });
    return app.exec();
}

// The test's side ---------------------------------------------------------------------------

const char* const OtherProgram = R"py(
import sqlite3, sys
c = sqlite3.connect(sys.argv[1], timeout=30)
c.execute("INSERT INTO Owner (Name, Inactive) VALUES (?, 0)", (sys.argv[2],))
c.execute("INSERT INTO BusImages (BusID, ImageName, FileType) VALUES (1, ?, 'png')", (sys.argv[2],))
c.commit()
print(c.execute("SELECT COUNT(*) FROM Owner WHERE Name = ?", (sys.argv[2],)).fetchone()[0])
c.close()
)py";

} // namespace

class tst_embeddedlock : public QObject
{
    Q_OBJECT

    QProcess m_program;
    QString m_output;

    // The program's next line of the test's protocol; its messages fail the test.
    QString expect(const QString& start)
    {
        QElapsedTimer waited;
        waited.start();
        // A bound far above a step's work, for a busy machine: never an assertion of speed.
        while (waited.elapsed() < 120000) {
            while (m_program.canReadLine()) {
                const QString line = QString::fromUtf8(m_program.readLine()).trimmed();
                m_output += line + QLatin1Char('\n');
                if (!line.startsWith(QLatin1String(Said)))
                    continue;
                const QString said = line.mid(int(strlen(Said)));
                if (said.startsWith(QLatin1String("message ")) || said.startsWith(start))
                    return said;
            }
            if (m_program.state() == QProcess::NotRunning)
                break;
            m_program.waitForReadyRead(1000);
        }
        return QStringLiteral("(no '%1' from the program)").arg(start);
    }

    void tell(const QByteArray& command)
    {
        m_program.write(command + '\n');
        m_program.waitForBytesWritten(10000);
    }

    static QString otherSaves(const QString& database, const QString& name)
    {
        QProcess python;
        python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(OtherProgram), database, name});
        if (!python.waitForFinished(120000) || python.exitCode() != 0)
            return QString::fromUtf8(python.readAllStandardError());
        return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (TestDb::usingPostgres())
            QSKIP("the embedded database's own file locks: SQLite only");
        if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty())
            QSKIP("python3 is the other program on the file");
    }

    void savesOfBothProgramsStay_data()
    {
        QTest::addColumn<bool>("officeFolder");
        QTest::addColumn<bool>("terminated");
        QTest::newRow("dialogs in the office's folder, File > Exit") << true << false;
        QTest::newRow("dialogs in the office's folder, SIGTERM") << true << true;
        QTest::newRow("dialogs in another folder, File > Exit") << false << false;
    }
    void savesOfBothProgramsStay()
    {
        QFETCH(bool, officeFolder);
        QFETCH(bool, terminated);
        QTemporaryDir office, other;
        QVERIFY(office.isValid() && other.isValid());
        const QString folder = officeFolder ? office.path() : other.path();
        // A picture to load, and a folder the dialog shows whatever its filter.
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::darkBlue);
        QVERIFY(picture.save(QDir(folder).filePath(QStringLiteral("Front.bmp"))));
        QVERIFY(QDir(folder).mkpath(QStringLiteral("listed")));
        const QString database = office.filePath(QStringLiteral("office.db"));

        QStringList arguments{QStringLiteral("--program"), office.path(), folder};
        QString program = QCoreApplication::applicationFilePath();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The dialogs' remembered folders stay the test's own, a first run's each time.
        QTemporaryDir settings;
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), settings.path());
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
        if (!xvfb.isEmpty()) {
            arguments = QStringList{QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x1024x24"), program} + arguments;
            program = xvfb;
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        }
        m_program.setProcessEnvironment(environment);
        m_program.setProcessChannelMode(QProcess::MergedChannels);
        m_output.clear();
        m_program.start(program, arguments);
        pid_t pid = 0;
        // A failed step ends the program itself first: xvfb-run then ends its server.
        auto stop = qScopeGuard([this, &pid] {
            if (m_program.state() == QProcess::NotRunning)
                return;
            if (pid > 0)
                ::kill(pid, SIGKILL);
            if (!m_program.waitForFinished(30000)) {
                m_program.kill();
                m_program.waitForFinished(30000);
            }
        });
        const QString ready = expect(QStringLiteral("ready "));
        QVERIFY2(ready.startsWith(QLatin1String("ready ")), qPrintable(m_output));
        pid = ready.mid(6).toInt();
        // Between the other program's runs the program alone has the file open: a lock on it is
        // the program's.
        QVERIFY(lockedByAnyone(database));

        // Save as PDF and Load Picture, their dialogs in the folder.
        tell("dialogs");
        QVERIFY2(expect(QStringLiteral("pdf ")) == QLatin1String("pdf written"), qPrintable(m_output));
        QCOMPARE(expect(QStringLiteral("done")), QStringLiteral("done"));
        QVERIFY2(lockedByAnyone(database), "the program no longer holds the database file");

        // The other program saves and closes, as the last user it is not.
        QCOMPARE(otherSaves(database, QStringLiteral("Gamma")), QStringLiteral("1"));
        QVERIFY2(QFile::exists(database + QStringLiteral("-wal")), "the program's write-ahead log was deleted");
        QVERIFY(lockedByAnyone(database));

        tell("save Delta Owner");
        QCOMPARE(expect(QStringLiteral("done")), QStringLiteral("done"));
        QVERIFY(lockedByAnyone(database));

        QCOMPARE(otherSaves(database, QStringLiteral("Epsilon")), QStringLiteral("1"));
        QVERIFY(lockedByAnyone(database));

        if (terminated) {
            QCOMPARE(::kill(pid, SIGTERM), 0);
        } else {
            tell("exit");
        }
        QVERIFY(m_program.waitForFinished(120000));
        m_output += QString::fromUtf8(m_program.readAll());
        if (!terminated)
            QVERIFY2(m_program.exitStatus() == QProcess::NormalExit && m_program.exitCode() == 0, qPrintable(m_output));
        QVERIFY2(!m_output.contains(QLatin1String("quillory-test message")), qPrintable(m_output));

        // The file as the next program opens it.
        auto db = Database::connect(QStringLiteral("sqlite:") + database);
        QCOMPARE(db->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        QStringList owners;
        for (const QSqlRecord& row : db->rows(QStringLiteral("SELECT Name FROM Owner ORDER BY Name")))
            owners << row.value(0).toString();
        QCOMPARE(owners, (QStringList{QStringLiteral("Delta Owner"), QStringLiteral("Epsilon"), QStringLiteral("Gamma")}));
        QStringList pictures;
        for (const QSqlRecord& row : db->rows(QStringLiteral("SELECT ImageName FROM BusImages ORDER BY ImageName")))
            pictures << row.value(0).toString();
        QCOMPARE(pictures, (QStringList{QStringLiteral("Delta Owner"), QStringLiteral("Epsilon"), QStringLiteral("Front"),
                                        QStringLiteral("Gamma")}));
        // The program's pictures are in its pictures folder under their rows' IDs.
        for (const QSqlRecord& row : db->rows(QStringLiteral("SELECT ID FROM BusImages WHERE FileType = 'bmp'")))
            QVERIFY(QFile::exists(office.filePath(QStringLiteral("pictures/%1.bmp").arg(row.value(0).toLongLong()))));
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM BusImages WHERE FileType = 'bmp'")).toInt(), 2);
    }
};

int main(int argc, char* argv[])
{
    if (argc == 4 && qstrcmp(argv[1], "--program") == 0) {
        QApplication app(argc, argv);
        return runProgram(app, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    QApplication app(argc, argv);
    tst_embeddedlock test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_embeddedlock.moc"
