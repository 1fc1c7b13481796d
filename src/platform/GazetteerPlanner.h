#pragma once
#include "platform/RoutePlanner.h"

// The program's route planner. Its places are the towns of the United States in the geonames
// gazetteer that the system's libgeonames package carries (towns of some 15,000 people and more),
// read once, the first time a planner starts. Its miles are an estimate: the great-circle
// distance between the towns times RoadFactor, as roads seldom run straight.
//
// "City, ST" matches a town of that name in that state (the state's two-letter code or its full
// name, "D.C." as "DC"), ignoring case, accents, dots, apostrophes, hyphens and the spelling of
// "Saint"/"St.", "Mount"/"Mt." and "Fort"/"Ft."; a town whose name ends in its state's code
// ("Washington D.C.") is found by the name before it too ("Washington, DC"). A name without a
// state is looked for in every state. One town is a good match; several are ambiguous, the
// largest first (the capital for "Washington").
class GazetteerPlanner : public RoutePlanner
{
public:
    static constexpr double RoadFactor = 1.2;

    bool start(QString* why) override;
    Found findPlaces(const QString& text) override;
    double routeMiles(const QList<Place>& waypoints) override;

    // The two-letter code of a state named by its code or its name (any case); empty if none.
    static QString stateCode(const QString& text);
    // A town's name as it is compared.
    static QString matchKey(const QString& name);
};
