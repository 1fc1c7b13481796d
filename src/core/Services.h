#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

class QPrinter;
class DbError;

// Every message box, question, file dialog and printer choice of the program goes through
// this service; the program shows Qt dialogs, tests put a recorder in its place.
class Ui
{
public:
    enum class Icon { None, Information, Warning, Critical, Question };
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
    enum class Answer { Ok, Cancel, Yes, No };

    virtual ~Ui() = default;
    virtual Answer message(const QString& title, const QString& text, Icon icon = Icon::None,
                           Buttons buttons = Buttons::Ok) = 0;
    // An open dialog; an empty result means cancelled.
    virtual QString openFile(const QString& title, const QString& filter, const QString& folder = {}) = 0;
    virtual QString saveFile(const QString& title, const QString& filter, const QString& suggested = {}) = 0;
    // Lets the user choose the printer and its settings; false means cancelled.
    virtual bool choosePrinter(QPrinter& printer) = 0;
    // Lets the user set the printer's paper, orientation and margins; false means cancelled.
    virtual bool pageSetup(QPrinter& printer) = 0;
    // Shows the pages that `paint` draws on the printer until the user closes the preview, from
    // which they may print them.
    virtual void preview(QPrinter& printer, const std::function<void(QPrinter&)>& paint) = 0;

    // Shortcuts.
    void info(const QString& title, const QString& text) { message(title, text, Icon::Information); }
    void warn(const QString& title, const QString& text) { message(title, text, Icon::Warning); }
    void error(const QString& title, const QString& text) { message(title, text, Icon::Critical); }
    bool askYesNo(const QString& title, const QString& text)
    {
        return message(title, text, Icon::Question, Buttons::YesNo) == Answer::Yes;
    }
    // A database failure: the database's own text, under one title.
    void databaseError(const DbError& error);
};

// "Today" and "now" of the program.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const { return QDateTime::currentDateTime(); }
    QDate today() const { return now().date(); }
};

// A clock that stands still until it is moved (tests).
class FixedClock : public Clock
{
public:
    explicit FixedClock(QDateTime at = QDateTime(QDate(2024, 1, 15), QTime(9, 0))) : m_now(std::move(at)) {}
    QDateTime now() const override { return m_now; }
    void set(const QDateTime& at) { m_now = at; }
    void advanceMs(qint64 ms) { m_now = m_now.addMSecs(ms); }

private:
    QDateTime m_now;
};

// Keeps every message shown and answers from a script (tests).
class RecordingUi : public Ui
{
public:
    struct Shown {
        QString title;
        QString text;
        Icon icon;
        Buttons buttons;
    };
    Answer message(const QString& title, const QString& text, Icon icon, Buttons buttons) override;
    QString openFile(const QString& title, const QString& filter, const QString& folder) override;
    QString saveFile(const QString& title, const QString& filter, const QString& suggested) override;
    bool choosePrinter(QPrinter& printer) override;
    // Answers as choosePrinter does.
    bool pageSetup(QPrinter& printer) override;
    // Counts the preview and keeps what it would paint; paints nothing.
    void preview(QPrinter& printer, const std::function<void(QPrinter&)>& paint) override;

    QList<Shown> shown;
    QList<Answer> answers;      // taken in order; Ok or Yes when empty
    // Each message waits in an event loop of its own before it answers, as a real message box
    // does: what was posted meanwhile runs (queued calls, deferred deletes).
    bool waitsInALoop = false;
    // Runs in that loop, once per message (another command made while the box is open).
    std::function<void()> whileShown;
    QStringList filesToOpen;    // taken in order; empty (cancel) when none left
    QStringList filesToSave;
    bool printerChosen = true;
    int pageSetups = 0;
    int previews = 0;
    std::function<void(QPrinter&)> previewPaint;   // the last preview's

    void clear() { shown.clear(); }
    const Shown& last() const { return shown.back(); }
    int count() const { return int(shown.size()); }
};
