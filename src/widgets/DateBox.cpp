#include "widgets/DateBox.h"
#include "core/DateHelpers.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>

DateBox::DateBox(QWidget* parent) : QDateEdit(parent)
{
    // A click into the text lands on the editor inside the box, not on the box.
    lineEdit()->installEventFilter(this);
}

namespace {

DateBox::RefusalReporter& reporter()
{
    static DateBox::RefusalReporter shown;
    return shown;
}

// The typing ends in a year of two digits ("1/5/27"): read only when the typing ends.
bool endsInShortYear(const QString& typed)
{
    const qsizetype slash = typed.lastIndexOf(QLatin1Char('/'));
    return typed.count(QLatin1Char('/')) == 2 && typed.size() - slash - 1 == 2;
}

// Keys that change no text and move no cursor when pressed alone.
bool isModifierAlone(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return true;
    default:
        return false;
    }
}

} // namespace

void DateBox::setRefusalReporter(RefusalReporter shown)
{
    reporter() = std::move(shown);
}

QDate DateBox::readTyped(const QString& typed, bool* complete)
{
    static const QRegularExpression full(
        QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4}|\\d{2})$|^(\\d{2})(\\d{2})(\\d{4})$"));
    const QRegularExpressionMatch m = full.match(typed);
    if (complete)
        *complete = m.hasMatch();
    if (!m.hasMatch())
        return {};
    const int first = m.capturedLength(1) > 0 ? 1 : 4;
    const QString yearText = m.captured(first + 2);
    int year = yearText.toInt();
    if (yearText.size() == 2) {
        year += 2000;
        if (year < DateHelpers::CalendarFirstYear || year > DateHelpers::CalendarLastYear)
            return {};
    }
    return QDate(year, m.captured(first).toInt(), m.captured(first + 1).toInt());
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

bool DateBox::endTyping()
{
    const QString typed = m_typed;
    const QDate held = m_held;
    const bool acrossParts = m_acrossParts;
    m_typed.clear();
    m_firstPart = NoSection;
    m_acrossParts = false;
    m_moved = false;
    if (typed.isEmpty() || !held.isValid())
        return false;
    bool complete = false;
    const QDate named = readTyped(typed, &complete);
    const bool whole = complete && showsMonthDayYear();
    // Digits after a "/" were meant for a further part, even where the box put them into the
    // same one (from the year, "/" goes nowhere).
    const bool severalParts = acrossParts || typed.contains(QRegularExpression(QStringLiteral("/\\d")));
    if (!whole && !severalParts)
        return false;   // one part retyped: the box took it as it is
    const bool takes = whole && named.isValid() && named >= minimumDate() && named <= maximumDate();
    const QDate kept = takes ? named : held;
    const QString shownBefore = lineEdit()->text();
    setDate(kept);
    // The text may still show what was typed when the date itself did not change.
    const QString keptText = textFromDateTime(dateTime());
    if (lineEdit()->text() != keptText)
        lineEdit()->setText(keptText);
    if (!takes && reporter()) {
        reporter()(QStringLiteral("Invalid Entry"),
                   QStringLiteral("\"%1\" is not a date. The date stays %2. Type the month, day and year, "
                                  "as 1/5/2027 or 1/5/27.")
                       .arg(typed, keptText));
    }
    return !takes || lineEdit()->text() != shownBefore;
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
    if (isModifierAlone(event->key())) {
        // Shift, Ctrl or Alt pressed on the way to the next key changes nothing in the box:
        // the typing goes on.
        event->ignore();
        return;
    }
    if (!digit && !slash) {
        const bool lookFirst = endTyping();
        if (lookFirst && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
            // The user sees the date the box keeps before Enter goes any further.
            event->accept();
            return;
        }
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
    if (complete && showsMonthDayYear() && !endsInShortYear(m_typed)) {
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
