#include "widgets/DateBox.h"
#include "core/DateHelpers.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QRegularExpression>
#include <utility>

DateBox::DateBox(QWidget* parent) : QDateEdit(parent)
{
    // A click into the text lands on the editor inside the box, not on the box.
    lineEdit()->installEventFilter(this);
}

DateBox::~DateBox()
{
    // No focus change reaches a box half destroyed.
    disconnect(m_watch);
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

// The focus leaves for a moment: to the menu bar, a pop-up menu or another program.
bool forAMoment(Qt::FocusReason reason)
{
    return reason == Qt::MenuBarFocusReason || reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason;
}

// Where the focus stands while the user looks at a menu or another program: no control of this
// program that a typing would leave for.
bool passing(QWidget* now)
{
    return !now || qobject_cast<QMenuBar*>(now) || now->window()->windowType() == Qt::Popup;
}

// The part of a date's text at a position: the separators before it.
int partAt(const QString& text, int position)
{
    int part = 0;
    bool separator = false;
    for (int i = 0; i < position && i < text.size(); ++i) {
        const bool here = !text.at(i).isLetterOrNumber();
        if (here && !separator)
            ++part;
        separator = here;
    }
    return part;
}

} // namespace

void DateBox::setRefusalReporter(RefusalReporter shown)
{
    reporter() = std::move(shown);
}

QDate DateBox::readTyped(const QString& typed, bool* complete, const QDate& latest)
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
    if (yearText.size() == 2 && latest.isValid()) {
        // A box of past dates: this century's year unless that day is still to come.
        const int month = m.captured(first).toInt(), day = m.captured(first + 1).toInt();
        const QDate thisCentury(2000 + year, month, day);
        return thisCentury.isValid() && thisCentury <= latest ? thisCentury : QDate(1900 + year, month, day);
    }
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
    m_away = false;
    m_clickedBack = false;
    disconnect(m_watch);
    if (typed.isEmpty() || !held.isValid())
        return false;
    // What the box shows was set by something else since the typing's last key (a record
    // loaded): that stands, and the typing is over.
    if (lineEdit()->text() != m_left.text)
        return false;
    bool complete = false;
    const QDate named = readTyped(typed, &complete, m_today ? m_today() : QDate());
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
    m_clickedBack = false;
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
    const QDate typed = readTyped(m_typed, &complete, m_today ? m_today() : QDate());
    if (complete && showsMonthDayYear() && !endsInShortYear(m_typed)) {
        const QDate kept = typed.isValid() && typed >= minimumDate() && typed <= maximumDate() ? typed : m_held;
        if (kept.isValid() && kept != date())
            setDate(kept);
    }
    m_left = caret();
}

void DateBox::focusInEvent(QFocusEvent* event)
{
    if (m_away && (forAMoment(event->reason()) || event->reason() == Qt::MouseFocusReason)) {
        // Back from the menu or the other program: the editor never took the leave as the
        // end of its editing, and the cursor stays where the typing left it. A click that
        // brought the focus (or the window) back is pressed next: where it lands tells whether
        // the typing goes on.
        m_away = false;
        m_clickedBack = event->reason() == Qt::MouseFocusReason || event->reason() == Qt::ActiveWindowFocusReason;
        disconnect(m_watch);
        QFocusEvent back(QEvent::FocusIn, Qt::PopupFocusReason);
        QApplication::sendEvent(lineEdit(), &back);
        QWidget::focusInEvent(event);
        return;
    }
    endTyping();
    QDateEdit::focusInEvent(event);
}

void DateBox::focusOutEvent(QFocusEvent* event)
{
    if (forAMoment(event->reason()) && typingUnderWay()) {
        stepAway();
        QWidget::focusOutEvent(event);
        return;
    }
    endTyping();
    QDateEdit::focusOutEvent(event);
}

void DateBox::stepAway()
{
    m_away = true;
    disconnect(m_watch);
    m_watch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focusMoved(now); });
    // The editor stops its cursor as for a pop-up, which keeps the selection; the spin box's
    // own leave, which reads and rewrites the text, waits until the focus really goes. A text
    // that is not a date yet ("1/4/20") would be rewritten by the editor as well: it keeps its
    // cursor meanwhile.
    if (lineEdit()->hasAcceptableInput()) {
        QFocusEvent out(QEvent::FocusOut, Qt::PopupFocusReason);
        QApplication::sendEvent(lineEdit(), &out);
    }
}

void DateBox::focusMoved(QWidget* now)
{
    if (!m_away || now == this || passing(now))
        return;
    // The user went on to another control: the typing ends as if the box had lost the focus to
    // it, and the spin box takes its leave now.
    endTyping();
    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
    QDateEdit::focusOutEvent(&out);
}

void DateBox::mousePressEvent(QMouseEvent* event)
{
    endTyping();
    QDateEdit::mousePressEvent(event);
}

bool DateBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lineEdit()
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        // A click back from elsewhere: the window may become active only after its press.
        const bool clickedBack = std::exchange(m_clickedBack, false) || m_away;
        if (clickedBack && event->type() == QEvent::MouseButtonPress && typingUnderWay()) {
            // The click that brings the focus back lands on the part the typing stands in:
            // the typing goes on there, the cursor where it was.
            const int at = lineEdit()->cursorPositionAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            if (partAt(lineEdit()->text(), at) == currentSectionIndex())
                return true;
        }
        endTyping();
    }
    return QDateEdit::eventFilter(watched, event);
}
