#pragma once
#include <QList>
#include <QString>
#include <functional>
#include <memory>

// The route planner: finds a place written "City, ST" with the quality of the match, and gives
// the driving miles of a route through found places.
//
//   std::unique_ptr<RoutePlanner> planner = RoutePlanner::create();
//   QString why;
//   if (!planner->start(&why)) ...                  // no place data: distances are unavailable
//   int miles = planner->distance("Nashville, TN", "Memphis, TN");   // -1: first place not accepted
class RoutePlanner
{
public:
    // How well a name matched.
    enum class Quality {
        NotFound = 0,   // nothing by that name
        Good = 1,       // one place, the first result
        Ambiguous = 2,  // several places; the first result is the likeliest
    };

    struct Place {
        QString name;     // as the planner spells it
        QString region;   // the state's two-letter code
        double latitude = 0;
        double longitude = 0;
    };

    struct Found {
        Quality quality = Quality::NotFound;
        QList<Place> results;   // best first; empty when not found
    };

    virtual ~RoutePlanner() = default;

    // Makes the planner ready (loads its place data). False with the reason when it cannot work.
    virtual bool start(QString* why) = 0;
    // The places that a name such as "Springfield, IL" names.
    virtual Found findPlaces(const QString& text) = 0;
    // The driving miles of a route through the places in their order.
    virtual double routeMiles(const QList<Place>& waypoints) = 0;

    // Whether a name finds a place of good or ambiguous quality.
    bool accepts(const QString& text);
    // The driving distance in whole miles from one place to another (a half rounds to the even
    // neighbour), or -1 when either place is not found; the first place must also match well
    // or ambiguously.
    int distance(const QString& fromPlace, const QString& toPlace);

    // The planner the program uses (place data from the system's gazetteer). Tests replace it.
    using Factory = std::function<std::unique_ptr<RoutePlanner>()>;
    static std::unique_ptr<RoutePlanner> create();
    static void setFactory(Factory factory);   // an empty factory restores the program's planner
};

// Great-circle distance in statute miles between two points given in degrees.
double greatCircleMiles(double lat1, double lon1, double lat2, double lon2);
