#pragma once
#include "attachments/DocumentHost.h"
#include "core/Services.h"
#include "fleet/FleetRecords.h"
#include "shell/MainMod.h"
#include "widgets/WaitCursor.h"

#include <QSet>
#include <QWidget>

class DocumentPanel;
class PickList;
class QCheckBox;
class QGridLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QTabWidget;

// What the unit and driver windows share: a record list above the tabs; the record's fields with
// New, Save and Exit on the first tab; its attached documents on the "Documents" tab; and one
// right to change records, which Save and the "Documents" tab test.
//
// The window creates its record list, then SSTab1 (makeTabs), and fills the tabs: its fields
// (txtID and txtName first), the buttons (makeButtons) and documents. It lays them out with
// placeTabs and fillFirstTab, and ends its constructor with open().
// A change of the record list's choice, whoever makes it (the user, a caller, New, Save), loads
// the record (LoadRecord; an empty form without a choice), empties the document fields and fills
// the record's tabs again (fillRecordTabs).
//
// New: no choice in the record list, the form emptied, the focus in txtName. Save is the window's
// own; it ends with writeRecord. Exit closes the window without a question.
class TabbedEntryWindow : public QWidget, public DocumentHost
{
    Q_OBJECT

public:
    QSize sizeHint() const override { return m_size; }

    // Rebuilds the "Documents" outline for the record chosen in the record list.
    void FillDocumentTree();

    // The attachment panel's record: the one chosen in the record list, 0 when none.
    qint64 documentRecordId() const override;
    // Attaching and removing the record's documents needs the right to change records.
    bool mayChangeDocuments() override { return mayChange(); }

    QTabWidget* SSTab1 = nullptr;
    QLineEdit* txtID = nullptr;     // the record's ID, never typed in
    QLineEdit* txtName = nullptr;
    QPushButton* btnNew = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnExit = nullptr;
    DocumentPanel* documents = nullptr;

protected:
    // The window's size, the permission Save and the "Documents" tab test, and the refusal shown
    // (with the warning icon) to a user who lacks it.
    TabbedEntryWindow(const QSize& size, const QString& editPermission, const Fleet::Refusal& refusal,
                      QWidget* parent);

    // The window's steps.
    virtual void LoadLists() = 0;    // fill the pick lists (the document categories follow)
    virtual void LoadRecord() = 0;   // show the record chosen in the record list, or empty the form
    virtual void ClearForm() = 0;
    virtual void onSave() = 0;
    // The tabs that show the chosen record's own rows: "Documents" by default.
    virtual void fillRecordTabs() { FillDocumentTree(); }

    // Set-up.
    // SSTab1, after the record list (the order of the Tab key).
    QTabWidget* makeTabs();
    // btnNew "New", btnSave "Save" and btnExit "Exit" on `tab`, connected; the window places them.
    void makeButtons(QWidget* tab);
    // The row above the tabs (the label and the record list, which searches as the user types),
    // then SSTab1, which takes the rest of the window.
    void placeTabs(QLabel* label, PickList* recordList);
    // The first tab's fields in a grid: a caption (the box's buddy; at the top beside a notes box),
    // then one box across the two other columns or two boxes side by side. The two columns share
    // the width, each at least `columnWidth`; the rows below the last take the room left.
    class FieldGrid
    {
    public:
        FieldGrid(QWidget* tab, int columnWidth);
        // A caption for `buddy` on the tab, for a place of the window's own.
        QLabel* caption(const QString& text, QWidget* buddy) const;
        void add(const QString& caption, QWidget* first, QWidget* second = nullptr);
        // A caption for `buddy` with a row of boxes laid out by the window across the box columns.
        void addRow(const QString& caption, QWidget* buddy, QLayout* row);
        // A check box in the caption column, lined up with the captions, with `beside` in the
        // columns of the boxes.
        void addCheckBox(QCheckBox* box, QLayout* beside = nullptr);
        // The grid with its rows.
        QGridLayout* layout();

    private:
        QWidget* m_tab;
        QGridLayout* m_grid;
        int m_row = 0;
    };
    // The first tab: its fields and buttons on a page of a fixed width at the top left, the room
    // of a larger window going right and down. A window that places its buttons in the body
    // itself passes none.
    static void fillFirstTab(QWidget* tab, QLayout* body, QLayout* buttons, int spacing);
    // These boxes select their text when they get the focus.
    void selectAllOnFocus(const QList<QLineEdit*>& boxes);
    // The end of the constructor: the window at its size with the first tab shown, the lists
    // loaded, the record's tabs empty.
    void open();

    // Controls named as the window's.
    static PickList* pickList(const char* name, QWidget* parent);
    static QPushButton* button(const char* name, const QString& caption, QWidget* parent);
    // The caption left of the box.
    static QCheckBox* checkBox(const char* name, const QString& caption, QWidget* parent);

    // Loads the lists (with the wait pointer) and the document categories.
    void reloadLists();
    void ClearDocumentFields();
    // The record chosen in the record list as `load` reads it (Bus::load, ...); nothing, and the
    // form emptied, when none is chosen, when it no longer exists or when reading it fails.
    template <class Record>
    std::optional<Record> loadChosen(std::optional<Record> (*load)(Database&, qint64));
    // Chooses the record of this ID in the record list, which loads it; an ID not in the list
    // leaves no record chosen and the window empty.
    void selectRecord(const QString& id);
    // Whether the user holds the edit permission; tells him the refusal when not.
    bool mayChange();
    // Save's end: `write` saves the record (a database error is shown and the window keeps what
    // was typed); a record another user deleted meanwhile is refused with `gone` and kept on
    // screen; otherwise the record list loses its choice, the form is emptied and the lists
    // reloaded, as it is too once a save whose answer was lost is found stored (by its own
    // lookup or a later command's). Exceptions other than database errors pass to the caller.
    void writeRecord(const std::function<Fleet::SaveResult()>& write, const Fleet::Refusal& gone);

    static void tell(const Fleet::Refusal& refusal, Ui::Icon icon = Ui::Icon::None);

private:
    void finishWrite();
    bool hasChoice() const;
    qint64 chosenId() const;
    void onChoice();
    void onNew();

    QSize m_size;
    QString m_permission;
    Fleet::Refusal m_refusal;
    PickList* m_list = nullptr;
};

template <class Record>
std::optional<Record> TabbedEntryWindow::loadChosen(std::optional<Record> (*load)(Database&, qint64))
{
    std::optional<Record> loaded;
    if (hasChoice())
        MainMod::guarded([&] { loaded = load(MainMod::db(), chosenId()); });
    if (!loaded)
        ClearForm();
    return loaded;
}
