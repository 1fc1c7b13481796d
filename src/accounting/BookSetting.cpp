/*
 * Turns accounting.txt into the book the accounting link works with. ConnectBookSetting registers
 * a factory; each call of it reads the file, parses it into a BookSetting and hands that to
 * openBook, which builds the book or throws LinkError. Reading and parsing do not report a bad
 * setting themselves: a file that cannot be opened or an unknown book name becomes Kind::None, and
 * openBook raises the error.
 */
#include "accounting/BookSetting.h"

#include "accounting/GnuCashBook.h"
#include "accounting/SimulatedBook.h"
#include "core/CodePages.h"
#include "core/Config.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace Accounting {

QString bookSettingPath()
{
    return QFileInfo(ConfigFile::defaultPath()).absolutePath() + QStringLiteral("/accounting.txt");
}

BookSetting parseBookSetting(const QString& text)
{
    BookSetting s;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Only the first = divides the line, so a location may hold more: "location=/a=b" gives
        // "/a=b".
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString name = line.left(eq).trimmed().toLower();
        const QString value = line.mid(eq + 1).trimmed();
        if (name == QLatin1String("book")) {
            // An unknown name sets None even after a valid book line: the last such line wins.
            const QString v = value.toLower();
            s.kind = v == QLatin1String("gnucash")     ? BookSetting::Kind::GnuCash
                     : v == QLatin1String("simulated") ? BookSetting::Kind::Simulated
                                                       : BookSetting::Kind::None;
        } else if (name == QLatin1String("location")) {
            s.location = value;
        }
    }
    return s;
}

BookSetting readBookSetting(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return BookSetting{};
    return parseBookSetting(CodePages::decodeTextFile(f.readAll()));
}

bool isBookLocation(const QString& location)
{
    static const QRegularExpression uri(QStringLiteral("^(sqlite3|xml|file|postgres)://\\S+$"));
    // Checked before the pattern, whose $ would also match ahead of a final newline.
    if (location.contains(QLatin1Char('\n')) || location.contains(QChar(0)))
        return false;
    return uri.match(location).hasMatch() || (location.startsWith(QLatin1Char('/')) && location.size() > 1);
}

std::shared_ptr<AccountingBook> openBook(const BookSetting& setting)
{
    switch (setting.kind) {
    case BookSetting::Kind::GnuCash:
        if (!isBookLocation(setting.location))
            throw LinkError(ErrBookUnavailable, QStringLiteral("The GnuCash book's location in accounting.txt is not a book address."));
        // Construction only stores the location; the bridge process starts with the first request.
        return std::make_shared<GnuCashBook>(setting.location);
    case BookSetting::Kind::Simulated: return std::make_shared<SimulatedBook>();
    case BookSetting::Kind::None: break;
    }
    throw LinkError(ErrBookUnavailable, QStringLiteral("No accounting book is set up (accounting.txt)."));
}

void ConnectBookSetting()
{
    Books::setFactory([] { return openBook(readBookSetting()); });
}

} // namespace Accounting
