/*
 * Lets one copy of the program run at a time by holding a lock file named after its key.
 */
#include "shell/SingleCopy.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

SingleCopy::SingleCopy(const QString& key)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    // The lock file cannot be created in a folder that does not exist.
    QDir().mkpath(folder);
    m_lock = std::make_unique<QLockFile>(folder + QLatin1Char('/') + key + QStringLiteral(".lock"));
    // Only a lock whose process is gone is stale, however long the holder has been running.
    m_lock->setStaleLockTime(0);
}

SingleCopy::~SingleCopy() = default;

bool SingleCopy::acquire()
{
    // Asking again while this object holds the lock answers true; otherwise one try is made,
    // without waiting.
    return m_lock->isLocked() || m_lock->tryLock(0);
}

QString SingleCopy::defaultKey()
{
    const QByteArray program = QCoreApplication::applicationFilePath().toUtf8();
    // Sixteen hex digits of the path's hash keep the file name short and free of separators.
    return QStringLiteral("quillory-")
        + QString::fromLatin1(QCryptographicHash::hash(program, QCryptographicHash::Sha1).toHex().left(16));
}
