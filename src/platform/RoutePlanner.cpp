/*
 * Builds accepts() and distance() on the virtual methods findPlaces() and routeMiles(), and
 * decides which planner create() hands out. The factory kept by setFactory() is the one piece of
 * shared state; it affects later create() calls, not planners already made.
 */
#include "platform/RoutePlanner.h"
#include "platform/GazetteerPlanner.h"
#include "core/Numbers.h"

#include <cmath>
#include <numbers>

namespace {

RoutePlanner::Factory& factory()
{
    static RoutePlanner::Factory f;
    return f;
}

bool wellFound(const RoutePlanner::Found& found)
{
    return (found.quality == RoutePlanner::Quality::Good || found.quality == RoutePlanner::Quality::Ambiguous)
           && !found.results.isEmpty();
}

} // namespace

bool RoutePlanner::accepts(const QString& text)
{
    return wellFound(findPlaces(text));
}

int RoutePlanner::distance(const QString& fromPlace, const QString& toPlace)
{
    const Found from = findPlaces(fromPlace);
    if (!wellFound(from))
        return -1;
    // The second place's quality is not weighed, but it must name some place.
    const Found to = findPlaces(toPlace);
    if (to.results.isEmpty())
        return -1;
    // Neither list is empty here, so first() is valid; for an ambiguous name it is the likeliest
    // place.
    const double miles = routeMiles({from.results.first(), to.results.first()});
    if (!std::isfinite(miles) || miles < 0)
        return -1;
    // 2.5 miles give 2, and 3.5 give 4.
    return int(Numbers::roundHalfEven(miles, 0));
}

std::unique_ptr<RoutePlanner> RoutePlanner::create()
{
    if (factory())
        return factory()();
    return std::make_unique<GazetteerPlanner>();
}

void RoutePlanner::setFactory(Factory f)
{
    factory() = std::move(f);
}

double greatCircleMiles(double lat1, double lon1, double lat2, double lon2)
{
    constexpr double earthRadiusMiles = 3958.8;
    constexpr double rad = std::numbers::pi / 180.0;
    const double dLat = (lat2 - lat1) * rad;
    const double dLon = (lon2 - lon1) * rad;
    const double a = std::sin(dLat / 2) * std::sin(dLat / 2)
                     + std::cos(lat1 * rad) * std::cos(lat2 * rad) * std::sin(dLon / 2) * std::sin(dLon / 2);
    // Rounding can push the root just above 1 for points on opposite sides of the earth, where
    // asin would give NaN. One degree of latitude comes to about 69.1 miles.
    return 2 * earthRadiusMiles * std::asin(std::min(1.0, std::sqrt(a)));
}
