#pragma once
#include "platform/RoutePlanner.h"

#include <QHash>
#include <QMap>
#include <cmath>

// A route planner with fixed places for tests. Each place lies at a mile marker on one road, so
// the miles between two places are the difference of their markers, unless a pair is given its
// own miles. Names match without regard to case; a name marked ambiguous finds with quality 2.
class TestPlanner : public RoutePlanner
{
public:
    TestPlanner()
    {
        addPlace("Nashville, TN", 0, 36.17, -86.78);
        addPlace("Knoxville, TN", 180, 35.96, -83.92);
        addPlace("Asheville, NC", 295, 35.60, -82.55);
        addPlace("Charlotte, NC", 425, 35.23, -80.84);
        addPlace("Raleigh, NC", 590, 35.78, -78.64);
        addPlace("Memphis, TN", -210, 35.15, -90.05);
        addPlace("Springfield", 400, 39.80, -89.64, Quality::Ambiguous);
    }

    void addPlace(const QString& name, double marker, double lat, double lon, Quality quality = Quality::Good)
    {
        Entry e;
        e.place.name = name;
        e.place.latitude = lat;
        e.place.longitude = lon;
        e.marker = marker;
        e.quality = quality;
        m_places.insert(name.toLower(), e);
    }
    void setMiles(const QString& a, const QString& b, double miles) { m_pairs.insert({a.toLower(), b.toLower()}, miles); }

    bool start(QString* why) override
    {
        if (!failure.isEmpty() && why)
            *why = failure;
        return failure.isEmpty();
    }
    Found findPlaces(const QString& text) override
    {
        ++finds;
        Found f;
        const auto it = m_places.constFind(text.trimmed().toLower());
        if (it != m_places.constEnd()) {
            f.quality = it->quality;
            f.results.append(it->place);
        }
        return f;
    }
    double routeMiles(const QList<Place>& waypoints) override
    {
        double miles = 0;
        for (qsizetype i = 1; i < waypoints.size(); ++i) {
            const QString a = waypoints[i - 1].name.toLower();
            const QString b = waypoints[i].name.toLower();
            if (m_pairs.contains({a, b}))
                miles += m_pairs.value({a, b});
            else if (m_pairs.contains({b, a}))
                miles += m_pairs.value({b, a});
            else
                miles += std::abs(m_places.value(a).marker - m_places.value(b).marker);
        }
        return miles;
    }

    QString failure;   // start() fails with this text when it is not empty
    int finds = 0;

private:
    struct Entry {
        Place place;
        double marker = 0;
        Quality quality = Quality::Good;
    };
    QHash<QString, Entry> m_places;
    QMap<std::pair<QString, QString>, double> m_pairs;
};
