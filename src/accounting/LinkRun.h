#pragma once
#include "accounting/LinkControls.h"

#include <QMetaType>
#include <optional>

class FlexGrid;

// How the accounting link window works a list: the run conventions every run button follows, and
// the seam through which each tab's per-row work is plugged in.
//
// A run visits the data rows of its tab's grid from first to last (the row count read once). A
// row is worked when its "Transfer" cell reads true and its "Result" is not exactly "Successful";
// other rows are passed over untouched. The row work returns what to write into "Result"
// ("Successful" by default). When it raises LinkError or DbError, "Result" gets
// "Error <number>: <description>"; a sending run then stops, a removing run goes on.
//
// Each row keeps its record keys apart from its cells (RowKeys, set by the list's filler): the
// work reads the record again from the database by its keys, never from the cells' texts.
namespace Accounting {

// The window's tabs, in their order.
enum class LinkTab { NewInvoices = 0, UpdateInvoices, DeleteInvoices, NewPayments, DeletePayments, NewChecks, DeleteChecks };
constexpr int LinkTabCount = 7;

enum class RunKind { Sending, Removing };
RunKind runKind(LinkTab tab);

// The columns of the seven grids.
namespace InvoiceCols {  // "Send New Invoices" and "Update Invoices"
enum : int { Transfer = 0, Customer, TourName, Invoice, InvoiceDate, DueDate, Total, Paid, Type, Notes,
             NeedsUpdated, QBRefNumber, Result, QBGJRefNumber, Count };
}
namespace DeleteInvoiceCols {  // "Delete Old Invoices"
enum : int { Transfer = 0, Invoice, QBRefNumber, QBGJRefNumber, Result, Count };
}
namespace PaymentCols {  // "Update/Send Payments"
enum : int { Transfer = 0, Customer, RefNumber, PaymentDate, Amount, Method, Notes, QBRefNumber, Result, ID, Count };
}
namespace DeletePaymentCols {  // "Delete Payments"
enum : int { Transfer = 0, Payment, QBRefNumber, Result, Count };
}
namespace CheckCols {  // "Send New Checks" and "Delete Checks"
enum : int { Transfer = 0, ID, Date, Owner, Total, Entered, QBID, Result, Count };
}
int resultColumn(LinkTab tab);

// The record keys of a row. id: the invoice, payment or check (on the deletion queues the queued
// InvoiceID or PaymentID); qbid and gjqbid: the identifiers the row was listed with (the queue
// rows are keyed by them too).
struct RowKeys
{
    qint64 id = 0;
    QString qbid;
    QString gjqbid;
};
RowKeys rowKeys(const FlexGrid& grid, int row);
void setRowKeys(FlexGrid& grid, int row, const RowKeys& keys);

// Texts of the "Result" column.
inline const QString ResultSuccessful = QStringLiteral("Successful");
inline const QString ResultRemoved = QStringLiteral("Removed");
// "Error 1234: Refused".
QString errorText(int number, const QString& description);
// The number a database error shows in "Result" (a database error carries text only).
constexpr int DatabaseErrorNumber = -2147467259;
// A tick cell reads true: "True" (any case) or a non-zero number.
bool isTicked(const QString& cell);

// What a row's work tells the run.
struct RowOutcome
{
    enum class Next { ByRun, Go, Stop };
    std::optional<QString> result = ResultSuccessful;  // nullopt: "Result" stays as it was
    Next next = Next::ByRun;                           // ByRun: go on

    static RowOutcome successful() { return {}; }
    static RowOutcome unchanged() { return {std::nullopt, Next::ByRun}; }
    // An outcome of the row's own, e.g. ("Not Found In QB", Stop) or ("Error with invoice in
    // Quillory.", Go).
    static RowOutcome withResult(const QString& text, Next next) { return {text, next}; }
};

// One row being worked: its cells (read them as shown, write identifier cells), its keys and the
// window's link controls.
class RunRow
{
public:
    RunRow(FlexGrid& grid, int row, RowKeys keys, LinkControls& controls)
        : m_grid(grid), m_row(row), m_keys(std::move(keys)), m_controls(controls) {}
    int row() const { return m_row; }
    const RowKeys& keys() const { return m_keys; }
    LinkControls& controls() const { return m_controls; }
    FlexGrid& grid() const { return m_grid; }
    QString cell(int col) const;
    void setCell(int col, const QString& text);

private:
    FlexGrid& m_grid;
    int m_row;
    RowKeys m_keys;
    LinkControls& m_controls;
};

using RowWork = std::function<RowOutcome(RunRow& row)>;

struct RunSummary
{
    int worked = 0;      // rows handed to the work
    int failed = 0;      // rows that ended in an error text
    bool stopped = false;
};

// Works the grid's rows under the conventions above. Shows the wait pointer throughout; does not
// size or repaint the grid (the window does that after every run).
RunSummary runRows(FlexGrid& grid, RunKind kind, int resultCol, LinkControls& controls, const RowWork& work);

// The per-row work of each tab's run button, plugged in at start-up by the runs. A tab with no
// work plugged in does nothing when its button is pressed.
void setRowWork(LinkTab tab, RowWork work);
RowWork rowWork(LinkTab tab);

} // namespace Accounting

Q_DECLARE_METATYPE(Accounting::RowKeys)
