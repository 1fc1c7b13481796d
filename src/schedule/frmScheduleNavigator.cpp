/*
 * Shows the bookings of each unit on a calendar, lets the user arrange the units, and saves that
 * order under the user's name. fillRows places the booking key and the city of each day in hidden
 * layers, from which the pointer, the current cell and a double-click take what they need. The
 * drivers are not part of that data: driversOf reads them on demand and remembers the last
 * booking. Whether the view is redacted is settled once in the constructor and affects both the
 * rows and the opening of tours.
 */
#include "schedule/frmScheduleNavigator.h"
#include "schedule/NavigatorMenu.h"
#include "schedule/ScheduleBoard.h"
#include "widgets/CalendarGrid.h"
#include "shell/Lookups.h"
#include "shell/MainMod.h"
#include "shell/MenuCommands.h"
#include "shell/Permissions.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmScheduleNavigator::frmScheduleNavigator(QWidget* parent)
    : CalendarWindow(QStringLiteral("frmScheduleNavigator"), QStringLiteral("Schedule Navigator"), {855, 975}, parent)
{
    btnSave = makeButton("btnSave", QStringLiteral("Save"), 975);
    txtDriver = new QLineEdit(this);
    txtDriver->setObjectName(QStringLiteral("txtDriver"));
    txtDriver->setReadOnly(true);
    txtDriver->setMinimumWidth(2400 / Twips);
    txtCityState = new QLineEdit(this);
    txtCityState->setObjectName(QStringLiteral("txtCityState"));
    txtCityState->setReadOnly(true);
    txtCityState->setMinimumWidth(2400 / Twips);

    vsfgSched->setFixedColumns({QStringLiteral("Status"), QStringLiteral("Type"), QStringLiteral("ID"),
                                QStringLiteral("Bus/Trailer")});
    // Hidden but needed: SaveOrder reads the unit IDs back from column 2.
    vsfgSched->setColHidden(2, true);
    vsfgSched->setMergeDown(0, true);
    vsfgSched->setMergeDown(1, true);
    vsfgSched->setLayerCount(2);

    bar->addWidget(btnSave);
    bar->addSpacing(6);
    bar->addWidget(new QLabel(QStringLiteral("Driver/Add. Driver"), this));
    bar->addWidget(txtDriver, 3);
    bar->addWidget(new QLabel(QStringLiteral("Route:"), this));
    bar->addWidget(txtCityState, 2);

    connect(btnSave, &QPushButton::clicked, this, [this] { SaveOrder(); });
    connect(vsfgSched, &CalendarGrid::cellHovered, this, &frmScheduleNavigator::showPointer);
    connect(vsfgSched, &CalendarGrid::rowColChanged, this, &frmScheduleNavigator::showDrivers);
    connect(vsfgSched, &CalendarGrid::doubleClicked, this, &frmScheduleNavigator::openTourAt);

    // The view holds until the window closes.
    m_redacted = !MainMod::permittedSilently(QStringLiteral("Schedule Navigator"));
    // Shared state of the program, cleared again by the destructor.
    MainMod::run().ScheduleNavigatorOpen = true;
    start(MainMod::clock().today());
}

frmScheduleNavigator::~frmScheduleNavigator()
{
    MainMod::run().ScheduleNavigatorOpen = false;
}

QSize frmScheduleNavigator::sizeHint() const
{
    return QSize(15015 / Twips, 9345 / Twips);
}

// Forgets the remembered drivers along with the rows, so the next look at the same booking reads
// them afresh.
void frmScheduleNavigator::forgetRows()
{
    m_driversKey.clear();
    m_drivers.clear();
}

void frmScheduleNavigator::fillRows(CalendarGrid& grid)
{
    // A failed read leaves the header rows and tells the user; the window stays usable.
    MainMod::guarded([&] {
        const CalendarSpan& span = grid.span();
        const auto data = ScheduleBoard::read(MainMod::db(), span, MainMod::run().CurrentUserName);
        auto rows = ScheduleBoard::layOut(data, span, m_redacted);
        grid.reserveRows(int(rows.size()));
        for (ScheduleBoard::Row& row : rows) {
            // Contract rows form band 0 and all others band 1. SaveOrder relies on this number,
            // and on the contract rows standing first, to know where its list ends.
            const bool contracts = row.band == ScheduleBoard::Contracts;
            const int r = grid.addRow({row.band, row.unit.type, QString::number(row.unit.busId), row.unit.name},
                                      contracts ? 0 : 1);
            std::vector<std::vector<QString>> layers(2);
            layers[LayerKey] = std::move(row.days.key);
            layers[LayerCity] = std::move(row.days.city);
            grid.setRowDays(r, std::move(row.days.text), std::move(row.days.back), std::move(layers));
        }
    });
}

// Splits a key at its first colon: "12:7" is tour 12, item 7. A key with no colon or with an empty
// half, such as that of a day without a booking, gives no drivers and causes no read.
QString frmScheduleNavigator::driversOf(const QString& key)
{
    const int colon = int(key.indexOf(QLatin1Char(':')));
    if (colon < 0)
        return QString();
    const QString tour = key.left(colon);
    const QString item = key.mid(colon + 1);
    if (tour.isEmpty() || item.isEmpty())
        return QString();
    // Read once per booking the pointer enters, not at every move within it.
    if (key != m_driversKey) {
        QString drivers;
        // A failed read returns before the key is remembered, so the booking is tried again next
        // time and not shown as having no drivers.
        if (!MainMod::guarded([&] { drivers = MainMod::GetTourItemDrivers(tour, item); }))
            return QString();
        m_driversKey = key;
        m_drivers = drivers;
    }
    return m_drivers;
}

void frmScheduleNavigator::showPointer(int row, int col)
{
    // Outside the days everything is emptied, the tool tip included, so that no booking's details
    // linger over a header.
    if (!vsfgSched->isDayCell(row, col)) {
        txtDriver->clear();
        txtCityState->clear();
        vsfgSched->viewport()->setToolTip(QString());
        return;
    }
    const QString city = vsfgSched->layerText(LayerCity, row, col);
    txtCityState->setText(city);
    vsfgSched->viewport()->setToolTip(city);
    txtDriver->setText(driversOf(vsfgSched->layerText(LayerKey, row, col)));
}

// Follows the current cell, for use by keyboard as well, and changes the drivers only; the city
// box keeps what the pointer last put there.
void frmScheduleNavigator::showDrivers(int row, int col)
{
    txtDriver->setText(vsfgSched->isDayCell(row, col) ? driversOf(vsfgSched->layerText(LayerKey, row, col))
                                                     : QString());
}

void frmScheduleNavigator::openTourAt(int row, int col)
{
    // In the redacted view a double-click opens nothing.
    if (m_redacted || !vsfgSched->isDayCell(row, col))
        return;
    Schedule::OpenBookedTour(vsfgSched->layerText(LayerKey, row, col));
}

// Collects the unit IDs from top to bottom as the rows now stand and stops at the first row
// outside band 0, so only the contract rows get a saved order.
void frmScheduleNavigator::SaveOrder()
{
    QList<qint64> units;
    for (int r = FirstDataRow; r < vsfgSched->rows() && vsfgSched->rowBand(r) == 0; ++r)
        units << vsfgSched->textMatrix(r, 2).toLongLong();
    // After a failed save the board is not reloaded, so the user's arrangement stays on screen and
    // can be saved again.
    if (!MainMod::guarded([&] {
            ScheduleBoard::saveOrder(MainMod::db(), MainMod::run().CurrentUserName, units, FirstDataRow);
        }))
        return;
    Reload();
}

void frmScheduleNavigator::PrintBoard(QPrinter* printer)
{
    // Printing has a permission of its own, separate from the one that decides the redacted view.
    if (!MainMod::permitted(QStringLiteral("Schedule Navigator Report")))
        return;
    printGrid(printer, MainMod::ui());
}
