/*
 * Runs the items of the grids' pop-up menus from one table that gives each item its permissions,
 * ID column and empty-ID message. A right press shows the menu; run then takes the ID from the
 * grid, while open is handed one, and both end in openId. The permission is tested before the ID
 * is looked at, so a user without it sees the refusal even on an empty row. Targets must be set by
 * item name beforehand.
 */
#include "shell/PopupMenus.h"
#include "widgets/FlexGrid.h"
#include "shell/MDI.h"
#include "shell/MainMod.h"
#include "shell/MenuCommands.h"
#include "core/Numbers.h"
#include "shell/Permissions.h"

#include <QMenu>
#include <map>

namespace PopupMenus {

const std::vector<Item>& items()
{
    static const std::vector<Item> list{
        {"Popup", "Open Customer", "OpenCustomer", "Customer Entry/Edit", "Customer View", 1,
         "No Customer for this selection.", false},
        {"Popup", "Open Tour", "OpenTour", "Tour Entry/Edit", "Tour View", 2, "No Tour for this selection.", false},
        {"Popup", "Open Tour Contacts", "OpenTourContacts", "Tour Entry/Edit", "Tour View", 2,
         "No Tour for this selection.", false},
        {"WBNavPopup", "New Action", "NewAction", "Wrenchbay Action Entry/Edit", nullptr, 0,
         "No Ticket for this selection.", false},
        {"WBNavPopup", "Open Ticket", "OpenTicket", "Wrenchbay Ticket Entry/Edit", "Wrenchbay Ticket View", 0,
         "No Ticket for this selection.", false},
        {"WBNavPopup", "Open Bus", "OpenBus", "Bus/Trailer Entry/Edit", "Bus/Trailer View", 4,
         "No Bus for this selection.", true},
        {"WBNavPopup", "Open Driver", "OpenDriver", "Driver Entry/Edit", "Driver View", 7,
         "No Driver for this selection.", true},
    };
    return list;
}

const Item* find(const QString& name)
{
    for (const Item& item : items())
        if (name == QLatin1String(item.name))
            return &item;
    return nullptr;
}

namespace {
std::map<QString, Target>& targets()
{
    // Built on first use, so setTarget works even when it is called while other files' static
    // objects are still being set up.
    static std::map<QString, Target> map;
    return map;
}
} // namespace

void setTarget(const QString& itemName, Target target)
{
    // Setting a target again replaces the earlier one.
    targets()[itemName] = std::move(target);
}

namespace {

// The item's permission; false (after the refusal) when the user lacks it.
bool permitted(const Item& item)
{
    return item.orPermission
        ? MainMod::permittedEither(QString::fromUtf8(item.permission), QString::fromUtf8(item.orPermission))
        : MainMod::permitted(QString::fromUtf8(item.permission));
}

bool openId(const Item& item, const QString& itemName, const QString& id)
{
    // A "0" in column 4 gives OpenBus its "No Bus" message, because zeroIsEmpty is true there;
    // OpenTicket has it false and passes "0" on to its target.
    if (id.isEmpty() || (item.zeroIsEmpty && Numbers::read(id) == 0)) {
        MainMod::ui().message(EmptyTitle, QString::fromUtf8(item.emptyText));
        return false;
    }
    const auto it = targets().find(itemName);
    if (it == targets().end() || !it->second)
        return false;
    // The target returns nothing, so true means only that it ran without a failure that guarded
    // caught.
    return MainMod::guarded([&] { it->second(id); });
}

} // namespace

bool run(const QString& itemName, const FlexGrid& grid)
{
    const Item* item = find(itemName);
    if (!item || !permitted(*item))
        return false;
    const int row = grid.row();
    // A header row or a row outside the grid counts as an empty ID, so header text is never taken
    // for one. With one fixed row and five rows in all, only rows 1 to 4 are read.
    const QString id = row >= grid.fixedRows() && row < grid.rows()
        ? grid.textMatrix(row, item->column).trimmed()
        : QString();
    return openId(*item, itemName, id);
}

bool open(const QString& itemName, const QString& id)
{
    const Item* item = find(itemName);
    if (!item || !permitted(*item))
        return false;
    return openId(*item, itemName, id.trimmed());
}

void show(FlexGrid* grid, const QString& menuName, const QPoint& globalPos)
{
    MDI::instance().ShowPopup(menuName, grid, globalPos);
}

void attach(FlexGrid* grid, const QString& menuName)
{
    // The grid is also the connection's context, so the connection ends with it and the captured
    // pointer is not used after that.
    QObject::connect(grid, &FlexGrid::contextMenuRequested, grid,
                     [grid, menuName](int, int, const QPoint& globalPos) { show(grid, menuName, globalPos); });
}

} // namespace PopupMenus
