// The money windows over the office's whole history: the commission tracker opened and its
// ledger for a year, the owner checks opened and their list refreshed for last month, the bus
// commission viewer for a year, and the accounting link window opened with its seven lists.
#include "Ops.h"
#include "accounting/frmQBSync.h"
#include "payouts/frmCommissionTracker.h"
#include "payouts/frmCommissionTracker2.h"
#include "payouts/frmCreateOwnerChecks.h"
#include "shell/MDI.h"
#include "shell/MainMod.h"
#include "widgets/FlexGrid.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QPushButton>
#include <QSet>
#include <cstdio>

namespace Bench {

namespace {

// Does nothing when no such window is open. The posted deletions are carried out at once, so that
// a closed window does not linger into the next operation.
template <typename W>
void closeWindow()
{
    if (auto* w = MDI::instance().child<W>())
        w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Loads the window or throws, so that callers can use the pointer without a check of their own.
template <typename W>
W* window()
{
    W* w = MDI::instance().load<W>();
    if (!w)
        throw std::runtime_error("The window did not open.");
    return w;
}

// Prints a line of figures the first time it is asked for that text.
void once(const char* format, int a, int b)
{
    // The format text itself is the key, so two operations that shared one format would print only
    // the first one's figures.
    static QSet<QString> printed;
    if (printed.contains(QString::fromLatin1(format)))
        return;
    printed.insert(QString::fromLatin1(format));
    std::printf(format, a, b);
}

// Every date range below starts from the run state's clock, not from the system date, so they all
// agree on what today is.
QDate today()
{
    return MainMod::clock().today();
}

} // namespace

// Operations that measure opening have no preparing step. The others open the window and set its
// dates first, so that the measured step holds only the refresh, and it finds the window again
// through child().
void addMoneyOps(Harness& harness, Context&)
{
    harness.add({QStringLiteral("commission tracker, open"), {},
                 [] {
                     window<frmCommissionTracker>();
                     // Called after each measured step, so that a message raised by the window
                     // counts as a failure and not as a fast run.
                     failOnMessage();
                 },
                 closeWindow<frmCommissionTracker>});
    harness.add({QStringLiteral("commission tracker, a year's ledger"),
                 [] {
                     auto* w = window<frmCommissionTracker>();
                     w->dtStart->setDate(today().addYears(-1));
                     w->dtEnd->setDate(today());
                 },
                 [] {
                     MDI::instance().child<frmCommissionTracker>()->FillNavigator();
                     failOnMessage();
                 },
                 [] {
                     // The figures are read from the window's grids, so this must come before the
                     // close. One is taken off each row count for the heading row.
                     once("    (%d ledger rows, %d past-due dropped tours)\n",
                          MDI::instance().child<frmCommissionTracker>()->vsfgNav->rows() - 1,
                          MDI::instance().child<frmCommissionTracker>()->vsfgInvoice->rows() - 1);
                     closeWindow<frmCommissionTracker>();
                 }});
    harness.add({QStringLiteral("owner checks, open"), {},
                 [] {
                     window<frmCreateOwnerChecks>();
                     failOnMessage();
                 },
                 closeWindow<frmCreateOwnerChecks>});
    harness.add({QStringLiteral("owner checks, Refresh Grid for last month"),
                 [] {
                     auto* w = window<frmCreateOwnerChecks>();
                     // Going through the first of this month gives the whole previous month,
                     // whatever its length or the year. On 15 March 2008 the range is 1 to 29
                     // February 2008; on 10 January it is the December before.
                     const QDate month = QDate(today().year(), today().month(), 1).addMonths(-1);
                     w->dtStartDate->setDate(month);
                     w->dtEndDate->setDate(month.addMonths(1).addDays(-1));
                 },
                 [] {
                     MDI::instance().child<frmCreateOwnerChecks>()->btnRefreshNew->click();
                     failOnMessage();
                 },
                 [] {
                     // This format has one placeholder, so the 0 only fills the second argument
                     // and is not printed.
                     once("    (%d owner-due rows)\n", MDI::instance().child<frmCreateOwnerChecks>()->vsfgNew->rows() - 1, 0);
                     closeWindow<frmCreateOwnerChecks>();
                 }});
    harness.add({QStringLiteral("bus commission viewer, a year"),
                 [] {
                     auto* w = window<frmCommissionTracker2>();
                     w->dtStart->setDate(today().addYears(-1));
                     w->dtEnd->setDate(today());
                 },
                 [] {
                     // Relies on the window and the dates set in the step before.
                     MDI::instance().child<frmCommissionTracker2>()->Refresh();
                     failOnMessage();
                 },
                 closeWindow<frmCommissionTracker2>});

    // Opening is all that is measured here, so whatever the window loads as it opens is part of
    // the time.
    harness.add({QStringLiteral("accounting link window, open (seven lists)"), {},
                 [] {
                     window<frmQBSync>();
                     failOnMessage();
                 },
                 closeWindow<frmQBSync>});
}

} // namespace Bench
