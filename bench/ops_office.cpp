// The operations that grow with an office's history: the schedule board, the route navigator
// and the log-book tracker over five months around today; opening the tour window and saving a
// tour of 20 items with one item changed; the search navigator's empty search and a search
// with three letters.
#include "Ops.h"
#include "core/Database.h"
#include "schedule/LogBook.h"
#include "schedule/RouteNavigator.h"
#include "schedule/ScheduleBoard.h"
#include "schedule/frmCustomerNavigator.h"
#include "shell/MDI.h"
#include "shell/MainMod.h"
#include "tours/ItemColumns.h"
#include "tours/TourRecords.h"
#include "tours/frmRentalEntry.h"
#include "widgets/CalendarSpan.h"
#include "widgets/FlexGrid.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <memory>

namespace Bench {

namespace {

// Serves as the closing step of an operation, so that the next load<W>() does not meet the window
// of the run before. If no W is open, there is nothing to close.
template <typename W>
void closeWindow()
{
    if (auto* w = MDI::instance().child<W>())
        w->close();
    // Qt carries out deleteLater() only when control gets back to an event loop, so pending
    // deletions are delivered here by hand; otherwise closed windows could pile up between runs.
    // The null receiver means the deletions of all objects, not just those of W.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A tour of 20 items on the first active unit, added once.
qint64 benchTour(Context& context)
{
    // Lives as long as the process: the first call saves the tour, later calls return its ID
    // without touching the database.
    static qint64 tour = 0;
    if (tour > 0)
        return tour;
    Database& db = MainMod::db();
    TourRecords::TourHeader header;
    header.customerId = db.scalar(QStringLiteral("SELECT MIN(ID) FROM Customer")).toLongLong();
    header.tourName = QStringLiteral("Bench Tour of 20");
    header.status = QStringLiteral("Contract - Signed");
    QList<QStringList> rows;
    for (int n = 1; n <= 20; ++n) {
        QStringList row(ItemCol::Count);
        row[ItemCol::Number] = QString::number(n);
        row[ItemCol::BusID] = QString::number(context.unitId);
        // The items must not overlap, as they share one unit. Each covers seven days and starts
        // ten days after the one before: item 1 runs from day 10 to day 16 after today's date next
        // year, item 2 from day 20 to day 26.
        const QDate start = QDate::currentDate().addYears(1).addDays(10 * n);
        row[ItemCol::StartDate] = start.toString(QStringLiteral("M/d/yyyy"));
        row[ItemCol::EndDate] = start.addDays(6).toString(QStringLiteral("M/d/yyyy"));
        row[ItemCol::BusRate] = QStringLiteral("450");
        row[ItemCol::BusRateType] = QStringLiteral("Per Day");
        rows << row;
    }
    tour = *TourRecords::saveTour(db, header, rows, QStringLiteral("bench"), QDateTime::currentDateTime());
    return tour;
}

} // namespace

void addOfficeOps(Harness& harness, Context& context)
{
    const QString user = QString::fromLatin1("bench");
    // The user name is captured by value because the lambda is run after this function has
    // returned.
    harness.add({QStringLiteral("schedule board, read and lay out five months"), {},
                 [user] {
                     const CalendarSpan span(QDate::currentDate());
                     ScheduleBoard::layOut(ScheduleBoard::read(MainMod::db(), span, user), span, false);
                 },
                 {}});
    harness.add({QStringLiteral("route navigator, read and lay out five months"), {},
                 [] {
                     const CalendarSpan span(QDate::currentDate());
                     RouteNavigator::layOut(RouteNavigator::read(MainMod::db(), span), span);
                 },
                 {}});
    harness.add({QStringLiteral("log-book tracker, read and lay out five months"), {},
                 [] {
                     const CalendarSpan span(QDate::currentDate());
                     LogBook::layOut(LogBook::read(MainMod::db(), span), span);
                 },
                 {}});

    harness.add({QStringLiteral("tour window, open"), {}, [] { MDI::instance().load<frmRentalEntry>(); },
                 closeWindow<frmRentalEntry>});
    // Shared, because the counter must outlive this function and keep counting from run to run,
    // even if the harness copies the lambda.
    auto turn = std::make_shared<int>(0);
    // The first step prepares the changed item, the second saves it. The context is captured by
    // reference, so it must live until the operations have run.
    harness.add({QStringLiteral("tour window, save a 20-item tour (one item changed)"),
                 [&context, turn] {
                     const qint64 tour = benchTour(context);
                     frmRentalEntry* w = MDI::instance().load<frmRentalEntry>();
                     // The window stays open between runs, so the tour is filled in only if the
                     // window does not show it yet.
                     if (w->txtID->text().toLongLong() != tour)
                         w->FillForm(tour);
                     // Gives a rate that differs from the previous run's, so each save has a real
                     // change to write: 451 on the first run, 499 on the 49th, 450 on the 50th,
                     // then 451 again.
                     w->vsfgItems->setTextMatrix(1, ItemCol::BusRate, QString::number(450 + ++*turn % 50));
                 },
                 [] {
                     if (!MDI::instance().child<frmRentalEntry>()->SaveTour())
                         throw std::runtime_error("The tour was not saved.");
                     failOnMessage();
                 },
                 {}});
    // An empty operation whose only purpose is its last step: the save operation above leaves its
    // window open for the next run, and this closes it once those runs are over.
    harness.add({QStringLiteral("  (tour window closed)"), {}, [] {}, closeWindow<frmRentalEntry>});

    harness.add({QStringLiteral("search navigator, open"), {}, [] { MDI::instance().load<frmCustomerNavigator>(); },
                 closeWindow<frmCustomerNavigator>});
    // Only FillForm() is in the run step; loading the window and clearing the name belong to the
    // preparation. The window is left open for the next operation, which closes it.
    harness.add({QStringLiteral("search navigator, empty search"),
                 [] { MDI::instance().load<frmCustomerNavigator>()->txtName->clear(); },
                 [] { MDI::instance().child<frmCustomerNavigator>()->FillForm(); }, {}});
    harness.add({QStringLiteral("search navigator, search with three letters (company \"123\")"),
                 [] { MDI::instance().load<frmCustomerNavigator>()->txtName->setText(QStringLiteral("123")); },
                 [] { MDI::instance().child<frmCustomerNavigator>()->FillForm(); },
                 closeWindow<frmCustomerNavigator>});
}

} // namespace Bench
