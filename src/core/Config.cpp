#include "core/Config.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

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
    return c;
}

Config read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw ConfigError(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    return parse(QString::fromUtf8(file.readAll()));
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
