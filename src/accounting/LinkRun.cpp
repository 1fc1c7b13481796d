/*
 * Turns the work on one record into the text and flags that the link window shows with its row.
 * runRecord gives the work a fresh RunRow, catches what it throws and joins the notices to the
 * result. The kind from runKind decides whether an error ends the run, and the column functions
 * tell where a tab's grid holds the key and the outcome.
 */
#include "accounting/LinkRun.h"

#include "accounting/LinkStore.h"
#include "core/DbError.h"
#include "core/Numbers.h"

namespace Accounting {

RunKind runKind(LinkTab tab)
{
    // The default takes in each tab not listed, so a new removal tab needs a case here, or its run
    // would stop at the first error.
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
    // Reached only for a value outside the enumeration; -1 is no column of a grid.
    return -1;
}

int keyColumn(LinkTab tab)
{
    switch (tab) {
    case LinkTab::NewInvoices:
    case LinkTab::UpdateInvoices: return InvoiceCols::Invoice;
    case LinkTab::DeleteInvoices: return DeleteInvoiceCols::Invoice;
    case LinkTab::NewPayments: return PaymentCols::ID;
    case LinkTab::DeletePayments: return DeletePaymentCols::Payment;
    case LinkTab::NewChecks:
    case LinkTab::DeleteChecks: return CheckCols::ID;
    }
    return -1;
}

QString errorText(int number, const QString& description)
{
    return QStringLiteral("Error ") + QString::number(number) + QStringLiteral(": ") + description;
}

bool readsSuccessful(const QString& result)
{
    // "Successful" followed by a line break and a note passes, while "Successful, but late" does
    // not, since the whole first line is compared.
    return result.section(QLatin1Char('\n'), 0, 0) == ResultSuccessful;
}

bool isTicked(const QString& cell)
{
    const QString t = cell.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    // Text that gives no number leaves the cell unticked, as "0" does.
    const std::optional<double> v = Numbers::readStrict(t);
    return v && *v != 0;
}

RecordOutcome runRecord(RunKind kind, const RowKeys& keys, LinkControls& controls, const RowWork& work)
{
    RecordOutcome out;
    RunRow row(keys, controls);
    std::optional<QString> failure;
    try {
        const RowOutcome done = work(row);
        out.result = done.result;
        // ByRun and Go both let the run go on; only Stop ends it.
        out.stop = done.next == RowOutcome::Next::Stop;
    } catch (const LinkError& e) {
        failure = errorText(e.number(), e.description());
    } catch (const DbError& e) {
        failure = errorText(DatabaseErrorNumber, databaseReason(e.text()));
    } catch (const std::exception& e) {
        failure = errorText(0, QString::fromLocal8Bit(e.what()));
    }
    if (failure) {
        out.result = failure;
        out.failed = true;
        out.stop = kind == RunKind::Sending;
    }
    // Gathered after a failure too, the row's own notes first. When the work left the result
    // unset, the notices become the result, so the cell does change.
    if (const QStringList notices = row.notes() + controls.TakeBookNotices(); !notices.isEmpty()) {
        const QString lines = notices.join(QLatin1Char('\n'));
        out.result = out.result ? *out.result + QLatin1Char('\n') + lines : lines;
    }
    out.refId = row.refId();
    out.journalRefId = row.journalRefId();
    return out;
}

} // namespace Accounting
