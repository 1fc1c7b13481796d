#pragma once
#include "attachments/DocumentHost.h"
#include "core/RecordTypes.h"
#include "maintenance/WrenchbayAction.h"

#include <QDateTime>
#include <QWidget>

class DocumentPanel;
class NotesBox;
class QCheckBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTabWidget;
class TextBox;
class TicketQBFrame;

// "Wrenchbay Action Entry": one action of a maintenance ticket (what was done on a date, with its
// accounting data and whom it is billed to) on the tab "Action Info", with its attached documents
// on "Documents". The window has no menu item: the maintenance navigator opens it for a new
// action of a ticket (SetTicketID) or with a stored action (LoadAction).
//
// Save checks the permission, the ticket and description, and the "QB Data" frame, then writes
// every column of the action; the action stays in the window with its number, so that the next
// Save updates it. "Save && New" keeps the ticket, date, mail settings and sync target for the
// next action of the same ticket. Nothing is sent to the accounting application and no mail goes
// out for an action.
class frmWrenchbayActionEntry : public QWidget, public DocumentHost
{
    Q_OBJECT

public:
    static inline const QString Caption = QStringLiteral("Wrenchbay Action Entry");

    explicit frmWrenchbayActionEntry(QWidget* parent = nullptr);
    QSize sizeHint() const override;

    // A new action of this ticket: the window is cleared and the focus goes to the date.
    void SetTicketID(const QString& ticketId);
    // Shows the stored action of this ID with its documents; an empty ID clears the window. An ID
    // that names no action leaves the window as it is.
    void LoadAction(const QString& id);
    // The checks and the writing of Save: true when the action was written.
    bool SaveAction();
    // Empties every field of "Action Info" (the date is today, "Email Driver" unticked).
    void ClearAction();
    // Fills the Billable kinds, the sync targets and the document categories; run once, when the
    // window loads.
    void FillActionLists();
    void ClearDocumentFields();
    void FillDocumentTree();
    // "Save && New".
    void SaveAndNew();

    // The attachment panel's record: the action shown in lblID; 0 while the window shows none.
    qint64 documentRecordId() const override;
    // Attaching and removing documents changes the action: it needs the permission Save needs.
    bool mayChangeDocuments() override;

    QTabWidget* SSTab1;

    // "Action Info".
    QLabel* lblID;
    QLabel* lblTicketID;
    QDateEdit* dtDate;
    QCheckBox* chkEmailNotification;   // "Email Driver"
    TextBox* txtAddEmailNotify;
    QLabel* lblEntered;
    QLabel* lblEdited;
    NotesBox* txtDescription;
    TicketQBFrame* fraQBData;

    // "Documents".
    DocumentPanel* documents;

    // Below the tabs, left to right.
    QPushButton* btnSaveNew;   // "Save && New"
    QPushButton* btnSave;
    QPushButton* btnExit;

private:
    // After a save (or one whose answer was lost, once found stored): the window holds the action.
    void actionSaved(const Maintenance::ActionSaveResult& result, const QDateTime& now);
    QWidget* buildActionTab();
    bool mayEdit();
    void tell(const Records::Refusal& refusal, bool warning = false);
};
