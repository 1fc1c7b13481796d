#pragma once
#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QtTest>

// A date box worked as a user works it: real clicks on the text editor inside the box and keys
// sent to whatever holds the focus.
namespace DateTyping {

// How the user begins to type over what the box shows.
enum class Way { ClickMonth, ClickDay, ClickYear, ClickEnd, DoubleClickDay, SelectAll, Home };

inline QLineEdit* editor(QDateEdit* box)
{
    return box->findChild<QLineEdit*>();
}

// Clicks (or double-clicks) the editor where the cursor lands at `position` of its text.
inline void clickAt(QDateEdit* box, int position, bool twice = false)
{
    QLineEdit* line = editor(box);
    const int y = line->height() / 2;
    int x = 1;
    while (x < line->width() - 1 && line->cursorPositionAt(QPoint(x, y)) < position)
        ++x;
    if (twice)
        QTest::mouseDClick(line, Qt::LeftButton, {}, QPoint(x, y));
    else
        QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(x, y));
}

// Each key goes to the control that has the focus when it is typed.
inline void type(const QString& keys)
{
    for (const QChar c : keys)
        QTest::keyClicks(QApplication::focusWidget(), QString(c));
}

inline void key(Qt::Key k, Qt::KeyboardModifiers modifiers = {})
{
    QTest::keyClick(QApplication::focusWidget(), k, modifiers);
}

// Puts the cursor as `way` does, on the box's month/day/year text.
inline void begin(QDateEdit* box, Way way)
{
    const QString text = editor(box)->text();
    const int day = text.indexOf(QLatin1Char('/')) + 1;
    const int year = text.lastIndexOf(QLatin1Char('/')) + 1;
    switch (way) {
    case Way::ClickMonth: clickAt(box, 1); break;
    case Way::ClickDay: clickAt(box, day + 1); break;
    case Way::ClickYear: clickAt(box, year + 2); break;
    case Way::ClickEnd: clickAt(box, int(text.size())); break;
    case Way::DoubleClickDay: clickAt(box, day + 1, true); break;
    case Way::SelectAll: key(Qt::Key_A, Qt::ControlModifier); break;
    case Way::Home: key(Qt::Key_Home); break;
    }
}

inline const char* name(Way way)
{
    switch (way) {
    case Way::ClickMonth: return "click on the month";
    case Way::ClickDay: return "click on the day";
    case Way::ClickYear: return "click on the year";
    case Way::ClickEnd: return "click at the end";
    case Way::DoubleClickDay: return "double-click on the day";
    case Way::SelectAll: return "select all";
    case Way::Home: return "Home";
    }
    return "";
}

inline const QList<Way>& ways()
{
    static const QList<Way> all{Way::ClickMonth, Way::ClickDay, Way::ClickYear, Way::ClickEnd,
                                Way::DoubleClickDay, Way::SelectAll, Way::Home};
    return all;
}

} // namespace DateTyping

Q_DECLARE_METATYPE(DateTyping::Way)
