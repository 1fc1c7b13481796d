#pragma once
#include "core/RecordTypes.h"
#include "widgets/Twips.h"

#include <QList>
#include <QString>
#include <qnamespace.h>

class FlexGrid;
class PickList;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QListWidget;
class QPushButton;
class QWidget;
class TextBox;

// The named controls windows are built from. A control's object name is the name the
// window's code and its tests find it by:
//
//   using namespace Controls;
//   btnSave = button("btnSave", QStringLiteral("Save"), this);
//   dtpFrom = datePicker("dtpFrom", this);
//   cmbBus = pickList("cmbBus", this);
//   cmbBusID = idList("cmbBusID", cmbBus, this);   // hidden: the chosen unit's ID
//
// A window that wants more of one (a width, a place) sets it on what these return.
namespace Controls {

template <class W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A push button that Enter in another control does not press.
QPushButton* button(const char* name, const QString& caption, QWidget* parent);
// A field's caption: a label whose buddy is the field (its mnemonic and a click on it reach the field).
QLabel* caption(const QString& text, QWidget* buddy, QWidget* parent);
// A date box (DateBox: a date typed in full is the date it keeps) with a drop-down calendar,
// showing dates as 12/31/2026 unless told otherwise.
QDateEdit* datePicker(const char* name, QWidget* parent);
QDateEdit* datePicker(const char* name, QWidget* parent, const QString& displayFormat);
PickList* pickList(const char* name, QWidget* parent);
// A hidden list of the same entries as `list` holding their record IDs, whose chosen index
// follows the list's.
QComboBox* idList(const char* name, PickList* list, QWidget* parent);
TextBox* textBox(const char* name, int limit, QWidget* parent);
// A password box, shown as one "*" per character. It takes the whole text typed or pasted, since a
// cut behind the stars would not be seen: the window refuses a password longer than it keeps.
TextBox* passwordBox(const char* name, QWidget* parent);
FlexGrid* grid(const char* name, QWidget* parent);
// A record list's names at the end of a plain list, each holding its ID (Qt::UserRole); with
// checkBoxes, each with an unticked box. (A pick list takes the same list: PickList::addEntries.)
void addEntries(QListWidget* list, const QList<Records::NamedId>& entries, bool checkBoxes = false);
// The list never narrower than its longest entry (and at least `minimumWidth`), however the
// layout around it is squeezed, entries added later included.
void showLongestEntry(QComboBox* list, int minimumWidth = 0);

// A field of a form and its caption: the caption's label in column 0 (its buddy the field), the
// field in column 1, each placed in its cell as the alignments say (empty: filling it).
struct LabelledField {
    QString caption;
    QWidget* field = nullptr;
    Qt::Alignment fieldAlign = {};
    Qt::Alignment labelAlign = {};
};
// Puts the fields under each other from row 0, each with its caption's label beside it.
void addLabelledRows(QGridLayout* grid, const QList<LabelledField>& rows);

} // namespace Controls
