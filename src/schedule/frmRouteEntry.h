#pragma once
#include "schedule/RouteLegs.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class FlexGrid;
class PickList;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class RouteMapView;
class RoutePlanner;

// "Route Entry/Edit": the route of one unit on one tour, as legs "City, State" with their days
// and the driving miles from the leg before, which the route planner supplies. All editing
// happens in the grid; only Save and Copy To All write the stored legs.
//
// The route planner starts with the window and goes with it. When it cannot start (its place
// data is missing), the window says why and offers no command that needs a distance.
class frmRouteEntry : public QWidget
{
    Q_OBJECT

public:
    static constexpr bool FixedBorder = true;
    static constexpr bool MinimizeButton = true;

    explicit frmRouteEntry(QWidget* parent = nullptr);
    ~frmRouteEntry() override;
    QSize sizeHint() const override;

    // Shows the route of that unit on that tour (IDs as text); either empty changes nothing.
    // A tour or unit that the lists do not hold leaves the window without that choice.
    void FillForm(const QString& tourID, const QString& busID);
    // Fills the unit list with the units of the tour.
    void FillBusCbox(const QString& tourID);
    // The driving miles between two places, or -1 when a place is not accepted.
    int GetDistance(const QString& fromPlace, const QString& toPlace);

    // Whether the route planner started.
    bool plannerReady() const { return m_plannerReady; }
    // The map window of View Map, while it is open.
    RouteMapView* mapView() const;

    PickList* TourCombo;
    PickList* BusCombo;
    QLineEdit* txtRow;
    QLineEdit* txtRowIndex;   // hidden: the grid row of the leg being edited
    QLineEdit* txtStartCityState;
    QDateEdit* dtpStartDate;
    QDateEdit* dtpEndDate;
    FlexGrid* vsfgRouteList;
    QLineEdit* txtTotalMileage;
    QLabel* lblPlanner;       // why distances are unavailable; hidden otherwise
    QPushButton* btnAddUpdate;
    QPushButton* btnClearRow;
    QPushButton* btnDelete;
    QPushButton* btnBuggyUp;
    QPushButton* btnBuggyDown;
    QPushButton* btnPrint;
    QPushButton* btnCopyToAll;
    QPushButton* btnViewMap;
    QPushButton* btnSave;
    QPushButton* btnExit;

private:
    void buildControls();
    void createControls();
    void layOutControls();
    void connectControls();
    void FillTourCbox();
    void LoadRoute(qint64 busID, qint64 tourID);
    // The list's columns, set once (centred, the tour and unit hidden); showLegs fills it.
    void FormatRouteGrid();
    void SumMileage();
    void ClearLine();
    void showLegs(const QList<RouteLeg>& legs);
    QList<RouteLeg> legsFromGrid() const;
    RouteLegs::Distance distance();
    // Shows the grid's legs, or says which place a failed edit could not find.
    bool applyEdit(const RouteLegs::Edit& edit);
    void refuseLocation(const QString& place);
    bool hasTourAndUnit() const;
    bool mayWrite();

    void onTourChosen();
    void onUnitChosen();
    // Loads the chosen unit's legs into an empty edit line. When they cannot be read, no unit
    // stays chosen: the grid must not keep the unit shown before, which Save would write over
    // the chosen one.
    void loadChosenRoute();
    void onLegClicked(int row);
    void onAddUpdate();
    void onDelete();
    void onMove(bool down);
    void onSave();
    void onCopyToAll();
    void onPrint();
    void onViewMap();

    std::unique_ptr<RoutePlanner> m_planner;
    bool m_plannerReady = false;
    QPointer<RouteMapView> m_map;
};
