#pragma once
#include "maintenance/TicketAccounting.h"
#include "maintenance/WrenchbayTicket.h"
#include "widgets/StoredEntries.h"

#include <QList>

#include <QGroupBox>

class PickList;
class QComboBox;
class TextBox;

struct WrenchbayAction;

// The frame "QB Data": the accounting data and bill-to of a maintenance action, on the ticket
// window (for the ticket's first action) and on the action window. Choosing a sync target fills
// its vendors and accounts; releasing Backspace in "QB Sync" takes the target away and leaves the
// vendor and account lists as they are; choosing a Billable kind fills "Bill To".
//
// On the ticket window, choosing "Company" also copies the amount of that moment into "Billable
// Amount", and "Driver" and "Tour" choose the ticket's driver or tour when the window shows one;
// the frame is never loaded from a ticket. On the action window the choices touch nothing else,
// the amounts are money boxes ("$#,##0.00;($#,##0.00)" while they do not have the focus), and
// the frame shows a stored action (ShowAction).
class TicketQBFrame : public QGroupBox
{
    Q_OBJECT

public:
    // The ticket window's frame: the ticket's driver and tour lists, whose shown entries "Bill
    // To" takes over.
    TicketQBFrame(PickList* ticketDriver, PickList* ticketTour, QWidget* parent = nullptr);
    // The action window's frame.
    explicit TicketQBFrame(QWidget* parent);

    PickList* cmbQBSync;
    QComboBox* cmbQBSyncID;   // hidden: the same entries showing their IDs
    PickList* cmbVendor;
    QComboBox* cmbVendorID;
    PickList* cmbAccount;
    QComboBox* cmbAccountID;
    TextBox* txtRefNumber;
    TextBox* txtAmount;        // a FormattedBox on the action window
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

    // A stored action's accounting data, chosen as a user would choose it (the target refills the
    // vendor and account lists, the kind the "Bill To" list). A target below 1 chooses no target,
    // vendor or account. A vendor, account, driver or owner that its list no longer offers (moved
    // to another target, made inactive) is added to the list under its stored name and chosen, so
    // that a save writes it back; such entries go again when the frame is cleared. An empty
    // billable amount shows as "0.00".
    void ShowAction(const WrenchbayAction& action);

    // The texts of the amount boxes, without their display format.
    QString amountText() const;
    QString billableAmountText() const;

    // The frame's state for the Save rule, with the Action box's text.
    Maintenance::QBFrameValues frame(const QString& action) const;
    // The first action of this text with the frame's values; nothing when an amount is no number.
    std::optional<FirstAction> action(const QString& description) const;

    // Every list of the frame, for type-ahead.
    QList<PickList*> lists() const;

private:
    void build();
    void followLists();
    void onSyncChosen();
    void onBillableChosen();

    // The ticket window's lists that "Bill To" takes over; none on the action window.
    PickList* m_ticketDriver = nullptr;
    PickList* m_ticketTour = nullptr;
    bool m_forAction = false;
    // What a shown action points to that the lists no longer offer.
    StoredEntries m_stored;
};
