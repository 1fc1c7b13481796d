#pragma once
#include "fleet/BusStyle.h"
#include "shell/ListEntryWindow.h"

// "Bus Style Entry/Edit": adds and renames the bus style names that units point to. A pick list
// of the styles at the top, the style's ID and name, and New, Save and Exit (ListEntryWindow).
// Whoever may open the window may save in it; styles are never deleted.
class frmBusStyleEntry : public ListEntryWindow
{
    Q_OBJECT

public:
    static constexpr bool FixedBorder = true;

    explicit frmBusStyleEntry(QWidget* parent = nullptr);

    QLineEdit* txtID;
    QLineEdit* txtName;

    static inline const QString Caption = QStringLiteral("Bus Style Entry/Edit");

protected:
    void LoadLists() override;
    void LoadRecord(const QVariant& id) override;
    void ClearForm() override;
    bool CheckRequired() override;
    void WriteRecord() override;
    QWidget* firstField() const override;
};
