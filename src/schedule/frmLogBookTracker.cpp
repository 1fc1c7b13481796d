/*
 * Shows a calendar with a row for each driver, in which a click in update mode sets or removes the
 * log mark of a day and a double-click opens the tour booked there. Rows are filled from the
 * laid-out log book data, with the driver's ID in a hidden column and the booking key in a layer
 * behind each day. The click handlers read both back from the grid, so the grid is the only link
 * between a cell and its record. A change goes to the database first and to the cell after that.
 */
#include "schedule/frmLogBookTracker.h"
#include "schedule/LogBook.h"
#include "schedule/NavigatorMenu.h"
#include "widgets/CalendarGrid.h"
#include "shell/MainMod.h"
#include "shell/MenuCommands.h"
#include "shell/Permissions.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <utility>

frmLogBookTracker::frmLogBookTracker(QWidget* parent)
    : CalendarWindow(QStringLiteral("frmLogBookTracker"), QStringLiteral("Log Book Tracker"), {1095, 1335}, parent)
{
    lblJumpTo->setObjectName(QStringLiteral("Label1"));
    lblJumpTo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    chkUpdateMode = new QCheckBox(QStringLiteral("Update Mode"), this);
    chkUpdateMode->setObjectName(QStringLiteral("chkUpdateMode"));

    vsfgSched->setFixedColumns({QStringLiteral("ID"), QStringLiteral("Driver")});
    // Hidden but needed: ToggleLogBook reads the driver's ID from this column.
    vsfgSched->setColHidden(0, true);
    vsfgSched->setRowsMovable(false);
    vsfgSched->setMergeDays(false);   // every "X" stands in its own day
    // The one layer holds the booking key that fillRows stores and openTourAt reads.
    vsfgSched->setLayerCount(1);

    bar->addSpacing(12);
    bar->addWidget(chkUpdateMode);
    bar->addStretch(1);

    connect(chkUpdateMode, &QCheckBox::clicked, this, &frmLogBookTracker::updateModeClicked);
    connect(vsfgSched, &CalendarGrid::mouseUp, this, [this](Qt::MouseButton button, int row, int col) {
        // A click acts on the day it was released over, which the press made current; the
        // release that ends a double-click is no second click.
        const bool afterDoubleClick = std::exchange(m_afterDoubleClick, false);
        // Releasing over another cell than the one pressed does nothing, so a drag cannot change a
        // mark.
        if (button == Qt::LeftButton && !afterDoubleClick && row == vsfgSched->row() && col == vsfgSched->col())
            ToggleLogBook(row, col);
    });
    connect(vsfgSched, &CalendarGrid::doubleClicked, this, [this](int row, int col) {
        // The double-click is reported before its last release, so the flag is still set when that
        // release arrives; the handler above then clears it.
        m_afterDoubleClick = true;
        openTourAt(row, col);
    });

    // Comes last, when the columns and the layer of the grid are already set up.
    start(MainMod::clock().today());
}

QSize frmLogBookTracker::sizeHint() const
{
    return QSize(17940 / Twips, 9555 / Twips);
}

void frmLogBookTracker::fillRows(CalendarGrid& grid)
{
    MainMod::guarded([&] {
        const CalendarSpan& span = grid.span();
        auto rows = LogBook::layOut(LogBook::read(MainMod::db(), span), span);
        grid.reserveRows(int(rows.size()));
        for (LogBook::Row& row : rows) {
            const int r = grid.addRow({QString::number(row.driver.id), row.driver.name});
            // Entry d belongs to column firstDayCol() + d: if the days began in column 2, entry 4
            // would colour column 6. Days without a colour of their own are skipped.
            for (size_t d = 0; d < row.fore.size(); ++d)
                if (row.fore[d] != LogBook::NoColor)
                    grid.setCellForeColor(r, grid.firstDayCol() + int(d), grid.firstDayCol() + int(d), row.fore[d]);
            std::vector<std::vector<QString>> layers(1);
            // The vectors are handed over whole, so the row must not be read after this; its
            // colours are used above.
            layers[LayerKey] = std::move(row.key);
            grid.setRowDays(r, std::move(row.text), std::move(row.back), std::move(layers));
        }
    });
}

void frmLogBookTracker::updateModeClicked(bool ticked)
{
    // Leaving update mode needs no permission.
    if (!ticked)
        return;
    // The box is already ticked when the permission is asked, so a refusal takes the tick back.
    // setChecked() does not emit clicked, so this handler is not entered again.
    if (!MainMod::permitted(QStringLiteral("Log Book Tracker Update"),
                            QStringLiteral("You do not have permission edit the Driver Logs.")))
        chkUpdateMode->setChecked(false);
}

void frmLogBookTracker::ToggleLogBook(int row, int col)
{
    if (!chkUpdateMode->isChecked() || !vsfgSched->isDayCell(row, col))
        return;
    const qint64 driverId = vsfgSched->textMatrix(row, 0).toLongLong();
    const QDate day = vsfgSched->dateOfCol(col);
    // The text on the screen decides the direction: a cell showing the mark loses it, and a cell
    // with other text or none gets it.
    if (vsfgSched->textMatrix(row, col) == LogBook::Mark) {
        // The cell changes only when guarded() returns true; otherwise it keeps showing what it
        // did before the click.
        if (MainMod::guarded([&] { LogBook::unmark(MainMod::db(), driverId, day); })) {
            vsfgSched->setTextMatrix(row, col, QString());
            vsfgSched->setCellForeColor(row, col, col, CalendarGrid::NoColor);
        }
        return;
    }
    if (MainMod::guarded([&] {
            LogBook::mark(MainMod::db(), driverId, day, MainMod::run().CurrentUserName, MainMod::clock().now());
        })) {
        vsfgSched->setTextMatrix(row, col, LogBook::Mark);
        vsfgSched->setCellForeColor(row, col, col, LogBook::MarkColor);
    }
}

void frmLogBookTracker::openTourAt(int row, int col)
{
    // The driver columns have no day and so no booking key.
    if (!vsfgSched->isDayCell(row, col))
        return;
    Schedule::OpenBookedTour(vsfgSched->layerText(LayerKey, row, col));
}

void frmLogBookTracker::PrintGrid(QPrinter* printer)
{
    printGrid(printer, MainMod::ui());
}
