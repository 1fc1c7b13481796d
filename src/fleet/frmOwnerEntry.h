#pragma once
#include "fleet/Owner.h"
#include "shell/ContactEntryWindow.h"

// "Owner Entry/Edit": the owners of the fleet's units. A pick list of every owner at the top,
// the owner's fields in the frame "Contact Info", and New, Save and Exit (ContactEntryWindow).
// Owners are never deleted here; one no longer used is marked inactive.
class frmOwnerEntry : public ContactEntryWindow
{
    Q_OBJECT

public:
    static constexpr bool FixedBorder = true;

    explicit frmOwnerEntry(QWidget* parent = nullptr);

    static inline const QString Caption = QStringLiteral("Owner Entry/Edit");
    static inline const QString PermissionName = QStringLiteral("Owner Entry/Edit");

protected:
    void LoadLists() override;
    void LoadRecord(const QVariant& id) override;
    bool CheckRequired() override;
    void WriteRecord() override;

private:
    Owner ownerFromFields() const;
};
