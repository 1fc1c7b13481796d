#pragma once
#include "core/RecordTypes.h"

#include <QList>

class Database;

// The employees the time and daily-log windows and their trackers offer: the active ones, as
// "LastName, FirstName", ordered by last, first and middle name and ID. A holder of the window's
// manager permission sees them all; anyone else sees only himself or herself (nobody when his or
// her own row is inactive). One statement.
//
//   const auto people = TimeRoster::read(db, MainMod::permittedSilently(TimeRoster::TimeManager),
//                                        MainMod::run().CurrentUserID);
namespace TimeRoster {

inline const QString TimeManager = QStringLiteral("Employee Time Manager");
inline const QString DailyLogManager = QStringLiteral("Employee Daily Log Manager");

// "LastName, FirstName" of a row read with those two columns.
QString displayName(const QString& lastName, const QString& firstName);

QList<Records::NamedId> read(Database& db, bool everyone, qint64 currentUserId);

} // namespace TimeRoster
