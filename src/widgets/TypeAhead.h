#pragma once
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QComboBox;

// Type-ahead for pick lists: keys typed into a list within the company's key-press delay build a
// prefix, and the first entry that begins with it (in any case) is chosen. A key in another list,
// or one after the delay, starts a new prefix; a prefix that matches nothing keeps the choice as it
// is (and later keys within the delay keep extending it). The typed key never reaches the list.
// The search state (TypeAhead::state()) is shared by every list of every window; the time and the
// delay come from the source that the program's run state installs (MainMod::run()).
//
//   TypeAhead::EnableTypeAhead(cmbCustomer);   // once, when the window builds the list
//
// A choice made by type-ahead fires the list's change of choice like any other choice
// (PickList::choiceChanged). Lists without type-ahead keep the combo box's own key handling.
namespace TypeAhead {

// The prefix typed so far, when its last key came and in which list.
struct State {
    QDateTime lastKey;
    QString text;
    QPointer<QWidget> list;
};
State& state();

// Where the time of a key and the delay within which a further key extends the prefix come from.
// Until a source is set: the system clock and one second.
struct Source {
    std::function<QDateTime()> now;
    std::function<double()> delaySeconds;
};
void setSource(Source source);


// Handles one typed character (its character code) for the list and sets the code to 0: the key
// is used up.
void ComboTypeAhead(QComboBox* list, int& key);

// Sends every character typed into the list (and into its open drop-down) to ComboTypeAhead.
// Keys that type nothing (arrows, Page Up, F4, Tab, shortcuts with Ctrl or Alt) keep their
// usual meaning.
void EnableTypeAhead(QComboBox* list);
bool HasTypeAhead(const QComboBox* list);

} // namespace TypeAhead
