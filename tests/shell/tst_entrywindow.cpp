#include "TestDb.h"
#include "platform/PickList.h"
#include "shell/DbValue.h"
#include "shell/EntryWindow.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// A small entry window over the bus styles, built the way every entry window is.
class frmStyleTest : public EntryWindow
{
public:
    explicit frmStyleTest(bool failWrite = false) : m_failWrite(failWrite)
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
        form->addRow(makeButtons());
        setRecordList(cmbStyle);
        setEditPermission(QStringLiteral("Bus/Trailer Entry/Edit"));
        open();
    }

    PickList* cmbStyle;
    QLineEdit* txtID;
    QLineEdit* txtName;
    int loads = 0;

protected:
    void LoadLists() override
    {
        cmbStyle->clear();
        for (const QSqlRecord& r : MainMod::db().rows(QStringLiteral("SELECT ID, Name FROM BusStyle ORDER BY Name")))
            cmbStyle->addEntry(DbValue::toText(r.value(1)), DbValue::toId(r.value(0)));
    }
    void LoadRecord(const QVariant& id) override
    {
        ++loads;
        const auto row = MainMod::db().row(QStringLiteral("SELECT ID, Name FROM BusStyle WHERE ID = ?"), {id});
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
        if (txtID->text().isEmpty())
            db.insert(QStringLiteral("BusStyle"), {QStringLiteral("Name")}, {txtName->text().trimmed()});
        else
            db.updateById(QStringLiteral("BusStyle"), txtID->text().toLongLong(), {QStringLiteral("Name")}, {txtName->text().trimmed()});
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
        frmStyleTest w(true);
        w.txtName->setText(QStringLiteral("MCI J4500"));
        QVERIFY(!w.Save());
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Database Error"));
        QCOMPARE(f.count(QStringLiteral("BusStyle")), 0);  // the insert was rolled back
        QCOMPARE(w.txtName->text(), QStringLiteral("MCI J4500"));
    }

    void requiredFieldKinds()
    {
        PickList list;
        QVERIFY(EntryWindow::isEmpty(&list));
        list.addEntry(QStringLiteral("A"), qint64(1));
        QVERIFY(EntryWindow::isEmpty(&list));
        list.setCurrentIndex(0);
        QVERIFY(!EntryWindow::isEmpty(&list));
        QLineEdit blanks(QStringLiteral("  "));
        QVERIFY(!EntryWindow::isEmpty(&blanks));  // blanks count as text
    }
};

QTEST_MAIN(tst_entrywindow)
#include "tst_entrywindow.moc"
