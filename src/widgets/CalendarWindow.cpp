/*
 * Builds the toolbar and the grid below it, and sends the date buttons, the first build and
 * reloads through JumpTo. JumpTo sets the picker, lets the window drop what it remembers of the
 * old rows and has the grid rebuild, which calls back into fillRows. The derived constructor sets
 * up its columns and controls first and calls start last.
 */
#include "widgets/CalendarWindow.h"
#include "widgets/Controls.h"
#include "widgets/WaitCursor.h"
#include "widgets/CalendarGrid.h"
#include "widgets/DateBox.h"

#include <QApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

CalendarWindow::CalendarWindow(const QString& name, const QString& title, ButtonWidths widths, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(name);
    setWindowTitle(title);

    btnBack = makeButton("btnBack", QStringLiteral("<<"), widths.step);
    btnForward = makeButton("btnForward", QStringLiteral(">>"), widths.step);
    lblJumpTo = new QLabel(QStringLiteral("Jump To"), this);
    dtJumpTo = new DateBox(this);
    dtJumpTo->setObjectName(QStringLiteral("dtJumpTo"));
    dtJumpTo->setCalendarPopup(true);
    dtJumpTo->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    dtJumpTo->setFixedWidth(1455 / Twips);
    btnJumpTo = makeButton("btnJumpTo", QStringLiteral("GO"), 975);
    btnPrint = makeButton("btnPrint", QStringLiteral("Print"), widths.print);
    btnExit = makeButton("btnExit", QStringLiteral("Exit"), widths.print);

    vsfgSched = new CalendarGrid(this);
    vsfgSched->setObjectName(QStringLiteral("vsfgSched"));
    // Only stored here. fillRows is pure virtual and must not run while this base constructor
    // does; the first call comes from the rebuild that start triggers.
    vsfgSched->setFiller([this](CalendarGrid& grid) { fillRows(grid); });

    bar = new QHBoxLayout;
    bar->setSpacing(7);
    bar->addWidget(btnBack);
    bar->addWidget(btnForward);
    bar->addSpacing(6);
    bar->addWidget(lblJumpTo);
    bar->addWidget(dtJumpTo);
    bar->addWidget(btnJumpTo);
    bar->addSpacing(6);
    bar->addWidget(btnPrint);
    bar->addWidget(btnExit);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 0);
    layout->setSpacing(8);
    layout->addLayout(bar);
    layout->addWidget(vsfgSched, 1);

    connect(btnBack, &QPushButton::clicked, this, [this] {
        // Steps from the grid's date, so a date picked without pressing "GO" is ignored and
        // overwritten. A shortened day stays short: January 31 goes to February 29 in 2008, then
        // to March 29.
        withWaitCursor([this] { JumpTo(CalendarSpan::addMonths(vsfgSched->currentDate(), -1)); });
    });
    connect(btnForward, &QPushButton::clicked, this, [this] {
        withWaitCursor([this] { JumpTo(CalendarSpan::addMonths(vsfgSched->currentDate(), 1)); });
    });
    connect(btnJumpTo, &QPushButton::clicked, this, [this] { withWaitCursor([this] { JumpTo(dtJumpTo->date()); }); });
    connect(btnExit, &QPushButton::clicked, this, &QWidget::close);
    connect(btnPrint, &QPushButton::clicked, this, [this] { printClicked(); });
}

QPushButton* CalendarWindow::makeButton(const char* name, const QString& caption, int widthTwips)
{
    auto* b = Controls::button(name, caption, this);
    b->setFixedWidth(widthTwips / Twips);
    return b;
}

void CalendarWindow::start(const QDate& today)
{
    // The grid was made before the window's own toolbar controls: Tab reaches it after them.
    for (int i = bar->count() - 1; i >= 0; --i) {
        // Searches backwards for the last control that Tab can reach, including those the window
        // added after "Exit". Spacings have no widget and are passed over, as are controls without
        // tab focus.
        if (QWidget* last = bar->itemAt(i)->widget(); last && (last->focusPolicy() & Qt::TabFocus)) {
            QWidget::setTabOrder(last, vsfgSched);
            break;
        }
    }
    // Must precede the jump only in so far as the first build should already know which day to
    // mark.
    vsfgSched->setToday(today);
    JumpTo(today);
}

void CalendarWindow::withWaitCursor(const std::function<void()>& step)
{
    WaitCursor wait;
    step();
}

void CalendarWindow::JumpTo(const QDate& date)
{
    dtJumpTo->setDate(date);
    // Has to come before the grid's jump, since that runs fillRows, which may record new rows that
    // a later call would wipe out.
    forgetRows();
    vsfgSched->jumpTo(date);
}

void CalendarWindow::Reload()
{
    // Takes the picker's date, not the grid's, so a date picked but not yet jumped to takes effect
    // here.
    JumpTo(dtJumpTo->date());
}

void CalendarWindow::printGrid(QPrinter* printer, Ui& ui)
{
    // Lives until this call returns, which covers the dialog and the printing; it is used only
    // when the caller passes no printer.
    QPrinter own(QPrinter::HighResolution);
    vsfgSched->printWithDialog(printer ? *printer : own, ui);
}
