#pragma once
#include <QLineEdit>

// A one-line text box whose length limit holds for what the user types, pastes or drops, never
// for a text the program puts in: a stored text longer than the limit is shown whole and read
// back unchanged, and typing cannot lengthen it (deleting shortens it, down to the limit).
//
//   txtName = new TextBox(100, this);
//   txtName->setText(storedName);    // shown whole, however long
//
// What the user puts in loses its NUL characters, and a paste that goes over the limit keeps
// what fits of it, cut between two characters as the user sees them (never inside a surrogate
// pair, nor between a letter and its combining marks).
//
// The limit is kept by the box, not by QLineEdit::setMaxLength, which would cut a stored text.
// Do not call setMaxLength on a TextBox.
class TextBox : public QLineEdit
{
    Q_OBJECT

public:
    static constexpr int NoLimit = 32767;

    explicit TextBox(int limit = NoLimit, QWidget* parent = nullptr);
    explicit TextBox(QWidget* parent) : TextBox(NoLimit, parent) {}

    // A text put in by the program. In a box the user is not in it shows from its beginning:
    // QLineEdit puts the cursor after the text, which shows only the end of a text longer than
    // the box. (QLineEdit::setText is no virtual function: call it through the TextBox.)
    void setText(const QString& text);

    int limit() const { return m_limit; }
    void setLimit(int limit) { m_limit = limit; }

    // What an edit may leave in a box: `text` is the text after the edit with `cursor` just after
    // what was put in, `before` the length the text had before it. NUL characters are dropped, and
    // what goes over max(limit, before) is dropped from the end of what was put in, at a
    // character boundary. Returns the text and sets the cursor to its place in it.
    static QString fitEdit(const QString& text, int& cursor, int before, int limit);
    // Where the part to drop begins when a text of no NUL goes over max(limit, before): the part
    // runs from there to the cursor. The cursor itself when nothing goes over.
    static int cutStart(const QString& text, int cursor, int before, int limit);

    // Puts the cursor of every one-line box inside `container` that is not being edited at the
    // start of its text, so that a long text just loaded shows its beginning, not its end: for
    // plain QLineEdits and texts put in through QLineEdit (a TextBox's own setText does it).
    static void showFromStart(QWidget* container);

private:
    class Guard;
    friend class Guard;

    int m_limit;
    int m_lastLength = 0;
};
