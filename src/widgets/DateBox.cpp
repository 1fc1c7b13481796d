#include "widgets/DateBox.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>

DateBox::DateBox(QWidget* parent) : QDateEdit(parent)
{
    // A click into the text lands on the editor inside the box, not on the box.
    lineEdit()->installEventFilter(this);
}

QDate DateBox::readTyped(const QString& typed, bool* complete)
{
    static const QRegularExpression full(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$|^(\\d{2})(\\d{2})(\\d{4})$"));
    const QRegularExpressionMatch m = full.match(typed);
    if (complete)
        *complete = m.hasMatch();
    if (!m.hasMatch())
        return {};
    const int first = m.capturedLength(1) > 0 ? 1 : 4;
    return QDate(m.captured(first + 2).toInt(), m.captured(first).toInt(), m.captured(first + 1).toInt());
}

bool DateBox::showsMonthDayYear() const
{
    return sectionCount() == 3 && sectionAt(0) == MonthSection && sectionAt(1) == DaySection
        && sectionAt(2) == YearSection;
}

DateBox::Caret DateBox::caret() const
{
    const QLineEdit* line = lineEdit();
    return {line->text(), line->cursorPosition(), line->selectionStart(), int(line->selectedText().size())};
}

void DateBox::endTyping()
{
    bool complete = false;
    readTyped(m_typed, &complete);
    const bool putBack = m_acrossParts && !complete && m_held.isValid();
    const QDate held = m_held;
    m_typed.clear();
    m_firstPart = NoSection;
    m_acrossParts = false;
    m_moved = false;
    if (putBack && date() != held)
        setDate(held);
}

bool DateBox::typingUnderWay() const
{
    return !m_typed.isEmpty() && caret() == m_left;
}

bool DateBox::tabGoesOn() const
{
    return typingUnderWay() && (m_moved || currentSectionIndex() < sectionCount() - 1);
}

bool DateBox::event(QEvent* event)
{
    // Tab moves the cursor before the key handling sees it: within a typing it is taken here.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier && tabGoesOn()) {
            keyPressEvent(key);
            return true;
        }
    }
    return QDateEdit::event(event);
}

void DateBox::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    const bool plain = !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
    const bool digit = plain && text.size() == 1 && text.at(0).isDigit();
    const bool underWay = typingUnderWay();
    const bool tab = event->key() == Qt::Key_Tab && tabGoesOn();
    const bool slash = (plain && text == QLatin1String("/")) || tab;
    if (underWay && plain && event->key() == Qt::Key_Backspace) {
        // A slip taken back: the typing goes on without its last key.
        m_typed.chop(1);
        m_moved = false;
        QDateEdit::keyPressEvent(event);
        m_left = caret();
        return;
    }
    if (!digit && !slash) {
        endTyping();
        QDateEdit::keyPressEvent(event);
        return;
    }
    if (!underWay) {
        // The typing begins: it replaces the part the cursor is in, or the first part when the
        // whole text is selected.
        endTyping();
        const QLineEdit* line = lineEdit();
        if (line->hasSelectedText() && line->selectedText() == line->text())
            setCurrentSectionIndex(0);
        setSelectedSection(currentSection());
        m_held = date();
    }
    m_typed += slash ? QStringLiteral("/") : text;
    if (digit) {
        if (m_firstPart == NoSection)
            m_firstPart = currentSection();
        else if (currentSection() != m_firstPart)
            m_acrossParts = true;
    }
    if (slash && m_moved) {
        // The end of the part just filled: the cursor is on the next part already.
        m_moved = false;
        event->accept();
    } else if (tab) {
        QDateEdit::focusNextPrevChild(true);   // on to the next part
        event->accept();
    } else {
        const Section before = currentSection();
        QDateEdit::keyPressEvent(event);
        m_moved = digit && currentSection() != before;
    }
    // A whole date typed is the date, however the parts took it on the way.
    bool complete = false;
    const QDate typed = readTyped(m_typed, &complete);
    if (complete && showsMonthDayYear()) {
        const QDate kept = typed.isValid() && typed >= minimumDate() && typed <= maximumDate() ? typed : m_held;
        if (kept.isValid() && kept != date())
            setDate(kept);
    }
    m_left = caret();
}

void DateBox::focusInEvent(QFocusEvent* event)
{
    endTyping();
    QDateEdit::focusInEvent(event);
}

void DateBox::focusOutEvent(QFocusEvent* event)
{
    endTyping();
    QDateEdit::focusOutEvent(event);
}

void DateBox::mousePressEvent(QMouseEvent* event)
{
    endTyping();
    QDateEdit::mousePressEvent(event);
}

bool DateBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lineEdit()
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick))
        endTyping();
    return QDateEdit::eventFilter(watched, event);
}
