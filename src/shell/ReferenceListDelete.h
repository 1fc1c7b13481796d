#pragma once
#include "core/RecordTypes.h"

#include <QString>
#include <functional>

class PickList;
class QHBoxLayout;
class QPushButton;
class QWidget;

// Delete in the reference lists (maintenance categories and fields, document categories, lease
// templates): it acts on the record chosen in the window's list, whatever the fields show, and
// takes the window's edit permission, as Save does.
namespace ReferenceListDelete {

// The "Delete" button, put first in the window's row of buttons.
QPushButton* makeButton(QWidget* window, QHBoxLayout* buttons);

// With a record chosen: tests the permission (refused with "You do not have permission to delete
// this record." under "Invalid Permission"), asks the question under "Delete Confirmation" and on
// Yes calls remove with the record's ID in one transaction; a record still in use is refused
// with inUse. Returns true when the record was deleted; the window then empties itself and fills
// its lists again. A database error is shown and gives false.
bool run(PickList* list, const QString& permission, const QString& question,
         const std::function<bool(qint64)>& remove, const Records::Refusal& inUse);

} // namespace ReferenceListDelete
