/*
 * Answers with Qt's file, URL and process classes, keeping no state; failure comes back as false
 * or an empty string, and no function here shows a message.
 */
#include "platform/Desktop.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace Desktop {

bool fileExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

bool openDocument(const QString& path, const QStringList& allowedTypes)
{
    const QFileInfo info(path);
    // suffix() is the part after the last dot, so "a.tar.gz" counts as "gz"; it is lowered here,
    // so "PDF" matches an entry "pdf".
    if (!info.isFile() || !allowedTypes.contains(info.suffix().toLower()))
        return false;
    // The path is made absolute because a file URL carries no working directory.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

QString systemInfoProgram()
{
    // The first system information program found on this desktop.
    for (const char* name : {"hardinfo", "gnome-system-monitor", "kinfocenter", "xfce4-taskmanager"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

bool startSystemInfo()
{
    const QString program = systemInfoProgram();
    return !program.isEmpty() && QProcess::startDetached(program, {});
}

} // namespace Desktop
