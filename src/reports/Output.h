#pragma once
#include "reports/Report.h"

#include <functional>
#include <memory>

// Where a report run ends: the preview in the one Viewer window, or the printer.
namespace Reports {

// Runs a report procedure's work with the wait pointer. A failure (a statement the database
// refuses, rows that do not fit the layout, an ID list that is not one) is shown under a title
// and ends the run: nothing is previewed or printed, and the viewer keeps what it showed.
// Returns false then.
bool run(const std::function<void()>& work);

// Shows the report in the Viewer window, which it opens when none is open; an open viewer
// shows it in place of its report, where it is, and comes to the front.
void preview(std::shared_ptr<const Report> report);
// Prints the report on the default printer without a dialog, in `copies` copies; the viewer is
// not touched. ReportError when there is no printer.
void print(std::shared_ptr<const Report> report, int copies = 1);
// preview() or print(), as a procedure's flag says.
void output(std::shared_ptr<const Report> report, bool toPreview, int copies = 1);

// Tests and benchmarks: where print() sends its reports in place of the printer (the PDF sink
// writes them to a file); empty for the printer.
using PrintSink = std::function<void(std::shared_ptr<const Report> report, int copies)>;
void setPrintSink(PrintSink sink);

// The report that the last run previewed or printed (tests read its bound rows and texts).
std::shared_ptr<const Report> lastReport();
void forgetLastReport();

} // namespace Reports
