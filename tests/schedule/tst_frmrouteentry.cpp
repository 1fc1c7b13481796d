/*
 * Drives frmRouteEntry through its own widgets and checks the grid, the questions and messages it
 * raises, and the TourRoute table behind it. A test seeds rows with addTour and addLeg, acts with
 * type and chooseLeg, then reads back with gridLegs for what the window holds and with storedLegs
 * for what was written. Miles come from TestPlanner, which init() installs through a global
 * factory before a window is built. A local window is declared after the Fixture, so it is
 * destroyed first, while the database it uses still exists.
 */
#include "TestDb.h"
#include "TestPlanner.h"
#include "WindowChecks.h"
#include "schedule/RouteMapView.h"
#include "schedule/RouteMenu.h"
#include "schedule/frmRouteEntry.h"
#include "core/DbValue.h"
#include "shell/Lookups.h"
#include "shell/MDI.h"
#include "shell/MenuCommands.h"
#include "widgets/FlexGrid.h"
#include "widgets/PickList.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QtTest>

namespace {

// The mile marks lie on one line, so the miles between two places are the difference of their
// marks, in either direction: Knoxville to Asheville is 295 - 180 = 115, and Charlotte back to
// Knoxville is 425 - 180 = 245. The expected miles in the tests are worked out this way.
const QString Nashville = QStringLiteral("Nashville, TN");     // mile 0
const QString Knoxville = QStringLiteral("Knoxville, TN");     // mile 180
// The triggers in failedSaveKeepsTheOldLegs repeat this text inside their SQL; a change here must
// be made there too, or the insert is no longer refused.
const QString Asheville = QStringLiteral("Asheville, NC");     // mile 295
const QString Charlotte = QStringLiteral("Charlotte, NC");     // mile 425
const QString Raleigh = QStringLiteral("Raleigh, NC");         // mile 590

// A tour of a customer with units on its items.
struct TourRows {
    qint64 tour = 0;
    qint64 coach = 0;
    qint64 trailer = 0;
};

// Seeds one customer, one tour and two units, with both units on the tour's items. A second call
// makes new rows throughout, with the same unit names under new IDs, so tests must tell units
// apart by the returned IDs.
TourRows addTour(Fixture& f, const QString& customer = QStringLiteral("Acme Music"),
                 const QString& tourName = QStringLiteral("Summer Run"))
{
    TourRows t;
    const qint64 c = f.add("Customer", {{"Name", customer}});
    t.tour = f.add("Tour", {{"CustomerID", c}, {"TourName", tourName}});
    t.coach = f.add("Bus", {{"Name", "Coach 12"}, {"Type", "Bus"}});
    t.trailer = f.add("Bus", {{"Name", "Trailer 3"}, {"Type", "Trailer"}});
    // Item IDs restart at 1 for every tour. A test that puts a further item on the same tour
    // therefore goes on with ID 3.
    f.addRow("TourItems", {{"ID", 1}, {"TourID", t.tour}, {"BusID", t.coach}});
    f.addRow("TourItems", {{"ID", 2}, {"TourID", t.tour}, {"BusID", t.trailer}});
    return t;
}

// Writes a leg straight to the table, bypassing the window. The miles and the total are stored as
// given, not worked out, so a test can store any figures it likes. The dates derive from the row:
// row 2 runs from June 2 to June 3, 2025. Rows must stay within 1 to 29, since row 30 would ask
// for June 31.
void addLeg(Fixture& f, qint64 tour, qint64 bus, int row, const QString& place, int miles, int total)
{
    f.addRow("TourRoute", {{"TourID", tour}, {"BusID", bus}, {"Row", row}, {"CityState", place},
                           {"StartDate", QDate(2025, 6, row)}, {"EndDate", QDate(2025, 6, row + 1)},
                           {"MileageBetween", miles}, {"TotalMileage", total}, {"EnteredBy", "earlier"}});
}

// "place=miles" of every leg of the grid, with the leg numbers checked to run 1..n.
QStringList gridLegs(const frmRouteEntry& w)
{
    QStringList out;
    // Row 0 is the header, so legs start at 1. A grid with no unit (0 rows) and one with only its
    // header (1 row) both give an empty list; tests that care about the difference check rows()
    // themselves.
    for (int r = 1; r < w.vsfgRouteList->rows(); ++r) {
        // A wrong leg number adds an extra entry instead of stopping here, so the caller's
        // comparison fails and its output shows which row was misnumbered.
        if (w.vsfgRouteList->textMatrix(r, 2) != QString::number(r))
            out << QStringLiteral("row %1 numbered %2").arg(r).arg(w.vsfgRouteList->textMatrix(r, 2));
        out << w.vsfgRouteList->textMatrix(r, 3) + "=" + w.vsfgRouteList->textMatrix(r, 6);
    }
    return out;
}

// "place=miles/total" of the stored legs of a unit, by row.
QStringList storedLegs(Fixture& f, qint64 tour, qint64 bus)
{
    QStringList out;
    // Sorting by Row makes the result independent of the order in which the legs were inserted.
    for (const QSqlRecord& r : f.db().rows("SELECT CityState, MileageBetween, TotalMileage FROM TourRoute "
                                           "WHERE TourID = ? AND BusID = ? ORDER BY Row",
                                           {tour, bus}))
        out << DbValue::toText(r.value(0)) + "=" + DbValue::toText(r.value(1)) + "/" + DbValue::toText(r.value(2));
    return out;
}

// Fills the edit line and presses Add/Update. Without a row argument the Row box is emptied, which
// appends a leg when none is chosen. txtRowIndex is left alone, so a leg picked earlier with
// chooseLeg stays the one being edited.
void type(frmRouteEntry& w, const QString& place, const QString& row = QString())
{
    w.txtStartCityState->setText(place);
    w.txtRow->setText(row);
    w.btnAddUpdate->click();
}

// Imitates a mouse click on a leg. Setting the current row alone is not a click, so the signal is
// emitted by hand; the row is set first so that the grid's current row and the signal agree.
void chooseLeg(frmRouteEntry& w, int row)
{
    w.vsfgRouteList->setRow(row);
    Q_EMIT w.vsfgRouteList->clicked(row, 3);
}

} // namespace

// The route window: its lists, the leg edits with their miles from the planner, Save, Copy To
// All, Print and the map; on the database of the test run.
class tst_frmrouteentry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls this before each test function and again before each row of a data-driven one,
    // so every run starts with a working planner even if the one before installed a failing one.
    void init()
    {
        qInfo() << "engine:" << TestDb::engineName();
        RoutePlanner::setFactory([] { return std::make_unique<TestPlanner>(); });
    }
    // Runs after a failed test as well. Both hooks are global: without the reset, the printer set
    // in printGoesToTheRouteSheet would outlive the local list it captures by reference, and the
    // next test would inherit it.
    void cleanup()
    {
        RoutePlanner::setFactory({});
        Schedule::SetRouteSheetPrinter({});
    }

    // Checks how the two lists are built. A tour without a customer keeps an empty customer part,
    // giving " - Charity Gig", which sorts first. The unit list has one entry per tour item, so
    // the coach shows twice, followed by units that have legs but no item any more.
    void listsToursAndUnits()
    {
        Fixture f;
        const TourRows t = addTour(f);
        const qint64 lone = f.add("Tour", {{"TourName", "Charity Gig"}});   // no customer
        // The coach is on a second item; a removed unit still has legs.
        f.addRow("TourItems", {{"ID", 3}, {"TourID", t.tour}, {"BusID", t.coach}});
        const qint64 old = f.add("Bus", {{"Name", "Old Eagle"}});
        addLeg(f, t.tour, old, 1, Nashville, 0, 0);
        frmRouteEntry w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Route Entry/Edit"));
        QCOMPARE(w.TourCombo->count(), 2);
        QCOMPARE(w.TourCombo->itemText(0), QStringLiteral(" - Charity Gig"));
        QCOMPARE(w.TourCombo->idAt(0).toLongLong(), lone);
        QCOMPARE(w.TourCombo->itemText(1), QStringLiteral("Acme Music - Summer Run"));
        QVERIFY(!w.TourCombo->hasChoice());
        // No rows at all, not even the header, is the state without a chosen unit. A chosen unit
        // without legs has 1 row instead.
        QCOMPARE(w.vsfgRouteList->rows(), 0);
        QCOMPARE(w.dtpStartDate->date(), QDate(2024, 1, 15));

        w.TourCombo->selectById(t.tour);
        QStringList units;
        for (int i = 0; i < w.BusCombo->count(); ++i)
            units << w.BusCombo->itemText(i);
        QCOMPARE(units, (QStringList{"Coach 12", "Trailer 3", "Coach 12", "REMOVED -- Old Eagle"}));
        // Choosing a tour fills the unit list but picks nothing from it, so the user has to choose
        // the unit before any legs appear.
        QVERIFY(!w.BusCombo->hasChoice());
        QCOMPARE(w.vsfgRouteList->rows(), 0);

        // The removed unit's legs load like any other.
        w.BusCombo->setCurrentIndex(3);
        QCOMPARE(gridLegs(w), QStringList{Nashville + "=0"});
        QCOMPARE(w.vsfgRouteList->textMatrix(0, 3), QStringLiteral("City, State"));
        QVERIFY(w.vsfgRouteList->colHidden(0) && w.vsfgRouteList->colHidden(1));
    }

    // Tab runs along the edit line to its buttons, then through the grid, the arrows, the total
    // and the buttons along the bottom.
    void tabOrder()
    {
        Fixture f;
        frmRouteEntry w;
        // The walk starts from TourCombo, which is why that name is missing from the expected
        // list.
        QCOMPARE(WindowChecks::tabOrder(w, w.TourCombo),
                 (QStringList{"BusCombo", "txtRow", "txtStartCityState", "dtpStartDate", "dtpEndDate", "btnAddUpdate",
                              "btnClearRow", "btnDelete", "vsfgRouteList", "btnBuggyUp", "btnBuggyDown",
                              "txtTotalMileage", "btnPrint", "btnCopyToAll", "btnViewMap", "btnSave", "btnExit"}));
    }

    void fillFormLoadsTheRoute()
    {
        Fixture f;
        const TourRows t = addTour(f);
        // The legs are inserted in reverse, row 2 before row 1, so the grid shows them correctly
        // only if loading sorts by Row.
        addLeg(f, t.tour, t.trailer, 2, Knoxville, 180, 180);
        addLeg(f, t.tour, t.trailer, 1, Nashville, 0, 180);
        frmRouteEntry w;
        // A unit without its tour selects nothing, even though the unit exists.
        w.FillForm(QString(), QString::number(t.trailer));
        QVERIFY(!w.TourCombo->hasChoice());
        w.FillForm(QString::number(t.tour), QString::number(t.trailer));
        QCOMPARE(w.TourCombo->currentId(), t.tour);
        QCOMPARE(w.BusCombo->currentName(), QStringLiteral("Trailer 3"));
        QCOMPARE(gridLegs(w), (QStringList{Nashville + "=0", Knoxville + "=180"}));
        QCOMPARE(w.vsfgRouteList->textMatrix(1, 4), QStringLiteral("06/01/2025"));
        QCOMPARE(w.txtTotalMileage->text(), QStringLiteral("180"));

        // A unit without legs: header only, total 0. A unit not in the list: no unit chosen.
        w.FillForm(QString::number(t.tour), QString::number(t.coach));
        QCOMPARE(w.vsfgRouteList->rows(), 1);
        QCOMPARE(w.txtTotalMileage->text(), QStringLiteral("0"));
        w.FillForm(QString::number(t.tour), QStringLiteral("9999"));
        QVERIFY(!w.BusCombo->hasChoice());
        QCOMPARE(w.vsfgRouteList->rows(), 0);
    }

    // Follows one route through append, move, change, insert, arrows and delete. The first leg has
    // 0 miles and each later one the miles from the place above it, so an edit must also
    // recalculate the neighbours that gained a new predecessor.
    void editsTheLegsWithTheirMiles()
    {
        Fixture f;
        const TourRows t = addTour(f);
        frmRouteEntry w;
        w.FillForm(QString::number(t.tour), QString::number(t.coach));
        for (const QString& p : {Nashville, Knoxville, Asheville, Charlotte})
            type(w, p);
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(gridLegs(w), (QStringList{Nashville + "=0", Knoxville + "=180", Asheville + "=115", Charlotte + "=130"}));
        QCOMPARE(w.txtTotalMileage->text(), QStringLiteral("425"));
        QVERIFY(w.txtStartCityState->text().isEmpty());
        QCOMPARE(w.vsfgRouteList->textMatrix(1, 0), QString::number(t.tour));
        QCOMPARE(w.vsfgRouteList->textMatrix(1, 1), QString::number(t.coach));

        // Choosing a leg fills the edit line; a new Row number moves it.
        chooseLeg(w, 2);
        QCOMPARE(w.txtRowIndex->text(), QStringLiteral("2"));
        QCOMPARE(w.txtStartCityState->text(), Knoxville);
        // Moving Knoxville from 2 to 4 closes the gap first: Asheville now follows Nashville
        // (295), Charlotte keeps 130, and Knoxville comes after Charlotte (425 - 180 = 245). The
        // total becomes 0 + 295 + 130 + 245 = 670.
        w.txtRow->setText("4");
        w.btnAddUpdate->click();
        QCOMPARE(gridLegs(w), (QStringList{Nashville + "=0", Asheville + "=295", Charlotte + "=130", Knoxville + "=245"}));
        QCOMPARE(w.txtTotalMileage->text(), QStringLiteral("670"));

        // The same Row changes the leg in place; the next leg's miles follow.
        chooseLeg(w, 2);
        // Raleigh after Nashville is 590 miles, and Charlotte after Raleigh is 590 - 425 = 165.
        // Knoxville still follows Charlotte, so its 245 stays.
        w.txtStartCityState->setText(Raleigh);
        w.btnAddUpdate->click();
        QCOMPARE(gridLegs(w), (QStringList{Nashville + "=0", Raleigh + "=590", Charlotte + "=165", Knoxville + "=245"}));

        // A Row with no leg chosen inserts a new leg there.
        type(w, Knoxville, "1");
        QCOMPARE(gridLegs(w), (QStringList{Knoxville + "=0", Nashville + "=180", Raleigh + "=590", Charlotte + "=165",
                                           Knoxville + "=245"}));

        // Arrows move the current leg's place, dates and miles.
        w.vsfgRouteList->setRow(1);
        // The swap touches three legs: Nashville becomes first with 0, Knoxville gets 180, and
        // Raleigh, now after Knoxville, drops from 590 to 590 - 180 = 410. The current row moves
        // along with the leg, so repeated presses keep moving the same one.
        w.btnBuggyDown->click();
        QCOMPARE(gridLegs(w).mid(0, 3), (QStringList{Nashville + "=0", Knoxville + "=180", Raleigh + "=410"}));
        QCOMPARE(w.vsfgRouteList->row(), 2);
        w.vsfgRouteList->setRow(1);
        w.btnBuggyUp->click();   // nothing on the first leg
        QCOMPARE(gridLegs(w).first(), Nashville + "=0");

        // Delete asks first; No keeps the leg.
        chooseLeg(w, 1);
        // The answers are used in order, one per question: the first press of Delete meets No, the
        // second Yes. The leg stays chosen after No, so it is not picked again in between.
        f.ui().answers = {Ui::Answer::No, Ui::Answer::Yes};
        w.btnDelete->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("Delete Confirmation"));
        QCOMPARE(f.ui().last().buttons, Ui::Buttons::YesNo);
        // The header and the five legs, unchanged.
        QCOMPARE(w.vsfgRouteList->rows(), 6);
        w.btnDelete->click();
        // With Nashville gone Knoxville is first again and has 0 miles; the total is 0 + 410 + 165
        // + 245 = 820.
        QCOMPARE(gridLegs(w), (QStringList{Knoxville + "=0", Raleigh + "=410", Charlotte + "=165", Knoxville + "=245"}));
        QCOMPARE(w.txtTotalMileage->text(), QStringLiteral("820"));
        QCOMPARE(f.count("TourRoute"), 0);   // nothing is written before Save
    }

    // Rows for refusals(). Together, the typed Row and the chosen leg select the kind of edit:
    // append, insert, change in place or move. An unknown place is tried with each of these, and a
    // bad Row both with and without a chosen leg.
    void refusals_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("row");
        QTest::addColumn<int>("chosen");    // leg chosen first; 0 for none
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        const QString invalid = QStringLiteral("Invalid Location");
        QTest::newRow("no place") << "" << "" << 0 << "Required Information"
                                  << "You must select a Tour, Bus, and City/State before updating route informatino.";
        QTest::newRow("unknown new leg") << "Atlantis, GA" << "" << 0 << invalid
                                         << "The location: Atlantis, GA could not be found.";
        QTest::newRow("unknown inserted leg") << "Atlantis, GA" << "1" << 0 << invalid
                                              << "The location: Atlantis, GA could not be found.";
        // Row 2 with leg 2 chosen is a change in place; the next case types 1 for the same leg,
        // which makes it a move.
        QTest::newRow("unknown change") << "Atlantis, GA" << "2" << 2 << invalid
                                        << "The location: Atlantis, GA could not be found.";
        QTest::newRow("unknown moved leg") << "Atlantis, GA" << "1" << 2 << invalid
                                           << "The location: Atlantis, GA could not be found.";
        QTest::newRow("row zero") << Raleigh << "0" << 0 << "Invalid Row" << "The Row must be a whole number of 1 or more.";
        QTest::newRow("row text") << Raleigh << "two" << 2 << "Invalid Row" << "The Row must be a whole number of 1 or more.";
        // An empty Row means "append" only while no leg is chosen. With leg 2 chosen it is refused
        // rather than taken as a new leg.
        QTest::newRow("row emptied") << Raleigh << "" << 2 << "Invalid Row" << "The Row must be a whole number of 1 or more.";
    }
    // A refused edit must leave no trace: one message, the same grid and total, the same stored
    // legs, and the typed place still in its box.
    void refusals()
    {
        QFETCH(QString, place);
        QFETCH(QString, row);
        QFETCH(int, chosen);
        QFETCH(QString, title);
        QFETCH(QString, text);
        Fixture f;
        const TourRows t = addTour(f);
        addLeg(f, t.tour, t.coach, 1, Nashville, 0, 180);
        addLeg(f, t.tour, t.coach, 2, Knoxville, 180, 180);
        frmRouteEntry w;
        w.FillForm(QString::number(t.tour), QString::number(t.coach));
        // Taken after loading and before the edit, so the later comparison also catches a leg
        // whose miles changed while its place did not.
        const QStringList before = gridLegs(w);
        if (chosen)
            chooseLeg(w, chosen);
        // Overwrites the place and Row that chooseLeg filled in, but not the remembered leg, so
        // the press still counts as an edit of that leg.
        type(w, place, row);
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, title);
        QCOMPARE(f.ui().last().text, text);
        QCOMPARE(f.ui().last().icon, Ui::Icon::None);
        QCOMPARE(gridLegs(w), before);
        QCOMPARE(w.txtStartCityState->text(), place);   // kept for correcting
        QCOMPARE(w.txtTotalMileage->text(), QStringLiteral("180"));
        QCOMPARE(storedLegs(f, t.tour, t.coach), (QStringList{Nashville + "=0/180", Knoxville + "=180/180"}));
    }

    void storedLegThePlannerNoLongerKnows()
    {
        // Moving next to such a leg would need its miles: refused, naming that place.
        Fixture f;
        const TourRows t = addTour(f);
        addLeg(f, t.tour, t.coach, 1, Nashville, 0, 180);
        addLeg(f, t.tour, t.coach, 2, "Old Town, XX", 0, 180);
        addLeg(f, t.tour, t.coach, 3, Knoxville, 180, 180);
        frmRouteEntry w;
        w.FillForm(QString::number(t.tour), QString::number(t.coach));
        // Moving Knoxville up puts it after Nashville and puts Old Town after Knoxville, a
        // distance the planner cannot give. Loading the leg was no problem, because its stored
        // miles are shown as they are. The refusal must come before the grid is touched, so the
        // old order and miles remain.
        w.vsfgRouteList->setRow(3);
        w.btnBuggyUp->click();
        QCOMPARE(f.ui().last().text, QStringLiteral("The location: Old Town, XX could not be found."));
        QCOMPARE(gridLegs(w), (QStringList{Nashville + "=0", "Old Town, XX=0", Knoxville + "=180"}));
    }

    void choosingAnotherUnitClearsTheEditLine()
    {
        Fixture f;
        const TourRows t = addTour(f);
        // The miles are stored as 0 because this test looks only at the edit line and the
        // trailer's grid.
        for (int r = 1; r <= 3; ++r)
            addLeg(f, t.tour, t.coach, r, r == 1 ? Nashville : (r == 2 ? Knoxville : Asheville), 0, 0);
        frmRouteEntry w;
        w.FillForm(QString::number(t.tour), QString::number(t.coach));
        // If the remembered leg number 3 survived the change of unit, the next Update would be
        // taken as an edit of a leg that the trailer does not have.
        chooseLeg(w, 3);
        w.BusCombo->selectById(t.trailer);
        QVERIFY(w.txtRowIndex->text().isEmpty());
        QVERIFY(w.txtStartCityState->text().isEmpty());
        // Update now adds the trailer's first leg; the coach's legs are untouched.
        type(w, Raleigh);
        QCOMPARE(gridLegs(w), QStringList{Raleigh + "=0"});
    }

    // Save replaces the stored legs of one tour and unit with what the grid holds, and writes the
    // route's whole total on each leg: 0 + 180 + 115 = 295. The trailer's own Raleigh leg shows
    // that the replacement stops at the chosen unit.
    void saveReplacesTheUnitsLegs()
    {
        Fixture f;
        f.loginAs("rita", "User", {"Route Entry/Edit"});
        const TourRows t = addTour(f);
        addLeg(f, t.tour, t.coach, 1, Raleigh, 0, 0);
        addLeg(f, t.tour, t.trailer, 1, Raleigh, 0, 0);
        frmRouteEntry w;
        w.FillForm(QString::number(t.tour), QString::number(t.coach));
        chooseLeg(w, 1);
        // No answer is queued, yet the leg goes: the test run's default reply lets the deletion
        // through.
        w.btnDelete->click();
        // The deletion also ended the choice of leg 1, so these calls with an empty Row append.
        for (const QString& p : {Nashville, Knoxville, Asheville})
            type(w, p);
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 1);   // the delete question only
        QCOMPARE(storedLegs(f, t.tour, t.coach),
                 (QStringList{Nashville + "=0/295", Knoxville + "=180/295", Asheville + "=115/295"}));
        QCOMPARE(storedLegs(f, t.tour, t.trailer), QStringList{Raleigh + "=0/0"});
        const auto row = f.db().row("SELECT StartDate, EnteredBy, EnteredDate FROM TourRoute WHERE TourID = ? AND "
                                    "BusID = ? AND Row = 1",
                                    {t.tour, t.coach});
        // The typed legs took the date that the window opened with, as no test step changed it.
        QCOMPARE(DbValue::toDate(row->value(0)), QDate(2024, 1, 15));
        QCOMPARE(DbValue::toText(row->value(1)), QStringLiteral("rita"));
        QCOMPARE(DbValue::toDateTime(row->value(2)), f.clock().now());
        // What the tour window's "Get Miles From Route" reads.
        QCOMPARE(MainMod::GetRouteMileage(t.tour, t.coach), 295);

        // Saving no legs removes the unit's route.
        for (int i = 0; i < 3; ++i) {
            // The remaining legs move up after a deletion, so leg 1 is the right one to pick in
            // all three rounds.
            chooseLeg(w, 1);
            w.btnDelete->click();
        }
        QCOMPARE(w.vsfgRouteList->rows(), 1);
        QCOMPARE(w.txtTotalMileage->text(), QStringLiteral("0"));
        w.btnSave->click();
        QCOMPARE(f.count("TourRoute", "BusID = ?", {t.coach}), 0);
        // -1 tells "no route stored" apart from a route whose total is 0 miles.
        QCOMPARE(MainMod::GetRouteMileage(t.tour, t.coach), -1);
    }

    // The days and miles are checked along with the place, since a cell split at the tab would
    // push the later values into the wrong columns.
    void savingALoadedRouteKeepsItsLegsWhole()
    {
        // A place with a tab in it (pasted from a spreadsheet) is one cell of the grid: loading
        // and saving the route gives back the same place, days and miles.
        Fixture f;
        f.loginAs("rita", "User", {"Route Entry/Edit"});
        const TourRows t = addTour(f);
        addLeg(f, t.tour, t.coach, 1, Nashville, 0, 180);
        addLeg(f, t.tour, t.coach, 2, QStringLiteral("Knoxville,\tTN"), 180, 180);
        frmRouteEntry w;
        w.FillForm(QString::number(t.tour), QString::number(t.coach));
        QCOMPARE(w.vsfgRouteList->textMatrix(2, 3), QStringLiteral("Knoxville,\tTN"));
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(storedLegs(f, t.tour, t.coach), (QStringList{Nashville + "=0/180", "Knoxville,\tTN=180/180"}));
        const auto row = f.db().row("SELECT StartDate, EndDate FROM TourRoute WHERE TourID = ? AND BusID = ? AND Row = 2",
                                    {t.tour, t.coach});
        QCOMPARE(DbValue::toDate(row->value(0)), QDate(2025, 6, 2));
        QCOMPARE(DbValue::toDate(row->value(1)), QDate(2025, 6, 3));
    }

    // Save deletes the old legs and then inserts the new ones, so both steps have to succeed or
    // fail together. The grid holds Raleigh, Charlotte and Asheville, and only the third insert is
    // refused. Without a rollback the table would be left with Raleigh=0/295 and Charlotte=165/295
    // instead of the old Raleigh=0/0.
    void failedSaveKeepsTheOldLegs()
    {
        Fixture f;
        f.loginAs("rita", "User", {"Route Entry/Edit"});
        const TourRows t = addTour(f);
        addLeg(f, t.tour, t.coach, 1, Raleigh, 0, 0);
        frmRouteEntry w;
        w.FillForm(QString::number(t.tour), QString::number(t.coach));
        type(w, Charlotte);
        type(w, Asheville);
        // The database refuses the last leg: its insert fails after the delete has run.
        if (f.db().isPostgres()) {
            f.db().exec("CREATE FUNCTION refuse_leg() RETURNS trigger AS $$ BEGIN "
                        "IF NEW.CityState = 'Asheville, NC' THEN RAISE EXCEPTION 'leg refused'; END IF; "
                        "RETURN NEW; END $$ LANGUAGE plpgsql");
            f.db().exec("CREATE TRIGGER refuse_leg BEFORE INSERT ON TourRoute FOR EACH ROW EXECUTE FUNCTION refuse_leg()");
        } else {
            f.db().exec("CREATE TEMP TRIGGER refuse_leg BEFORE INSERT ON TourRoute WHEN NEW.CityState = 'Asheville, NC' "
                        "BEGIN SELECT RAISE(ABORT, 'leg refused'); END");
        }
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(storedLegs(f, t.tour, t.coach), QStringList{Raleigh + "=0/0"});
        // The header and three legs: the unsaved work is still there for another attempt.
        QCOMPARE(w.vsfgRouteList->rows(), 4);   // the window keeps what the user did
    }

    void failedLoadLeavesNoUnitToSaveOver()
    {
        // The trailer's legs cannot be read: the coach's legs must not stay on show for a Save
        // to write them onto the trailer.
        Fixture f;
        f.loginAs("rita", "User", {"Route Entry/Edit"});
        const TourRows t = addTour(f);
        addLeg(f, t.tour, t.coach, 1, Nashville, 0, 180);
        addLeg(f, t.tour, t.trailer, 1, Raleigh, 0, 0);
        frmRouteEntry w;
        w.FillForm(QString::number(t.tour), QString::number(t.coach));
        QCOMPARE(gridLegs(w).size(), 1);
        // With the table out of the way, the query for the trailer's legs fails. The name is
        // restored before the checks, because the Save below and storedLegs need the table again.
        f.db().exec("ALTER TABLE TourRoute RENAME TO TourRouteAway");
        w.BusCombo->selectById(t.trailer);
        f.db().exec("ALTER TABLE TourRouteAway RENAME TO TourRoute");
        QCOMPARE(f.ui().count(), 1);
        // Dropping the choice of unit is what protects the data: Save needs a tour and a unit, so
        // the press below has nothing to write to.
        QVERIFY(!w.BusCombo->hasChoice());
        QCOMPARE(w.vsfgRouteList->rows(), 0);
        w.btnSave->click();
        QCOMPARE(storedLegs(f, t.tour, t.trailer), QStringList{Raleigh + "=0/0"});
        QCOMPARE(storedLegs(f, t.tour, t.coach), QStringList{Nashville + "=0/180"});
    }

    // Copy To All writes the legs in the grid to the units of this tour, the shown one included,
    // even though they were never saved. It reaches the removed unit that still has legs, and
    // leaves the other tour alone.
    void copyToAllWritesEachUnitOnce()
    {
        Fixture f;
        f.loginAs("rita", "User", {"Route Entry/Edit"});
        const TourRows t = addTour(f);
        f.addRow("TourItems", {{"ID", 3}, {"TourID", t.tour}, {"BusID", t.coach}});   // the coach twice
        const qint64 old = f.add("Bus", {{"Name", "Old Eagle"}});
        addLeg(f, t.tour, old, 1, Raleigh, 0, 0);
        const TourRows other = addTour(f, "Bolt Tours", "Winter");
        addLeg(f, other.tour, other.coach, 1, Raleigh, 0, 0);
        frmRouteEntry w;
        w.FillForm(QString::number(t.tour), QString::number(t.trailer));
        type(w, Nashville);
        type(w, Knoxville);
        f.ui().answers = {Ui::Answer::No};
        w.btnCopyToAll->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("Copy Confirmation"));
        // After No the only row is still the old Raleigh leg of the removed unit.
        QCOMPARE(f.count("TourRoute", "TourID = ?", {t.tour}), 1);
        // The one queued answer is used up, so this question gets the default reply and the copy
        // goes ahead.
        w.btnCopyToAll->click();
        const QStringList legs{Nashville + "=0/180", Knoxville + "=180/180"};
        for (qint64 unit : {t.coach, t.trailer, old})
            QCOMPARE(storedLegs(f, t.tour, unit), legs);
        // Three units with two legs each. Writing the coach once per tour item would make 8.
        QCOMPARE(f.count("TourRoute", "TourID = ?", {t.tour}), 6);
        QCOMPARE(storedLegs(f, other.tour, other.coach), QStringList{Raleigh + "=0/0"});
    }

    void commandsNeedATourAndUnit_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("save") << "btnSave" << "Not Enough Info" << "You must select a Tour and Bus before saving.";
        QTest::newRow("print") << "btnPrint" << "Not Enough Info" << "You must select a Tour and Bus before saving.";
        QTest::newRow("copy") << "btnCopyToAll" << "No Route Selected" << "You must select a route before copying.";
        QTest::newRow("update") << "btnAddUpdate" << "Required Information"
                                << "You must select a Tour, Bus, and City/State before updating route informatino.";
    }
    // A tour is chosen but no unit. The place is filled in so that Update is refused for the
    // missing unit and not for an empty place.
    void commandsNeedATourAndUnit()
    {
        QFETCH(QString, button);
        QFETCH(QString, title);
        QFETCH(QString, text);
        Fixture f;
        const TourRows t = addTour(f);
        addLeg(f, t.tour, t.coach, 1, Raleigh, 0, 0);
        frmRouteEntry w;
        w.TourCombo->selectById(t.tour);
        w.txtStartCityState->setText(Nashville);
        // The button is found by its object name, so the names in the data rows must match those
        // set in the window.
        w.findChild<QPushButton*>(button)->click();
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, title);
        QCOMPARE(f.ui().last().text, text);
        QCOMPARE(f.count("TourRoute"), 1);
    }

    void printGoesToTheRouteSheet()
    {
        Fixture f;
        const TourRows t = addTour(f);
        frmRouteEntry w;
        w.FillForm(QString::number(t.tour), QString::number(t.trailer));
        // No printer is set at this point, so the press ends in a message instead of a printout.
        w.btnPrint->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("Print"));
        QList<QVariantList> calls;
        // Records the arguments of each call. Comparing the whole list afterwards shows that there
        // was exactly one call, for the shown tour and unit, with preview on.
        Schedule::SetRouteSheetPrinter([&](qint64 tour, qint64 bus, bool preview) { calls.append({tour, bus, preview}); });
        w.btnPrint->click();
        QCOMPARE(calls, (QList<QVariantList>{{t.tour, t.trailer, true}}));
    }

    void withoutPlaceDataMilesAreUnavailable()
    {
        Fixture f;
        f.loginAs("rita", "User", {"Route Entry/Edit"});
        // Replaces the factory from init() and must come before the window is built, since the
        // window's planner state is checked straight after construction.
        RoutePlanner::setFactory([] {
            auto p = std::make_unique<TestPlanner>();
            p->failure = QStringLiteral("no place list");
            return p;
        });
        const TourRows t = addTour(f);
        addLeg(f, t.tour, t.coach, 1, Raleigh, 0, 0);
        frmRouteEntry w;
        QVERIFY(!w.plannerReady());
        // isHidden() is used because the window is never shown: isVisible() would be false for any
        // child of it, whether or not the label had been hidden.
        QVERIFY(!w.lblPlanner->isHidden());
        QVERIFY(w.lblPlanner->text().contains("no place list"));
        // These are the edits that recalculate miles, and the map, which needs positions. Save is
        // not among them, because the miles already in the grid are enough for it.
        for (QPushButton* b : {w.btnAddUpdate, w.btnDelete, w.btnBuggyUp, w.btnBuggyDown, w.btnViewMap})
            QVERIFY(!b->isEnabled());
        // The stored legs still show and save.
        w.FillForm(QString::number(t.tour), QString::number(t.coach));
        QCOMPARE(gridLegs(w), QStringList{Raleigh + "=0"});
        // -1 stands for miles that cannot be found, as 0 is a valid distance.
        QCOMPARE(w.GetDistance(Nashville, Knoxville), -1);
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 0);
    }

    // Asheville is stored before Knoxville on purpose: row order and west-to-east order then
    // differ, so the test can tell the numbering of the stops from their position on the map.
    void viewMapDrawsThePlacesInRowOrder()
    {
        Fixture f;
        const TourRows t = addTour(f);
        addLeg(f, t.tour, t.coach, 1, Nashville, 0, 295);
        addLeg(f, t.tour, t.coach, 2, Asheville, 295, 295);
        addLeg(f, t.tour, t.coach, 3, Knoxville, 115, 295);
        addLeg(f, t.tour, t.coach, 4, "Old Town, XX", 0, 295);
        frmRouteEntry w;
        w.FillForm(QString::number(t.tour), QString::number(t.coach));
        w.btnViewMap->click();
        RouteMapView* map = w.mapView();
        QVERIFY(map && map->isVisible());
        QCOMPARE(map->stops().size(), 3);
        QCOMPARE(map->stops()[0].label, "1. " + Nashville);
        QCOMPARE(map->stops()[1].label, "2. " + Asheville);
        QCOMPARE(map->stops()[2].label, "3. " + Knoxville);
        // A place without a position does not stop the map from opening; it is left out of the
        // stops and listed separately.
        QCOMPARE(map->notFound(), QStringList{"Old Town, XX"});
        // West to east on the screen: Nashville, then Knoxville, then Asheville.
        QVERIFY(map->stopPoint(0).x() < map->stopPoint(2).x());
        QVERIFY(map->stopPoint(2).x() < map->stopPoint(1).x());
        // Optional pictures for a look by eye: with the variable set to map.png, the map goes to
        // map.png and the window to map.png.window.png.
        const QString shot = qEnvironmentVariable("QUILLORY_ROUTE_MAP_SHOT");
        if (!shot.isEmpty()) {
            map->grab().save(shot);
            w.resize(w.sizeHint());
            w.grab().save(shot + ".window.png");
        }
    }

    void writingNeedsTheRoutePermission()
    {
        // A user who reached the window from elsewhere without the right may look, not write.
        Fixture f;
        f.loginAs("vic", "User", {"Route Navigator"});
        const TourRows t = addTour(f);
        addLeg(f, t.tour, t.coach, 1, Raleigh, 0, 0);
        frmRouteEntry w;
        w.FillForm(QString::number(t.tour), QString::number(t.coach));
        // An unsaved second leg makes a forbidden write visible: the table would then hold
        // Raleigh=0/590 and Nashville=590/590.
        type(w, Nashville);
        for (QPushButton* b : {w.btnSave, w.btnCopyToAll}) {
            // Clears what earlier steps reported, so the count belongs to this press alone. A
            // count of 1 also shows that Copy To All refuses before it asks for confirmation.
            f.ui().clear();
            b->click();
            QCOMPARE(f.ui().count(), 1);
            QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Permission"));
            QCOMPARE(f.ui().last().icon, Ui::Icon::Warning);
        }
        QCOMPARE(storedLegs(f, t.tour, t.coach), QStringList{Raleigh + "=0/0"});
    }

    // The menu command and OpenRoute must lead to the same window. A second window on the same
    // unit could overwrite the first one's legs, as Save replaces the whole route.
    void menuOpensTheWindowOnce()
    {
        Fixture f;
        f.loginAs("rita", "User", {"Route Entry/Edit"});
        const TourRows t = addTour(f);
        addLeg(f, t.tour, t.coach, 1, Raleigh, 0, 0);
        // Registers the handler behind "RouteEntry", so it has to come before the command is run.
        Schedule::ConnectRouteCommands();
        QVERIFY(MenuCommands::run("RouteEntry"));
        frmRouteEntry* w = MDI::instance().child<frmRouteEntry>();
        QVERIFY(w);
        QVERIFY(MenuCommands::run("RouteEntry"));
        QCOMPARE(MDI::instance().child<frmRouteEntry>(), w);
        QCOMPARE(Schedule::OpenRoute(QString::number(t.tour), QString::number(t.coach)), w);
        QCOMPARE(gridLegs(*w), QStringList{Raleigh + "=0"});
    }
    // Pictures of a unit with legs, with a leg chosen, when QUILLORY_SHOT_DIR names a folder.
    void screenshot()
    {
        if (qEnvironmentVariable("QUILLORY_SHOT_DIR").isEmpty())
            QSKIP("QUILLORY_SHOT_DIR is not set");
        Fixture f;
        f.loginAs("anna", "Admin");
        const TourRows t = addTour(f, QStringLiteral("The Blue Ridge Ramblers"), QStringLiteral("Spring Festival Run 2025"));
        // A second tour, so that the list in the picture has more than one entry.
        addTour(f, QStringLiteral("Acme Music"), QStringLiteral("Summer Run"));
        int total = 0;
        const QList<QPair<QString, int>> legs{{Nashville, 0}, {Knoxville, 180}, {Asheville, 115},
                                              {Charlotte, 130}, {Raleigh, 165}};
        for (int i = 0; i < legs.size(); ++i) {
            // A running sum: the legs are stored with totals of 0, 180, 295, 425 and 590.
            total += legs.at(i).second;
            addLeg(f, t.tour, t.coach, i + 1, legs.at(i).first, legs.at(i).second, total);
        }
        frmRouteEntry w;
        w.FillForm(QString::number(t.tour), QString::number(t.coach));
        w.show();
        // Waits until the window system has really put the window on screen, so that the pictures
        // are not taken of a window not yet drawn.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        qInfo().noquote() << "tab order:" << WindowChecks::tabOrder(w).join(QStringLiteral(", "));
        QVERIFY(WindowChecks::shoot(w, QStringLiteral("frmRouteEntry-0")));
        chooseLeg(w, 3);
        QVERIFY(WindowChecks::shoot(w, QStringLiteral("frmRouteEntry-1")));
    }
};

// Supplies main() with the application object that widgets need. The .moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header; its meta-object
// code has to be compiled after the class.
QTEST_MAIN(tst_frmrouteentry)
#include "tst_frmrouteentry.moc"
