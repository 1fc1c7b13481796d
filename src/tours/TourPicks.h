#pragma once
#include <QList>
#include <QString>
#include <optional>

class Database;

// The entries of the tour window's pick lists: every tour as "Customer - Tour" in the order of
// its customer's name and its name, and every customer by name. The window reads them all only
// when a list is first opened; a tour it opens or saves reads its own entry alone.
namespace TourPicks {

struct Pick {
    qint64 id = 0;
    QString name;   // as the list shows it
    QString key;    // what the list is ordered by, compared without regard to case
};

// Every tour, in list order. One statement.
QList<Pick> tours(Database& db);
// One tour's entry; none when the tour is gone. One statement.
std::optional<Pick> tour(Database& db, qint64 tourId);
// Every customer by name. One statement.
QList<Pick> customers(Database& db);

} // namespace TourPicks
