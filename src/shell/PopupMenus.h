#pragma once
#include <QPoint>
#include <QString>
#include <functional>
#include <vector>

class FlexGrid;

// The main frame's two pop-up menus, which navigators show over their result grids: "Popup"
// (the search navigator: customer, tour, tour contacts) and "WBNavPopup" (the maintenance
// navigator: new action, ticket, unit, driver). Each item reads its record's ID from a fixed
// column of the grid's current row, tests the permission and opens the record.
//
//   PopupMenus::attach(vsfgContacts, QStringLiteral("Popup"));          // in the navigator
//   PopupMenus::setTarget(QStringLiteral("OpenCustomer"),               // by the window's owner
//                         [](const QString& id) { Customers::OpenCustomer(id); });
namespace PopupMenus {

struct Item {
    const char* menu;         // "Popup" or "WBNavPopup"
    const char* caption;
    const char* name;         // the item's control name
    const char* permission;
    const char* orPermission; // nullptr when only the first name grants it
    int column;               // where the ID stands in the grid's current row
    const char* emptyText;    // the message when the row holds no ID there
    bool zeroIsEmpty;         // a unit or driver ID of 0 is no ID either
};

// The two menus' control names and captions, and their items in menu order.
inline const QString Popup = QStringLiteral("Popup");
inline const QString WBNavPopup = QStringLiteral("WBNavPopup");
const std::vector<Item>& items();
const Item* find(const QString& name);

inline const QString EmptyTitle = QStringLiteral("No Customer");

// Opens the record of the ID (given as text) in its window. Each window's owner sets the target
// of the items that open it; an item without a target does nothing after its checks.
using Target = std::function<void(const QString& id)>;
void setTarget(const QString& itemName, Target target);

// The user chose the item over the grid: test the permission, read the ID of the current row,
// refuse an empty one, open the record. Returns true when the record was opened.
bool run(const QString& itemName, const FlexGrid& grid);
// The same for an ID that another window found (a booked day of the schedule board, say):
// the item's permission test and refusal, the empty-ID message, then its target.
bool open(const QString& itemName, const QString& id);

// Shows the menu over the grid whenever the user presses the right button on a data row; the
// grid makes that row the current one first, so the items act on the row the user pressed.
void attach(FlexGrid* grid, const QString& menuName);
// Shows the menu at the point for this grid (what attach() does on a right press).
void show(FlexGrid* grid, const QString& menuName, const QPoint& globalPos);

} // namespace PopupMenus
