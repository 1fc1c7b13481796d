#pragma once
#include "core/RecordTypes.h"
#include "shell/EntryWindow.h"

#include <QList>
#include <optional>

class QComboBox;
class QLabel;
class QLayout;
class QLineEdit;

// An entry window whose records are chosen by name in a pick list at its top: a caption and the
// list, a hidden list of the records' IDs beside it, the window's frame of fields under them and
// the row of buttons at the bottom; the window keeps the size it opens with.
//
//   frmBusStyleEntry::frmBusStyleEntry(QWidget* parent) : ListEntryWindow(parent)
//   {
//       setObjectName("frmBusStyleEntry");
//       setWindowTitle(Caption);
//       makeRecordList("Select Style", 260);      // first: the list comes first in the Tab order
//       ...                                        // the fields, in a frame
//       finish(frame, makeButtons(Qt::AlignRight, 80));   // lays out, then open()
//   }
//   void frmBusStyleEntry::LoadLists() { fillRecordList(BusStyle::list(MainMod::db())); }
//   bool frmBusStyleEntry::CheckRequired() { return accepted(style.checkRequired()); }
//   void frmBusStyleEntry::WriteRecord() { keepFormIfGone(style.save(db), BusStyle::goneRefusal()); }
class ListEntryWindow : public EntryWindow
{
    Q_OBJECT

public:
    // Named alike in every such window, whatever its records.
    PickList* cmbDriver = nullptr;      // the records by name
    QComboBox* cmbDriverID = nullptr;   // hidden: the same entries showing their IDs as text

protected:
    explicit ListEntryWindow(QWidget* parent = nullptr);

    // The caption and the record list (at least minimumWidth wide, with type-ahead) and the hidden
    // ID list, which follows every change of the choice; a choice loads the record (EntryWindow).
    void makeRecordList(const QString& caption, int minimumWidth);
    // Fills the record list in the order given, nothing chosen in it nor in the hidden list.
    void fillRecordList(const QList<Records::NamedId>& entries);
    // These boxes select their whole text when they get the focus, by mouse or key.
    void selectAllOnFocus(const QList<QLineEdit*>& boxes);
    // Puts the record list, the frame and the buttons under each other, fixes the window's size
    // and opens it (EntryWindow::open).
    void finish(QWidget* frame, QLayout* buttons);

    // For CheckRequired: shows a refusal under its title (no icon) and returns false; true when
    // there is none.
    static bool accepted(const std::optional<Records::Refusal>& refusal);
    // For WriteRecord: a save that found its row deleted keeps the form and shows the refusal.
    void keepFormIfGone(Records::SaveResult result, const Records::Refusal& refusal);

private:
    QLabel* m_caption = nullptr;
};
