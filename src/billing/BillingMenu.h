#pragma once
#include <QtGlobal>

class frmReceivePayment2;

namespace Billing {

// Financial > "Receive Payments" and the tour window's payment list open the payment window.
void ConnectReceivePayment();

// Opens the payment window on a recorded payment (the tour window's payment list, the
// accounting link's list of payments). Like the menu command, only for a user who may receive
// payments; nullptr after the refusal.
frmReceivePayment2* OpenPayment(qint64 paymentId);

} // namespace Billing
