/*
 * Adds a Delete button to a window's row and carries out the deletion behind it. The checks run
 * from cheapest to final: a choice, the permission, the user's Yes, then the caller's remove
 * inside a transaction.
 */
#include "shell/ReferenceListDelete.h"
#include "core/Database.h"
#include "widgets/Controls.h"
#include "widgets/PickList.h"
#include "shell/MainMod.h"
#include "shell/Permissions.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace ReferenceListDelete {

QPushButton* makeButton(QWidget* window, QHBoxLayout* buttons)
{
    auto* button = Controls::button("btnDelete", QStringLiteral("Delete"), window);
    // As wide as New, Save and Exit; before them, after the stretch that keeps the row at the right.
    if (buttons->count() > 1)
        if (QWidget* next = buttons->itemAt(1)->widget())
            button->setMinimumWidth(next->minimumWidth());
    // Index 0 is the stretch, so stretch, New, Save, Exit becomes stretch, Delete, New, Save,
    // Exit.
    buttons->insertWidget(1, button);
    return button;
}

bool run(PickList* list, const QString& permission, const QString& question,
         const std::function<bool(qint64)>& remove, const Records::Refusal& inUse)
{
    if (!list->hasChoice())
        return false;
    if (!MainMod::permitted(permission, QStringLiteral("You do not have permission to delete this record.")))
        return false;
    if (MainMod::ui().message(QStringLiteral("Delete Confirmation"), question, Ui::Icon::None, Ui::Buttons::YesNo)
        != Ui::Answer::Yes)
        return false;
    const qint64 id = list->currentId();
    bool removed = false;
    // The commit follows even when remove answers false, so remove must write nothing when it
    // refuses. An exception from remove skips the commit.
    if (!MainMod::guarded([&] {
            Transaction tx(MainMod::db());
            removed = remove(id);
            tx.commit();
        }))
        return false;
    if (!removed) {
        MainMod::ui().message(inUse.title, inUse.text);
        return false;
    }
    return true;
}

} // namespace ReferenceListDelete
