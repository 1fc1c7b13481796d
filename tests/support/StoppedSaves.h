#pragma once
#include "TestDb.h"
#include "core/StoredFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QtTest>
#include <csignal>
#include <cstdio>
#include <unistd.h>

// Saves of stored files stopped outright (kill -9): the test program started again as a child
// process with StoppedSaves::Flag, which saves and ends on the spot at a step of its save; then the
// parent opens the room as the next start does and looks at the rows and the folder.
namespace StoppedSaves {

inline const char* const Flag = "--save-and-stop";

// In the child: the program's run on the test's database.
inline void startRun(const QString& connectionString)
{
    MainMod::run().DbConnection = Database::connect(connectionString);
    MainMod::run().CurrentUserName = QStringLiteral("ben");
}

// In the child: ends the process at `step` of its save ("copied", "placed" or "committed"); at
// "pause" it says "placed" once its file is in place and waits a while before it commits.
inline void stopAt(const QString& step)
{
    StoredFiles::setSaveStepHook([step](StoredFiles::SaveStep at) {
        static const QHash<QString, StoredFiles::SaveStep> steps{{QStringLiteral("copied"), StoredFiles::SaveStep::Copied},
                                                                 {QStringLiteral("placed"), StoredFiles::SaveStep::FilePlaced},
                                                                 {QStringLiteral("committed"), StoredFiles::SaveStep::Committed}};
        if (step == QLatin1String("pause") && at == StoredFiles::SaveStep::FilePlaced) {
            std::fputs("placed\n", stdout);
            std::fflush(stdout);
            QThread::msleep(1500);
        } else if (steps.value(step, StoredFiles::SaveStep(-1)) == at) {
            ::kill(::getpid(), SIGKILL);
        }
    });
}

// In the parent: this test program again with the flag and `args`, started.
inline void start(QProcess& child, const QStringList& args)
{
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), QStringList{QString::fromLatin1(Flag)} + args);
    QVERIFY(child.waitForStarted());
}

// In the parent: the child run to its stop, which must have been the kill.
inline void runToTheStop(const QStringList& args)
{
    QProcess child;
    start(child, args);
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
}

inline QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

inline QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QString writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
    return path;
}

// Another machine's save in progress: a second connection that holds a room's lock (on
// PostgreSQL the room's advisory lock, on SQLite the write lock) until it goes.
class LockHolder
{
public:
    LockHolder(const QString& connectionString, qint64 key)
        : m_db(Database::connect(connectionString, QStringLiteral("lock-holder")))
    {
        m_db->begin();
        m_db->lockForTransaction(key);
    }
    ~LockHolder()
    {
        m_db->rollback();
        m_db->close();
    }

private:
    std::unique_ptr<Database> m_db;
};

} // namespace StoppedSaves
