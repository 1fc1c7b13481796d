/*
 * Draws a route as numbered circles joined by straight lines. setRoute() stores the data and asks
 * for a repaint; paintEvent() then gets each position from stopPoint(), which fits all stops into
 * the rectangle of mapArea(). No position is cached, so a resize or new stops need no extra step
 * to keep the drawing in line with the data.
 */
#include "schedule/RouteMapView.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>

RouteMapView::RouteMapView(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("RouteMapView"));
    setWindowTitle(QStringLiteral("Route Map"));
    // Closing the window deletes it, so it has to be created with new, and a plain pointer kept
    // elsewhere dangles after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(720, 540);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xF4, 0xF1, 0xE8));
    setPalette(p);
}

void RouteMapView::setRoute(const QString& title, const QList<Stop>& stops, const QStringList& notFound)
{
    m_title = title;
    m_stops = stops;
    m_notFound = notFound;
    update();
}

QRectF RouteMapView::mapArea() const
{
    // The line of places not found takes 24 more pixels at the bottom. At 720 by 540 the map is
    // 600 by 436, or 600 by 412 with that line. The lower limit of 10 keeps a tiny window from
    // giving a negative size.
    const int bottom = m_notFound.isEmpty() ? 24 : 48;
    return QRectF(60, 50, std::max(10, width() - 120), std::max(10, height() - 50 - bottom - 30));
}

QPointF RouteMapView::stopPoint(int index) const
{
    if (index < 0 || index >= m_stops.size())
        return {};
    // An equirectangular projection around the route's middle latitude, scaled to fit.
    double minLat = 90, maxLat = -90, minLon = 180, maxLon = -180;
    for (const Stop& s : m_stops) {
        minLat = std::min(minLat, s.latitude);
        maxLat = std::max(maxLat, s.latitude);
        minLon = std::min(minLon, s.longitude);
        maxLon = std::max(maxLon, s.longitude);
    }
    // A degree of longitude shrinks with the cosine of the latitude: around 60 degrees it is half
    // as long as one of latitude, and xScale is 0.5.
    const double xScale = std::cos((minLat + maxLat) / 2 * std::numbers::pi / 180.0);
    // The floor of half a degree prevents a division by zero when there is one stop or all share a
    // coordinate. A lone stop lands in the centre of the map.
    const double spanX = std::max((maxLon - minLon) * xScale, 0.5);
    const double spanY = std::max(maxLat - minLat, 0.5);
    const QRectF area = mapArea();
    // The smaller scale serves both axes, so the route fits without being stretched.
    const double scale = std::min(area.width() / spanX, area.height() / spanY);
    const double midX = (minLon + maxLon) / 2 * xScale;
    const double midY = (minLat + maxLat) / 2;
    const Stop& s = m_stops[index];
    // Latitude grows northward but screen y grows downward, hence the minus.
    return {area.center().x() + (s.longitude * xScale - midX) * scale,
            area.center().y() - (s.latitude - midY) * scale};
}

void RouteMapView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QFont titleFont = font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.15);
    p.setFont(titleFont);
    p.setPen(QColor(0x33, 0x33, 0x33));
    p.drawText(QRectF(12, 8, width() - 24, 28), Qt::AlignLeft | Qt::AlignVCenter, m_title);
    p.setFont(font());

    if (m_stops.isEmpty()) {
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("No place of this route could be found."));
    } else {
        // The legs, in order.
        QPen road(QColor(0x1F, 0x5F, 0xA8), 3);
        road.setCapStyle(Qt::RoundCap);
        p.setPen(road);
        // Lines go first so that the circles cover their ends.
        for (int i = 1; i < m_stops.size(); ++i)
            p.drawLine(stopPoint(i - 1), stopPoint(i));
        // The places, numbered in route order, and their names.
        const QFontMetrics fm(font());
        for (int i = 0; i < m_stops.size(); ++i) {
            const QPointF at = stopPoint(i);
            p.setPen(QPen(Qt::white, 2));
            p.setBrush(i == 0 ? QColor(0x2E, 0x8B, 0x57) : (i == m_stops.size() - 1 ? QColor(0xB2, 0x22, 0x22)
                                                                                    : QColor(0x1F, 0x5F, 0xA8)));
            p.drawEllipse(at, 11, 11);
            p.setPen(Qt::white);
            p.drawText(QRectF(at.x() - 11, at.y() - 11, 22, 22), Qt::AlignCenter, QString::number(i + 1));
            const QString label = m_stops[i].label;
            const int w = fm.horizontalAdvance(label) + 10;
            QRectF box(at.x() + 14, at.y() - fm.height() / 2.0 - 2, w, fm.height() + 4);
            // A label that would run past the right edge flips to the left of its circle.
            if (box.right() > width() - 4)
                box.moveRight(at.x() - 14);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 255, 215));
            p.drawRoundedRect(box, 3, 3);
            p.setPen(QColor(0x22, 0x22, 0x22));
            p.drawText(box, Qt::AlignCenter, label);
        }
    }
    p.setPen(QColor(0x55, 0x55, 0x55));
    int y = height() - 26;
    if (!m_notFound.isEmpty()) {
        p.drawText(QRectF(12, y - 22, width() - 24, 20), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Not found: ") + m_notFound.join(QStringLiteral("; ")));
    }
    p.drawText(QRectF(12, y, width() - 24, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Places by latitude and longitude; legs drawn straight."));
}
