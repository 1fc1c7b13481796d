#pragma once
#include "accounting/LinkRun.h"

class FlexGrid;

// The link window's lists and the runs: each row keeps its record's keys apart from its cells
// (set by the list's filler), and a run walks the rows and maps each record's outcome to the
// row's cells, under the run conventions every run button follows:
//
// the data rows are visited from first to last (the row count read once); a row is worked when
// its "Transfer" cell reads true and its "Result" does not read "Successful" (on its first line:
// lines of the book's notices may follow), others are passed over untouched; "Result" gets the
// outcome's text, and the identifier cells the identifiers the work noted; a sending run stops at
// its first error, a removing run goes on.
namespace Accounting {

RowKeys rowKeys(const FlexGrid& grid, int row);
void setRowKeys(FlexGrid& grid, int row, const RowKeys& keys);

// Where a list shows a run's outcome: "Result", and the cells of the record's identifier and of
// its journal entry's (-1: none).
struct RunColumns
{
    int result = -1;
    int refId = -1;
    int journalRefId = -1;
};
RunColumns runColumns(LinkTab tab);

struct RunSummary
{
    int worked = 0;      // rows handed to the work
    int failed = 0;      // rows that ended in an error text
    bool stopped = false;
};

// Works the grid's rows. Shows the wait pointer throughout; does not size or repaint the grid.
RunSummary runRows(FlexGrid& grid, RunKind kind, const RunColumns& columns, LinkControls& controls, const RowWork& work);
// The same with the tab's kind of run and columns.
RunSummary runRows(FlexGrid& grid, LinkTab tab, LinkControls& controls, const RowWork& work);

} // namespace Accounting
