/*
 * Fills a combo box at once or from a loader at first need, and turns index changes into one
 * signal for each real change of choice. Code that rebuilds or shifts entries raises m_filling,
 * which silences onIndexChanged, and afterwards copies the current index to m_lastIndex, the value
 * later changes are compared with. Names are the display text, IDs sit in Qt::UserRole and sort
 * keys in the role after it. An extra entry for a stored name is tracked by both position and
 * text.
 */
#include "widgets/PickList.h"

#include <QIdentityProxyModel>
#include <QStandardItemModel>

namespace {

// The entries of a pick list with each one's ID as its text.
class IdTextModel : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        // An entry without an ID shows empty text here, not its name.
        if (role == Qt::DisplayRole || role == Qt::EditRole) {
            const QVariant id = QIdentityProxyModel::data(index, Qt::UserRole);
            return id.isValid() && !id.isNull() ? id.toString() : QString();
        }
        return QIdentityProxyModel::data(index, role);
    }

    // The identity proxy searches its source, which holds the names; a search by text here
    // must see the IDs.
    QModelIndexList match(const QModelIndex& start, int role, const QVariant& value, int hits,
                          Qt::MatchFlags flags) const override
    {
        // The base class's search reads through data() above, so it compares ID texts.
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return QAbstractItemModel::match(start, role, value, hits, flags);
        return QIdentityProxyModel::match(start, role, value, hits, flags);
    }
};

// Compares two IDs as whole numbers when both read as such, so the number 42 equals the text " 42
// "; otherwise the texts must match exactly, case included. A missing ID equals nothing, not even
// another missing one, so entries without IDs are not found by ID.
bool sameId(const QVariant& a, const QVariant& b)
{
    if (!a.isValid() || !b.isValid() || a.isNull() || b.isNull())
        return false;
    bool okA = false, okB = false;
    const qint64 na = a.toString().trimmed().toLongLong(&okA);
    const qint64 nb = b.toString().trimmed().toLongLong(&okB);
    if (okA && okB)
        return na == nb;
    return a.toString() == b.toString();
}

} // namespace

PickList::PickList(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    setInsertPolicy(QComboBox::NoInsert);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(8);
    connect(this, &QComboBox::currentIndexChanged, this, &PickList::onIndexChanged);
}

void PickList::addEntry(const QString& name, const QVariant& id)
{
    // A combo box chooses its first entry by itself; a pick list starts with no choice.
    const bool first = count() == 0;
    // A counter rather than a flag, because filling nests: appendItems may call this method while
    // refill has the signal silenced.
    ++m_filling;
    addItem(name, id);
    if (first)
        setCurrentIndex(-1);
    --m_filling;
    // Catches up with changes made in silence; with an outdated value, onIndexChanged could take a
    // later real choice for no change.
    m_lastIndex = currentIndex();
}

void PickList::addEntries(const QStringList& names)
{
    for (const QString& name : names)
        addEntry(name);
}

void PickList::clear()
{
    ++m_filling;
    QComboBox::clear();
    --m_filling;
    m_lastIndex = -1;
    m_storedIndex = -1;
}

void PickList::refill(const QList<Entry>& entries)
{
    if (!m_filled)
        return;
    const bool had = currentIndex() >= 0;
    // The position alone is not proof, so the text there must also still be the stored one.
    const bool stored = had && m_storedIndex == currentIndex() && itemText(m_storedIndex) == m_storedText;
    const QVariant chosenId = currentIdValue();
    const QString chosenName = currentName();
    ++m_filling;
    QComboBox::clear();
    appendItems(entries);
    int index = -1;
    // A choice with an ID is found again by it, even under a new name; one without an ID needs the
    // same name in the same case.
    if (had)
        index = chosenId.isValid() && !chosenId.isNull()
                    ? indexOfId(chosenId)
                    : findText(chosenName, Qt::MatchExactly | Qt::MatchCaseSensitive);
    m_storedIndex = -1;
    if (stored && index < 0) {
        // A name as a record stored it, which the list still does not offer: it stays.
        addItem(chosenName, chosenId);
        index = count() - 1;
        m_storedIndex = index;
    }
    setCurrentIndex(index);
    --m_filling;
    m_lastIndex = currentIndex();
    // Sent by hand, since the change above was silenced. A choice that only moved, say from place
    // 3 to 5, sends nothing.
    if (had && index < 0)
        Q_EMIT choiceChanged(-1);
}

void PickList::refill(const QStringList& names)
{
    QList<Entry> items;
    items.reserve(names.size());
    for (const QString& name : names)
        items.append({name, QVariant(), QString()});
    refill(items);
}

void PickList::refill(const QList<Records::NamedId>& entries)
{
    QList<Entry> items;
    items.reserve(entries.size());
    for (const Records::NamedId& e : entries)
        items.append({e.name, QVariant(e.id), QString()});
    refill(items);
}

void PickList::selectStored(const QString& text)
{
    ensureFilled();
    // The extra entry of the previous call, if it still stands where it was added.
    const int old = m_storedIndex >= 0 && m_storedIndex < count() && itemText(m_storedIndex) == m_storedText
                        ? m_storedIndex : -1;
    int target = text.isEmpty() ? -1 : findText(text, Qt::MatchFixedString);
    if (target >= 0 && target == old && itemText(old) != text)
        target = -1;   // the extra entry in another case: the stored text replaces it
    // Names the extra entry that will be chosen: the old one if its text is the same, a new one if
    // the list lacks the text, or none. With "Tx" as the old extra and "TX" stored, "TX" is added
    // and chosen, then "Tx" is removed.
    int extra = target >= 0 && target == old ? old : -1;
    if (!text.isEmpty() && target < 0) {
        addEntry(text);
        extra = count() - 1;
    }
    // Straight from the old choice to the new one: one signal, none for the entry that goes.
    if (text.isEmpty())
        selectNone();
    else if (extra >= 0)
        setCurrentIndex(extra);
    else
        selectText(text);
    // Removed only after the new choice is made, as removing a chosen entry would make the combo
    // box pick a neighbour. With the old extra at 50 and the new one at 51, the new one ends at
    // 50.
    if (old >= 0 && old != extra) {
        ++m_filling;
        removeItem(old);
        --m_filling;
        m_lastIndex = currentIndex();   // the same entry, maybe one place up
        if (extra > old)
            --extra;
    }
    m_storedIndex = extra;
    m_storedText = text;
}

bool PickList::selectById(const QVariant& id)
{
    int index = indexOfId(id);
    // The entries already present are tried first, so choosing one of them does not run the
    // loader.
    if (index < 0 && !m_filled) {
        ensureFilled();
        index = indexOfId(id);
    }
    setCurrentIndex(index);
    return index >= 0;
}

bool PickList::selectText(const QString& text)
{
    ensureFilled();
    // The exact pass comes first so that entries differing only in case stay distinct; an empty
    // text gets no second pass.
    int index = findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0 && !text.isEmpty())
        index = findText(text, Qt::MatchFixedString);
    setCurrentIndex(index);
    return index >= 0;
}

qint64 PickList::currentId() const
{
    // An ID that is text and not a number gives 0 too; currentIdValue() returns it unchanged.
    const QVariant id = currentIdValue();
    return id.isValid() ? id.toLongLong() : 0;
}

QVariant PickList::currentIdValue() const
{
    return currentIndex() >= 0 ? itemData(currentIndex(), Qt::UserRole) : QVariant();
}

QAbstractItemModel* PickList::idModel()
{
    // Built at the first call and owned by this list; later calls return the same model.
    if (!m_idModel) {
        auto* ids = new IdTextModel(this);
        ids->setSourceModel(model());
        m_idModel = ids;
    }
    return m_idModel;
}

int PickList::indexOfId(const QVariant& id) const
{
    for (int i = 0; i < count(); ++i)
        if (sameId(itemData(i, Qt::UserRole), id))
            return i;
    return -1;
}

void PickList::onIndexChanged(int index)
{
    // Drops signals raised while filling and repeats of the index last reported, which is how each
    // change is announced once.
    if (m_filling > 0 || index == m_lastIndex)
        return;
    m_lastIndex = index;
    Q_EMIT choiceChanged(index);
}

void PickList::setLoader(Loader loader)
{
    // Emptied first, without a signal. An empty loader marks the list as filled, which makes it an
    // ordinary list again.
    clear();
    m_loader = std::move(loader);
    m_filled = !m_loader;
}

void PickList::addEntries(const QList<Entry>& entries)
{
    const bool first = count() == 0;
    ++m_filling;
    appendItems(entries);
    if (first)
        setCurrentIndex(-1);
    --m_filling;
    m_lastIndex = currentIndex();
}

void PickList::addEntries(const QList<Records::NamedId>& entries)
{
    QList<Entry> items;
    items.reserve(entries.size());
    for (const Records::NamedId& e : entries)
        items.append({e.name, QVariant(e.id), QString()});
    addEntries(items);
}

void PickList::appendItems(const QList<Entry>& entries)
{
    // One insertion for the whole list: a long list is filled at once, not entry by entry.
    auto* items = qobject_cast<QStandardItemModel*>(model());
    // Whole rows can be built only for a standard item model; with another model each entry goes
    // through addEntry.
    if (!items) {
        for (const Entry& e : entries)
            addEntry(e.name, e.id);
        return;
    }
    QList<QStandardItem*> rows;
    rows.reserve(entries.size());
    for (const Entry& e : entries) {
        auto* item = new QStandardItem(e.name);
        item->setData(e.id, Qt::UserRole);
        // Stored only when given: replaceEntry takes a missing key as a sign to sort by the name.
        if (!e.key.isEmpty())
            item->setData(e.key, Qt::UserRole + 1);
        rows << item;
    }
    items->invisibleRootItem()->appendRows(rows);
}

void PickList::ensureFilled()
{
    if (m_filled || !m_loader)
        return;
    // Set before the loader runs, so a call from the loader back into this method returns at once
    // instead of loading again.
    m_filled = true;
    const QVariant chosenId = currentIdValue();
    const QString chosenName = currentName();
    const QList<Entry> entries = m_loader();
    ++m_filling;
    QComboBox::clear();
    appendItems(entries);
    int index = chosenId.isValid() ? indexOfId(chosenId) : -1;
    // The ID decides whether the choice survives; its name was read before the list was emptied,
    // so the entry can be put back.
    if (chosenId.isValid() && index < 0) {
        // The chosen record is gone from the list meanwhile: it stays as the window shows it.
        addItem(chosenName, chosenId);
        index = count() - 1;
    }
    setCurrentIndex(index);
    --m_filling;
    m_lastIndex = currentIndex();
    m_storedIndex = -1;
}

bool PickList::selectEntry(const QString& name, const QVariant& id)
{
    // Adds just this entry, so selectById below finds it and the loader need not run.
    if (!m_filled && indexOfId(id) < 0) {
        ++m_filling;
        addItem(name, id);
        if (count() == 1)
            setCurrentIndex(-1);
        --m_filling;
        m_lastIndex = currentIndex();
    }
    return selectById(id);
}

void PickList::replaceEntry(const QString& name, const QVariant& id, const QString& key)
{
    ++m_filling;
    const int old = indexOfId(id);
    if (old >= 0) {
        // Deselected before the removal; otherwise the combo box would move the choice to a
        // neighbouring entry.
        if (old == currentIndex())
            setCurrentIndex(-1);
        removeItem(old);
    }
    int at = count();
    if (m_filled) {
        // After the entries of a key that sorts before it or equal (a new record comes last).
        const QString k = key.isEmpty() ? name : key;
        // A binary search for the first entry whose key sorts after k, which relies on the list
        // being in key order. For keys a, c, c, e and a new c, mid 2 moves low to 3, then mid 3
        // moves high to 3: the entry goes in at 3, behind its equals.
        int low = 0, high = count();
        while (low < high) {
            const int mid = (low + high) / 2;
            const QVariant stored = itemData(mid, Qt::UserRole + 1);
            const QString midKey = stored.isValid() ? stored.toString() : itemText(mid);
            if (QString::compare(midKey, k, Qt::CaseInsensitive) <= 0)
                low = mid + 1;
            else
                high = mid;
        }
        at = low;
    }
    insertItem(at, name, id);
    if (!key.isEmpty())
        setItemData(at, key, Qt::UserRole + 1);
    if (count() == 1)
        setCurrentIndex(-1);
    --m_filling;
    // An insertion or removal above the chosen entry shifts its index though the choice is the
    // same.
    m_lastIndex = currentIndex();
    m_storedIndex = -1;
}

void PickList::showPopup()
{
    // Filled before the base class acts, here and in the key and wheel handlers, so that it works
    // on the whole list.
    ensureFilled();
    QComboBox::showPopup();
}

void PickList::keyPressEvent(QKeyEvent* event)
{
    ensureFilled();
    QComboBox::keyPressEvent(event);
}

void PickList::wheelEvent(QWheelEvent* event)
{
    ensureFilled();
    QComboBox::wheelEvent(event);
}
