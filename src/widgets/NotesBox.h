#pragma once
#include <QPlainTextEdit>

// A text box of several lines that takes at most a given number of characters, typed or pasted
// (a paste that goes over keeps what fits, never cutting a character in two; NUL is dropped).
// A longer text put in by the program (an old row) is shown whole; typing cannot lengthen it.
class NotesBox : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit NotesBox(int maxLength, QWidget* parent = nullptr);
    int maxLength() const { return m_maxLength; }

private:
    void enforceLimit();

    int m_maxLength;
    int m_lastLength = 0;
};
