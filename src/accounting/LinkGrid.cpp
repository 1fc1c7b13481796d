/*
 * Walks a grid's ticked rows, hands each row's stored keys to the run's work and writes the
 * outcome back into that row. The tab decides the kind of run and which columns receive the result
 * and identifiers, with -1 standing for a column the list lacks.
 */
#include "accounting/LinkGrid.h"

#include "widgets/FlexGrid.h"
#include "widgets/WaitCursor.h"

namespace Accounting {

RowKeys rowKeys(const FlexGrid& grid, int row) { return grid.rowData(row).value<RowKeys>(); }

void setRowKeys(FlexGrid& grid, int row, const RowKeys& keys) { grid.setRowData(row, QVariant::fromValue(keys)); }

RunColumns runColumns(LinkTab tab)
{
    switch (tab) {
    case LinkTab::NewInvoices:
    case LinkTab::UpdateInvoices: return {InvoiceCols::Result, InvoiceCols::QBRefNumber, InvoiceCols::QBGJRefNumber};
    case LinkTab::NewPayments: return {PaymentCols::Result, PaymentCols::QBRefNumber, -1};
    case LinkTab::NewChecks: return {CheckCols::Result, CheckCols::QBID, -1};
    default: return {resultColumn(tab), -1, -1};
    }
}

RunSummary runRows(FlexGrid& grid, RunKind kind, const RunColumns& columns, LinkControls& controls, const RowWork& work)
{
    RunSummary summary;
    // Without work the summary stays at zero and no row is touched.
    if (!work)
        return summary;
    WaitCursor wait;
    const int rows = grid.rows();
    for (int r = grid.fixedRows(); r < rows; ++r) {
        if (!isTicked(grid.textMatrix(r, 0)) || readsSuccessful(grid.textMatrix(r, columns.result)))
            continue;
        ++summary.worked;
        const RecordOutcome out = runRecord(kind, rowKeys(grid, r), controls, work);
        // An unset identifier leaves the cell alone, while a set one is written even if the row
        // failed, because the stop test comes last.
        if (out.refId && columns.refId >= 0)
            grid.setTextMatrix(r, columns.refId, *out.refId);
        if (out.journalRefId && columns.journalRefId >= 0)
            grid.setTextMatrix(r, columns.journalRefId, *out.journalRefId);
        if (out.result) {
            grid.setTextMatrix(r, columns.result, *out.result);
            // The whole text, which the cell may cut, wrapped to the screen by the tip.
            grid.setCellToolTip(r, columns.result,
                                QStringLiteral("<p style=\"white-space:pre-wrap\">%1</p>").arg(out.result->toHtmlEscaped()));
            // The lines of the book's notices below the outcome are shown too.
            if (const int lines = int(out.result->count(QLatin1Char('\n'))) + 1; lines > 1) {
                // Set back to -1 before the height is read, so the product starts from the
                // default: two lines at 20 give 40, where a repeated run would otherwise reach 80.
                grid.setRowHeight(r, -1);
                grid.setRowHeight(r, grid.rowHeight(r) * lines);
            }
        }
        if (out.failed)
            ++summary.failed;
        // The stopping row is already counted and its cells filled; later rows keep their old
        // text.
        if (out.stop) {
            summary.stopped = true;
            break;
        }
    }
    return summary;
}

RunSummary runRows(FlexGrid& grid, LinkTab tab, LinkControls& controls, const RowWork& work)
{
    return runRows(grid, runKind(tab), runColumns(tab), controls, work);
}

} // namespace Accounting
