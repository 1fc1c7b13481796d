// Benchmark of the tour window's payment schedule: loading a tour with 200 invoices and 500
// payments into the tour window (both lists with their totals, then the pricing lock), and
// deleting one of its invoices (with the rebuild of both lists). Needs a run state whose
// connection holds the schema and a logged-in user, and a QApplication (offscreen is fine).
#include "Ops.h"
#include "billing/BillingHooks.h"
#include "billing/ContractPaymentSchedule.h"
#include "billing/Invoice.h"
#include "core/Database.h"
#include "shell/MainMod.h"
#include "tours/frmRentalEntry.h"
#include "widgets/FlexGrid.h"

#include <QElapsedTimer>
#include <QTextStream>
#include <algorithm>

namespace Bench {

void runBillingOperations(QTextStream& out, int runs)
{
    Billing::ConnectTourWindow();
    Database& db = MainMod::db();
    const qint64 customer = db.insert(QStringLiteral("Customer"), {QStringLiteral("Name")}, {QStringLiteral("Bench Co")});
    const qint64 tour = db.insert(QStringLiteral("Tour"), {QStringLiteral("TourName"), QStringLiteral("CustomerID")},
                                  {QStringLiteral("Billed Tour"), customer});
    QList<qint64> invoices;
    {
        Transaction tx(db);
        for (int i = 0; i < 200; ++i) {
            Invoice inv;
            inv.TourID = tour;
            inv.CustomerID = customer;
            inv.InvoiceDate = QDate(2024, 1, 1).addDays(i);
            inv.DueDate = inv.InvoiceDate;
            inv.SubTotal = inv.InvoiceTotal = 1000 + i;
            inv.Type = QStringLiteral("Daily");
            invoices << inv.add(db, QStringLiteral("bench"), QDateTime::currentDateTime());
        }
        for (int p = 0; p < 500; ++p) {
            const qint64 id = db.insert(QStringLiteral("ReceivePayment"),
                                        {QStringLiteral("CustomerID"), QStringLiteral("PaymentDate"), QStringLiteral("Amount"),
                                         QStringLiteral("PaymentMethod"), QStringLiteral("ReferenceNumber")},
                                        {customer, QDate(2024, 2, 1).addDays(p % 300), 250.0, QStringLiteral("Check"),
                                         QString::number(5000 + p)});
            for (int k = 0; k < 2; ++k)
                db.insertRow(QStringLiteral("ReceivePaymentDetail"),
                             {QStringLiteral("ReceivePaymentID"), QStringLiteral("InvoiceID"), QStringLiteral("Amount")},
                             {id, invoices[(p + k * 97) % invoices.size()], 125.0});
        }
        tx.commit();
    }

    auto* window = new frmRentalEntry;
    auto measure = [&](const char* what, const std::function<void()>& prepare, const std::function<void()>& run) {
        QList<qint64> times;
        quint64 statements = 0;
        for (int r = 0; r <= runs; ++r) {   // the first run warms up
            prepare();
            db.resetStatementCount();
            QElapsedTimer t;
            t.start();
            run();
            const qint64 us = t.nsecsElapsed() / 1000;
            statements = db.statementCount();
            if (r > 0)
                times << us;
        }
        std::sort(times.begin(), times.end());
        out << what << ": median " << times[times.size() / 2] << " us (" << times.first() << " to " << times.last()
            << "), " << statements << " statements\n";
    };
    measure("tour window: load a tour of 200 invoices and 500 payments", [] {}, [&] { window->FillForm(tour); });

    // Each run deletes the first invoice of the list, answered Yes.
    auto* tab = ContractPaymentSchedule::of(*window);
    measure("payment schedule: delete an invoice and rebuild the lists",
            [&] { tab->vsfgInvoices->setRow(1); },
            [&] {
                Invoice::remove(db, tab->vsfgInvoices->rowData(1).toLongLong());
                tab->Refresh();
            });
    delete window;
}

} // namespace Bench
