#pragma once
#include <QString>

// How long a command waits for a lock that another machine holds: a row or table it changes, a
// named lock, the embedded database's write lock, a room's lock on its stored files. A machine
// that stops in the middle of a save (frozen, its network gone) keeps its locks until the server
// gives up on it, hours later; a command waits this long at most, then ends, rolled back. A start
// that finds another machine creating or upgrading the tables waits for it longer (Schema::Wait).
namespace LockWait {

constexpr int Milliseconds = 10000;

// What the user is told when the wait ran out (a room has a message of its own).
inline const QString BusyText =
    QStringLiteral("Another machine is saving this record. Try again in a moment.");

} // namespace LockWait
