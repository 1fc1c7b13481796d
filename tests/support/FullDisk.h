#pragma once
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A folder on a disk of its own that is full: a small memory disk (tmpfs, mounted for the test,
// which takes the administrator's rights), filled up to `room` bytes left. ok() is false where it
// cannot be mounted.
class FullDisk
{
public:
    explicit FullDisk(qint64 room = 0)
    {
        m_ok = QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                           QStringLiteral("size=64k"), QStringLiteral("tmpfs"), m_dir.path()}) == 0;
        if (!m_ok)
            return;
        // The filler, in pieces of the disk's blocks: all the room but `room` is taken.
        QFile filler(QDir(m_dir.path()).filePath(QStringLiteral("filler")));
        filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size()) {
        }
        filler.close();
        if (room > 0)
            filler.resize(std::max<qint64>(0, filler.size() - room));
    }
    ~FullDisk()
    {
        if (m_ok)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), m_dir.path()});
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    bool ok() const { return m_ok; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return QDir(m_dir.path()).filePath(name); }
    // What the folder holds besides the filler.
    QStringList files() const
    {
        QStringList names = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        names.removeAll(QStringLiteral("filler"));
        return names;
    }

private:
    QTemporaryDir m_dir;
    bool m_ok = false;
};
