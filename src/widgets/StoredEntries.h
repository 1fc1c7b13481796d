#pragma once
#include <QList>
#include <QString>

class PickList;

// Entries that a window adds to its pick lists to show what a loaded record points to when the
// list no longer offers it (a driver made inactive, a vendor moved to another sync target), so
// that a save writes the stored ID back instead of dropping it. The added entries go again when
// the window shows another record.
//
//   m_stored.drop();                                      // before a record is shown
//   m_stored.choose(cmbDriver, t.DriverID, t.DriverName); // its entry, or one added for it
//   m_stored.forget({cmbBillTo});                         // the list was refilled
class StoredEntries
{
public:
    // Chooses the entry of the ID. One the list lacks is added at the end under the stored name
    // (to each list of `sharing` too, lists that hold the same entries) and chosen; with no name
    // (the record is gone) the list has no choice.
    void choose(PickList* list, qint64 id, const QString& name, const QList<PickList*>& sharing = {});
    // Removes every entry added (taking its choice away when it was chosen).
    void drop();
    // The lists were emptied and filled again: their added entries went with them.
    void forget(const QList<PickList*>& refilled);

private:
    struct Entry {
        PickList* list;
        qint64 id;
    };
    QList<Entry> m_entries;
};
