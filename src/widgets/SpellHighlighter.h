#pragma once
#include <QRegularExpression>
#include <QSyntaxHighlighter>

class SpellChecker;

// Underlines the misspelt words of a text document with a red wave. The marks are drawn over the
// text and are no part of it: they are neither saved nor printed.
class SpellHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT
public:
    SpellHighlighter(QTextDocument* document, SpellChecker& checker);

    // The words of a text as the checker sees them: letters with inner apostrophes, no digits.
    static const QRegularExpression& wordPattern();

protected:
    void highlightBlock(const QString& text) override;

private:
    SpellChecker& m_checker;
};
