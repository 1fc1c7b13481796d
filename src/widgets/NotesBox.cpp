#include "widgets/NotesBox.h"

#include <QTextCursor>

NotesBox::NotesBox(int maxLength, QWidget* parent) : QPlainTextEdit(parent), m_maxLength(maxLength)
{
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, &NotesBox::enforceLimit);
}

void NotesBox::enforceLimit()
{
    const int length = int(toPlainText().size());
    const int allowed = std::max(m_maxLength, m_lastLength);
    // A whole new text (set by the program) is taken as it is; an edit may not go over the limit.
    const bool edit = document()->availableUndoSteps() > 0;
    if (length > allowed && edit) {
        // Drop what went over at the cursor, where it was typed or pasted.
        QTextCursor cursor = textCursor();
        const int end = cursor.position();
        const int start = std::max(0, end - (length - allowed));
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        setTextCursor(cursor);
        return;   // the removal runs this again
    }
    m_lastLength = length;
}
