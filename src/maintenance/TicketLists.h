#pragma once
#include "core/RecordTypes.h"

#include <QList>
#include <QString>

class Database;

// The pick lists of the maintenance ticket window, each read in one statement.
struct TicketLists
{
    // Every unit by name, inactive ones too; for an "Owner" user only the units of the owners
    // linked to him. Then "Shop Purchase Order" (ID 0).
    QList<Records::NamedId> units;
    // Every tour, whatever its status, as "Customer - Tour", by customer and tour name.
    QList<Records::NamedId> tours;
    QList<Records::NamedId> categories;
    // The active drivers by name (for both driver lists).
    QList<Records::NamedId> drivers;

    static TicketLists load(Database& db, const QString& userType, qint64 userId);
    // The units a user may pick; four statements in all for load().
    static QList<Records::NamedId> unitsFor(Database& db, const QString& userType, qint64 userId);
    // Whether the user type sees only the units of his owners (and cannot change a ticket's tour).
    static bool isOwner(const QString& userType) { return userType == QLatin1String("Owner"); }
};
