#pragma once
#include <QString>
#include <QStringList>
#include <stdexcept>

// config.txt: one skipped item, then five label and value pairs: the connection string, the
// picture folder, the agreement folder, the attached-document folder, the company-document folder.
// Items are separated by commas or line breaks; an item in double quotes may hold commas.
struct Config {
    QString ConnectionString;
    QString ImageFolder;
    QString AgreementFolder;
    QString DocumentFolder;
    QString CompanyDocumentFolder;
};

class ConfigError : public std::runtime_error
{
public:
    explicit ConfigError(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

namespace ConfigFile {

// The items of the file's text, in order.
QStringList items(const QString& text);
// The configuration from the file's text; throws ConfigError when it ends before the 11th item,
// or when it gives two items whose files can take one name (Documents and CompanyDocuments, both
// "<ID>.<type>") one folder, however the two paths are written.
Config parse(const QString& text);
// Reads and parses a file, in the encoding it was written in (CodePages::decodeTextFile);
// throws ConfigError with the system's text when it cannot be read.
Config read(const QString& path);
// config.txt beside the program.
QString defaultPath();
// A folder as a path prefix: it ends with a separator whether or not it was written with one.
QString folder(const QString& value);

} // namespace ConfigFile
