#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include "widgets/GridPrinter.h"

class FlexGrid;
class PickList;
class QPrinter;

// Small shared procedures: the state lists, the file test, dropping a scratch table and printing
// a grid with the print dialog.
namespace MainMod {

// Every state code of table State, in order (one statement).
QStringList StateCodes();
// Empties the lists and fills each with the state codes; nothing is chosen afterwards and no list
// fires its change of choice. One statement for all the lists together.
void FillStateLists(const QList<PickList*>& lists);

// Whether a file (not a folder) exists at the path; false for an empty or unreachable path.
bool FileExists(const QString& path);

// Drops a scratch table of this connection. Only names that begin with "tmp" followed by letters,
// digits or underscores are dropped; anything else is left alone. Every error is ignored.
void DropTable(const QString& name);

// Prints a grid through the print dialog (GridPrinter::printWithDialog), landscape with 360-twip
// margins unless the options say otherwise. False when the user cancelled.
bool PrintGrid(FlexGrid& grid, const GridPrinter::Options& options = {});
// The same with a printer the caller made (a PDF file, say).
bool PrintGrid(FlexGrid& grid, QPrinter& printer, const GridPrinter::Options& options = {});

} // namespace MainMod
