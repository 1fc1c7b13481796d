#pragma once
#include "maintenance/VendorAccountEntry.h"

// "Wrenchbay Account Entry": adds and changes the accounting accounts of each accounting target
// (table WrenchbayQBAccount), which the ticket and action windows offer for the target of an
// action. Opening the window and saving take "Wrenchbay Account Entry/Edit".
class frmWrenchbayAccountEntry : public VendorAccountEntry
{
    Q_OBJECT

public:
    static inline const QString Caption = QStringLiteral("Wrenchbay Account Entry");
    static inline const QString EditPermission = QStringLiteral("Wrenchbay Account Entry/Edit");

    explicit frmWrenchbayAccountEntry(QWidget* parent = nullptr);

    void FillAccountLists() { FillLists(); }
    void LoadAccount() { LoadItem(); }
    void ClearAccount() { ClearItem(); }
};
