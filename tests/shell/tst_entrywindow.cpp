/*
 * Exercises the EntryWindow base class through a small subclass that edits table BusStyle. A test
 * sets up a Fixture with a database and usually a login, builds the window, types into its boxes
 * and saves by the button or by Save(). It then compares three things: the rows in the table, the
 * messages recorded by f.ui() and what is left in the window. The fixture is declared before the
 * window in these tests, so the window is destroyed first, while the fixture still exists.
 * LoadRecord, ClearForm and WriteRecord are tied together by txtID, whose text decides between
 * adding and changing a row.
 */
#include "TestDb.h"
#include "widgets/PickList.h"
#include "core/DbValue.h"
#include "shell/EntryWindow.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// A small entry window over the bus styles, built the way every entry window is.
class frmStyleTest : public EntryWindow
{
public:
    // The defaults give a window whose writes succeed, with its buttons at the right and no width
    // asked for. failWrite makes WriteRecord end in a database error.
    explicit frmStyleTest(bool failWrite = false, Qt::Alignment side = Qt::AlignRight, int buttonWidth = 0)
        : m_failWrite(failWrite)
    {
        auto* form = new QFormLayout(this);
        cmbStyle = new PickList(this);
        cmbStyle->setObjectName(QStringLiteral("cmbStyle"));
        txtID = new QLineEdit(this);
        txtID->setObjectName(QStringLiteral("txtID"));
        txtID->setEnabled(false);
        txtName = new QLineEdit(this);
        txtName->setObjectName(QStringLiteral("txtName"));
        form->addRow(QStringLiteral("Select Style"), cmbStyle);
        form->addRow(QStringLiteral("ID"), txtID);
        form->addRow(QStringLiteral("Name"), txtName);
        buttonRow = makeButtons(side, buttonWidth);
        form->addRow(buttonRow);
        setRecordList(cmbStyle);
        setEditPermission(QStringLiteral("Bus/Trailer Entry/Edit"));
        // This runs in the subclass constructor because virtual calls made from the base
        // constructor would not reach the overrides below. It comes last because those overrides
        // use the widgets, the record list and the permission set up above.
        open();
    }

    PickList* cmbStyle;
    QLineEdit* txtID;
    QLineEdit* txtName;
    QHBoxLayout* buttonRow;
    // Counts the calls of LoadRecord, including those that find no row, so a test can tell a
    // needless reload from none.
    int loads = 0;

protected:
    void LoadLists() override
    {
        // The list is filled again after a save, so the old entries must go first or each would
        // appear twice. The order by Name fixes the positions the tests rely on: Anderson at 0,
        // Featherlite at 1.
        cmbStyle->clear();
        for (const QSqlRecord& r : MainMod::db().rows(QStringLiteral("SELECT ID, Name FROM BusStyle ORDER BY Name")))
            cmbStyle->addEntry(DbValue::toText(r.value(1)), DbValue::toId(r.value(0)));
    }
    void LoadRecord(const QVariant& id) override
    {
        ++loads;
        const auto row = MainMod::db().row(QStringLiteral("SELECT ID, Name FROM BusStyle WHERE ID = ?"), {id});
        // When the row no longer exists the fields are emptied, so that the ID of the record shown
        // before cannot stay behind and receive the next save.
        if (!row) {
            ClearForm();
            return;
        }
        txtID->setText(DbValue::toText(row->value(0)));
        txtName->setText(DbValue::toText(row->value(1)));
    }
    void ClearForm() override
    {
        txtID->clear();
        txtName->clear();
    }
    bool CheckRequired() override
    {
        return requireFields({txtName}, QStringLiteral("Style name is required before saving."));
    }
    void WriteRecord() override
    {
        Database& db = MainMod::db();
        // An empty txtID means a new record. The box is disabled, so the user cannot type an ID;
        // it changes through LoadRecord and ClearForm.
        if (txtID->text().isEmpty())
            db.insert(QStringLiteral("BusStyle"), {QStringLiteral("Name")}, {txtName->text().trimmed()});
        else if (db.updateById(QStringLiteral("BusStyle"), txtID->text().toLongLong(), {QStringLiteral("Name")},
                               {txtName->text().trimmed()}) == 0)
            keepForm(QStringLiteral("Style Gone"), QStringLiteral("Another user deleted this style."));
        // The faulty query runs after the insert or update, so the failure comes when there is
        // already a change to roll back.
        if (m_failWrite)
            db.exec(QStringLiteral("SELECT NoSuchColumn FROM BusStyle"));
    }
    QWidget* firstField() const override { return txtName; }

private:
    bool m_failWrite;
};

} // namespace

// The entry-window pattern: Save tests the permission, then the required fields, writes in one
// transaction, empties the window and reloads its list.
class tst_entrywindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void saveWithoutPermissionIsRefused()
    {
        Fixture f;
        f.loginAs(QStringLiteral("viewer"), QStringLiteral("User"), {QStringLiteral("Bus/Trailer View")});
        frmStyleTest w;
        // With the name filled in, the required-field check would pass, so a refusal can come from
        // the permission alone.
        w.txtName->setText(QStringLiteral("Prevost H3"));
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Permission"));
        QCOMPARE(f.ui().last().text, QStringLiteral("You do not have permission to save this record."));
        QCOMPARE(f.ui().last().icon, Ui::Icon::Warning);
        QCOMPARE(f.count(QStringLiteral("BusStyle")), 0);
        QCOMPARE(w.txtName->text(), QStringLiteral("Prevost H3"));
    }

    void requiredFieldsAfterThePermission()
    {
        Fixture f;
        f.loginAs(QStringLiteral("clerk"), QStringLiteral("User"), {QStringLiteral("Bus/Trailer Entry/Edit")});
        frmStyleTest w;
        // The permission is held here and the name is left empty, so the save gets as far as
        // CheckRequired.
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Required Fields"));
        QCOMPARE(f.ui().last().text, QStringLiteral("Style name is required before saving."));
        QCOMPARE(f.ui().last().icon, Ui::Icon::None);
        QCOMPARE(f.count(QStringLiteral("BusStyle")), 0);
    }

    void saveWritesEmptiesAndReloads()
    {
        Fixture f;
        f.loginAs(QStringLiteral("boss"), QStringLiteral("Admin"));
        f.add(QStringLiteral("BusStyle"), {{"Name", "Featherlite"}});
        frmStyleTest w;
        QCOMPARE(w.cmbStyle->count(), 1);
        QVERIFY(!w.cmbStyle->hasChoice());
        QSignalSpy saved(&w, &EntryWindow::saved);

        w.txtName->setText(QStringLiteral("  Anderson  "));
        QVERIFY(w.Save());
        QCOMPARE(saved.count(), 1);
        QCOMPARE(f.ui().count(), 0);
        // WriteRecord trims the name, so the typed "  Anderson  " is found as "Anderson".
        QCOMPARE(f.count(QStringLiteral("BusStyle"), QStringLiteral("Name = ?"), {QStringLiteral("Anderson")}), 1);
        QCOMPARE(w.txtName->text(), QString());
        QCOMPARE(w.cmbStyle->count(), 2);
        QCOMPARE(w.cmbStyle->itemText(0), QStringLiteral("Anderson"));
        QVERIFY(!w.cmbStyle->hasChoice());

        // Choosing a record loads it once; saving it changes that row.
        w.cmbStyle->setCurrentIndex(1);
        QCOMPARE(w.loads, 1);
        QCOMPARE(w.txtName->text(), QStringLiteral("Featherlite"));
        w.txtName->setText(QStringLiteral("Featherlite Vantare"));
        QVERIFY(w.Save());
        // Still two rows: choosing the record filled txtID, so this save took the update branch
        // and not the insert.
        QCOMPARE(f.count(QStringLiteral("BusStyle")), 2);
        QCOMPARE(f.count(QStringLiteral("BusStyle"), QStringLiteral("Name = ?"), {QStringLiteral("Featherlite Vantare")}), 1);
        QCOMPARE(w.loads, 1);  // emptying the list's choice after the save loads nothing

        // New drops the choice and the fields.
        w.cmbStyle->setCurrentIndex(0);
        w.btnNew->click();
        QVERIFY(!w.cmbStyle->hasChoice());
        QCOMPARE(w.txtID->text(), QString());
        QCOMPARE(w.txtName->text(), QString());
    }

    void aFailedWriteKeepsWhatWasTyped()
    {
        Fixture f;
        f.loginAs(QStringLiteral("boss"), QStringLiteral("Admin"));
        // The flag makes WriteRecord fail after its insert.
        frmStyleTest w(true);
        w.txtName->setText(QStringLiteral("MCI J4500"));
        QVERIFY(!w.Save());
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Database Error"));
        QCOMPARE(f.count(QStringLiteral("BusStyle")), 0);  // the insert was rolled back
        QCOMPARE(w.txtName->text(), QStringLiteral("MCI J4500"));
    }

    // A record deleted by another user meanwhile: nothing written, the message shown once the
    // transaction is over, the choice and what was typed kept; the next save is not held back.
    void aWriteThatKeepsTheForm()
    {
        Fixture f;
        f.loginAs(QStringLiteral("boss"), QStringLiteral("Admin"));
        const qint64 id = f.add(QStringLiteral("BusStyle"), {{"Name", "Featherlite"}});
        frmStyleTest w;
        QSignalSpy saved(&w, &EntryWindow::saved);
        w.cmbStyle->setCurrentIndex(0);
        // The row is removed behind the window's back after it was chosen. txtID still holds its
        // ID, so the save tries an update that matches 0 rows.
        f.db().execute(QStringLiteral("DELETE FROM BusStyle WHERE ID = ?"), {id});
        w.txtName->setText(QStringLiteral("Featherlite Vantare"));

        QVERIFY(!w.Save());
        QVERIFY(!f.db().inTransaction());
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Style Gone"));
        QCOMPARE(f.ui().last().text, QStringLiteral("Another user deleted this style."));
        QCOMPARE(f.ui().last().icon, Ui::Icon::Warning);
        QCOMPARE(saved.count(), 0);
        QCOMPARE(f.count(QStringLiteral("BusStyle")), 0);
        QCOMPARE(w.cmbStyle->currentIndex(), 0);
        QCOMPARE(w.txtName->text(), QStringLiteral("Featherlite Vantare"));

        // New empties txtID, so the next save inserts. Without it the save would again try to
        // update the deleted ID.
        w.btnNew->click();
        w.txtName->setText(QStringLiteral("Prevost H3"));
        QVERIFY(w.Save());
        // The count is still the one message from the refused save, so the second save showed
        // none.
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(saved.count(), 1);
        QCOMPARE(f.count(QStringLiteral("BusStyle")), 1);
    }

    // The button row at the right (the default) or the left, the buttons as wide as asked and
    // never the default button of Enter.
    void buttonRowSides()
    {
        Fixture f;
        f.loginAs(QStringLiteral("boss"), QStringLiteral("Admin"));
        frmStyleTest right;
        // At the right the stretch comes first and the buttons start at item 1. At the left New is
        // item 0, Exit is item 2 and the stretch follows as item 3.
        QVERIFY(right.buttonRow->itemAt(0)->spacerItem());
        QCOMPARE(right.buttonRow->itemAt(1)->widget(), right.btnNew);
        frmStyleTest left(false, Qt::AlignLeft, 90);
        QCOMPARE(left.buttonRow->itemAt(0)->widget(), left.btnNew);
        QCOMPARE(left.buttonRow->itemAt(2)->widget(), left.btnExit);
        QVERIFY(left.buttonRow->itemAt(3)->spacerItem());
        for (QPushButton* b : {left.btnNew, left.btnSave, left.btnExit}) {
            QCOMPARE(b->minimumWidth(), 90);
            QVERIFY(!b->autoDefault());
        }
    }

    void requiredFieldKinds()
    {
        PickList list;
        QVERIFY(EntryWindow::isEmpty(&list));
        list.addEntry(QStringLiteral("A"), qint64(1));
        // An entry in the list is not enough: the field counts as empty until one is chosen.
        QVERIFY(EntryWindow::isEmpty(&list));
        list.setCurrentIndex(0);
        QVERIFY(!EntryWindow::isEmpty(&list));
        QLineEdit blanks(QStringLiteral("  "));
        QVERIFY(!EntryWindow::isEmpty(&blanks));  // blanks count as text
    }
};

// The Q_OBJECT class is defined in this source file and not in a header, so its moc output has to
// be included below.
QTEST_MAIN(tst_entrywindow)
#include "tst_entrywindow.moc"
