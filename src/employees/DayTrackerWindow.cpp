/*
 * Shows employees by day over a date range and turns a double-click on a day into opening an
 * entry. A refresh hands the picker dates to the grid, whose filler is fillRows(); that takes the
 * rows from the derived window's readRows() and writes their texts, colours and hidden layers.
 * OpenCell() goes the other way, reading the entry ID, employee ID and date back out of the grid
 * for openEntry().
 */
#include "employees/DayTrackerWindow.h"
#include "shell/MDI.h"
#include "shell/MainMod.h"
#include "widgets/CalendarGrid.h"
#include "widgets/Controls.h"
#include "widgets/WaitCursor.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

DayTrackerWindow::DayTrackerWindow(const QString& name, const QString& title, int dayWidthTwips, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(name);
    setWindowTitle(title);

    lblDateRange = new QLabel(QStringLiteral("Date Range"), this);
    dtStart = Controls::datePicker("dtStart", this);
    dtStart->setFixedWidth(1455 / Twips);
    lblTo = new QLabel(QStringLiteral("to"), this);
    dtEnd = Controls::datePicker("dtEnd", this);
    dtEnd->setFixedWidth(1455 / Twips);
    btnRefresh = Controls::button("btnRefresh", QStringLiteral("Refresh"), this);
    btnRefresh->setFixedWidth(1335 / Twips);
    btnExit = Controls::button("btnExit", QStringLiteral("Exit"), this);
    btnExit->setFixedWidth(1335 / Twips);

    vsfgSched = Controls::named(new CalendarGrid(this), "vsfgSched");
    vsfgSched->setFixedColumns({QStringLiteral("ID"), QStringLiteral("Employee")});
    // Hidden but needed: OpenCell() takes the employee's ID from this column.
    vsfgSched->setColHidden(0, true);
    vsfgSched->setRowsMovable(false);
    vsfgSched->setMergeDays(false);   // each day shows its own mark
    vsfgSched->setLayerCount(2);
    vsfgSched->setDayWidthTwips(dayWidthTwips);
    vsfgSched->setFiller([this](CalendarGrid& grid) { fillRows(grid); });

    bar = new QHBoxLayout;
    bar->setSpacing(7);
    bar->addWidget(lblDateRange);
    bar->addWidget(dtStart);
    bar->addWidget(lblTo);
    bar->addWidget(dtEnd);
    bar->addSpacing(6);
    bar->addWidget(btnRefresh);
    bar->addWidget(btnExit);
    layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 0);
    layout->setSpacing(8);
    layout->addLayout(bar);
    layout->addWidget(vsfgSched, 1);

    connect(btnRefresh, &QPushButton::clicked, this, [this] {
        // The wait cursor belongs to the button, not to RefreshGrid(), so the first build from
        // start() runs without it.
        WaitCursor wait;
        RefreshGrid();
    });
    connect(btnExit, &QPushButton::clicked, this, &QWidget::close);
    connect(vsfgSched, &CalendarGrid::doubleClicked, this, &DayTrackerWindow::OpenCell);
}

// Has to run from the derived constructor: during the base constructor the virtual readRows() that
// fillRows() needs is still pure.
void DayTrackerWindow::start()
{
    const QDate today = MainMod::clock().today();
    dtStart->setDate(today.addMonths(-1));   // the same day, or the last day of a shorter month
    dtEnd->setDate(today);
    // The dates and today come before RefreshGrid(), which builds from the pickers as they stand.
    vsfgSched->setToday(today);
    RefreshGrid();
}

void DayTrackerWindow::RefreshGrid()
{
    vsfgSched->showRange(dtStart->date(), dtEnd->date());
}

void DayTrackerWindow::fillRows(CalendarGrid& grid)
{
    // The read comes before the first addRow(), so a failing read adds no rows at all.
    MainMod::guarded([&] {
        QList<TrackerRows::Row> rows = readRows(grid.span());
        grid.reserveRows(int(rows.size()));
        // Not const, because the row's parts are moved into the grid; they must not be used after
        // setRowDays().
        for (TrackerRows::Row& row : rows) {
            const int r = grid.addRow({QString::number(row.employee.id), row.employee.name});
            // The two layers match setLayerCount(2) in the constructor, and LayerId and LayerNote
            // index them; a further layer has to be added in both places.
            std::vector<std::vector<QString>> layers(2);
            layers[LayerId] = std::move(row.ids);
            layers[LayerNote] = std::move(row.notes);
            grid.setRowDays(r, std::move(row.text), std::move(row.back), std::move(layers));
        }
    });
}

void DayTrackerWindow::OpenCell(int row, int col)
{
    // Only a day of an employee row names an entry or a day to start one on.
    if (!vsfgSched->isDayCell(row, col))
        return;
    WaitCursor wait;
    openEntry(vsfgSched->layerText(LayerId, row, col), vsfgSched->textMatrix(row, 0), vsfgSched->dateOfCol(col));
}

void DayTrackerWindow::showInFront(QWidget* window)
{
    // A window without an MDI frame is left as it is.
    QMdiSubWindow* sub = MDI::frameOf(window);
    if (!sub)
        return;
    sub->showNormal();
    if (QMdiArea* area = sub->mdiArea())
        area->setActiveSubWindow(sub);
    sub->raise();
}
