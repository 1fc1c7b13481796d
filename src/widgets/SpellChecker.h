#pragma once
#include <QSet>
#include <QString>
#include <QStringList>

struct Hunhandle;

// Spelling through Hunspell with the American English dictionary of this machine, together with
// the user's own word list (one word a line, in the program's data folder), which "Add" extends
// for good. Words ignored with "Ignore All" are accepted until the program ends.
//
//   SpellChecker& spell = SpellChecker::instance();
//   if (!spell.isCorrect(QStringLiteral("recieve")))
//       spell.suggestions(QStringLiteral("recieve"));   // "receive", ...
class SpellChecker
{
public:
    // The dictionary by its path without ".aff"/".dic"; the user's words from that file.
    SpellChecker(const QString& dictionary, const QString& userWords);
    ~SpellChecker();
    SpellChecker(const SpellChecker&) = delete;
    SpellChecker& operator=(const SpellChecker&) = delete;

    // en_US and the user's list of the data folder, made when first asked for.
    static SpellChecker& instance();
    static QString defaultDictionary();
    static QString defaultUserWords();

    // False when the dictionary is not installed: then every word counts as correct.
    bool isAvailable() const { return m_handle != nullptr; }
    bool isCorrect(const QString& word) const;
    QStringList suggestions(const QString& word) const;
    // Adds the word to the user's list (the file, and this run); false when the file cannot be written.
    bool addWord(const QString& word);
    void ignoreAll(const QString& word) { m_ignored.insert(word); }

private:
    QByteArray encode(const QString& word) const;
    QString decode(const char* text) const;

    Hunhandle* m_handle = nullptr;
    bool m_utf8 = true;
    QString m_userWords;
    QSet<QString> m_ignored;
};
