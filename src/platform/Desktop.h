#pragma once
#include <QString>
#include <QStringList>

// What the program asks of the desktop: whether a file is there, opening a document with the
// program the desktop associates with it, and starting the system information program.
namespace Desktop {

bool fileExists(const QString& path);

// Opens the file with the desktop's program. Only files whose type is in allowedTypes
// (lower-case suffixes without the dot) are handed over; returns false otherwise or on failure.
bool openDocument(const QString& path, const QStringList& allowedTypes);

// The system information program of this desktop, or empty when none is installed.
QString systemInfoProgram();
// Starts it detached; false when there is none or it cannot start.
bool startSystemInfo();

} // namespace Desktop
