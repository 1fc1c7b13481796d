#pragma once
#include "maintenance/VendorAccountEntry.h"

// "Wrenchbay Vendor  Entry": adds and changes the maintenance vendors of each accounting target
// (table WrenchbayVendor), which the ticket and action windows offer for the target of an action.
// Opening the window and saving take "Wrenchbay Vendor Entry/Edit".
class frmWrenchbayVendorEntry : public VendorAccountEntry
{
    Q_OBJECT

public:
    static inline const QString Caption = QStringLiteral("Wrenchbay Vendor  Entry");
    static inline const QString EditPermission = QStringLiteral("Wrenchbay Vendor Entry/Edit");

    explicit frmWrenchbayVendorEntry(QWidget* parent = nullptr);

    void FillVendorLists() { FillLists(); }
    void LoadVendor() { LoadItem(); }
    void ClearVendor() { ClearItem(); }
};
