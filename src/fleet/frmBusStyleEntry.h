#pragma once
#include "fleet/BusStyle.h"
#include "shell/EntryWindow.h"

class PickList;
class QComboBox;
class QLineEdit;

// "Bus Style Entry/Edit": adds and renames the bus style names that units point to. A pick list
// of the styles at the top, the style's ID and name, and New, Save and Exit (from EntryWindow).
// Whoever may open the window may save in it; styles are never deleted.
class frmBusStyleEntry : public EntryWindow
{
    Q_OBJECT

public:
    static constexpr bool FixedBorder = true;

    explicit frmBusStyleEntry(QWidget* parent = nullptr);

    PickList* cmbDriver;      // the styles by name
    QComboBox* cmbDriverID;   // hidden: their IDs at the same positions
    QLineEdit* txtID;
    QLineEdit* txtName;

    static inline const QString Caption = QStringLiteral("Bus Style Entry/Edit");

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void LoadLists() override;
    void LoadRecord(const QVariant& id) override;
    void ClearForm() override;
    bool CheckRequired() override;
    void WriteRecord() override;
    QWidget* firstField() const override;
};
