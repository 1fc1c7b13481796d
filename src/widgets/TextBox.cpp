#include "widgets/TextBox.h"

#include <QTextBoundaryFinder>
#include <QValidator>

#include <limits>

// Applies the limit to the user's edits. QLineEdit asks its validator after every change; an
// edit by the user has put a step on the undo history, while setText (the program) clears it,
// so a text that arrives with no undo step is taken as it is.
class TextBox::Guard : public QValidator
{
public:
    explicit Guard(TextBox* box) : QValidator(box), m_box(box) {}

    State validate(QString& input, int& pos) const override
    {
        if (!m_box->isUndoAvailable())
            return Acceptable;
        input = TextBox::fitEdit(input, pos, m_box->m_lastLength, m_box->m_limit);
        return Acceptable;
    }

private:
    TextBox* m_box;
};

TextBox::TextBox(int limit, QWidget* parent) : QLineEdit(parent), m_limit(limit)
{
    // QLineEdit's own limit (32,767 unless set) would cut a longer stored text as it is put in.
    QLineEdit::setMaxLength(std::numeric_limits<int>::max());
    setValidator(new Guard(this));
    connect(this, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_lastLength = int(text.size()); });
}

void TextBox::setText(const QString& text)
{
    QLineEdit::setText(text);
    if (!hasFocus())
        setCursorPosition(0);
}

QString TextBox::fitEdit(const QString& text, int& cursor, int before, int limit)
{
    QString result = text;
    cursor = std::clamp(cursor, 0, int(result.size()));
    for (qsizetype i = result.size() - 1; i >= 0; --i) {
        if (result.at(i) == QChar(u'\0')) {
            result.remove(i, 1);
            if (i < cursor)
                --cursor;
        }
    }
    const int allowed = std::max(limit, before);
    if (result.size() <= allowed)
        return result;
    const int start = cutStart(result, cursor, before, limit);
    const int end = std::max(start, cursor);
    result.remove(start, end - start);
    cursor = start;
    // Still too long (the cursor was not after what was put in): keep the old length.
    if (result.size() > allowed) {
        QTextBoundaryFinder whole(QTextBoundaryFinder::Grapheme, result);
        whole.setPosition(allowed);
        result.truncate(whole.isAtBoundary() ? allowed : std::max<qsizetype>(0, whole.toPreviousBoundary()));
    }
    cursor = std::min(cursor, int(result.size()));
    return result;
}

int TextBox::cutStart(const QString& text, int cursor, int before, int limit)
{
    const int length = int(text.size());
    const int allowed = std::max(limit, before);
    if (length <= allowed)
        return cursor;
    // What was put in ends at the cursor and is at least as long as the text grew; drop what
    // goes over from its end, moving back to the start of the character the cut would split.
    const int grown = length - std::min(before, length);
    const int firstPut = std::max(0, cursor - grown);
    const int start = std::max(firstPut, cursor - (length - allowed));
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(start);
    if (finder.isAtBoundary())
        return start;
    const qsizetype boundary = finder.toPreviousBoundary();
    return boundary < firstPut ? firstPut : int(boundary);
}

void TextBox::showFromStart(QWidget* container)
{
    for (QLineEdit* box : container->findChildren<QLineEdit*>()) {
        if (!box->hasFocus())
            box->setCursorPosition(0);
    }
}
