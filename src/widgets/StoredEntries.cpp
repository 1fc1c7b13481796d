/*
 * Keeps a record of each entry it puts into a pick list, so that drop() removes those and leaves
 * the lists' own entries.
 */
#include "widgets/StoredEntries.h"
#include "widgets/PickList.h"

void StoredEntries::choose(PickList* list, qint64 id, const QString& name, const QList<PickList*>& sharing)
{
    if (list->selectById(id))
        return;
    if (name.isEmpty()) {
        list->selectNone();
        return;
    }
    for (PickList* l : QList<PickList*>{list} + sharing) {
        // A list that already has the ID gets no duplicate and no record.
        if (l->indexOfId(id) < 0) {
            l->addEntry(name, id);
            m_entries.append({l, id});
        }
    }
    list->selectById(id);
}

void StoredEntries::drop()
{
    for (const Entry& e : std::as_const(m_entries)) {
        // Looked up anew, since earlier removals shift positions.
        const int index = e.list->indexOfId(e.id);
        if (index < 0)
            continue;
        if (e.list->currentIndex() == index)
            e.list->selectNone();
        e.list->removeItem(index);
    }
    m_entries.clear();
}

// Otherwise a later drop() would remove an entry of the same ID that the refill brought.
void StoredEntries::forget(const QList<PickList*>& refilled)
{
    m_entries.removeIf([&refilled](const Entry& e) { return refilled.contains(e.list); });
}
