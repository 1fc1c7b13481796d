#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

// The route planner's map: the places of a route in their order, drawn on a simple projection of
// their coordinates, each leg a line from the place before, each place numbered and named.
class RouteMapView : public QWidget
{
    Q_OBJECT

public:
    struct Stop {
        QString label;      // the place as the route names it
        double latitude = 0;
        double longitude = 0;
    };

    explicit RouteMapView(QWidget* parent = nullptr);
    // The route to draw, and the places that could not be found (named under the map).
    void setRoute(const QString& title, const QList<Stop>& stops, const QStringList& notFound);

    const QList<Stop>& stops() const { return m_stops; }
    const QStringList& notFound() const { return m_notFound; }
    // Where a stop is drawn in the widget (tests).
    QPointF stopPoint(int index) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF mapArea() const;

    QString m_title;
    QList<Stop> m_stops;
    QStringList m_notFound;
};
