/*
 * Connects the payment window to its two ways in. The menu item loads it directly, while the
 * openPayment hook goes through OpenPayment, which applies the permission of the menu item itself
 * before loading a payment.
 */
#include "billing/BillingMenu.h"
#include "billing/BillingHooks.h"
#include "billing/frmReceivePayment2.h"
#include "shell/MDI.h"
#include "shell/MainMod.h"
#include "shell/MenuCommands.h"
#include "shell/Permissions.h"

namespace Billing {

namespace {
const QString ReceivePaymentsItem = QStringLiteral("ReceivePayments");
} // namespace

void ConnectReceivePayment()
{
    MenuCommands::setTarget(ReceivePaymentsItem, [] { MDI::instance().load<frmReceivePayment2>(); });
    setOpenPayment([](qint64 id) { OpenPayment(id); });
}

frmReceivePayment2* OpenPayment(qint64 paymentId)
{
    const MenuCommands::Command* command = MenuCommands::find(ReceivePaymentsItem);
    // Permission and refusal text come from the menu item, so both ways in follow one rule. An
    // item that names no permission is not tested.
    if (command && command->permission
        && !MainMod::permitted(QString::fromLatin1(command->permission), MenuCommands::refusalText(command->refusal)))
        return nullptr;
    frmReceivePayment2* window = MDI::instance().load<frmReceivePayment2>();
    window->LoadPayment(paymentId);
    return window;
}

} // namespace Billing
