/*
 * Wraps one Hunspell handle and converts between QString and the dictionary's encoding. The
 * constructor loads the dictionary, then feeds it the user's word file; lookups and suggestions
 * pass their text through encode() and decode(). With no handle, lookups answer "correct" and
 * suggestions come back empty.
 */
#include "widgets/SpellChecker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>

#include <hunspell/hunspell.h>

SpellChecker::SpellChecker(const QString& dictionary, const QString& userWords) : m_userWords(userWords)
{
    const QString aff = dictionary + QStringLiteral(".aff");
    const QString dic = dictionary + QStringLiteral(".dic");
    if (!QFileInfo::exists(aff) || !QFileInfo::exists(dic))
        return;
    m_handle = Hunspell_create(QFile::encodeName(aff).constData(), QFile::encodeName(dic).constData());
    if (!m_handle)
        return;
    // Case and hyphens are levelled first, so "UTF-8" and "utf8" both compare as "UTF8". With any
    // other name encode() and decode() use Latin-1.
    m_utf8 = QByteArray(Hunspell_get_dic_encoding(m_handle)).toUpper().replace('-', "") == "UTF8";
    QFile file(userWords);
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&file);
        while (!in.atEnd()) {
            const QString word = in.readLine().trimmed();
            if (!word.isEmpty())
                Hunspell_add(m_handle, encode(word).constData());
        }
    }
}

SpellChecker::~SpellChecker()
{
    if (m_handle)
        Hunspell_destroy(m_handle);
}

SpellChecker& SpellChecker::instance()
{
    static SpellChecker checker(defaultDictionary(), defaultUserWords());
    return checker;
}

QString SpellChecker::defaultDictionary()
{
    return QStringLiteral("/usr/share/hunspell/en_US");
}

QString SpellChecker::defaultUserWords()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("words.txt"));
}

QByteArray SpellChecker::encode(const QString& word) const
{
    return m_utf8 ? word.toUtf8() : word.toLatin1();
}

QString SpellChecker::decode(const char* text) const
{
    return m_utf8 ? QString::fromUtf8(text) : QString::fromLatin1(text);
}

bool SpellChecker::isCorrect(const QString& word) const
{
    // Ignored words match exactly, letter case included: ignoring "Foo" does not cover "foo".
    if (!m_handle || word.isEmpty() || m_ignored.contains(word))
        return true;
    return Hunspell_spell(m_handle, encode(word).constData()) != 0;
}

QStringList SpellChecker::suggestions(const QString& word) const
{
    QStringList out;
    if (!m_handle)
        return out;
    char** list = nullptr;
    const int n = Hunspell_suggest(m_handle, &list, encode(word).constData());
    for (int i = 0; i < n; ++i)
        out.append(decode(list[i]));
    // The list belongs to Hunspell and must go back to it; decode() has already copied the
    // strings.
    if (list)
        Hunspell_free_list(m_handle, &list, n);
    return out;
}

bool SpellChecker::addWord(const QString& word)
{
    const QString w = word.trimmed();
    if (w.isEmpty())
        return false;
    // Opening for append creates a missing file, but not a missing folder.
    QDir().mkpath(QFileInfo(m_userWords).absolutePath());
    QFile file(m_userWords);
    if (!file.open(QIODevice::Append | QIODevice::Text))
        return false;
    // The file gets UTF-8 whatever the dictionary's encoding; only the running handle gets the
    // encoded form.
    file.write(w.toUtf8() + '\n');
    if (m_handle)
        Hunspell_add(m_handle, encode(w).constData());
    return true;
}
