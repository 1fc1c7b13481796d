#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>

#include <sys/stat.h>
#include <sys/sysmacros.h>

// Whether any process holds a lock on the file, as the system lists them in /proc/locks (by
// device and inode: a lock of any kind, a process's own or one of an open file).
inline bool lockedByAnyone(const QString& path)
{
    struct stat file {};
    if (::stat(QFile::encodeName(path).constData(), &file) != 0)
        return false;
    const QByteArray key = QByteArray(" ") + QByteArray::number(major(file.st_dev), 16).rightJustified(2, '0') + ':'
        + QByteArray::number(minor(file.st_dev), 16).rightJustified(2, '0') + ':' + QByteArray::number(quint64(file.st_ino)) + ' ';
    QFile locks(QStringLiteral("/proc/locks"));
    return locks.open(QIODevice::ReadOnly) && locks.readAll().contains(key);
}
