/*
 * Edits the route of one unit on one tour, with the grid itself as the only working copy of the
 * legs. Choosing a tour fills the unit list, choosing a unit loads its legs, and a click on a leg
 * copies it to the edit line. Adding, changing, deleting and moving read the legs back with
 * legsFromGrid, let RouteLegs work out a new list with the planner's distances, and put an
 * accepted result back through showLegs. The total is then summed again and the edit line emptied,
 * because its hidden row index refers to the grid as it was. Save and Copy To All take their legs
 * from the grid too.
 */
#include "schedule/frmRouteEntry.h"
#include "widgets/TabChain.h"
#include "widgets/WaitCursor.h"
#include "schedule/RouteMapView.h"
#include "schedule/RouteMenu.h"
#include "schedule/RouteRecords.h"
#include "core/DateHelpers.h"
#include "core/Format.h"
#include "platform/RoutePlanner.h"
#include "shell/MainMod.h"
#include "shell/Permissions.h"
#include "widgets/FlexGrid.h"
#include "widgets/PickList.h"
#include "widgets/TypeAhead.h"
#include "widgets/Controls.h"

#include <QApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using Controls::button;
using Controls::datePicker;

// Same order as Col below: showLegs fills the cells by Col and hands them to the grid under these
// captions, so a column added to one must be added to the other at the same place.
const QStringList Headers{"TourID", "TourLineID", "Row", "City, State", "Start Date", "End Date", "Miles"};
enum Col { ColTour, ColBus, ColRow, ColPlace, ColStart, ColEnd, ColMiles, ColCount };

void tell(const QString& title, const QString& text)
{
    MainMod::ui().message(title, text);
}

// Anything but an explicit Yes counts as no, so closing the question leaves the route as it is.
bool ask(const QString& title, const QString& text)
{
    return MainMod::ui().message(title, text, Ui::Icon::None, Ui::Buttons::YesNo) == Ui::Answer::Yes;
}

// A leg's day as the grid shows it: short date text, nothing for no day.
QString dateText(const QDate& d)
{
    return d.isValid() ? Format::date(d) : QString();
}

} // namespace

frmRouteEntry::frmRouteEntry(QWidget* parent) : QWidget(parent)
{
    // The controls come first, since the rest of the constructor writes to them: a planner that
    // fails to start needs lblPlanner and the buttons, and the tour list and dates need their
    // boxes.
    setWindowTitle(QStringLiteral("Route Entry/Edit"));
    buildControls();
    resize(sizeHint());

    // The planner first: without it the window still shows and saves routes, but computes no miles.
    m_planner = RoutePlanner::create();
    QString why;
    m_plannerReady = m_planner->start(&why);
    if (!m_plannerReady) {
        lblPlanner->setText(QStringLiteral("Miles cannot be computed: ") + why);
        lblPlanner->show();
        // These commands need a distance or a place from the planner. Delete and the arrows depend
        // on being disabled here, as onDelete and onMove do not test m_plannerReady themselves.
        // Save, Copy To All and Print stay enabled because they work without the planner.
        for (QPushButton* b : {btnAddUpdate, btnDelete, btnBuggyUp, btnBuggyDown, btnViewMap})
            b->setEnabled(false);
    }

    FormatRouteGrid();
    // Guarded, so that a failed read of the tours still lets the window open, with an empty list.
    MainMod::guarded([this] { FillTourCbox(); });
    dtpStartDate->setDate(MainMod::clock().today());
    dtpEndDate->setDate(MainMod::clock().today());
    TourCombo->setFocus();
}

frmRouteEntry::~frmRouteEntry()
{
    // The map is a separate window showing this route, so it closes along with it. m_map is a
    // QPointer and reads null once the map has been deleted, which makes the test valid in that
    // case as well.
    if (m_map)
        m_map->close();
}

RouteMapView* frmRouteEntry::mapView() const
{
    return m_map;
}

QSize frmRouteEntry::sizeHint() const
{
    return {10800 / Twips, 7200 / Twips};
}

// The order is fixed: layOutControls and connectControls use the pointers that createControls
// sets.
void frmRouteEntry::buildControls()
{
    createControls();
    layOutControls();
    connectControls();
}

void frmRouteEntry::createControls()
{
    TourCombo = new PickList(this);
    TourCombo->setObjectName(QStringLiteral("TourCombo"));
    BusCombo = new PickList(this);
    BusCombo->setObjectName(QStringLiteral("BusCombo"));
    txtRow = new QLineEdit(this);
    txtRow->setObjectName(QStringLiteral("txtRow"));
    txtRow->setFixedWidth(600 / Twips);
    // Carries the grid row of the leg being edited from onLegClicked to onAddUpdate and onDelete.
    // It is hidden and gets no place in the layout; empty means that no leg is being edited.
    txtRowIndex = new QLineEdit(this);
    txtRowIndex->setObjectName(QStringLiteral("txtRowIndex"));
    txtRowIndex->hide();
    txtStartCityState = new QLineEdit(this);
    txtStartCityState->setObjectName(QStringLiteral("txtStartCityState"));
    dtpStartDate = datePicker("dtpStartDate", this);
    dtpEndDate = datePicker("dtpEndDate", this);
    vsfgRouteList = new FlexGrid(this);
    vsfgRouteList->setObjectName(QStringLiteral("vsfgRouteList"));
    vsfgRouteList->setSelectionMode(FlexGrid::SelectionMode::ByRow);
    txtTotalMileage = new QLineEdit(this);
    txtTotalMileage->setObjectName(QStringLiteral("txtTotalMileage"));
    txtTotalMileage->setReadOnly(true);
    txtTotalMileage->setAlignment(Qt::AlignRight);
    txtTotalMileage->setFixedWidth(1200 / Twips);
    lblPlanner = new QLabel(this);
    lblPlanner->setObjectName(QStringLiteral("lblPlanner"));
    lblPlanner->setWordWrap(true);
    lblPlanner->setStyleSheet(QStringLiteral("color: #a01010;"));
    lblPlanner->hide();

    btnAddUpdate = button("btnAddUpdate", QStringLiteral("Update"), this);
    btnClearRow = button("btnClearRow", QStringLiteral("Clear Line"), this);
    btnDelete = button("btnDelete", QStringLiteral("Delete"), this);
    btnBuggyUp = button("btnBuggyUp", QStringLiteral("/\\  |"), this);
    btnBuggyDown = button("btnBuggyDown", QStringLiteral(" |   \\/"), this);
    btnBuggyUp->setToolTip(QStringLiteral("Move the leg up"));
    btnBuggyDown->setToolTip(QStringLiteral("Move the leg down"));
    btnPrint = button("btnPrint", QStringLiteral("Print"), this);
    btnCopyToAll = button("btnCopyToAll", QStringLiteral("Copy To All"), this);
    btnViewMap = button("btnViewMap", QStringLiteral("View Map"), this);
    btnSave = button("btnSave", QStringLiteral("Save"), this);
    btnExit = button("btnExit", QStringLiteral("Exit"), this);
}

// The tour and unit at the top, the edit line, the legs with their arrows, the total and the
// buttons along the bottom.
void frmRouteEntry::layOutControls()
{
    auto* choice = new QGridLayout;
    choice->addWidget(new QLabel(QStringLiteral("Tour"), this), 0, 0);
    choice->addWidget(TourCombo, 0, 1);
    choice->addWidget(new QLabel(QStringLiteral("Bus/Trailer"), this), 0, 2);
    choice->addWidget(BusCombo, 0, 3);
    choice->setColumnStretch(1, 3);
    choice->setColumnStretch(3, 2);

    auto* line = new QGridLayout;
    const QStringList captions{"Row", "City, State", "Start Date", "End Date"};
    // Runs parallel to captions: box i stands under caption i and becomes its buddy. A further
    // field needs an entry in both lists, a higher loop limit, and new columns for the three
    // buttons, which start at column 4.
    QWidget* boxes[] = {txtRow, txtStartCityState, dtpStartDate, dtpEndDate};
    for (int i = 0; i < 4; ++i) {
        auto* caption = new QLabel(captions[i], this);
        caption->setBuddy(boxes[i]);
        line->addWidget(caption, 0, i);
        line->addWidget(boxes[i], 1, i);
    }
    line->addWidget(btnAddUpdate, 1, 4);
    line->addWidget(btnClearRow, 1, 5);
    line->addWidget(btnDelete, 1, 6);
    line->setColumnStretch(1, 1);

    auto* arrows = new QVBoxLayout;
    arrows->addStretch(1);
    arrows->addWidget(btnBuggyUp);
    arrows->addWidget(btnBuggyDown);
    arrows->addStretch(1);
    auto* middle = new QHBoxLayout;
    middle->addWidget(vsfgRouteList, 1);
    middle->addLayout(arrows);

    auto* total = new QHBoxLayout;
    total->addStretch(1);
    total->addWidget(lblPlanner, 4);
    total->addWidget(new QLabel(QStringLiteral("Total Mileage"), this));
    total->addWidget(txtTotalMileage);
    // Leaves free about the width of the arrow buttons, so that the total ends below the right
    // edge of the grid and not below the arrows.
    total->addSpacing(btnBuggyUp->sizeHint().width() + 6);

    auto* bottom = new QHBoxLayout;
    for (QPushButton* b : {btnPrint, btnCopyToAll, btnViewMap})
        bottom->addWidget(b);
    bottom->addStretch(1);
    bottom->addWidget(btnSave);
    bottom->addWidget(btnExit);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addLayout(choice);
    layout->addSpacing(6);
    layout->addLayout(line);
    // The only stretch in the vertical layout, so extra height goes to the grid.
    layout->addLayout(middle, 1);
    layout->addLayout(total);
    layout->addSpacing(4);
    layout->addLayout(bottom);
}

void frmRouteEntry::connectControls()
{
    TypeAhead::EnableTypeAhead(TourCombo);
    TypeAhead::EnableTypeAhead(BusCombo);

    connect(TourCombo, &PickList::choiceChanged, this, &frmRouteEntry::onTourChosen);
    connect(BusCombo, &PickList::choiceChanged, this, &frmRouteEntry::onUnitChosen);
    connect(vsfgRouteList, &FlexGrid::clicked, this, [this](int row, int) { onLegClicked(row); });
    connect(btnAddUpdate, &QPushButton::clicked, this, &frmRouteEntry::onAddUpdate);
    connect(btnClearRow, &QPushButton::clicked, this, &frmRouteEntry::ClearLine);
    connect(btnDelete, &QPushButton::clicked, this, &frmRouteEntry::onDelete);
    // The lambdas are needed: clicked carries a bool for the checked state, and a direct
    // connection to onMove would pass that as the direction, which is false for a plain button, so
    // both arrows would move the leg up.
    connect(btnBuggyUp, &QPushButton::clicked, this, [this] { onMove(false); });
    connect(btnBuggyDown, &QPushButton::clicked, this, [this] { onMove(true); });
    connect(btnSave, &QPushButton::clicked, this, &frmRouteEntry::onSave);
    connect(btnCopyToAll, &QPushButton::clicked, this, &frmRouteEntry::onCopyToAll);
    connect(btnPrint, &QPushButton::clicked, this, &frmRouteEntry::onPrint);
    connect(btnViewMap, &QPushButton::clicked, this, &frmRouteEntry::onViewMap);
    connect(btnExit, &QPushButton::clicked, this, &QWidget::close);

    // Tab runs along the edit line to its buttons before it enters the grid, then on to the
    // arrows beside the grid, the total and the buttons along the bottom.
    chainTabOrder({TourCombo, BusCombo, txtRow, txtStartCityState, dtpStartDate, dtpEndDate, btnAddUpdate,
                   btnClearRow, btnDelete, vsfgRouteList, btnBuggyUp, btnBuggyDown, txtTotalMileage, btnPrint,
                   btnCopyToAll, btnViewMap, btnSave, btnExit});
}

// --- Lists and loading ------------------------------------------------------------------------

void frmRouteEntry::FillTourCbox()
{
    TourCombo->clear();
    TourCombo->addEntries(RouteRecords::TourEntries(MainMod::db()));
}

// The list is emptied before the ID is read, so text that is not a number leaves no units at all
// and not those of the tour before.
void frmRouteEntry::FillBusCbox(const QString& tourID)
{
    BusCombo->clear();
    bool ok = false;
    const qint64 id = tourID.trimmed().toLongLong(&ok);
    if (!ok)
        return;
    BusCombo->addEntries(RouteRecords::UnitEntries(MainMod::db(), id));
}

// The tour has to be chosen before the unit, because onTourChosen refills the unit list in which
// the unit is then looked up. Where either is not found, the legs and the edit line are emptied,
// so that no other route stays on show under the new choice.
void frmRouteEntry::FillForm(const QString& tourID, const QString& busID)
{
    if (tourID.isEmpty() || busID.isEmpty())
        return;
    if (!TourCombo->selectById(tourID.toLongLong())) {
        BusCombo->clear();
        vsfgRouteList->setRows(0);
        ClearLine();
        return;
    }
    if (!BusCombo->selectById(busID.toLongLong())) {
        vsfgRouteList->setRows(0);
        ClearLine();
        return;
    }
    // Choosing the entries that were chosen already loads nothing: load the legs once more.
    loadChosenRoute();
}

void frmRouteEntry::onTourChosen()
{
    if (!TourCombo->hasChoice())
        return;
    // The unit list depends on the tour, so it is rebuilt first; the legs shown belong to a unit
    // of the earlier tour and are dropped until a unit is chosen.
    MainMod::guarded([this] { FillBusCbox(QString::number(TourCombo->currentId())); });
    vsfgRouteList->setRows(0);
    ClearLine();   // a leg of the previous unit must not be edited into this one
}

// Acts only when both lists have a choice, so a unit list that has just been emptied or set to no
// choice starts no load.
void frmRouteEntry::onUnitChosen()
{
    if (!BusCombo->hasChoice() || !TourCombo->hasChoice())
        return;
    loadChosenRoute();
}

void frmRouteEntry::loadChosenRoute()
{
    // Emptied before the load, since a row index left from the previous legs would point at a leg
    // of the new ones.
    ClearLine();
    if (MainMod::guarded([this] { LoadRoute(BusCombo->currentId(), TourCombo->currentId()); }))
        return;
    vsfgRouteList->setRows(0);
    txtTotalMileage->clear();
    BusCombo->selectNone();
}

// Takes the unit first and the tour second, while RouteRecords::LoadRoute takes the tour first.
// Both are plain qint64, so the compiler does not notice a swap.
void frmRouteEntry::LoadRoute(qint64 busID, qint64 tourID)
{
    WaitCursor wait;
    const RouteRecords::StoredRoute route = RouteRecords::LoadRoute(MainMod::db(), tourID, busID);
    showLegs(route.legs);
    // The stored total of the route; a unit without legs has none.
    txtTotalMileage->setText(QString::number(route.totalMileage.value_or(0)));
}

// Puts the legs in the grid below its header row: the first leg of the list, index 0, stands in
// grid row 1. The IDs go into the hidden columns so that legsFromGrid can rebuild each leg in
// full. The total and the edit line are left alone; callers that change legs follow with
// SumMileage and ClearLine.
void frmRouteEntry::showLegs(const QList<RouteLeg>& legs)
{
    // Cells as they are: a tab in a place is part of the place, not the start of the next column.
    QList<QStringList> rows;
    rows.reserve(legs.size());
    for (const RouteLeg& leg : legs) {
        QStringList cells(ColCount);
        cells[ColTour] = QString::number(leg.tourId);
        cells[ColBus] = QString::number(leg.busId);
        cells[ColRow] = QString::number(leg.row);
        cells[ColPlace] = leg.cityState;
        cells[ColStart] = dateText(leg.startDate);
        cells[ColEnd] = dateText(leg.endDate);
        cells[ColMiles] = QString::number(leg.miles);
        rows << cells;
    }
    vsfgRouteList->fill(Headers, rows);
}

// The reverse of showLegs: whatever a leg must keep through an edit has to pass through a cell as
// text and back. Numbers that do not parse become 0. Dates go out through dateText and come back
// through TextToDate, so the two must agree on the format.
QList<RouteLeg> frmRouteEntry::legsFromGrid() const
{
    QList<RouteLeg> legs;
    // Row 0 is the header. Before a unit is shown the grid has no rows at all, and the result is
    // an empty list.
    for (int r = 1; r < vsfgRouteList->rows(); ++r) {
        RouteLeg leg;
        leg.tourId = vsfgRouteList->textMatrix(r, ColTour).toLongLong();
        leg.busId = vsfgRouteList->textMatrix(r, ColBus).toLongLong();
        leg.row = vsfgRouteList->textMatrix(r, ColRow).toInt();
        leg.cityState = vsfgRouteList->textMatrix(r, ColPlace);
        leg.startDate = DateHelpers::TextToDate(vsfgRouteList->textMatrix(r, ColStart));
        leg.endDate = DateHelpers::TextToDate(vsfgRouteList->textMatrix(r, ColEnd));
        leg.miles = vsfgRouteList->textMatrix(r, ColMiles).toInt();
        legs.append(leg);
    }
    return legs;
}

void frmRouteEntry::FormatRouteGrid()
{
    // Empty (not even a header) until a unit's route is shown.
    vsfgRouteList->setRows(0);
    vsfgRouteList->setCols(ColCount);
    vsfgRouteList->centreColumns();
    // Hidden but still filled: legsFromGrid reads both IDs from these columns.
    vsfgRouteList->setColHidden(ColTour, true);
    vsfgRouteList->setColHidden(ColBus, true);
}

// Adds up the miles in the grid, so it must run after showLegs. LoadRoute shows the stored total
// instead; from the first edit on, the box holds this sum.
void frmRouteEntry::SumMileage()
{
    txtTotalMileage->setText(QString::number(RouteLegs::total(legsFromGrid())));
}

// Ends the editing of a leg: with the row index empty, the next Update adds a leg instead of
// changing one, and Delete does nothing.
void frmRouteEntry::ClearLine()
{
    txtRowIndex->clear();
    txtRow->clear();
    txtStartCityState->clear();
    dtpStartDate->setDate(MainMod::clock().today());
    dtpEndDate->setDate(MainMod::clock().today());
}

// Copies a leg to the edit line. Both row boxes receive the grid row, not the text of the Row
// column, because onAddUpdate takes equal texts to mean that the leg stays where it is. A click on
// the header is ignored, and a date that cannot be read leaves its box unchanged.
void frmRouteEntry::onLegClicked(int row)
{
    if (row < 1 || row >= vsfgRouteList->rows())
        return;
    txtRowIndex->setText(QString::number(row));
    txtRow->setText(QString::number(row));
    txtStartCityState->setText(vsfgRouteList->textMatrix(row, ColPlace));
    const QDate start = DateHelpers::TextToDate(vsfgRouteList->textMatrix(row, ColStart));
    const QDate end = DateHelpers::TextToDate(vsfgRouteList->textMatrix(row, ColEnd));
    if (start.isValid())
        dtpStartDate->setDate(start);
    if (end.isValid())
        dtpEndDate->setDate(end);
}

// --- Distances and edits ----------------------------------------------------------------------

int frmRouteEntry::GetDistance(const QString& fromPlace, const QString& toPlace)
{
    // Without a started planner the answer is the same -1 as for a place that is not accepted, so
    // callers have one failure value to deal with.
    if (!m_plannerReady)
        return -1;
    return m_planner->distance(fromPlace, toPlace);
}

RouteLegs::Distance frmRouteEntry::distance()
{
    // The function holds this window's pointer, so it may be used only while the window lives;
    // here it is passed straight into a RouteLegs call.
    return [this](const QString& from, const QString& to) { return GetDistance(from, to); };
}

void frmRouteEntry::refuseLocation(const QString& place)
{
    tell(QStringLiteral("Invalid Location"), QStringLiteral("The location: ") + place + QStringLiteral(" could not be found."));
}

// A failed edit leaves the grid untouched, as showLegs runs only for a good one. Callers must
// check the result before they sum the miles or clear the edit line.
bool frmRouteEntry::applyEdit(const RouteLegs::Edit& edit)
{
    if (!edit.ok) {
        // Name the place of the failed distance that the planner does not accept.
        refuseLocation(m_planner->accepts(edit.failedFrom) ? edit.failedTo : edit.failedFrom);
        return false;
    }
    showLegs(edit.legs);
    return true;
}

bool frmRouteEntry::mayWrite()
{
    // The menu's permission, also when another window opened this one.
    return MainMod::permitted(QStringLiteral("Route Entry/Edit"),
                              QStringLiteral("You do not have permission to save this record."));
}

bool frmRouteEntry::hasTourAndUnit() const
{
    return TourCombo->hasChoice() && BusCombo->hasChoice();
}

// Adds or changes a leg, depending on the two row boxes. With leg 3 clicked, both hold "3" and
// changeLeg keeps it there; typing 1 over the visible 3 makes placeLeg move it from 3 to 1. With
// no leg clicked, an empty Row appends, and a Row of 2 calls placeLeg with 0 as the old row,
// meaning a new leg.
void frmRouteEntry::onAddUpdate()
{
    const QString place = txtStartCityState->text();
    if (place.isEmpty() || !hasTourAndUnit()) {
        tell(QStringLiteral("Required Information"),
             QStringLiteral("You must select a Tour, Bus, and City/State before updating route informatino."));
        return;
    }
    if (!m_plannerReady)
        return;
    const QList<RouteLeg> legs = legsFromGrid();
    const QString rowText = txtRow->text().trimmed();
    const QString indexText = txtRowIndex->text();
    // The row index is set only by choosing a leg of the grid shown; anything else is no leg.
    const int index = RouteLegs::readRow(indexText).value_or(0);
    // An index outside the legs now in the grid counts as no leg, so the edit becomes an addition.
    const bool editing = index >= 1 && index <= legs.size();
    const bool inPlace = editing ? rowText == indexText : rowText.isEmpty();
    // Read only when the leg is to go to a stated row, and a row that cannot be read returns
    // before any lookup. That is why *newRow below is valid whenever inPlace is false.
    std::optional<int> newRow;
    if (!inPlace) {
        newRow = RouteLegs::readRow(rowText);
        if (!newRow) {
            tell(QStringLiteral("Invalid Row"), QStringLiteral("The Row must be a whole number of 1 or more."));
            txtRow->setFocus();
            return;
        }
    }

    // Declared outside the block so that the outcome outlives the wait cursor: the messages come
    // after the block, when the cursor has been restored.
    bool placeFound = false;
    RouteLegs::Edit edit;
    {
        WaitCursor wait;
        // A place the planner does not accept never enters the grid.
        placeFound = m_planner->accepts(place);
        if (placeFound) {
            RouteLeg leg;
            leg.tourId = TourCombo->currentId();
            leg.busId = BusCombo->currentId();
            leg.cityState = place;
            leg.startDate = dtpStartDate->date();
            leg.endDate = dtpEndDate->date();
            if (!inPlace)
                edit = RouteLegs::placeLeg(legs, editing ? index : 0, *newRow, leg, distance());
            else if (editing)
                edit = RouteLegs::changeLeg(legs, index, leg, distance());
            else
                edit = RouteLegs::appendLeg(legs, leg, distance());
            if (edit.ok) {
                // The order matters: SumMileage reads the grid that showLegs has just filled, and
                // ClearLine drops a row index that may now belong to another leg.
                showLegs(edit.legs);
                SumMileage();
                ClearLine();
            }
        }
    }
    // The place is tested first, as edit holds a result only if the place was found. In the second
    // branch the edit has failed, so applyEdit does no more than name the place.
    if (!placeFound)
        refuseLocation(place);
    else if (!edit.ok)
        applyEdit(edit);
    // Back to the place box after success and refusal alike, ready for the next leg or a
    // correction.
    txtStartCityState->setFocus();
}

// Deletes the leg held in the edit line, not the grid's current row, and does nothing when there
// is none. A distance is passed because the leg after the deleted one gets a new predecessor:
// without leg 2, leg 3 needs the miles from leg 1.
void frmRouteEntry::onDelete()
{
    const int index = RouteLegs::readRow(txtRowIndex->text()).value_or(0);
    const QList<RouteLeg> legs = legsFromGrid();
    if (index < 1 || index > legs.size())
        return;
    if (!ask(QStringLiteral("Delete Confirmation"), QStringLiteral("Are you sure you want to delete the selected row?")))
        return;
    if (applyEdit(RouteLegs::removeLeg(legs, index, distance()))) {
        SumMileage();
        ClearLine();
    }
}

// Moves the grid's current row, whichever leg the edit line holds. The first leg cannot go up nor
// the last down: of four legs, row 4 refuses down, while row 2 moved down ends in row 3.
void frmRouteEntry::onMove(bool down)
{
    const int r = vsfgRouteList->row();
    const QList<RouteLeg> legs = legsFromGrid();
    if (r < 1 || r > legs.size() || (down && r == legs.size()) || (!down && r == 1))
        return;
    const RouteLegs::Edit edit = down ? RouteLegs::moveDown(legs, r, distance()) : RouteLegs::moveUp(legs, r, distance());
    if (!applyEdit(edit))
        return;
    const int now = down ? r + 1 : r - 1;
    // Filling the grid does not carry the selection along, so it is set to the leg's new row;
    // further clicks on the arrow then move the same leg.
    vsfgRouteList->select(now, 0, now, vsfgRouteList->cols() - 1);
    SumMileage();
    ClearLine();
}

// --- Writing, printing, the map ---------------------------------------------------------------

void frmRouteEntry::onSave()
{
    if (!hasTourAndUnit()) {
        tell(QStringLiteral("Not Enough Info"), QStringLiteral("You must select a Tour and Bus before saving."));
        return;
    }
    if (!mayWrite())
        return;
    // The legs come from the grid at this moment. The total is not passed on, so the text in the
    // mileage box plays no part in what is saved.
    const QList<RouteLeg> legs = legsFromGrid();
    MainMod::guarded([&] {
        RouteRecords::SaveRoute(MainMod::db(), TourCombo->currentId(), BusCombo->currentId(), legs,
                                MainMod::run().CurrentUserName, MainMod::clock().now());
    });
}

void frmRouteEntry::onCopyToAll()
{
    if (!hasTourAndUnit()) {
        tell(QStringLiteral("No Route Selected"), QStringLiteral("You must select a route before copying."));
        return;
    }
    if (!mayWrite())
        return;
    if (!ask(QStringLiteral("Copy Confirmation"),
             QStringLiteral("Are you sure you want to copy the selected route to all buses/trailers for this tour? "
                            "This will overwrite any existing routes for those buses/trailers.")))
        return;
    // Every unit in the list, the chosen one included, so this also stores the route on show. The
    // legs are those in the grid, and edits not yet saved are copied with them.
    QList<qint64> units;
    for (int i = 0; i < BusCombo->count(); ++i)
        units.append(BusCombo->idAt(i).toLongLong());
    const QList<RouteLeg> legs = legsFromGrid();
    MainMod::guarded([&] {
        RouteRecords::CopyRouteToAll(MainMod::db(), TourCombo->currentId(), units, legs,
                                     MainMod::run().CurrentUserName, MainMod::clock().now());
    });
}

void frmRouteEntry::onPrint()
{
    if (!hasTourAndUnit()) {
        tell(QStringLiteral("Not Enough Info"), QStringLiteral("You must select a Tour and Bus before saving."));
        return;
    }
    // Stays false both when the report returns false and when the guarded call fails, so either
    // way the message below appears. The report gets only the two IDs and nothing from the grid.
    bool printed = false;
    MainMod::guarded([&] { printed = Schedule::PrintBusRouteReport(TourCombo->currentId(), BusCombo->currentId(), true); });
    if (!printed)
        tell(QStringLiteral("Print"), QStringLiteral("The route sheet cannot be printed from this installation yet."));
}

// Looks up each leg and takes the planner's first match as its position. A leg without a match
// goes to the map by name in notFound, so the others can still be drawn. The label carries the
// leg's number, as in "3. City, State", so a missing stop shows as a gap in the numbers.
void frmRouteEntry::onViewMap()
{
    if (!m_plannerReady)
        return;
    QList<RouteMapView::Stop> stops;
    QStringList notFound;
    for (const RouteLeg& leg : legsFromGrid()) {
        const RoutePlanner::Found found = m_planner->findPlaces(leg.cityState);
        if (found.results.isEmpty()) {
            notFound << leg.cityState;
            continue;
        }
        stops.append({QString::number(leg.row) + QStringLiteral(". ") + leg.cityState,
                      found.results.first().latitude, found.results.first().longitude});
    }
    // One map window is kept and given the new route each time; it is created again only after the
    // earlier one has been deleted.
    if (!m_map) {
        m_map = new RouteMapView(this);
    }
    m_map->setRoute(TourCombo->currentName() + QStringLiteral("  |  ") + BusCombo->currentName() +
                        QStringLiteral("  |  ") + txtTotalMileage->text() + QStringLiteral(" miles"),
                    stops, notFound);
    m_map->show();
    m_map->raise();
}
