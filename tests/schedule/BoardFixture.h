#pragma once
#include "TestDb.h"
#include "WindowChecks.h"
#include "widgets/CalendarGrid.h"
#include "widgets/CalendarWindow.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QMouseEvent>
#include <QString>

// Rows of units, customers, tours, items and route legs as the windows that own them write them,
// for the tests of the schedule board and the other calendar windows; the pointer over a cell of
// such a window, and pictures of it.
namespace BoardFixture {

using WindowChecks::shoot;

inline qint64 unit(Fixture& f, const QString& name, const QString& type = QStringLiteral("Bus"), bool inactive = false)
{
    return f.add(QStringLiteral("Bus"), {{"Name", name}, {"Type", type}, {"Inactive", inactive ? 1 : 0}});
}

inline qint64 driver(Fixture& f, const QString& name)
{
    return f.add(QStringLiteral("Driver"), {{"Name", name}, {"Inactive", 0}});
}

inline qint64 tour(Fixture& f, const QString& customer, const QString& name, const QString& status)
{
    QVariantMap row{{"TourName", name}, {"Status", status}};
    if (!customer.isEmpty())
        row["CustomerID"] = f.add(QStringLiteral("Customer"), {{"Name", customer}});
    return f.add(QStringLiteral("Tour"), row);
}

inline void item(Fixture& f, qint64 tourId, int itemId, qint64 busId, const QDate& start, const QDate& end,
                 const QVariant& travelIn = 0, const QVariant& travelOut = 0, qint64 driverId = 0, qint64 addDriverId = 0)
{
    QVariantMap row{{"TourID", tourId}, {"ID", itemId}, {"BusID", busId}, {"StartDate", start}, {"EndDate", end},
                    {"TravelDaysIn", travelIn}, {"TravelDaysOut", travelOut}};
    if (driverId)
        row["DriverID"] = driverId;
    if (addDriverId)
        row["AddDriverID"] = addDriverId;
    f.addRow(QStringLiteral("TourItems"), row);
}

inline void leg(Fixture& f, qint64 tourId, qint64 busId, int row, const QString& city, const QDate& start, const QDate& end)
{
    f.addRow(QStringLiteral("TourRoute"), {{"TourID", tourId}, {"BusID", busId}, {"Row", row}, {"CityState", city},
                                           {"StartDate", start}, {"EndDate", end}, {"MileageBetween", 0},
                                           {"TotalMileage", 0}});
}

// Moves the pointer over the centre of a cell of the window's grid; a row below 0 moves it to the
// grid's top left corner.
inline void hover(CalendarWindow& w, int row, int col)
{
    const QPoint at = row < 0 ? QPoint(1, 1) : w.vsfgSched->cellRect(row, col).center();
    QMouseEvent move(QEvent::MouseMove, QPointF(at), w.vsfgSched->viewport()->mapToGlobal(QPointF(at)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w.vsfgSched->viewport(), &move);
}

} // namespace BoardFixture
