/*
 * Cuts paths by text search alone, without touching the disk; folders are dropped before a dot is
 * sought.
 */
#include "core/FileNames.h"

namespace FileNames {

QString fileName(const QString& path)
{
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    // With no slash, -1 + 1 keeps the whole path.
    return path.mid(slash + 1);
}

QString type(const QString& path)
{
    const QString name = fileName(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

QString proposedName(const QString& path)
{
    const QString name = fileName(path);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    // A leading dot, as in ".profile", gives an empty name.
    return dot < 0 ? name : name.left(dot);
}

} // namespace FileNames
