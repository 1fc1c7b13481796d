#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

class Database;
class MDI;

// The home screen's figures in the main frame's status bar: how much of the fleet is booked
// today and at what average daily rate, for the buses and for the trailers.
namespace HomeScreenFigures {

// The share of the active units of the type that contracted tour items hold on the day,
// counting their travel days: booked rows over all rows, where a unit held by two items counts
// twice and an idle unit once; 0 when there is no active unit of the type.
double utilization(Database& db, const QString& unitType, const QDate& day);

// The average daily rate of those bookings: a rate "Per Day" as it is, any other as the
// monthly amount x 12 / 365; 0 when nothing is booked.
double averageDailyRate(Database& db, const QString& unitType, const QDate& day);

// The four panel texts: "Bus Utilization: 66.7%", "Avg Rate: $300.00",
// "Trlr Utilization: 0.0%", "Avg Rate: $0.00". Two statements, whatever the number of units
// and items.
QStringList panelTexts(Database& db, const QDate& day);

// The texts of one figure: the share as a percentage rounded to one place, the rate as money
// rounded to cents, both with halves to even.
QString utilizationText(double share);
QString rateText(double rate);

// Fills panels 1 to 4 of the frame's status bar with the figures of today, for a user who holds
// "Home Screen Utilization"; for any other user the panels stay as they are (empty after a
// login). The frame's LoadUtil runs it once, at login.
void fill(MDI& frame);

} // namespace HomeScreenFigures

namespace MainMod {

// The two figures for today, on the run's connection.
double GetUtilization(const QString& unitType);
double GetAverageDailyRate(const QString& unitType);

} // namespace MainMod
