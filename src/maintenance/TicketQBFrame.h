#pragma once
#include "maintenance/TicketAccounting.h"
#include "maintenance/WrenchbayTicket.h"

#include <QGroupBox>

class PickList;
class QComboBox;
class TextBox;

// The frame "QB Data" of the maintenance ticket window: the accounting data of the ticket's first
// action. Choosing a sync target fills its vendors and accounts; choosing a Billable kind fills
// "Bill To" (for "Company" it also copies the amount; for "Driver" and "Tour" it chooses the
// ticket's driver or tour when the window shows one). The frame is never loaded from a ticket.
class TicketQBFrame : public QGroupBox
{
    Q_OBJECT

public:
    // The ticket's driver and tour lists, whose shown entries "Bill To" takes over.
    TicketQBFrame(PickList* ticketDriver, PickList* ticketTour, QWidget* parent = nullptr);

    PickList* cmbQBSync;
    QComboBox* cmbQBSyncID;   // hidden: the same entries showing their IDs
    PickList* cmbVendor;
    QComboBox* cmbVendorID;
    PickList* cmbAccount;
    QComboBox* cmbAccountID;
    TextBox* txtRefNumber;
    TextBox* txtAmount;
    PickList* cmbBillable;
    PickList* cmbBillTo;
    QComboBox* cmbBillToID;
    TextBox* txtBillableAmount;

    // When the window loads: the Billable kinds and the sync targets; vendor, account and Bill To
    // start empty.
    void FillLists();
    // Every choice and box emptied (a cleared ticket, and once the action is written).
    void Clear();
    // "Save && New": vendor, account and Billable (with Bill To) unchosen, the boxes emptied; the
    // sync target stays with its vendor and account lists.
    void ClearForNew();

    // The frame's state for the Save rule, with the Action box's text.
    TicketAccounting::Frame frame(const QString& action) const;
    // The first action of this text with the frame's values; nothing when an amount is no number.
    std::optional<FirstAction> action(const QString& description) const;

    // Every list of the frame, for type-ahead.
    QList<PickList*> lists() const;

private:
    void onSyncChosen();
    void onBillableChosen();
};
