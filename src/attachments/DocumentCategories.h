#pragma once
#include "core/RecordTypes.h"

#include <QList>
#include <QString>
#include <optional>

// The categories of attached documents (table DocumentCategory). Names are kept exactly as typed
// and may repeat; a category that a document uses cannot be deleted.
namespace DocumentCategories {

using Category = Records::NamedId;

// Every category, in name order.
QList<Category> list();
std::optional<Category> find(qint64 id);

// Adds a category (id 0) or renames one, and returns its ID. A category that another user has
// deleted meanwhile is added anew, so that what was typed is kept.
qint64 save(qint64 id, const QString& name);

// How many documents carry the category.
int useCount(qint64 id);
// Deletes the category unless a document carries it; false when it is in use.
bool remove(qint64 id);

} // namespace DocumentCategories
