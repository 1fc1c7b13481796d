/*
 * Two windows are built from the widget kit, shown, and checked for what their boxes display. The
 * first is a plain window whose fields and two grids are filled before it appears. The second is
 * an entry window that takes its content from its own overrides once a list entry is chosen. Both
 * tests finish through shoot(), so one run gives both the checks and, if asked for, the pictures.
 */
#include "widgets/PickList.h"
#include "shell/EntryWindow.h"
#include "widgets/FlexGrid.h"
#include "widgets/FormattedBox.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>
#include <QtTest>

namespace {

// An entry window as the record windows build it, over names that need no database.
class frmDemoEntry : public EntryWindow
{
public:
    frmDemoEntry()
    {
        setWindowTitle(QStringLiteral("Owner Entry/Edit"));
        auto* layout = new QVBoxLayout(this);
        auto* top = new QHBoxLayout;
        top->addWidget(new QLabel(QStringLiteral("Select Owner")));
        cmbOwner = new PickList(this);
        top->addWidget(cmbOwner, 1);
        layout->addLayout(top);
        auto* form = new QFormLayout;
        txtName = new QLineEdit(this);
        txtPhone = new FormattedBox(FormattedBox::Phone, this);
        txtRate = new FormattedBox(FormattedBox::Money, this);
        txtShare = new FormattedBox(FormattedBox::Percent, this);
        form->addRow(QStringLiteral("Name"), txtName);
        form->addRow(QStringLiteral("Phone"), txtPhone);
        form->addRow(QStringLiteral("Lease Amt."), txtRate);
        form->addRow(QStringLiteral("Share"), txtShare);
        layout->addLayout(form);
        layout->addStretch(1);
        layout->addLayout(makeButtons());
        setRecordList(cmbOwner);
        // Comes last because the overrides use the boxes made above, whose pointers hold nothing
        // valid before that. Virtual calls made from this constructor reach this class's
        // overrides, but not those of a class derived from it.
        open();
    }
    // Public so that entryWindow() can choose an entry and read the boxes. The window is their Qt
    // parent and deletes them.
    PickList* cmbOwner;
    QLineEdit* txtName;
    FormattedBox* txtPhone;
    FormattedBox* txtRate;
    FormattedBox* txtShare;

protected:
    // Clears first, so a repeated call doesn't list the owners twice.
    void LoadLists() override
    {
        cmbOwner->clear();
        cmbOwner->addEntry(QStringLiteral("Coach Leasing LLC"), qint64(3));
        cmbOwner->addEntry(QStringLiteral("Hendricks Motorcoach"), qint64(9));
    }
    // The name comes from the list's current entry, not from the id, so the list must already
    // stand on the record. Id 9 gives "Hendricks Motorcoach" and a phone number; id 3 gets an
    // empty phone box. The numbers go in unformatted: "4250" reads back as "$4,250.00".
    void LoadRecord(const QVariant& id) override
    {
        txtName->setText(cmbOwner->currentName());
        txtPhone->setPlainText(id.toLongLong() == 9 ? QStringLiteral("6155550199") : QString());
        txtRate->setPlainText(QStringLiteral("4250"));
        txtShare->setPlainText(QStringLiteral("0.7"));
    }
    // Empties the entry boxes only; the owner list keeps its entries and its choice.
    void ClearForm() override
    {
        txtName->clear();
        txtPhone->clear();
        txtRate->clear();
        txtShare->clear();
    }
    bool CheckRequired() override { return requireFields({txtName}, QStringLiteral("Name is required.")); }
    // Nothing is stored, which lets the window work without a database.
    void WriteRecord() override {}
};

} // namespace

// A window with every widget of the kit, as later windows use them. With QUILLORY_SHOT_DIR set,
// it writes pictures of it there (run under Xvfb to see it as the office will).
class tst_widgetkitdemo : public QObject
{
    Q_OBJECT

    static void shoot(QWidget& w, const QString& name)
    {
        const QString dir = qEnvironmentVariable("QUILLORY_SHOT_DIR");
        if (dir.isEmpty())
            return;
        QDir().mkpath(dir);
        // A failed QVERIFY here marks the test as failed but returns only from shoot(); the
        // calling test carries on.
        QVERIFY(w.grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
    }

private Q_SLOTS:
    void demoWindow()
    {
        // On the stack: the widgets below are made without a parent, pass to this window through
        // its layouts, and are deleted with it at the end of the test.
        QWidget window;
        window.setWindowTitle(QStringLiteral("Widget kit"));
        auto* outer = new QHBoxLayout(&window);

        auto* fields = new QGroupBox(QStringLiteral("Fields"));
        auto* form = new QFormLayout(fields);
        auto* cmbBus = new PickList;
        cmbBus->setObjectName(QStringLiteral("cmbBus"));
        // The first element spells out std::pair and so fixes the type for the two braced ones: a
        // const char* and an int, hence the conversions in the body.
        for (const auto& [name, id] : {std::pair{"Bus 101 - Prevost", 101}, {"Bus 102 - Featherlite", 102}, {"Trailer 7", 7}})
            cmbBus->addEntry(QString::fromLatin1(name), qint64(id));
        cmbBus->selectById(qint64(102));
        auto* cmbState = new PickList;
        cmbState->addEntries({QStringLiteral("AK"), QStringLiteral("TN"), QStringLiteral("TX")});
        cmbState->selectText(QStringLiteral("TN"));
        auto* txtLease = new FormattedBox(FormattedBox::Money);
        txtLease->setPlainText(QStringLiteral("1500"));
        auto* txtCredit = new FormattedBox(FormattedBox::Money);
        txtCredit->setPlainText(QStringLiteral("-250.5"));
        auto* txtCommPercent = new FormattedBox(FormattedBox::PercentOne);
        txtCommPercent->setPlainText(QStringLiteral("0.15"));
        auto* txtPhone = new FormattedBox(FormattedBox::Phone);
        txtPhone->setPlainText(QStringLiteral("6155551234"));
        // Left empty here; its text is set later, once it has the focus.
        auto* txtEditing = new FormattedBox(FormattedBox::Money);
        form->addRow(QStringLiteral("Select Bus/Trailer"), cmbBus);
        form->addRow(QStringLiteral("State"), cmbState);
        form->addRow(QStringLiteral("Lease Amt."), txtLease);
        form->addRow(QStringLiteral("Credit"), txtCredit);
        form->addRow(QStringLiteral("Comm. %"), txtCommPercent);
        form->addRow(QStringLiteral("Phone"), txtPhone);
        form->addRow(QStringLiteral("Typing (focus)"), txtEditing);
        outer->addWidget(fields);

        // A list with a header row, a fixed column, formats, colours and a merged header.
        auto* vsfgList = new FlexGrid;
        vsfgList->setCols(8);
        // Tabs part the columns. The repeats are deliberate: equal neighbours such as the three
        // "Jan", or "Unit" above "Unit", give the merging below something to join.
        vsfgList->addItem(QStringLiteral("Unit\tJan\tJan\tJan\tFeb\tFeb\tAmount\tDate"));
        vsfgList->addItem(QStringLiteral("Unit\tM\tTu\tW\tTh\tF\tAmount\tDate"));
        vsfgList->setFixedRows(2);
        vsfgList->setFixedCols(1);
        // Data starts at row 2, under the two header rows. For i = 1 the row is 3: "Bus 101",
        // -262.5, 2024-02-11. The first three amounts are negative. Months stay within 1 to 9 and
        // days within 10 to 19, so the dates always have two digits for each.
        for (int i = 0; i < 30; ++i)
            vsfgList->addItem(QStringLiteral("Bus %1\tA\tA\t\tB\t\t%2\t2024-0%3-1%4").arg(100 + i).arg(i * 137.5 - 400).arg(1 + i % 9).arg(i % 10));
        vsfgList->setColFormat(6, FormattedBox::Money);
        vsfgList->setColFormat(7, QStringLiteral("mm/dd/yyyy"));
        vsfgList->setCellBackColor(2, 1, 4, 2, 0x00C0FF);  // amber, blue-green-red
        vsfgList->setCellBackColor(5, 4, 0xFF8080);        // light blue
        vsfgList->setCellForeColor(3, 6, 0x0000FF);        // red text
        vsfgList->setMergeCells(true);
        vsfgList->setMergeRow(0, true);
        // Row 2 is the first data row, with "A" in both columns 1 and 2; the later data rows have
        // the same pair but no merge flag.
        vsfgList->setMergeRow(2, true);
        vsfgList->setMergeCol(0, true);
        for (int c = 1; c <= 5; ++c)
            vsfgList->setColWidth(c, 450);
        vsfgList->autoSize(6, 7);
        vsfgList->setRow(4);
        vsfgList->setMinimumSize(420, 260);

        // An outline of documents by category.
        auto* fgTree = new FlexGrid;
        fgTree->setCols(5);
        fgTree->addItem(QStringLiteral("Bus Documents"));
        // The tree calls name rows by number, counted from 0 in the order added, so inserting a
        // row means renumbering those after it.
        fgTree->setIsNode(0, true, 0);
        fgTree->addItem(QStringLiteral("Insurance"));
        fgTree->setIsNode(1, true, 1);
        fgTree->setCellBold(1, 0, true);
        fgTree->addItem(QStringLiteral("Policy 2024\tpdf\t11\t3\t21"));
        fgTree->addItem(QStringLiteral("Card\tjpg\t12\t3\t22"));
        fgTree->addItem(QStringLiteral("Titles"));
        fgTree->setIsNode(4, true, 1);
        fgTree->setCellBold(4, 0, true);
        fgTree->addItem(QStringLiteral("Title\tpdf\t13\t4\t23"));
        fgTree->addItem(QStringLiteral("Old titles"));
        fgTree->setIsNode(6, true, 1);
        fgTree->setCellBold(6, 0, true);
        fgTree->addItem(QStringLiteral("Title 1999\tpdf\t14\t4\t24"));
        // Row 6 is "Old titles"; its one document, row 7, is already in place.
        fgTree->setCollapsed(6, true);
        fgTree->setOutlineCol(0);
        fgTree->setColWidth(0, 4000);
        fgTree->setColWidth(1, 600);
        for (int c = 2; c <= 4; ++c)
            fgTree->setColWidth(c, 0);
        fgTree->setRow(2);
        fgTree->setMinimumSize(300, 200);

        auto* grids = new QVBoxLayout;
        grids->addWidget(vsfgList);
        grids->addWidget(fgTree);
        outer->addLayout(grids, 1);

        window.resize(1060, 560);
        fields->setMinimumWidth(330);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        // Keyboard focus takes effect only in an active window, so the test waits for activation
        // before setFocus().
        QVERIFY(QTest::qWaitForWindowActive(&window));
        txtEditing->setFocus();
        txtEditing->setPlainText(QStringLiteral("1234.5"));
        QCoreApplication::processEvents();
        // The box being typed into shows the plain text; the others their format.
        QCOMPARE(txtEditing->text(), QStringLiteral("1234.5"));
        QCOMPARE(txtLease->text(), QStringLiteral("$1,500.00"));
        shoot(window, QStringLiteral("widgetkit"));

        // The list scrolled down and right: the header rows and the unit column stay.
        vsfgList->view()->verticalScrollBar()->setValue(200);
        vsfgList->view()->horizontalScrollBar()->setValue(60);
        QCoreApplication::processEvents();
        // Rows 0 and 1 are fixed and row 2 is the first that scrolls, so a top row above 2 proves
        // the list moved.
        QCOMPARE(vsfgList->topRow() > 2, true);
        shoot(window, QStringLiteral("widgetkit-scrolled"));
    }

    void entryWindow()
    {
        frmDemoEntry w;
        w.resize(420, 260);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Opening the window must leave no owner chosen; the selection that follows is what fills
        // the boxes.
        QVERIFY(!w.cmbOwner->hasChoice());
        w.cmbOwner->selectById(qint64(9));
        QCOMPARE(w.txtName->text(), QStringLiteral("Hendricks Motorcoach"));
        QCOMPARE(w.txtRate->text(), QStringLiteral("$4,250.00"));
        QCoreApplication::processEvents();
        shoot(w, QStringLiteral("entrywindow"));
    }
};

// Makes the QApplication that widgets need and runs each private slot as a test. The .moc include
// is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(tst_widgetkitdemo)
#include "tst_widgetkitdemo.moc"
