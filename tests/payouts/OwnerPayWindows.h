#pragma once
#include "OwnerPayFixture.h"
#include "billing/BillingHooks.h"
#include "billing/ContractPaymentSchedule.h"
#include "billing/Invoice.h"
#include "billing/frmCreateInvoices.h"
#include "billing/frmManualInvoices.h"
#include "billing/frmReceivePayment2.h"
#include "core/DbValue.h"
#include "core/Format.h"
#include "core/Numbers.h"
#include "payouts/OwnerDue.h"
#include "payouts/frmCreateOwnerChecks.h"
#include "shell/MainMod.h"
#include "tours/ToursMenu.h"
#include "tours/frmRentalEntry.h"
#include "widgets/FlexGrid.h"
#include "widgets/FormattedBox.h"
#include "widgets/PickList.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>
#include <functional>

// Owner pay over tours worked through the windows as the office works them: the tour window, its
// invoice generation, Manual Invoice and Edit Invoice, Receive Payment and Create Owner Checks;
// and what the rows then hold, read by SQL.
namespace OwnerPayWindows {

using namespace OwnerPayFixture;


inline QDate d(int m, int day)
{
    return QDate(2024, m, day);
}

// Units of two owners, and the customer whose tours they serve.
struct Office {
    qint64 alpha, beta, band;
};

inline Office office(Fixture& f)
{
    // Every charge is the contract's.
    for (QString& r : MainMod::run().CompanySettings.ItemResponsibility)
        r = QStringLiteral("Contract");
    Office o;
    o.alpha = owner(f, "Alpha");
    o.beta = owner(f, "Beta");
    o.band = customer(f, "The Band");
    for (const auto& [name, ownerId] : {std::pair{"Unit 7", o.alpha}, std::pair{"Unit 12", o.beta}})
        f.add("Bus", {{"Name", name}, {"Type", "Bus"}, {"OwnerID", ownerId}, {"Lease", 0}, {"CommPercent", 0},
                      {"CommAmount", 0}, {"Inactive", 0}, {"MinDailyRate", 0}, {"MinMonthlyRate", 0}});
    return o;
}

// Enters an item in the tour window's editor, rated per day, and presses Update.
inline void enterItem(frmRentalEntry& w, const QString& unit, const QString& rate, const QString& commission, QDate start,
               QDate end)
{
    w.cmbBus->selectText(unit);
    w.txtBusRate->setPlainText(rate);
    w.dtStart->setDate(start);
    w.dtEnd->setDate(end);
    w.txtCommission->setPlainText(commission);
    w.btnUpdate->click();
}

// Picks a row of the items grid, as a click does: the item goes into the editor.
inline void pick(frmRentalEntry& w, int row)
{
    w.vsfgItems->select(row, 0);
    Q_EMIT w.vsfgItems->clicked(row, 0);
}

// A contract tour of the items, saved through the tour window; its ID.
inline qint64 saveTour(frmRentalEntry& w, const Office& o, const std::function<void()>& items)
{
    w.cmbCustomer->selectById(o.band);
    w.txtTour->setText("Spring Run");
    w.cmbStatus->selectText("Contract - Signed");
    items();
    w.btnSave->click();
    return w.txtID->text().toLongLong();
}

// The daily run of the invoice generation window over the tour the window shows, bills of a
// week (or `days`) from `first`; Yes to the question when invoices exist.
inline void calculateDaily(Fixture& f, frmRentalEntry& w, QDate first, const QString& days = QStringLiteral("7"))
{
    QPointer<frmCreateInvoices> run = frmCreateInvoices::open(&w);
    run->LoadTour(w.txtID->text().toLongLong());
    run->dtFirstBillDate->setDate(first);
    run->txtDays->setText(days);
    f.ui().answers = {Ui::Answer::Yes};
    run->btnCalculate->click();
    QTRY_VERIFY(run.isNull());
}

// Every invoice of the tour paid in full by the customer.
inline void payInvoices(Fixture& f, qint64 tour, qint64 customerId)
{
    for (const QSqlRecord& r : f.db().rows("SELECT ID, InvoiceTotal, Paid FROM Invoice WHERE TourID = ? ORDER BY ID", {tour})) {
        const double owed = DbValue::toMoney(r.value(1)) - DbValue::toMoney(r.value(2));
        if (owed != 0)
            payment(f, customerId, DbValue::toId(r.value(0)), owed, d(4, 2));
    }
}

// The owner-check window over February and March: Select All Paid, the office's own changes
// of the list when given, then Create Checks.
inline void payOwners(const std::function<void(frmCreateOwnerChecks&)>& change = {})
{
    frmCreateOwnerChecks w;
    w.dtStartDate->setDate(d(2, 1));
    w.dtEndDate->setDate(d(3, 31));
    w.btnRefreshNew->click();
    w.btnNewSelectAll->click();
    if (change)
        change(w);
    w.btnSendNewInvoices->click();
}

// A row of the owner-check list given another due and a memo, as the office types them.
inline void changeDue(frmCreateOwnerChecks& w, int row, const QString& due, const QString& memo)
{
    auto* m = w.vsfgNew->model();
    m->setData(m->index(row, frmCreateOwnerChecks::ColOwnerDue), due, Qt::EditRole);
    m->setData(m->index(row, frmCreateOwnerChecks::ColMemo), memo, Qt::EditRole);
}

// A manual invoice of the tour written in the Manual Invoice window: one unit line of the
// tour's item (the first unless told), `qty` `uom` at `rate` over the days; its ID.
inline qint64 manualInvoice(Fixture& f, qint64 tour, const QString& qty, const QString& rate, QDate start, QDate end,
                            int item = 1, const QString& uom = "Day")
{
    const qint64 before = DbValue::toId(f.db().scalar("SELECT MAX(ID) FROM Invoice"));
    frmManualInvoices w;
    w.LoadTour(tour);
    w.txtQty->setText(qty);
    w.cmbUoM->setEditText(uom);
    w.txtDescription->setText("Unit");
    w.txtRate->setPlainText(rate);
    w.cmbAcct->selectText("Bus");
    w.cmbBus->setCurrentIndex(item - 1);
    w.dtStartDate->setDate(start);
    w.dtEndDAte->setDate(end);
    w.btnAdd->click();
    w.btnSave->click();
    const qint64 id = DbValue::toId(f.db().scalar("SELECT MAX(ID) FROM Invoice"));
    return id > before ? id : 0;
}

// The Receive Payment window's amounts applied typed over on the invoices' rows, then Save;
// whether it saved without a word.
inline bool applyAndSave(Fixture& f, frmReceivePayment2& w, const QList<QPair<qint64, double>>& shares)
{
    auto* m = w.vsfgInvoices->model();
    for (const auto& [invoice, applied] : shares)
        for (int row = 1; row < w.vsfgInvoices->rows(); ++row)
            if (w.vsfgInvoices->textMatrix(row, frmReceivePayment2::ColInvoice).toLongLong() == invoice)
                m->setData(m->index(row, frmReceivePayment2::ColApplied), Numbers::write(applied), Qt::EditRole);
    const int said = f.ui().count();
    w.btnSave->click();
    return f.ui().count() == said;
}

// A payment (or, of a negative amount, a refund) recorded in the Receive Payment window, each
// invoice given the amount applied to it; whether it was saved.
inline bool receivePayment(Fixture& f, qint64 customerId, const QList<QPair<qint64, double>>& shares)
{
    double amount = 0;
    for (const auto& share : shares)
        amount += share.second;
    frmReceivePayment2 w;
    w.NewPaymentFor(customerId);
    w.txtPaymentAmount->setPlainText(Numbers::write(amount));
    w.cmbPaymentMethod->selectText("Check");
    w.txtCheckNumber->setText("1001");
    return applyAndSave(f, w, shares);
}

// The rows a refused command must leave as they were: the invoices, their lines, payments and
// their shares, the accounting queue and the owner checks, as text.
inline QStringList billingRows(Fixture& f)
{
    QStringList out;
    for (const char* sql : {"SELECT ID, InvoiceTotal, Paid FROM Invoice ORDER BY ID",
                            "SELECT InvoiceID, Row, PriceExt FROM InvoiceItems ORDER BY InvoiceID, Row",
                            "SELECT ReceivePaymentID, InvoiceID, Amount FROM ReceivePaymentDetail ORDER BY ID",
                            "SELECT ID, Amount, CustomerID FROM ReceivePayment ORDER BY ID",
                            "SELECT InvoiceID, QBID, GJQBID FROM QBInvoicesToBeDeleted ORDER BY InvoiceID",
                            "SELECT CheckID, TheDate, Amount FROM OwnerCheckDetail ORDER BY ID"})
        for (const QSqlRecord& r : f.db().rows(sql))
            out << QStringLiteral("%1|%2|%3").arg(r.value(0).toString(), r.value(1).toString(), r.value(2).toString());
    return out;
}

// Each payment applied to the invoice deleted in the Receive Payment window, answered Yes (a
// way Delete Invoice names for an invoice holding payments); how many.
inline int deletePaymentsOf(Fixture& f, qint64 invoice)
{
    int deleted = 0;
    for (const QSqlRecord& r :
         f.db().rows("SELECT DISTINCT ReceivePaymentID FROM ReceivePaymentDetail WHERE InvoiceID = ?", {invoice})) {
        frmReceivePayment2 w;
        w.LoadPayment(DbValue::toId(r.value(0)));
        f.ui().answers = {Ui::Answer::Yes};
        w.btnDelete->click();
        ++deleted;
    }
    return deleted;
}

// A stored payment opened in the Receive Payment window, the amounts applied to the invoices
// typed over (0 takes it off one), and saved (the other way Delete Invoice names); whether it
// was saved.
inline bool reapplyPayment(Fixture& f, qint64 payment, const QList<QPair<qint64, double>>& shares)
{
    frmReceivePayment2 w;
    w.LoadPayment(payment);
    return applyAndSave(f, w, shares);
}

// Delete Invoice on the tour window's invoice tab, answered Yes; the messages that followed.
inline int deleteInvoice(Fixture& f, frmRentalEntry& w, qint64 invoice)
{
    auto* tab = ContractPaymentSchedule::of(w);
    for (int row = 1; row < tab->vsfgInvoices->rows(); ++row)
        if (tab->vsfgInvoices->textMatrix(row, 0).toLongLong() == invoice)
            tab->vsfgInvoices->setRow(row);
    f.ui().answers = {Ui::Answer::Yes};
    const int said = f.ui().count();
    tab->btnDeleteInvoice->click();
    return f.ui().count() - said - 1;
}

// The invoice opened with Edit Invoice from the tour window.
inline QPointer<frmManualInvoices> editInvoice(frmRentalEntry& w, qint64 invoice)
{
    QPointer<frmManualInvoices> window = new frmManualInvoices;
    window->setOwnerWindow(&w);
    window->SetupGrid();
    window->LoadInvoice(invoice);
    return window;
}

// Edit Invoice on the invoice's first unit line whose `column` reads `value` (its item, its
// position): its rate typed over, Update, Save; the messages the save gave.
inline int repriceLine(Fixture& f, frmRentalEntry& w, qint64 invoice, int column, const QString& value,
                       const QString& rate)
{
    QPointer<frmManualInvoices> edit = editInvoice(w, invoice);
    for (int row = 1; row < edit->vsfgInvoiceItems->rows(); ++row)
        if (edit->vsfgInvoiceItems->textMatrix(row, frmManualInvoices::ColAcct) == "Bus"
            && edit->vsfgInvoiceItems->textMatrix(row, column) == value) {
            edit->vsfgInvoiceItems->setRow(row);
            break;
        }
    edit->txtRate->setPlainText(rate);
    edit->btnAdd->click();
    const int said = f.ui().count();
    edit->btnSave->click();
    if (!edit.isNull())
        edit->close();
    return f.ui().count() - said;
}

// Unit-day by unit-day, what the checks not marked for deletion paid each owner against the
// owner's share of what the unit lines bill for the day net (the line's amount spread over its
// days, less the item's commission share); one text for each day that differs.
inline QStringList unsettled(Fixture& f)
{
    QMap<QString, qint64> billed, paidOut;
    for (const QSqlRecord& r : f.db().rows(
             "SELECT ii.TourID, ii.TourItemID, ii.StartDate, ii.EndDate, ii.PriceExt, ti.BusRate, ti.Commission, o.Name "
             "FROM InvoiceItems ii JOIN TourItems ti ON ti.TourID = ii.TourID AND ti.ID = ii.TourItemID "
             "JOIN Bus b ON b.ID = ti.BusID JOIN Owner o ON o.ID = b.OwnerID WHERE ii.BusType = 'Bus'")) {
        const QDate start = DbValue::toDate(r.value(2)), end = DbValue::toDate(r.value(3));
        const double share = DbValue::toMoney(r.value(4)) / double(start.daysTo(end) + 1)
                             * (1 - DbValue::toMoney(r.value(6)) / DbValue::toMoney(r.value(5)));
        for (QDate day = start; day <= end; day = day.addDays(1))
            billed[QStringLiteral("%1/%2 %3 %4").arg(r.value(0).toString(), r.value(1).toString(), Format::isoDate(day),
                                                       r.value(7).toString())] += qRound64(share * 100);
    }
    for (const QSqlRecord& r : f.db().rows(
             "SELECT d.TourID, d.TourItemID, d.TheDate, o.Name, SUM(d.Amount) FROM OwnerCheckDetail d "
             "JOIN OwnerChecks c ON c.ID = d.CheckID JOIN Owner o ON o.ID = d.OwnerID WHERE c.ToDelete = 0 "
             "GROUP BY d.TourID, d.TourItemID, d.TheDate, o.Name"))
        paidOut[QStringLiteral("%1/%2 %3 %4").arg(r.value(0).toString(), r.value(1).toString(),
                                                    Format::isoDate(DbValue::toDate(r.value(2))), r.value(3).toString())] +=
            qRound64(DbValue::toMoney(r.value(4)) * 100);
    QStringList differ;
    QStringList keys = billed.keys() + paidOut.keys();
    keys.removeDuplicates();
    for (const QString& key : keys)
        if (billed.value(key) != paidOut.value(key))
            differ << QStringLiteral("%1: billed %2, paid %3").arg(key).arg(billed.value(key)).arg(paidOut.value(key));
    return differ;
}

inline QList<OwnerDueRow> due(Fixture& f)
{
    return OwnerDueRow::query(f.db(), d(2, 1), d(3, 31));
}

// What the checks paid each owner, by owner name.
inline QMap<QString, double> paid(Fixture& f)
{
    QMap<QString, double> result;
    for (const QSqlRecord& r : f.db().rows("SELECT o.Name, SUM(d.Amount) FROM OwnerCheckDetail d "
                                           "JOIN Owner o ON o.ID = d.OwnerID GROUP BY o.Name"))
        result[DbValue::toText(r.value(0))] = DbValue::toMoney(r.value(1));
    return result;
}

// Invoice lines and owner-check days of units that name no item of the tour, or an item of
// another unit.
inline int strayReferences(Fixture& f)
{
    return f.db()
               .scalar("SELECT COUNT(*) FROM InvoiceItems ii LEFT JOIN TourItems ti ON ti.TourID = ii.TourID "
                       "AND ti.ID = ii.TourItemID WHERE ii.BusType = 'Bus' AND (ti.ID IS NULL OR ti.BusID <> ii.BusID)")
               .toInt()
           + f.db()
                 .scalar("SELECT COUNT(*) FROM OwnerCheckDetail d LEFT JOIN TourItems ti ON ti.TourID = d.TourID "
                         "AND ti.ID = d.TourItemID WHERE ti.ID IS NULL OR ti.BusID <> d.BusID")
                 .toInt();
}


// Each test's set-up and tear-down: the tour window's billing tab connected, then the hooks
// cleared again.
inline void connectTourWindow()
{
    qInfo() << "engine:" << TestDb::engineName();
    Billing::ConnectTourWindow();
}
inline void disconnectTourWindow()
{
    Tours::setBillingRefresh({});
    Tours::setPricingLock({});
}

} // namespace OwnerPayWindows
