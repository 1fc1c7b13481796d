#pragma once
#include <QDateEdit>
#include <functional>

// The date box of the window kit: a QDateEdit with its drop-down calendar, edited a part at a
// time (the arrow keys step the part the cursor is in), that also keeps a date typed in full.
// Typing "11/01/2026", "11/1/2026", "1/5/2026" or "11012026", wherever the cursor stands and
// over whatever the box held, leaves that date in the box:
//
//   dtStart = new DateBox(this);
//   dtStart->setDisplayFormat(QStringLiteral("M/d/yyyy"));
//
// A typing begins when the box gets the focus, on a click or double-click into its text, on
// any key but a digit, "/" and a modifier key pressed alone (Home, select-all, the arrows), and
// when the text or the cursor changed since the last key typed (Backspace takes back its last
// key). Its first digit replaces the whole part the cursor is in; Tab between the parts counts
// as "/"; a "/" typed right after the digit that filled a part (and so moved on to the next) is
// taken as that part's end, not as a jump over the next part; and when what was typed reads as
// month/day/year, that date is the box's date. A two-digit year ("1/5/27") is the year 20yy
// within the years of the calendar (DateHelpers::CalendarFirstYear to CalendarLastYear); it
// becomes the date when the typing ends, since "1/5/20" may still go on to "1/5/2027".
//
// A typing that ends having gone into more than one part (or typed digits after a "/", meant for
// a further part) without naming a date the box takes
// ("1/5", "2/30/2026", "13/1/2026", "1/5/75") is refused: the box shows at once the date it held
// before the typing, and says so through the refusal reporter ("Invalid Entry"). Part of a date
// retyped never mixes with what the other parts held. Digits typed into one part alone ("15" on
// the day) change that part. Enter that ends a typing whose end changed what the box shows
// (a two-digit year written out) or that was refused goes no further: the dialog's default button
// does not run on a date the user has not seen; the next Enter does.
//
// The menu bar (a lone Alt), a pop-up menu or another program taking the focus for a while ends
// no typing: when the focus comes back to the box (Escape, Alt again, or a click on the part the
// typing stood in), the typing goes on where it stood. It ends (taken or refused) once the focus
// lands on another control, or a click brings it back onto another part, and is dropped, without
// a word, when something else set the box meanwhile (a command that loaded a record).
class DateBox : public QDateEdit
{
    Q_OBJECT

public:
    explicit DateBox(QWidget* parent = nullptr);
    ~DateBox() override;

    // Month/day/year text ("11/01/2026", "1/5/2026", or the eight digits "11012026"): the date
    // it names, or an invalid date (also for numbers in that form that name no day). `complete`
    // says whether the text has that form.
    // Month/day/year with a two-digit year ("1/5/27") is the year 20yy within the calendar's
    // years; outside them ("1/5/75") it is complete but no date. Given `latest` (a box of past
    // dates), a two-digit year is 20yy when that day is not after `latest`, else 19yy.
    static QDate readTyped(const QString& typed, bool* complete = nullptr, const QDate& latest = QDate());

    // A box of dates that lie behind (a date of birth): a two-digit year names the latest such
    // year up to `today` ("7/4/58" is 1958, "7/4/05" 2005). `today` is asked at each typing.
    void setPastDates(std::function<QDate()> today) { m_today = std::move(today); }

    // Says that a typing was refused, with a title and a text. The program shows it as a
    // message; until one is set, nothing is said (the box still shows the date it kept).
    using RefusalReporter = std::function<void(const QString& title, const QString& text)>;
    static void setRefusalReporter(RefusalReporter reporter);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Where the text editor stands: its text, cursor and selection.
    struct Caret {
        QString text;
        int cursor = -1;
        int selectionStart = -1;
        int selectionLength = 0;
        bool operator==(const Caret&) const = default;
    };
    Caret caret() const;
    // The keys typed so far are still the typing: nothing moved the cursor or changed the text
    // since.
    bool typingUnderWay() const;
    // Tab within the typing goes on to the next part (as "/"); from the last part it leaves.
    bool tabGoesOn() const;
    bool showsMonthDayYear() const;
    // Ends the typing under way: a two-digit year written out, or, where it went into more
    // than one part without naming a date the box takes, the date it began with put back and
    // the refusal said. The next digit begins a new typing. True when the user should look at
    // the box before going on: the typing was refused, or what the box shows changed.
    bool endTyping();
    // The focus went to the menu bar, a pop-up or another program: nothing ends until it lands
    // on another control (ends the typing) or comes back (the typing goes on).
    void stepAway();
    void focusMoved(QWidget* now);

    QString m_typed;                   // the digits and "/" typed since the typing began
    QDate m_held;                      // the date when it began
    Section m_firstPart = NoSection;   // the part its first digit went into
    bool m_acrossParts = false;        // digits went into more than one part
    bool m_moved = false;              // the last digit filled its part and moved on to the next
    Caret m_left;                      // the editor as the typing's last key left it
    bool m_away = false;               // the typing waits for the focus to come back
    bool m_clickedBack = false;        // a click brought it back: its press decides
    QMetaObject::Connection m_watch;   // while away: where the focus goes
    std::function<QDate()> m_today;    // a box of past dates: today
};
