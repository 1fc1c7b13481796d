#include "widgets/NotesBox.h"
#include "widgets/TextBox.h"

#include <QTextCursor>

NotesBox::NotesBox(int maxLength, QWidget* parent) : QPlainTextEdit(parent), m_maxLength(maxLength)
{
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, &NotesBox::enforceLimit);
}

void NotesBox::enforceLimit()
{
    const QString text = toPlainText();
    // A whole new text (set by the program) is taken as it is; an edit may not go over the limit
    // nor put in a NUL character.
    const bool edit = document()->availableUndoSteps() > 0;
    if (edit) {
        const qsizetype nul = text.lastIndexOf(QChar(u'\0'));
        if (nul >= 0) {
            QTextCursor cursor(document());
            cursor.setPosition(int(nul));
            cursor.setPosition(int(nul) + 1, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            return;   // the removal runs this again
        }
        const int end = textCursor().position();
        const int start = TextBox::cutStart(text, end, m_lastLength, m_maxLength);
        if (start < end) {
            // Drop what went over at the cursor, where it was typed or pasted.
            QTextCursor cursor = textCursor();
            cursor.setPosition(start);
            cursor.setPosition(end, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            setTextCursor(cursor);
            return;   // the removal runs this again
        }
    }
    m_lastLength = int(text.size());
}
