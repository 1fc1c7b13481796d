/*
 * Runs a real frmIFTA window against a test database and checks what it shows, what it refuses and
 * what it writes. Each test builds its own Fixture, logs a user in and puts its rows straight into
 * the tables. The window is constructed last, because its lists and grids are filled during
 * construction. From there the test works the widgets as a user would, choosing a grid row, typing
 * and clicking. Results are read from three places: the widgets themselves, the messages collected
 * by f.ui(), and the tables through f.db() and f.count().
 */
#include "TestDb.h"
#include "WindowChecks.h"
#include "fleet/FleetMenu.h"
#include "fleet/frmIFTA.h"
#include "core/DbValue.h"
#include "shell/MDI.h"
#include "shell/MenuCommands.h"
#include "widgets/FlexGrid.h"
#include "widgets/FormattedBox.h"
#include "widgets/PickList.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

namespace {

// The new row's ID is handed back because the tests tell units apart by it; names may repeat, as
// the two units called Coach do.
qint64 addUnit(Fixture& f, const QString& name, int inactive = 0)
{
    return f.add("Bus", {{"Name", name}, {"Type", "Bus"}, {"Inactive", inactive}});
}

// Writes the row past the window, so none of the window's checks or rounding apply to it. Toll
// miles are 0 and notes are empty; a test that needs other values updates the row afterwards.
qint64 addReading(Fixture& f, qint64 bus, const QDate& date, const QString& state, int odometer)
{
    return f.add("IFTABusMileage", {{"BusID", bus}, {"TranDate", date}, {"State", state}, {"Odometer", odometer},
                                    {"TollMiles", 0}, {"Notes", ""}, {"EnteredBy", "anna"},
                                    {"EnteredDate", f.clock().now()}, {"EditedBy", "anna"},
                                    {"EditedDate", f.clock().now()}});
}

// Starts at row 1 because row 0 holds the captions, so a grid without data gives an empty list.
// The cells are read with textMatrix, not in the formatted form that textDisplay gives.
QStringList column(const FlexGrid* g, int col)
{
    QStringList out;
    for (int row = 1; row < g->rows(); ++row)
        out << g->textMatrix(row, col);
    return out;
}

// Date, toll miles and notes stay as the editor has them, so whether Update succeeds afterwards
// also depends on what was left there. If two units share a name, the caller must choose the unit
// again by ID.
void fillReading(frmIFTA& w, const QString& unit, const QString& state, const QString& odometer)
{
    w.cmbBus2->selectText(unit);
    w.cmbState->selectText(state);
    w.txtOdometer->setText(odometer);
}

} // namespace

// The fuel-tax window: its lists and grids at opening, saving and changing readings and receipts,
// the extended price, the rate list and the menu command.
class tst_frmifta : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function, so the log tells which database engine a
    // failure belongs to.
    void init() { qInfo() << "engine:" << TestDb::engineName(); }

    void opensOnTodayOfTheFirstUnit()
    {
        Fixture f;
        f.loginAs("anna");
        const QDate today = f.clock().today();
        // Zulu goes in first, so finding Alpha at the top of the lists shows an order by name and
        // not by ID.
        const qint64 zulu = addUnit(f, "Zulu");
        const qint64 alpha = addUnit(f, "Alpha", 1);   // inactive units are offered too
        // One of these three readings fits the opening view, which is Alpha from today to today:
        // 90 lies a day too early and 300 belongs to Zulu.
        addReading(f, alpha, today, "TN", 100);
        addReading(f, alpha, today.addDays(-1), "TN", 90);
        addReading(f, zulu, today, "GA", 300);

        // Reset after the inserts, so that the count covers the construction of the window alone.
        // A query for each unit or reading would push it above five.
        f.db().resetStatementCount();
        frmIFTA w;
        QCOMPARE(f.db().statementCount(), quint64(5));   // units, states, three grids
        QCOMPARE(w.windowTitle(), QStringLiteral("IFTA"));
        QCOMPARE(w.SSTab1->currentIndex(), 0);
        QCOMPARE(w.SSTab1->tabText(0) + w.SSTab1->tabText(1) + w.SSTab1->tabText(2),
                 QStringLiteral("MileageReceiptsSetup"));
        for (PickList* list : {w.cmbBus, w.cmbBus2, w.cmbReceiptBus, w.cmbReceiptBus2}) {
            QCOMPARE(list->count(), 2);
            QCOMPARE(list->itemText(0), QStringLiteral("Alpha"));
            QCOMPARE(list->idAt(0).toLongLong(), alpha);
        }
        // The lists that filter the grids open on the first unit, and the editors' lists open
        // without a choice. The suffix 2 does not tell them apart: on the mileage tab cmbBus
        // filters and cmbBus2 edits, on the receipt tab cmbReceiptBus2 filters and cmbReceiptBus
        // edits.
        QCOMPARE(w.cmbBus->currentName(), QStringLiteral("Alpha"));
        QCOMPARE(w.cmbReceiptBus2->currentName(), QStringLiteral("Alpha"));
        QVERIFY(!w.cmbBus2->hasChoice());
        QVERIFY(!w.cmbReceiptBus->hasChoice());
        QCOMPARE(w.cmbState->count(), f.count("State"));
        QVERIFY(!w.cmbState->hasChoice());
        for (QDateEdit* d : {w.dtDate, w.dtStart, w.dtEnd, w.dtReceiptDate, w.dtReceiptStart, w.dtReceiptEnd})
            QCOMPARE(d->date(), today);
        QCOMPARE(w.txtTollMiles->text(), QString());

        QCOMPARE(w.vsfgMiles->rowText(0),
                 QStringLiteral("ID\tDate\tState\tOdometer\tToll Miles\tNotes\tEntered\tEdited\tBusID"));
        QCOMPARE(column(w.vsfgMiles, 3), QStringList{"100"});
        QCOMPARE(w.vsfgMiles->textDisplay(1, 1), today.toString("MM/dd/yyyy"));
        QVERIFY(w.vsfgMiles->textMatrix(1, 6).startsWith("anna - "));
        // Hidden columns still hold their text, so the ID of a row stays readable through
        // textMatrix, as the receipt test does with column 0.
        QVERIFY(w.vsfgMiles->colHidden(0) && w.vsfgMiles->colHidden(8));
        QCOMPARE(w.vsfgReceipt->rowText(0), QStringLiteral("ID\tDate\tState\tGallons\tPrice Each\tPrice Ext\t"
                                                           "Ref. Number\tEntered\tEdited\tBusID"));
        QCOMPARE(w.vsfgReceipt->rows(), 1);
        QVERIFY(w.vsfgReceipt->colHidden(0) && w.vsfgReceipt->colHidden(9));
    }

    // Clicks Update three times on one editor: toll miles missing, odometer out of range, then
    // accepted. A refusal must write nothing and leave the typed text, so the next attempt can
    // correct one field. On saving, a half goes to the even neighbour: 12.5 is stored as 12 and
    // 13.5 as 14.
    void readingRefusedThenSavedRounded()
    {
        Fixture f;
        f.loginAs("anna");
        addUnit(f, "Alpha");
        frmIFTA w;
        fillReading(w, "Alpha", "TN", "12.5");
        w.btnUpdate->click();   // "Toll Miles" is still empty right after opening
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Required Fields"));
        QCOMPARE(f.ui().last().text, QStringLiteral("Odometer and Toll Miles must be numeric."));
        QCOMPARE(f.ui().last().icon, Ui::Icon::None);
        QCOMPARE(f.count("IFTABusMileage"), 0);
        QCOMPARE(w.txtOdometer->text(), QStringLiteral("12.5"));   // the editor keeps what was typed

        w.txtTollMiles->setText("13.5");
        // One more than the largest signed 32-bit integer: it is numeric and passes the first
        // check, then fails the range check.
        w.txtOdometer->setText("2147483648");
        w.btnUpdate->click();
        QCOMPARE(f.ui().last().text, QStringLiteral("Odometer and Toll Miles must be whole numbers from "
                                                    "-2,147,483,648 to 2,147,483,647."));
        QCOMPARE(f.count("IFTABusMileage"), 0);

        w.txtOdometer->setText("12.5");
        w.btnUpdate->click();
        // Still the two messages of the refusals, so a successful save shows none.
        QCOMPARE(f.ui().count(), 2);
        const auto row = f.db().row("SELECT Odometer, TollMiles, Notes, EnteredBy, EditedBy FROM IFTABusMileage");
        QCOMPARE(row->value(0).toInt(), 12);
        QCOMPARE(row->value(1).toInt(), 14);
        QCOMPARE(DbValue::toText(row->value(2)), QString());
        QCOMPARE(DbValue::toText(row->value(3)) + DbValue::toText(row->value(4)), QStringLiteral("annaanna"));
        // The editor is new again, with "Toll Miles" 0; the grid lists the reading.
        QCOMPARE(w.txtID->text(), QString());
        QCOMPARE(w.txtTollMiles->text(), QStringLiteral("0"));
        QCOMPARE(w.txtOdometer->text(), QString());
        QVERIFY(!w.cmbBus2->hasChoice() && !w.cmbState->hasChoice());
        QCOMPARE(column(w.vsfgMiles, 3), QStringList{"12"});
    }

    // A row chosen in the grid goes into the editor; Update then changes that row, and the
    // navigator follows the saved unit by its ID, even when two units share a name.
    void chosenReadingChangedInPlace()
    {
        Fixture f;
        f.loginAs("ben");
        const QDate today = f.clock().today();
        // With one name for both units, a lookup by name could hit the wrong one, and the ID
        // comparisons below would fail.
        const qint64 first = addUnit(f, "Coach");
        const qint64 second = addUnit(f, "Coach");
        const qint64 id = addReading(f, first, today, "TN", 100);
        frmIFTA w;
        QCOMPARE(w.cmbBus->currentId(), first);
        QCOMPARE(w.vsfgMiles->rows(), 2);

        const QString before = w.txtOdometer->text();
        w.vsfgMiles->setRow(0);   // the header row loads nothing
        QCOMPARE(w.txtOdometer->text(), before);
        w.vsfgMiles->setRow(1);
        QCOMPARE(w.txtID->text(), QString::number(id));
        QCOMPARE(w.txtOdometer->text(), QStringLiteral("100"));
        QCOMPARE(w.cmbState->currentName(), QStringLiteral("TN"));
        QCOMPARE(w.cmbBus2->currentId(), first);
        QCOMPARE(w.dtDate->date(), today);

        // The reading moves to the second unit and would drop out of the grid if the navigator
        // stayed on the first, so cmbBus has to move along with it.
        w.cmbBus2->selectById(second);
        w.txtOdometer->setText("150");
        w.txtNotes->setText("moved");
        w.btnUpdate->click();
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(f.count("IFTABusMileage"), 1);
        // The same ID and a count of one show that the row was updated in place, not deleted and
        // inserted again.
        const auto row = f.db().row("SELECT ID, BusID, Odometer, Notes FROM IFTABusMileage");
        QCOMPARE(DbValue::toId(row->value(0)), id);
        QCOMPARE(DbValue::toId(row->value(1)), second);
        QCOMPARE(row->value(2).toInt(), 150);
        QCOMPARE(w.cmbBus->currentId(), second);
        QCOMPARE(column(w.vsfgMiles, 3), QStringList{"150"});
        QCOMPARE(w.txtID->text(), QString());

        // A reading outside the navigator's range is saved but not listed.
        fillReading(w, "Coach", "GA", "200");
        // Choosing by name may land on either Coach, so the unit is set again by ID. Toll Miles
        // needs no entry because the previous save left 0 there.
        w.cmbBus2->selectById(second);
        w.dtDate->setDate(today.addDays(-3));
        w.btnUpdate->click();
        QCOMPARE(f.count("IFTABusMileage"), 2);
        QCOMPARE(column(w.vsfgMiles, 3), QStringList{"150"});
        // The range now reaches back five days and covers the reading of three days ago, yet the
        // grid keeps its two rows, the captions and 150.
        w.dtStart->setDate(today.addDays(-5));
        QCOMPARE(w.vsfgMiles->rows(), 2);   // only Refresh reloads
        w.btnRefresh->click();
        // Today's 150 stands before the 200 of three days ago, so the rows do not run from the
        // oldest date to the newest.
        QCOMPARE(column(w.vsfgMiles, 3), (QStringList{"150", "200"}));
    }

    // The extended price follows the two boxes as they change: 12.5 * 3.1 = 38.75. In these boxes
    // plainText gives the bare value and text the formatted one, here 38.75 and $38.75.
    void receiptPriceExtShownNotStored()
    {
        Fixture f;
        f.loginAs("anna");
        addUnit(f, "Alpha");
        frmIFTA w;
        w.cmbReceiptBus->selectText("Alpha");
        w.cmbReceiptState->selectText("TN");
        w.txtGallons->setPlainText("12.5");
        w.txtPriceEach->setPlainText("3.1");
        QCOMPARE(w.txtPriceExt->plainText(), QStringLiteral("38.75"));
        QCOMPARE(w.txtPriceExt->text(), QStringLiteral("$38.75"));
        QCOMPARE(w.txtGallons->text(), QStringLiteral("12.50"));
        w.txtGallons->setPlainText("lots");   // not a number: "Price Ext" keeps what it shows
        QCOMPARE(w.txtPriceExt->text(), QStringLiteral("$38.75"));
        w.btnUpdateReceipt->click();
        QCOMPARE(f.ui().last().text, QStringLiteral("Gallons and Price Each Miles must be numeric."));
        QCOMPARE(f.count("IFTABusReceipt"), 0);

        // Price Each still holds 3.1 after the refusal, so correcting the gallons is enough.
        w.txtGallons->setPlainText("12.5");
        w.btnUpdateReceipt->click();
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.count("IFTABusReceipt"), 1);
        QCOMPARE(w.txtPriceExt->plainText(), QString());
        const FlexGrid* g = w.vsfgReceipt;
        QCOMPARE(g->rows(), 2);
        // The grid shows 12.5 gallons without padding, while the editor's box formats the same
        // value as 12.50.
        QCOMPARE(g->textDisplay(1, 3), QStringLiteral("12.5"));
        QCOMPARE(g->textDisplay(1, 4), QStringLiteral("$3.10"));
        QCOMPARE(g->textDisplay(1, 5), QStringLiteral("$38.75"));
        QCOMPARE(g->textMatrix(1, 6), QString());   // no "Ref. #" is needed

        // Chosen again, the receipt fills the editor and its extended price is computed anew.
        w.vsfgReceipt->setRow(1);
        QCOMPARE(w.txtReceiptID->text(), g->textMatrix(1, 0));
        QCOMPARE(w.txtPriceExt->text(), QStringLiteral("$38.75"));
        QCOMPARE(w.cmbReceiptBus->currentName(), QStringLiteral("Alpha"));
        // A typed dollar sign is accepted and 3.0 is stored. With 12.5 gallons the grid then shows
        // 12.5 * 3 = $37.50, and the count of one shows that the chosen receipt was changed and no
        // second one added.
        w.txtPriceEach->setPlainText("$3.00");
        w.txtRefNumber->setText("R-7");
        w.btnUpdateReceipt->click();
        QCOMPARE(f.count("IFTABusReceipt"), 1);
        QCOMPARE(DbValue::toMoney(f.db().scalar("SELECT PriceEach FROM IFTABusReceipt")), 3.0);
        QCOMPARE(g->textDisplay(1, 5), QStringLiteral("$37.50"));
        QCOMPARE(g->textMatrix(1, 6), QStringLiteral("R-7"));
    }

    // The grid has a row for each state whether or not a rate is stored, and a state without a
    // stored rate has an empty ID. The first save stores a row for all states, and a second save
    // must reuse those rows, so IFTARates keeps one row per state.
    void ratesSavedOncePerState()
    {
        Fixture f;
        f.loginAs("anna");
        frmIFTA w;
        FlexGrid* g = w.vsfgRate;
        const int states = f.count("State");
        QCOMPARE(g->rows(), states + 1);
        QCOMPARE(g->rowText(0), QStringLiteral("ID\tState\tRate\tEntered\tEdited"));
        // Nothing is stored for AK yet, so ID and rate are empty, and Entered and Edited show just
        // the dash that joins user and time.
        QCOMPARE(g->rowText(1), QStringLiteral("\tAK\t\t - \t - "));
        QVERIFY(g->colHidden(0));
        // Only a state's rate is typed into.
        auto editable = [g](int row, int col) {
            return bool(g->model()->flags(g->model()->index(row, col)) & Qt::ItemIsEditable);
        };
        QVERIFY(editable(1, 2));
        QVERIFY(!editable(0, 2) && !editable(1, 1) && !editable(1, 3) && !editable(1, 4));

        // indexOf counts the data rows from 0, and adding 1 skips the caption row. A state that is
        // not found would give -1 + 1 = 0, the captions.
        const int tn = column(g, 1).indexOf("TN") + 1;
        // Sets the cell through the model with the edit role, as a cell editor does. Rates are
        // fractions, so 0.25 is displayed as 25.00%.
        QVERIFY(g->model()->setData(g->model()->index(tn, 2), "0.25", Qt::EditRole));
        QCOMPARE(g->textDisplay(tn, 2), QStringLiteral("25.00%"));
        w.btnSaveRates->click();
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(f.count("IFTARates"), states);
        QCOMPARE(f.db().scalar("SELECT Rate FROM IFTARates WHERE State = ?", {"TN"}).toDouble(), 0.25);
        QCOMPARE(g->textDisplay(tn, 2), QStringLiteral("25.00%"));
        // AK was left blank but is stored all the same with a rate of 0, which is why it now has
        // an ID and reads 0.00%.
        QCOMPARE(g->textDisplay(1, 2), QStringLiteral("0.00%"));
        QVERIFY(!g->textMatrix(1, 0).isEmpty());
        QVERIFY(g->textMatrix(1, 4).startsWith("anna - "));

        f.db().resetStatementCount();
        w.btnSaveRates->click();
        // This count is a statement too, and the check below includes it. Moving it elsewhere
        // changes the expected number.
        QCOMPARE(f.count("IFTARates"), states);
        QCOMPARE(f.db().statementCount(), quint64(states + 1 + 1));   // a statement a state, the fill, the count
    }

    void openedFromTheMenuOnce()
    {
        Fleet::ConnectMenuCommands();
        {
            // The first fixture sits in its own block so that it is destroyed, together with its
            // login and messages, before the second one is built.
            Fixture f;
            f.loginAs("bob", "User", {"Bus/Trailer View"});
            QVERIFY(!MenuCommands::run("mnuIFTA"));
            QVERIFY(!MDI::instance().child<frmIFTA>());
            QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Permission"));
        }
        Fixture f;
        f.loginAs("fuel", "User", {"IFTA"});
        MDI::instance().show();
        QVERIFY(MenuCommands::run("mnuIFTA"));
        frmIFTA* w = MDI::instance().child<frmIFTA>();
        QVERIFY(w);
        QCOMPARE(MDI::frameOf(w)->windowTitle(), QStringLiteral("IFTA"));
        // The typed note marks the window. If the second run made a new window or cleared the open
        // one, the text would be gone.
        w->txtNotes->setText("typed");
        QVERIFY(MenuCommands::run("mnuIFTA"));
        QCOMPARE(MDI::instance().child<frmIFTA>(), w);
        QCOMPARE(w->txtNotes->text(), QStringLiteral("typed"));
        // The window may disappear only once the event loop has run, so the check is repeated
        // until it is gone.
        w->btnExit->click();
        QTRY_VERIFY(!MDI::instance().child<frmIFTA>());
    }

    // Pictures of the three tabs with readings, receipts and rates of today, a reading and a
    // receipt chosen into the editors, for looking at the window by eye.
    void screenshot()
    {
        // Without the variable the test counts as skipped, not failed, and ordinary runs write no
        // pictures.
        if (qEnvironmentVariable("QUILLORY_SHOT_DIR").isEmpty())
            QSKIP("QUILLORY_SHOT_DIR is not set");
        Fixture f;
        f.loginAs("anna", "Admin");
        const QDate today = f.clock().today();
        const qint64 coach = addUnit(f, "Coach 12 - Silver Eagle");
        addUnit(f, "Trailer 3");
        addReading(f, coach, today, "TN", 412587);
        const qint64 reading = addReading(f, coach, today, "KY", 412790);
        // addReading stores 0 toll miles and empty notes, so the KY reading gets its fuller values
        // here.
        f.db().execute("UPDATE IFTABusMileage SET TollMiles = 38, Notes = 'I-65 north, Bowling Green' WHERE ID = ?",
                       {reading});
        auto receipt = [&](const QString& state, double gallons, double price, const QString& ref) {
            f.add("IFTABusReceipt", {{"BusID", coach}, {"TranDate", today}, {"State", state}, {"Gallons", gallons},
                                     {"PriceEach", price}, {"RefNumber", ref}, {"EnteredBy", "anna"},
                                     {"EnteredDate", f.clock().now()}, {"EditedBy", "anna"},
                                     {"EditedDate", f.clock().now()}});
        };
        receipt("TN", 152.37, 3.899, "FJ-220187");
        receipt("KY", 1210.5, 4.05, "");
        for (const auto& [state, rate] : QList<std::pair<QString, double>>{{"AL", 0.29}, {"TN", 0.27}})
            f.add("IFTARates", {{"State", state}, {"Rate", rate}, {"EnteredBy", "anna"},
                                {"EnteredDate", f.clock().now()}, {"EditedBy", "anna"},
                                {"EditedDate", f.clock().now()}});
        frmIFTA w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Choosing row 1 loads it into the editor, so the pictures show filled forms together with
        // the grids.
        w.vsfgMiles->setRow(1);
        w.vsfgReceipt->setRow(1);
        for (int tab = 0; tab < w.SSTab1->count(); ++tab) {
            w.SSTab1->setCurrentIndex(tab);
            QVERIFY(WindowChecks::shoot(w, QStringLiteral("frmIFTA-%1").arg(tab)));
        }
    }
};

// The macro supplies main() and the application object that widgets need. The moc include after it
// is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(tst_frmifta)
#include "tst_frmifta.moc"
