#pragma once
#include "core/Services.h"

#include <QVariant>
#include <QWidget>
#include <optional>

class PickList;
class QHBoxLayout;
class QPushButton;

// The entry window: a record list at the top, the record's fields, and New, Save and Exit.
// A window derives from it, builds its controls, names its record list and edit permission,
// and fills in five steps; the base runs them in the order every entry window follows:
//
//   class frmBusStyleEntry : public EntryWindow {
//   public:
//       frmBusStyleEntry(QWidget* parent = nullptr) : EntryWindow(parent) {
//           cmbStyle = new PickList(this);              // ... the fields, then:
//           layout->addLayout(makeButtons());           // btnNew "New", btnSave "Save", btnExit "Exit"
//           setRecordList(cmbStyle);                    // a change of choice loads the record
//           setEditPermission("Bus/Trailer Entry/Edit");
//           open();                                     // LoadLists, then ClearForm
//       }
//   protected:
//       void LoadLists() override;                      // fill the pick lists (nothing chosen)
//       void LoadRecord(const QVariant& id) override;   // show the chosen record
//       void ClearForm() override;                      // empty the fields
//       bool CheckRequired() override {                 // refuse with the window's own text
//           return requireFields({txtName}, "Style name is required before saving.");
//       }
//       void WriteRecord() override;                    // insert or update; one transaction
//   };
//
// Save: the edit permission (refused with "You do not have permission to save this record."
// under "Invalid Permission", warning icon), then CheckRequired, then WriteRecord inside one
// transaction; a database error rolls it back, is shown, and the window keeps what was typed.
// After a write the record list loses its choice, the form is cleared and the lists reloaded; so
// too after a save whose answer was lost once it is found stored, by its own lookup or a later
// command's, so that the window never stores that record again as new.
// New: no choice in the list, the form cleared, the focus in firstField(). Exit closes the window
// (its sub-window in the main frame) without a question.
//
// A WriteRecord that finds it must write nothing (the record was deleted by another user since it
// was loaded, say) calls keepForm(title, text): Save rolls the transaction back, then shows that
// message, leaves the list's choice and what was typed as they are, and returns false.
//
// makeButtons(side, minimumWidth): the row at the right (default) or the left, each button at
// least that wide; the buttons never act as the default button of Enter.
//
// The record list's choice is loaded (or the form emptied) only for a choice the user or a caller
// makes; New and Save take the choice away without loading. A window that keeps something else in
// step with the list (a hidden ID list) connects to PickList::choiceChanged itself before
// setRecordList, which fires for every change, these included.
class EntryWindow : public QWidget
{
    Q_OBJECT

public:
    explicit EntryWindow(QWidget* parent = nullptr);

    QPushButton* btnNew = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnExit = nullptr;

    // The three commands, also for callers and tests.
    void New();
    bool Save();
    void Exit();

    // Whether a field holds nothing: a text box without text (blanks count as text), a list with
    // nothing chosen, an empty money, percentage or phone box.
    static bool isEmpty(const QWidget* field);

Q_SIGNALS:
    // A record was written (after the window emptied itself and reloaded its lists).
    void saved();

protected:
    virtual void LoadLists() = 0;
    virtual void LoadRecord(const QVariant& id) = 0;
    virtual void ClearForm() = 0;
    virtual bool CheckRequired() = 0;
    virtual void WriteRecord() = 0;
    // Where New puts the focus; none by default.
    virtual QWidget* firstField() const { return nullptr; }

    // Set-up.
    void setRecordList(PickList* list);
    PickList* recordList() const { return m_list; }
    // The permission Save tests; a second name grants it too. None: Save tests nothing.
    void setEditPermission(const QString& name, const QString& alternative = QString());
    void setRefusalText(const QString& text) { m_refusal = text; }
    // The reference list (by its table, ReferenceLists) that this window keeps: after every Save,
    // and every deletion that calls announceChange, the open windows that show it read it again.
    void setReferenceList(const QString& list) { m_referenceList = list; }
    void announceChange();
    // The three buttons side by side, at the right or the left of their row.
    QHBoxLayout* makeButtons(Qt::Alignment side = Qt::AlignRight, int minimumWidth = 0);
    // Loads the lists and empties the form: the end of the derived window's constructor.
    void open();

    // Shows the text under the title (no icon) and returns false when a field is empty
    // (isEmpty); true when every field holds something.
    bool requireFields(const QList<const QWidget*>& fields, const QString& text,
                       const QString& title = QStringLiteral("Required Fields"));

    // From WriteRecord: nothing was written, the form stays. Save rolls back, then shows the message.
    void keepForm(const QString& title, const QString& text, Ui::Icon icon = Ui::Icon::Warning);

private:
    void onChoice(int index);
    // After a write: the list's choice taken away, the form cleared, the lists read again.
    void finishWrite();

    PickList* m_list = nullptr;
    QString m_permission;
    QString m_alternative;
    QString m_referenceList;
    QString m_refusal = QStringLiteral("You do not have permission to save this record.");
    bool m_quiet = false;

    struct Kept {
        QString title;
        QString text;
        Ui::Icon icon;
    };
    std::optional<Kept> m_kept;
};
