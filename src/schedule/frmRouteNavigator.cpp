/*
 * Paints each unit's route as a bar across the calendar and leads from a day of it to the route
 * window. fillRows stores the city and the leg key of each day in hidden layers next to the
 * colours. Pointer and current cell both read the city through cellText and share one text box, so
 * whichever acted last is what the box shows. A double-click takes the key apart and opens the
 * route of that tour and unit.
 */
#include "schedule/frmRouteNavigator.h"
#include "schedule/NavigatorMenu.h"
#include "schedule/RouteMenu.h"
#include "schedule/RouteNavigator.h"
#include "schedule/frmRouteEntry.h"
#include "widgets/CalendarGrid.h"
#include "shell/MainMod.h"
#include "shell/MenuCommands.h"
#include "shell/Permissions.h"

#include <QHBoxLayout>
#include <QLineEdit>

namespace {
// Must match the number of columns given to setFixedColumns. The three hidden ones count, so the
// first day stands in column 4.
constexpr int FixedCols = 4;
} // namespace

frmRouteNavigator::frmRouteNavigator(QWidget* parent)
    : CalendarWindow(QStringLiteral("frmRouteNavigator"), QStringLiteral("Route Navigator"), {1095, 1335}, parent)
{
    txtCityState = new QLineEdit(this);
    txtCityState->setObjectName(QStringLiteral("txtCityState"));
    txtCityState->setReadOnly(true);
    txtCityState->setFixedWidth(3495 / Twips);

    vsfgSched->setFixedColumns({QStringLiteral("Status"), QStringLiteral("Type"), QStringLiteral("ID"),
                                QStringLiteral("Bus/Trailer")});
    for (int c = 0; c < 3; ++c)
        vsfgSched->setColHidden(c, true);
    vsfgSched->setRowsMovable(false);
    vsfgSched->setLayerCount(2);

    bar->addSpacing(6);
    bar->addWidget(txtCityState);
    bar->addStretch(1);

    connect(vsfgSched, &CalendarGrid::cellHovered, this, &frmRouteNavigator::hover);
    connect(vsfgSched, &CalendarGrid::rowColChanged, this, [this] { showCurrent(); });
    // A click on the cell that is already current changes no row or column, so rowColChanged alone
    // would leave the text of the last hovered cell in the box.
    connect(vsfgSched, &CalendarGrid::mouseUp, this, [this](Qt::MouseButton button, int, int) {
        if (button == Qt::LeftButton)
            showCurrent();
    });
    connect(vsfgSched, &CalendarGrid::doubleClicked, this, &frmRouteNavigator::openLegAt);

    // Comes last, when the columns, layers and connections are in place.
    start(MainMod::clock().today());
}

QSize frmRouteNavigator::sizeHint() const
{
    return QSize(17940 / Twips, 9555 / Twips);
}

void frmRouteNavigator::fillRows(CalendarGrid& grid)
{
    // A failed read leaves the header rows and tells the user; the window stays usable.
    MainMod::guarded([&] {
        const CalendarSpan& span = grid.span();
        auto rows = RouteNavigator::layOut(RouteNavigator::read(MainMod::db(), span), span);
        grid.reserveRows(int(rows.size()));
        for (RouteNavigator::Row& row : rows) {
            const int r = grid.addRow({QStringLiteral("Contracts"), row.unit.type, QString::number(row.unit.busId),
                                       row.unit.name});
            // A day is coloured exactly when it has a leg key: with keys on days 3 to 5, those
            // three entries get the highlight and the rest keep NoColor. This has to happen before
            // row.key is moved into the layers below.
            std::vector<quint32> back(row.key.size(), CalendarGrid::NoColor);
            for (size_t d = 0; d < row.key.size(); ++d)
                if (!row.key[d].isEmpty())
                    back[d] = CalendarGrid::HighlightColor;
            std::vector<std::vector<QString>> layers(2);
            layers[LayerCity] = std::move(row.city);
            layers[LayerKey] = std::move(row.key);
            // The bar carries no visible text: the city reaches the user through the box and tip.
            grid.setRowDays(r, {}, std::move(back), std::move(layers));
        }
    });
}

// A day cell has no text of its own, so its city comes from the layer; headers and fixed columns
// give their real text.
QString frmRouteNavigator::cellText(int row, int col) const
{
    if (vsfgSched->isDayCell(row, col))
        return vsfgSched->layerText(LayerCity, row, col);
    return vsfgSched->textMatrix(row, col);
}

void frmRouteNavigator::hover(int row, int col)
{
    // Header row 2 counts: over a day number the box shows that number.
    if (row < 2 || col < FixedCols) {
        txtCityState->clear();
        vsfgSched->viewport()->setToolTip(QString());
        // Row 0, column 0 is never a cell that gets past the test above, so it serves as
        // "nowhere": the next cell entered is shown even if it is the one just left.
        m_hoverRow = m_hoverCol = 0;
        return;
    }
    // Moves within one cell change nothing, which also lets the text that showCurrent set after a
    // click stay.
    if (row == m_hoverRow && col == m_hoverCol)
        return;
    m_hoverRow = row;
    m_hoverCol = col;
    const QString text = cellText(row, col);
    txtCityState->setText(text);
    vsfgSched->viewport()->setToolTip(text);
}

void frmRouteNavigator::showCurrent()
{
    txtCityState->setText(cellText(vsfgSched->row(), vsfgSched->col()));
}

// A day without a leg has an empty key, which splitKey does not accept, so a double-click there
// ends before the permission is asked for.
void frmRouteNavigator::openLegAt(int row, int col)
{
    QString tourId, busId;
    if (!vsfgSched->isDayCell(row, col)
        || !RouteNavigator::splitKey(vsfgSched->layerText(LayerKey, row, col), &tourId, &busId))
        return;
    // The route window opens for those who may enter routes, as its menu command asks.
    if (!MainMod::permitted(QStringLiteral("Route Entry/Edit")))
        return;
    withWaitCursor([&] {
        // Stays null if opening fails, and only a window that did open is brought to the front.
        frmRouteEntry* window = nullptr;
        if (MainMod::guarded([&] { window = Schedule::OpenRoute(tourId, busId); }) && window)
            Schedule::ShowInFront(window);
    });
}

void frmRouteNavigator::PrintGrid(QPrinter* printer)
{
    printGrid(printer, MainMod::ui());
}
