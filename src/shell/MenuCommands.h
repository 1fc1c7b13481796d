#pragma once
#include <QString>
#include <functional>
#include <vector>

// The main frame's menu bar: its menus and the commands behind its items, in menu order.
// Each command (but About and Exit) tests the user's permission by name, either of two names
// granting it, and then opens its window or runs its report; a refusal shows one message.
namespace MenuCommands {

enum class Refusal { None, Record, Report, Screen };

struct Menu {
    const char* name;     // control name
    const char* caption;
    const char* parent;   // the menu it lies in; nullptr for a menu of the menu bar
    bool hidden;          // never shown on the menu bar
};

struct Command {
    const char* menu;         // the menu's control name
    const char* caption;
    const char* name;         // the item's control name
    const char* permission;   // nullptr: no test
    const char* orPermission; // a second name that also grants it; nullptr when none
    Refusal refusal;
    const char* target;       // the window it loads, or the procedure it runs
};

// Menus in menu-bar order; a submenu follows its parent.
const std::vector<Menu>& menus();
const std::vector<Command>& commands();
const Command* find(const QString& name);

inline const QString RefusalTitle = QStringLiteral("Invalid Permission");
QString refusalText(Refusal refusal);

// What a command does once its permission holds. Each window's own code sets the target of the
// item that opens it (usually MDI::instance().load<frmX>()); an item whose target is not set
// yet does nothing after its test.
using Target = std::function<void()>;
void setTarget(const QString& itemName, Target target);
bool hasTarget(const QString& itemName);

// The user chose the item: test the permission, then run the target or show the refusal.
// Returns true when the command held.
bool run(const QString& itemName);

} // namespace MenuCommands
