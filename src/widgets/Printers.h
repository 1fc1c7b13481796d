#pragma once
#include <QString>
#include <QStringList>
#include <memory>

class QPrinter;

// The installed printers and the run's current printer, which a window may make another printer
// for a while and back (the agreement windows print on the printer chosen in their list).
// A test puts stand-in printers in place of the system's: each writes its jobs as PDF files into
// a folder, so their pages can be read.
namespace Printers {

// The device names of the installed printers, in the system's order.
QStringList installed();
// The current printer's name; at the start of the run the system's default printer.
QString current();
// Makes the first installed printer of that name current; false (and nothing changed) when no
// installed printer has it.
bool makeCurrent(const QString& name);
// A printer ready for a job on the named printer.
std::unique_ptr<QPrinter> open(const QString& name);

// Tests: these printers instead of the system's, the first current; a job writes
// folder/<name>-<n>.pdf. An empty list goes back to the system's printers.
void useStandIns(const QStringList& names, const QString& folder);
// The file the last job of a stand-in printer wrote.
QString lastOutput();

} // namespace Printers
