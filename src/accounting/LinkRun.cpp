#include "accounting/LinkRun.h"

#include "core/DbError.h"
#include "core/Numbers.h"
#include "widgets/FlexGrid.h"
#include "widgets/WaitCursor.h"

#include <array>

namespace Accounting {

RunKind runKind(LinkTab tab)
{
    switch (tab) {
    case LinkTab::DeleteInvoices:
    case LinkTab::DeletePayments:
    case LinkTab::DeleteChecks: return RunKind::Removing;
    default: return RunKind::Sending;
    }
}

int resultColumn(LinkTab tab)
{
    switch (tab) {
    case LinkTab::NewInvoices:
    case LinkTab::UpdateInvoices: return InvoiceCols::Result;
    case LinkTab::DeleteInvoices: return DeleteInvoiceCols::Result;
    case LinkTab::NewPayments: return PaymentCols::Result;
    case LinkTab::DeletePayments: return DeletePaymentCols::Result;
    case LinkTab::NewChecks:
    case LinkTab::DeleteChecks: return CheckCols::Result;
    }
    return -1;
}

RowKeys rowKeys(const FlexGrid& grid, int row) { return grid.rowData(row).value<RowKeys>(); }

void setRowKeys(FlexGrid& grid, int row, const RowKeys& keys) { grid.setRowData(row, QVariant::fromValue(keys)); }

QString errorText(int number, const QString& description)
{
    return QStringLiteral("Error ") + QString::number(number) + QStringLiteral(": ") + description;
}

bool isTicked(const QString& cell)
{
    const QString t = cell.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    const std::optional<double> v = Numbers::readStrict(t);
    return v && *v != 0;
}

QString RunRow::cell(int col) const { return m_grid.textMatrix(m_row, col); }

void RunRow::setCell(int col, const QString& text) { m_grid.setTextMatrix(m_row, col, text); }

RunSummary runRows(FlexGrid& grid, RunKind kind, int resultCol, LinkControls& controls, const RowWork& work)
{
    RunSummary summary;
    if (!work)
        return summary;
    WaitCursor wait;
    const int rows = grid.rows();
    for (int r = grid.fixedRows(); r < rows; ++r) {
        if (!isTicked(grid.textMatrix(r, 0)) || grid.textMatrix(r, resultCol) == ResultSuccessful)
            continue;
        ++summary.worked;
        RunRow row(grid, r, rowKeys(grid, r), controls);
        std::optional<QString> failure;
        RowOutcome outcome;
        try {
            outcome = work(row);
        } catch (const LinkError& e) {
            failure = errorText(e.number(), e.description());
        } catch (const DbError& e) {
            failure = errorText(DatabaseErrorNumber, e.text());
        } catch (const std::exception& e) {
            failure = errorText(0, QString::fromLocal8Bit(e.what()));
        }
        if (failure) {
            grid.setTextMatrix(r, resultCol, *failure);
            ++summary.failed;
            if (kind == RunKind::Sending) {
                summary.stopped = true;
                break;
            }
            continue;
        }
        if (outcome.result)
            grid.setTextMatrix(r, resultCol, *outcome.result);
        if (outcome.next == RowOutcome::Next::Stop) {
            summary.stopped = true;
            break;
        }
    }
    return summary;
}

namespace {
std::array<RowWork, LinkTabCount>& works()
{
    static std::array<RowWork, LinkTabCount> w;
    return w;
}
} // namespace

void setRowWork(LinkTab tab, RowWork work) { works()[int(tab)] = std::move(work); }

RowWork rowWork(LinkTab tab) { return works()[int(tab)]; }

} // namespace Accounting
