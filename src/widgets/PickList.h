#pragma once
#include "core/RecordTypes.h"

#include <QComboBox>
#include <QVariant>
#include <functional>

// A drop-down list without free text whose visible names and record IDs sit at the same
// positions: the record chosen is the ID at the chosen index.
//
//   auto* cmbCustomer = new PickList(this);
//   cmbCustomer->setObjectName("cmbCustomer");
//   connect(cmbCustomer, &PickList::choiceChanged, this, &frmCustomerEntry2::LoadCustomer);
//   cmbCustomer->clear();                                // no signal
//   cmbCustomer->addEntries(Customer::list(db));          // a QList<Records::NamedId>
//   ...
//   cmbCustomer->selectById(42);   // another window opens customer 42: LoadCustomer runs once
//   qint64 id = cmbCustomer->currentId();   // 0 when nothing is chosen
//
// A list of names only (states, unit kinds) uses addEntry(name) and selectText(name).
//
// After filling, nothing is chosen (unlike a plain QComboBox, which chooses its first entry).
// choiceChanged fires exactly once for every change of the chosen index, whatever made it:
// the mouse, the arrow keys, the wheel, type-ahead or code (setCurrentIndex, selectById,
// selectText). Filling and clear() do not fire it. Type-ahead is switched on per list with
// TypeAhead::EnableTypeAhead (widgets/TypeAhead.h); a list without it keeps the combo box's own keys.
//
// A long list (every tour, every customer) can be filled when it is first needed instead:
//
//   cmbTour->setLoader([] { return tourEntries(); });   // reads nothing yet
//   cmbTour->selectEntry("Acme - Spring Run", 42);       // a record opened: its entry alone
//   // the drop-down, a key, the wheel or selectById/selectText of an entry it lacks fill it
//   cmbTour->replaceEntry("Acme - Spring Run 2", 42, key); // after a save: that entry alone
//
// Filling keeps the choice (the same record, no choiceChanged).
class PickList : public QComboBox
{
    Q_OBJECT

public:
    explicit PickList(QWidget* parent = nullptr);

    // An entry as a loader gives it: the name shown, the record ID and the key the list is
    // ordered by (compared without regard to case; empty: the name).
    struct Entry {
        QString name;
        QVariant id;
        QString key;
    };
    using Loader = std::function<QList<Entry>()>;
    // Empties the list; the loader fills it, in the order it gives, when it is first needed.
    void setLoader(Loader loader);
    // Whether every entry is in the list (always, for a list without a loader).
    bool isFilled() const { return m_filled; }
    // Fills the list from its loader now, if it has not been filled yet.
    void ensureFilled();
    // Chooses the entry of this ID; a list not filled yet that lacks it gets the entry given.
    bool selectEntry(const QString& name, const QVariant& id);
    // Puts this entry in the place of the entry of its ID (or adds it), at its place by key in a
    // filled list and at the end of one not filled yet. No signal; when the entry was chosen,
    // nothing is chosen afterwards (so that choosing it again fires choiceChanged).
    void replaceEntry(const QString& name, const QVariant& id, const QString& key);

    void showPopup() override;

    // Adds a name with its record ID (or a name alone) at the end; the choice stays as it is.
    void addEntry(const QString& name, const QVariant& id = QVariant());
    void addEntries(const QStringList& names);
    // Adds many entries at the end at once (a long list: one insertion, not one per entry).
    void addEntries(const QList<Entry>& entries);
    // Adds a record list's names with their IDs at the end at once, in the order given.
    void addEntries(const QList<Records::NamedId>& entries);
    // Empties the list; nothing is chosen afterwards and choiceChanged does not fire.
    void clear();
    // Puts these entries in the place of the list's, in the order given, when another window has
    // changed what the list offers. The chosen record stays chosen (under its new name, at its new
    // place) without a signal; when it is gone, nothing is chosen and choiceChanged fires (but a
    // name kept by selectStored stays, as an extra entry while the list lacks it). A list
    // with a loader that has not been filled yet is left as it is: it reads the entries when first
    // needed.
    void refill(const QList<Entry>& entries);
    void refill(const QList<Records::NamedId>& entries);
    void refill(const QStringList& names);

    // Chooses the entry holding this ID. An ID that is not in the list chooses nothing
    // (the list shows no entry) and returns false.
    bool selectById(const QVariant& id);
    // Chooses the entry with this text, compared exactly first, then without regard to case.
    // A text that is not in the list chooses nothing and returns false.
    bool selectText(const QString& text);
    // Chooses a name as a record stored it. One the list does not hold (a state that table State
    // no longer has) is added as an extra entry at the end and chosen, so that a save writes it
    // back instead of emptying it; the extra entry goes again at the next selectStored (of
    // another record, or of an empty text, which chooses nothing) and at clear().
    void selectStored(const QString& text);
    // Chooses nothing.
    void selectNone() { setCurrentIndex(-1); }

    bool hasChoice() const { return currentIndex() >= 0; }
    // The chosen record's ID; 0 when nothing is chosen or the entry has no ID.
    qint64 currentId() const;
    // The chosen record's ID as it was added (text IDs stay text); invalid when nothing is chosen.
    QVariant currentIdValue() const;
    // The chosen name; empty when nothing is chosen.
    QString currentName() const { return currentIndex() >= 0 ? itemText(currentIndex()) : QString(); }
    QVariant idAt(int index) const { return itemData(index, Qt::UserRole); }
    // The position of the entry holding this ID, or -1.
    int indexOfId(const QVariant& id) const;

    // The list's entries showing their IDs (as text) in place of their names, for a second,
    // hidden list that a caller chooses by ID text: give it to that list's setModel(). It is the
    // same entries, so it cannot fall out of step with this list.
    QAbstractItemModel* idModel();

Q_SIGNALS:
    // The chosen index changed (to -1 when the choice was removed).
    void choiceChanged(int index);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void onIndexChanged(int index);
    void appendItems(const QList<Entry>& entries);

    Loader m_loader;
    bool m_filled = true;

    QAbstractItemModel* m_idModel = nullptr;
    int m_filling = 0;
    int m_lastIndex = -1;
    int m_storedIndex = -1;   // the extra entry selectStored added, or -1
    QString m_storedText;
};
