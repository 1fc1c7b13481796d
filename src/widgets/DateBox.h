#pragma once
#include <QDateEdit>

// The date box of the window kit: a QDateEdit with its drop-down calendar, edited a part at a
// time (the arrow keys step the part the cursor is in), that also keeps a date typed in full.
// Typing "11/01/2026", "11/1/2026" or "1/5/2026", with the whole text selected, from any part
// of it or over whatever the box held, leaves that date in the box:
//
//   dtStart = new DateBox(this);
//   dtStart->setDisplayFormat(QStringLiteral("M/d/yyyy"));
//
// The first digit the user types after the box got the focus, a click or another key replaces
// the whole part the cursor is in; a "/" typed right after the digit that filled a part (and
// so moved on to the next) is taken as that part's end, not as a jump over the next part; and
// when what was typed reads as month/day/year, that date is the box's date. A month/day/year
// that is no date ("2/30/2026", "13/1/2026") leaves the date the box held before the typing.
class DateBox : public QDateEdit
{
    Q_OBJECT

public:
    explicit DateBox(QWidget* parent = nullptr);

    // Month/day/year text ("11/01/2026", "1/5/2026"): the date it names, or an invalid date
    // (also for numbers in that form that name no day). `complete` says whether the text has
    // that form.
    static QDate readTyped(const QString& typed, bool* complete = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool showsMonthDayYear() const;
    void restartTyping();

    QString m_typed;        // the digits and "/" typed since the typing began
    QDate m_held;           // the date when it began
    bool m_moved = false;   // the last digit filled its part and moved on to the next
};
