#include "core/Config.h"
#include "core/CodePages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folders of config.txt by the names their files take:
//   Pictures          "<ID>.<picture type>" (unit pictures) and "Driver<ID>.<picture type>"
//   Agreements        "<tour ID>.rtf" and "BUS_<unit ID>.rtf"
//   Documents         "<ID>.<type>": pictures and PDF, and any type an older row carries when
//                     it is removed
//   CompanyDocuments  "<ID>.<picture type or pdf>" and the templates' "<ID>.rtf"
// Each room counts its IDs on its own, so where two of them can write or remove one name, one
// folder for both would let a save overwrite the other's file and a removal delete it. Pictures
// and Agreements never name a file alike and may share a folder.
struct Item {
    const char* label;
    QString Config::*folder;
};
constexpr Item Pictures{"Pictures", &Config::ImageFolder};
constexpr Item Agreements{"Agreements", &Config::AgreementFolder};
constexpr Item Documents{"Documents", &Config::DocumentFolder};
constexpr Item CompanyDocuments{"CompanyDocuments", &Config::CompanyDocumentFolder};
constexpr std::pair<Item, Item> namesCanMeet[] = {
    {Pictures, Documents},   {Pictures, CompanyDocuments},   {Agreements, Documents},
    {Agreements, CompanyDocuments}, {Documents, CompanyDocuments},
};

// Where a folder leads, as the file system will find it once a save has made it: relative to the
// working folder, with "." and ".." and every link followed, a link to a folder not made yet (or
// to another link) as well: two items that meet once the folder is made are one folder already.
// A part that does not exist is the folder that the save's mkpath will make right there, and the
// walk goes on from it as the system will: a ".." after it leads back to where it was made, and a
// link reached from there is followed. A ".." after a link goes up from where the link leads. A
// circle of links leads nowhere: the path is then taken as written.
QString whereLeads(const QString& value)
{
    QString path = QDir::fromNativeSeparators(value);
    if (QDir::isRelativePath(path))
        path = QDir::currentPath() + QLatin1Char('/') + path;
    QStringList rest = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString here;   // where the parts read so far lead; empty for the root
    int links = 0;
    while (!rest.isEmpty()) {
        const QString part = rest.takeFirst();
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            here.truncate(std::max<qsizetype>(0, here.lastIndexOf(QLatin1Char('/'))));
            continue;
        }
        const QString next = here + QLatin1Char('/') + part;
        const QByteArray encoded = QFile::encodeName(next);
        struct stat st {};
        if (::lstat(encoded.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            here = next;
            continue;
        }
        char target[PATH_MAX];
        const ssize_t length = ::readlink(encoded.constData(), target, sizeof target);
        if (length <= 0 || ++links > 40)
            return QDir::cleanPath(path);
        const QString to = QFile::decodeName(QByteArray(target, length));
        if (to.startsWith(QLatin1Char('/')))
            here.clear();
        rest = to.split(QLatin1Char('/'), Qt::SkipEmptyParts) + rest;
    }
    return here.isEmpty() ? QStringLiteral("/") : here;
}

// Two folders are one when they lead to one path, or, where both exist, to one directory of the
// file system (a share mounted twice, a share that ignores the case of names).
bool oneFolder(const QString& a, const QString& b)
{
    if (whereLeads(a) == whereLeads(b))
        return true;
    struct stat first {}, second {};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 && ::stat(QFile::encodeName(b).constData(), &second) == 0
        && S_ISDIR(first.st_mode) && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

void refuseSharedFolders(const Config& c)
{
    for (const auto& [one, other] : namesCanMeet) {
        const QString& a = c.*one.folder;
        const QString& b = c.*other.folder;
        if (a.isEmpty() || b.isEmpty() || !oneFolder(a, b))
            continue;
        const QString where = a == b ? QDir::toNativeSeparators(a)
                                     : QStringLiteral("%1 and %2").arg(QDir::toNativeSeparators(a), QDir::toNativeSeparators(b));
        throw ConfigError(QStringLiteral("%1 and %2 in config.txt name one folder (%3), where the files of one would "
                                         "overwrite or delete the other's. Give each its own folder.")
                              .arg(QLatin1String(one.label), QLatin1String(other.label), where));
    }
}

} // namespace

namespace ConfigFile {

QStringList items(const QString& text)
{
    QStringList result;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto isBreak = [](QChar c) { return c == QLatin1Char('\n') || c == QLatin1Char('\r'); };
    bool afterComma = false;
    while (i < n) {
        // Leading blanks, and blank lines, are skipped. A comma that ends its line ends an
        // empty item, as a comma before another comma does: the items after it keep their places.
        while (i < n && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t') || isBreak(text.at(i)))) {
            if (afterComma && isBreak(text.at(i))) {
                result << QString();
                afterComma = false;
            }
            ++i;
        }
        if (i >= n)
            break;
        afterComma = false;
        QString item;
        if (text.at(i) == QLatin1Char('"')) {
            ++i;
            while (i < n && text.at(i) != QLatin1Char('"'))
                item += text.at(i++);
            ++i; // the closing quote
            // Anything up to the next separator belongs to nothing.
            while (i < n && text.at(i) != QLatin1Char(',') && !isBreak(text.at(i)))
                ++i;
        } else {
            while (i < n && text.at(i) != QLatin1Char(',') && !isBreak(text.at(i)))
                item += text.at(i++);
            item = item.trimmed();
        }
        result << item;
        if (i < n && text.at(i) == QLatin1Char(',')) {
            ++i;
            afterComma = true;
        }
    }
    return result;
}

Config parse(const QString& text)
{
    const QStringList all = items(text);
    if (all.size() < 11)
        throw ConfigError(QStringLiteral("Input past end of file: config.txt holds %1 of its 11 items.")
                              .arg(all.size()));
    Config c;
    c.ConnectionString = all.at(2);
    c.ImageFolder = folder(all.at(4));
    c.AgreementFolder = folder(all.at(6));
    c.DocumentFolder = folder(all.at(8));
    c.CompanyDocumentFolder = folder(all.at(10));
    refuseSharedFolders(c);
    return c;
}

Config read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ConfigError(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    // In the encoding it was written in: Windows' Notepad saves "ANSI" (Windows-1252) or
    // "Unicode" (UTF-16 with its mark) as well as UTF-8.
    return parse(CodePages::decodeTextFile(file.readAll()));
}

QString defaultPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/config.txt");
}

QString folder(const QString& value)
{
    if (value.isEmpty() || value.endsWith(QLatin1Char('/')) || value.endsWith(QLatin1Char('\\')))
        return value;
    return value + QLatin1Char('/');
}

} // namespace ConfigFile
