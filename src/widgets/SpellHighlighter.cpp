/*
 * Checks one block of text at a time and marks the words the checker refuses. The editor's
 * spelling check uses the same pattern, so both agree on what a word is.
 */
#include "widgets/SpellHighlighter.h"
#include "widgets/SpellChecker.h"

SpellHighlighter::SpellHighlighter(QTextDocument* document, SpellChecker& checker)
    : QSyntaxHighlighter(document), m_checker(checker)
{
}

const QRegularExpression& SpellHighlighter::wordPattern()
{
    // Takes the straight and the curly apostrophe between letters: "don't" is one word, "dogs'"
    // gives "dogs".
    static const QRegularExpression pattern(QStringLiteral("\\p{L}+(?:['\\x{2019}]\\p{L}+)*"));
    return pattern;
}

void SpellHighlighter::highlightBlock(const QString& text)
{
    if (!m_checker.isAvailable())
        return;
    QTextCharFormat misspelt;
    misspelt.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    misspelt.setUnderlineColor(QColor(255, 0, 0));
    for (auto it = wordPattern().globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!m_checker.isCorrect(m.captured()))
            setFormat(int(m.capturedStart()), int(m.capturedLength()), misspelt);
    }
}
