// The payment window (Receive Payment) at the large office: opening it (every customer listed),
// and saving a payment of a customer's open invoice (the payment, its share, the invoice's paid
// amount and the salespeople's commissions, then the window cleared for the next one). Each
// saved payment is deleted again after its run, so the office stays as it was.
#include "Ops.h"
#include "billing/PaymentCommissions.h"
#include "billing/ReceivePayments.h"
#include "billing/frmReceivePayment2.h"
#include "core/Database.h"
#include "core/Numbers.h"
#include "shell/MDI.h"
#include "shell/MainMod.h"
#include "widgets/FlexGrid.h"
#include "widgets/FormattedBox.h"
#include "widgets/PickList.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <stdexcept>

namespace Bench {

namespace {

void closePaymentWindow()
{
    if (auto* w = MDI::instance().child<frmReceivePayment2>())
        w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

frmReceivePayment2* paymentWindow()
{
    auto* w = MDI::instance().load<frmReceivePayment2>();
    if (!w)
        throw std::runtime_error("The payment window did not open.");
    return w;
}

// The customer of the office's last invoice that no payment touches.
qint64 customerOwing()
{
    static qint64 customer = 0;
    if (customer == 0)
        customer = MainMod::db()
                       .scalar(QStringLiteral("SELECT CustomerID FROM Invoice WHERE CustomerID IS NOT NULL AND NOT EXISTS ("
                                              "SELECT 1 FROM ReceivePaymentDetail WHERE ReceivePaymentDetail.InvoiceID = Invoice.ID) "
                                              "ORDER BY ID DESC LIMIT 1"))
                       .toLongLong();
    if (customer == 0)
        throw std::runtime_error("The office has no open invoice.");
    return customer;
}

} // namespace

void addReceivePaymentOps(Harness& harness, Context&)
{
    harness.add({QStringLiteral("payment window, open"), {},
                 [] {
                     paymentWindow();
                     failOnMessage();
                 },
                 closePaymentWindow});

    // The newest payment before the run, to delete what the run saved.
    auto before = std::make_shared<qint64>(0);
    harness.add({QStringLiteral("payment window, save a payment"),
                 [before] {
                     *before = MainMod::db().scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM ReceivePayment")).toLongLong();
                     auto* w = paymentWindow();
                     w->NewPaymentFor(customerOwing());
                     FlexGrid* g = w->vsfgInvoices;
                     if (g->rows() < 2)
                         throw std::runtime_error("The customer has no open invoice.");
                     const QString due = g->textMatrix(1, frmReceivePayment2::ColAmountDue);
                     w->txtPaymentAmount->setPlainText(due);
                     w->cmbPaymentMethod->selectText(QStringLiteral("Check"));
                     w->txtCheckNumber->setText(QStringLiteral("B1001"));
                     auto* m = g->model();
                     m->setData(m->index(1, frmReceivePayment2::ColApplied), due, Qt::EditRole);
                     failOnMessage();
                 },
                 [] {
                     MDI::instance().child<frmReceivePayment2>()->btnSave->click();
                     failOnMessage();
                 },
                 [before] {
                     closePaymentWindow();
                     Database& db = MainMod::db();
                     const qint64 saved =
                         db.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM ReceivePayment")).toLongLong();
                     if (saved <= *before)
                         throw std::runtime_error("The payment was not saved.");
                     ReceivePayments::remove(db, saved, {MainMod::run().CurrentUserName, MainMod::clock().now(),
                                                         QDate::fromString(MainMod::run().CompanySettings.CommissionInvoiceStartDate,
                                                                           Qt::ISODate)});
                 }});
}

} // namespace Bench
