#pragma once
#include <QMarginsF>
#include <QPageLayout>
#include <QString>

class FlexGrid;
class QPagedPaintDevice;
class QPrinter;
class Ui;

// Prints a FlexGrid as it is shown: visible rows and columns, display formats, colours, bold
// cells, merged cells and the outline's indent. Pages run down, then across; every page repeats
// the fixed rows at its top and the fixed columns at its left. A column wider than a page (long
// notes) goes on over as many pages across as it needs; nothing is drawn into the margins.
//
//   MainMod::PrintGrid(*vsfgSched);                   // the print dialog, landscape, 360-twip margins
//   MainMod::PrintGrid(*vsfgTickets, {"Tickets"});    // with a document name
//   GridPrinter::print(*grid, pdfWriter);             // onto any paged device (tests: a PDF)
namespace GridPrinter {

struct Options {
    QString documentName;
    QPageLayout::Orientation orientation = QPageLayout::Landscape;
    QMarginsF marginsTwips {360, 360, 360, 360};  // left, top, right, bottom
};

// Paints the grid onto the device, which must already carry its page size and margins.
// Returns the number of pages; of those, a page range chosen in the print dialog goes to the paper.
int print(FlexGrid& grid, QPagedPaintDevice& device);

// Sets up the printer (orientation, margins, document name), shows the print dialog through the
// message service and prints when the user confirms. False when the user cancelled.
// MainMod::PrintGrid (shell/SharedProcedures.h) calls it with the program's message service.
bool printWithDialog(FlexGrid& grid, QPrinter& printer, const Options& options, Ui& ui);

} // namespace GridPrinter
