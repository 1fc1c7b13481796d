/*
 * Replaces each found occurrence of a keyword in a document with a value of one or more lines, in
 * one forward pass that undoes as a single step.
 */
#include "widgets/KeywordMerge.h"

#include <QRegularExpression>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace KeywordMerge {

int replaceAll(QTextDocument* document, const QString& keyword, const QString& value, Qt::CaseSensitivity sensitivity)
{
    if (keyword.isEmpty())
        return 0;
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    const QStringList lines = value.split(lineBreak);
    const QTextDocument::FindFlags flags =
        sensitivity == Qt::CaseSensitive ? QTextDocument::FindCaseSensitively : QTextDocument::FindFlags();
    QTextCursor edit(document);
    edit.beginEditBlock();
    int count = 0;
    int from = 0;
    for (;;) {
        QTextCursor found = document->find(keyword, from, flags);
        if (found.isNull())
            break;
        QTextCursor first(document);
        // charFormat() reads the character before the cursor, so one past the start gives the
        // format of the keyword's first character; it must be read before the removal.
        first.setPosition(found.selectionStart() + 1);
        const QTextCharFormat format = first.charFormat();
        found.removeSelectedText();
        // The paragraphs a value adds take the keyword's paragraph format, but only the first
        // of them keeps a page break that stands before it.
        QTextBlockFormat following = found.blockFormat();
        following.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
        for (int i = 0; i < lines.size(); ++i) {
            if (i > 0)
                found.insertBlock(following, format);
            found.insertText(lines.at(i), format);
        }
        // Going on after the inserted value keeps a value that contains the keyword from being
        // matched again without end.
        from = found.position();
        ++count;
    }
    edit.endEditBlock();
    return count;
}

} // namespace KeywordMerge
