#pragma once
#include "attachments/DocumentHost.h"
#include "maintenance/WrenchbayTicket.h"
#include "widgets/StoredEntries.h"

#include <QList>
#include <QDateTime>
#include <QWidget>

class DocumentPanel;
class NotesBox;
class PickList;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTabWidget;
class TextBox;
class TicketQBFrame;

// "Wrenchbay Ticket Entry": one maintenance ticket (a problem on a unit, or a shop purchase order
// that belongs to no unit) on the tab "Ticket Info", with its attached documents on "Documents".
// The window has no list of tickets: it opens blank (priority "Medium", status "Open", "Email
// Maintenance" ticked), or loaded with a ticket by another window (LoadTicket).
//
// Save checks the permission, the required fields, the miles against the unit's current miles and
// the "QB Data" frame, then writes the ticket, the unit's current miles and (when the Action box
// holds text and the user may enter actions) the ticket's first action in one transaction. The
// ticket stays in the window, now with its number, so that the next Save updates it; the Action
// box and the frame are emptied once their action is written. The status buttons only change the
// status shown; Save stores it.
//
// The window sends no mail: new tickets are mailed only by the preventive-maintenance run.
class frmWrenchbayTicketEntry : public QWidget, public DocumentHost
{
    Q_OBJECT

public:
    static inline const QString Caption = QStringLiteral("Wrenchbay Ticket Entry");

    explicit frmWrenchbayTicketEntry(QWidget* parent = nullptr);
    QSize sizeHint() const override;

    // Shows the ticket of this ID with its documents; an empty ID empties the window. An ID that
    // names no ticket leaves the window as it is. The Action box and the "QB Data" frame are
    // emptied with every ticket shown.
    void LoadTicket(const QString& id);
    // The checks and the writing of Save: true when the ticket was written (also when its first
    // action was refused for want of the permission), false when a check refused it or the
    // database failed.
    bool SaveTicket();
    // Empties every field (status and priority included, "Email Maintenance" unticked) and the frame.
    void ClearTicket();
    // Fills every list of the window; run once, when it loads.
    void FillTicketLists();
    // Reads the categories again (changed in their window), keeping the choice.
    void RefreshCategoryList();
    void ClearDocumentFields();
    void FillDocumentTree();

    // The commands of the buttons, also for callers and tests.
    void SaveAndNew();
    void SetStatus(const QString& status);
    void Print();

    // The attachment panel's record: the ticket shown in lblID; 0 while the window shows none.
    qint64 documentRecordId() const override;

    QTabWidget* SSTab1;

    // "Ticket Info".
    QLabel* lblID;
    QLabel* lblStatus;
    PickList* cmbBus;
    QComboBox* cmbBusID;       // hidden: the same entries showing their IDs ("0": Shop Purchase Order)
    PickList* cmbTour;
    QComboBox* cmbTourID;
    PickList* cmbDriver;
    QComboBox* cmbDriverID;    // hidden: the IDs of both driver lists, which hold the same entries
    PickList* cmbAddDriver;
    QDateEdit* dtDate;
    TextBox* txtMiles;
    PickList* cmbPriority;
    TextBox* txtLocation;
    PickList* cmbCategory;
    QComboBox* cmbCategoryID;
    QLabel* lblEntered;
    QLabel* lblEdited;
    QCheckBox* chkEmailNotification;
    TextBox* txtAddEmailNotify;
    TextBox* txtAltReplyEmail;
    NotesBox* txtDescription;
    QPushButton* btnCopyProblem;   // "\|/": the problem into the Action box
    NotesBox* txtAction;
    TicketQBFrame* fraQBData;

    // "Documents".
    DocumentPanel* documents;

    // Below the tabs, left to right.
    QPushButton* btnOpenTicket;
    QPushButton* btnCloseTicket;
    QPushButton* btnVoidTicket;
    QPushButton* btnPrint;
    QPushButton* btnNew;   // "Save && New"
    QPushButton* btnSave;
    QPushButton* btnExit;

private:
    // After a save (or one whose answer was lost, once found stored): the window holds the ticket.
    void ticketSaved(const Maintenance::TicketSaveResult& result, const QDateTime& now, const QString& actionText);
    // The Ticket tab: its controls, the two columns of fields, the problem, and the action beside
    // the accounting frame.
    QWidget* buildTicketTab();
    void createTicketControls(QWidget* tab);
    QGridLayout* ticketFieldsGrid(QWidget* tab);
    QHBoxLayout* actionPanel(QWidget* tab);
    // The ticket as the window shows it.
    WrenchbayTicket shownTicket() const;
    // Chooses the entry of a stored ID; one the list lacks (a driver since made inactive, a unit
    // outside an owner's units) is added under its stored name, so that Save writes it back.
    void chooseStored(PickList* list, qint64 id, const QString& name);
    void tell(const Records::Refusal& refusal, bool warning = false);

    StoredEntries m_stored;
};
