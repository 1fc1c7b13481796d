#pragma once

namespace Billing {

// Start-up: the tour window's "Manual Invoice", "Edit Invoice" and the invoice list's double-click
// open the manual invoice window.
void ConnectManualInvoices();

} // namespace Billing
