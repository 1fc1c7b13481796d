/*
 * Drives the document category window through its own widgets against a test database, and checks
 * both what the window shows and what the DocumentCategory table holds. A test builds its Fixture
 * first, which supplies the database, the login and the record of message boxes, and then creates
 * the window, so rows the list should show on opening are added before it. The menu and minimise
 * tests work in the shared MDI frame instead of on a free-standing window, and close their window
 * again before they end.
 */
#include "TestDb.h"
#include "WindowChecks.h"
#include "widgets/PickList.h"
#include "core/DbValue.h"
#include "attachments/DocumentMenu.h"
#include "shell/MDI.h"
#include "shell/MenuCommands.h"
#include "widgets/TypeAhead.h"
#include "attachments/frmDocumentCategoryEntry.h"

#include <QtTest>

// The document category window: its list, Save and Delete.
class tst_frmdocumentcategoryentry : public QObject
{
    Q_OBJECT

    static QStringList names(const frmDocumentCategoryEntry& w)
    {
        // Items are taken in list order, so a comparison with the result checks the sorting as
        // well as the content.
        QStringList out;
        for (int i = 0; i < w.cmbCategory->count(); ++i)
            out << w.cmbCategory->itemText(i);
        return out;
    }
    // Goes through the button, so the permission and required-name checks run as they do for a
    // user. The choice in the list decides the effect: with a category chosen its row is renamed,
    // with none a new row is added.
    static void save(frmDocumentCategoryEntry& w, const QString& name)
    {
        w.txtName->setText(name);
        w.btnSave->click();
    }

private Q_SLOTS:
    void anEmptyTableThenTheFirstCategories()
    {
        Fixture f;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("User"), {QStringLiteral("Document Category Entry/Edit")});
        frmDocumentCategoryEntry w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Document Category Entry"));
        QVERIFY(TypeAhead::HasTypeAhead(w.cmbCategory));
        QCOMPARE(w.cmbCategory->count(), 0);
        // With nothing chosen, Delete neither asks for confirmation nor reports an error.
        w.btnDelete->click();
        QCOMPARE(f.ui().count(), 0);

        save(w, QStringLiteral("  Registration "));
        save(w, QStringLiteral("Insurance"));
        save(w, QStringLiteral("Insurance"));   // a second category of the same name
        save(w, QStringLiteral("   "));         // blanks only are a name too
        QCOMPARE(f.ui().count(), 0);
        // Each save empties the window, so the next one adds a row instead of renaming the last:
        // four saves, four rows.
        QCOMPARE(f.count(QStringLiteral("DocumentCategory")), 4);
        // The name is stored as typed, with its leading and trailing blanks.
        QCOMPARE(f.count(QStringLiteral("DocumentCategory"), QStringLiteral("Name = ?"), {QStringLiteral("  Registration ")}), 1);
        // The list is in name order with blanks counted. The first two names both start with two
        // blanks, and the third character, a blank against R, puts the blank name first.
        QCOMPARE(names(w), (QStringList{"   ", "  Registration ", "Insurance", "Insurance"}));
        // After Save the window is empty and nothing is chosen.
        QCOMPARE(w.txtID->text(), QString());
        QCOMPARE(w.txtName->text(), QString());
        QVERIFY(!w.cmbCategory->hasChoice());
    }

    void choosingAndRenaming()
    {
        Fixture f;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("User"), {QStringLiteral("Document Category Entry/Edit")});
        // The ID is kept because the row must still be found after its name has changed.
        const qint64 permits = f.add(QStringLiteral("DocumentCategory"), {{"Name", "Permits"}});
        f.add(QStringLiteral("DocumentCategory"), {{"Name", "Fuel"}});
        frmDocumentCategoryEntry w;
        QVERIFY(!w.cmbCategory->hasChoice());
        QVERIFY(w.cmbCategory->selectById(permits));
        QCOMPARE(w.txtID->text(), QString::number(permits));
        QCOMPARE(w.txtName->text(), QStringLiteral("Permits"));
        // The ID is shown but cannot be typed over, as it tells which row belongs to the choice.
        QVERIFY(!w.txtID->isEnabled());

        // Permits is still chosen, so this renames its row: the count stays at 2 and the old ID
        // now carries the new name.
        save(w, QStringLiteral("Titles"));
        QCOMPARE(f.count(QStringLiteral("DocumentCategory")), 2);
        QCOMPARE(DbValue::toText(f.db().scalar(QStringLiteral("SELECT Name FROM DocumentCategory WHERE ID = ?"), {permits})),
                 QStringLiteral("Titles"));
        // The list is filled again after a rename, so the old name is gone and the new one stands
        // in its sorted place.
        QCOMPARE(names(w), (QStringList{"Fuel", "Titles"}));

        // New empties the window for another category.
        w.cmbCategory->selectById(permits);
        w.btnNew->click();
        QVERIFY(!w.cmbCategory->hasChoice());
        QCOMPARE(w.txtID->text(), QString());
        QCOMPARE(w.txtName->text(), QString());

        // A name cannot be longer than 100 characters.
        QTest::keyClicks(w.txtName, QString(120, QLatin1Char('x')));
        // 120 key presses were sent, so the last 20 were dropped.
        QCOMPARE(w.txtName->text().size(), 100);
    }

    void saveRefusals()
    {
        Fixture f;
        f.loginAs(QStringLiteral("bob"));
        frmDocumentCategoryEntry w;
        save(w, QStringLiteral("Photos"));
        QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Permission"));
        QCOMPARE(f.ui().last().text, QStringLiteral("You do not have permission to save this record."));
        QCOMPARE(f.ui().last().icon, Ui::Icon::Warning);
        // A refused save leaves the typed name in the window, so the user does not lose it.
        QCOMPARE(w.txtName->text(), QStringLiteral("Photos"));

        // The window opened under bob stays in use. The right is looked up at each save, not
        // remembered from the opening.
        f.loginAs(QStringLiteral("boss"), QStringLiteral("Admin"));
        // An empty name is refused, unlike the three blanks that the first test saves.
        save(w, QString());
        QCOMPARE(f.ui().last().title, QStringLiteral("Required Fields"));
        QCOMPARE(f.ui().last().text, QStringLiteral("Name is required before saving."));
        QCOMPARE(f.ui().last().icon, Ui::Icon::None);
        QCOMPARE(f.count(QStringLiteral("DocumentCategory")), 0);
        save(w, QStringLiteral("Photos"));   // an administrator may
        QCOMPARE(f.count(QStringLiteral("DocumentCategory")), 1);
    }

    void theMenuOpensItOnceForAUserWithTheRight()
    {
        // The command has to be connected before run can reach the window; one connection serves
        // both logins below.
        DocumentAttachments::ConnectMenuCommands();
        {
            // The inner block ends bob's Fixture before anna's is built, so the two never exist
            // together.
            Fixture f;
            f.loginAs(QStringLiteral("bob"), QStringLiteral("User"), {QStringLiteral("Document Removal")});
            // A refused command returns false and leaves no window behind in the frame.
            QVERIFY(!MenuCommands::run(QStringLiteral("DocumentCategoryEntry")));
            QVERIFY(!MDI::instance().child<frmDocumentCategoryEntry>());
            QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Permission"));
            QCOMPARE(f.ui().last().text, QStringLiteral("You do not have permission to view this record."));
        }
        Fixture f;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("User"), {QStringLiteral("Document Category Entry/Edit")});
        f.add(QStringLiteral("DocumentCategory"), {{"Name", "Permits"}});
        MDI::instance().show();
        QVERIFY(MenuCommands::run(QStringLiteral("DocumentCategoryEntry")));
        auto* w = MDI::instance().child<frmDocumentCategoryEntry>();
        QVERIFY(w);
        QCOMPARE(MDI::frameOf(w)->pos(), QPoint(0, 0));
        QCOMPARE(MDI::frameOf(w)->windowTitle(), QStringLiteral("Document Category Entry"));
        QCOMPARE(names(*w), QStringList{"Permits"});
        // Unsaved text marks this window. The same pointer and the same text after the second run
        // show that the open window was reused and not filled afresh.
        w->txtName->setText(QStringLiteral("typed"));
        QVERIFY(MenuCommands::run(QStringLiteral("DocumentCategoryEntry")));
        QCOMPARE(MDI::instance().child<frmDocumentCategoryEntry>(), w);
        QCOMPARE(w->txtName->text(), QStringLiteral("typed"));
        w->btnExit->click();
        // Waits while events are processed, as the window need not be gone at the moment the click
        // returns.
        QTRY_VERIFY(!MDI::instance().child<frmDocumentCategoryEntry>());
        QCOMPARE(f.count(QStringLiteral("DocumentCategory")), 1);   // nothing saved on the way out
    }

    // The window as a user sees it; written to the folder QUILLORY_SHOTS names, when it is set.
    void howItLooks()
    {
        Fixture f;
        f.add(QStringLiteral("DocumentCategory"), {{"Name", "Insurance"}});
        const qint64 leases = f.add(QStringLiteral("DocumentCategory"), {{"Name", "Leases"}});
        frmDocumentCategoryEntry w;
        w.cmbCategory->selectById(leases);
        w.show();
        // The picture is taken only once the window is on screen, so that it has its final layout.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QPixmap pixmap = w.grab();
        QVERIFY(!pixmap.isNull());
        const QString folder = qEnvironmentVariable("QUILLORY_SHOTS");
        if (!folder.isEmpty()) {
            // Saving a pixmap does not create folders, so the path is made first; a folder that
            // exists already is fine.
            QDir().mkpath(folder);
            QVERIFY(pixmap.save(QDir(folder).filePath(QStringLiteral("category-window.png"))));
        }
        // This variable is independent of QUILLORY_SHOTS. With neither set the test still checks
        // that the window can be shown and grabbed.
        if (!qEnvironmentVariable("QUILLORY_SHOT_DIR").isEmpty())
            QVERIFY(WindowChecks::shoot(w, QStringLiteral("frmDocumentCategoryEntry")));
    }

    // The picture of howItLooks, when QUILLORY_SHOT_DIR names a folder.
    void screenshot()
    {
        // Skipping instead of passing lets the test report show that no picture was taken.
        if (qEnvironmentVariable("QUILLORY_SHOT_DIR").isEmpty())
            QSKIP("QUILLORY_SHOT_DIR is not set");
        // A check that fails in there returns only from howItLooks, but still counts as a failure
        // of this test.
        howItLooks();
    }

    // In the main frame the window keeps its size and has a minimise button, but none to
    // maximise; minimised and restored, it comes back at its size.
    void minimisedAndRestoredInTheFrame()
    {
        Fixture f;
        MDI& frame = MDI::instance();
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        auto* w = frame.load<frmDocumentCategoryEntry>();
        QMdiSubWindow* sub = MDI::frameOf(w);
        // Lets pending resize and layout events run, since the size read next is the reference for
        // the restored window.
        QTest::qWait(20);
        const QSize size = sub->size();
        QVERIFY(sub->windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(!(sub->windowFlags() & Qt::WindowMaximizeButtonHint));
        sub->showMinimized();
        QTRY_VERIFY(sub->isMinimized());
        QVERIFY(sub->height() < size.height());
        sub->showNormal();
        QTRY_COMPARE(sub->size(), size);
        // The frame is shared with other tests, so the window is not left open in it.
        sub->close();
    }

    void deleteIsRefusedWhileADocumentUsesTheCategory()
    {
        Fixture f;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("User"), {QStringLiteral("Document Category Entry/Edit")});
        const qint64 used = f.add(QStringLiteral("DocumentCategory"), {{"Name", "Insurance"}});
        const qint64 spare = f.add(QStringLiteral("DocumentCategory"), {{"Name", "Spare"}});
        // This reference through CategoryID is what makes the first category undeletable.
        f.add(QStringLiteral("Documents"), {{"Name", "policy"}, {"CategoryID", used}, {"FileType", "pdf"}});
        frmDocumentCategoryEntry w;

        w.cmbCategory->selectById(used);
        w.btnDelete->click();
        // The question comes first and the check for use only after a Yes, hence two messages. No
        // answer was prepared, and the question then counts as confirmed.
        QCOMPARE(f.ui().count(), 2);
        QCOMPARE(f.ui().shown.at(0).title, QStringLiteral("Delete Confirmation"));
        QCOMPARE(f.ui().shown.at(0).text,
                 QStringLiteral("Are you sure you want to permanently delete the selected Document Category?"));
        QCOMPARE(f.ui().shown.at(0).buttons, Ui::Buttons::YesNo);
        QCOMPARE(f.ui().shown.at(0).icon, Ui::Icon::None);
        QCOMPARE(f.ui().last().title, QStringLiteral("Cannot Delete"));
        QCOMPARE(f.ui().last().text,
                 QStringLiteral("This Document Category has been used on atleast one Document. It cannot be deleted."));
        QCOMPARE(f.count(QStringLiteral("DocumentCategory"), QStringLiteral("ID = ?"), {used}), 1);
        // After the refusal the category is still chosen and its name still shown.
        QCOMPARE(w.cmbCategory->currentId(), used);
        QCOMPARE(w.txtName->text(), QStringLiteral("Insurance"));

        // No keeps it; Yes deletes an unused one and empties the window.
        w.cmbCategory->selectById(spare);
        // One prepared answer serves one question: the first click gets No, the second falls back
        // to the confirming default and deletes.
        f.ui().answers = {Ui::Answer::No};
        w.btnDelete->click();
        QCOMPARE(f.count(QStringLiteral("DocumentCategory")), 2);
        w.btnDelete->click();
        QCOMPARE(f.count(QStringLiteral("DocumentCategory"), QStringLiteral("ID = ?"), {spare}), 0);
        QCOMPARE(names(w), QStringList{"Insurance"});
        QVERIFY(!w.cmbCategory->hasChoice());
        QCOMPARE(w.txtName->text(), QString());
    }
};

// Widgets need a full QApplication, which this main creates. The moc file is included below
// because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(tst_frmdocumentcategoryentry)
#include "tst_frmdocumentcategoryentry.moc"
