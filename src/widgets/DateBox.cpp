#include "widgets/DateBox.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>

DateBox::DateBox(QWidget* parent) : QDateEdit(parent) {}

QDate DateBox::readTyped(const QString& typed, bool* complete)
{
    static const QRegularExpression full(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    const QRegularExpressionMatch m = full.match(typed);
    if (complete)
        *complete = m.hasMatch();
    if (!m.hasMatch())
        return {};
    return QDate(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
}

bool DateBox::showsMonthDayYear() const
{
    return sectionCount() == 3 && sectionAt(0) == MonthSection && sectionAt(1) == DaySection
        && sectionAt(2) == YearSection;
}

void DateBox::restartTyping()
{
    m_typed.clear();
    m_moved = false;
}

void DateBox::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    const bool plain = !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
    const bool digit = plain && text.size() == 1 && text.at(0).isDigit();
    const bool slash = plain && text == QLatin1String("/");
    if (!digit && !slash) {
        restartTyping();
        QDateEdit::keyPressEvent(event);
        return;
    }
    if (m_typed.isEmpty()) {
        // The typing begins: it replaces the part the cursor is in, or the first part when the
        // whole text is selected.
        const QLineEdit* line = lineEdit();
        if (line->hasSelectedText() && line->selectedText() == line->text())
            setCurrentSectionIndex(0);
        setSelectedSection(currentSection());
        m_held = date();
    }
    m_typed += text;
    if (slash && m_moved) {
        // The end of the part just filled: the cursor is on the next part already.
        m_moved = false;
        event->accept();
    } else {
        const Section before = currentSection();
        QDateEdit::keyPressEvent(event);
        m_moved = digit && currentSection() != before;
    }
    // A whole date typed is the date, however the parts took it on the way.
    bool complete = false;
    const QDate typed = readTyped(m_typed, &complete);
    if (!complete || !showsMonthDayYear())
        return;
    const QDate kept = typed.isValid() && typed >= minimumDate() && typed <= maximumDate() ? typed : m_held;
    if (kept.isValid() && kept != date())
        setDate(kept);
}

void DateBox::focusInEvent(QFocusEvent* event)
{
    restartTyping();
    QDateEdit::focusInEvent(event);
}

void DateBox::mousePressEvent(QMouseEvent* event)
{
    restartTyping();
    QDateEdit::mousePressEvent(event);
}
