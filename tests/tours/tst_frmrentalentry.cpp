/*
 * Tests the tour entry window frmRentalEntry against a real database, mostly by filling its boxes
 * and clicking its buttons and then reading the boxes, the item grid vsfgItems or the tables. A
 * test makes a Fixture, logs a user in and adds units, and only then opens the window, which is
 * declared after the fixture so that it goes while the connection is still there. An item travels
 * from the editor to a grid row with btnUpdate and from the grid to the tables with btnSave;
 * FillForm and LoadItemIntoEditor go the other way. Messages land in the fixture's recorder, where
 * the tests count them and clear them between steps. Hooks set through Tours outlive a fixture, so
 * the tests that set them empty them again at their end.
 */
#include "TestDb.h"
#include "billing/BillingHooks.h"
#include "billing/Invoice.h"
#include "WindowChecks.h"
#include "tours/ItemColumns.h"
#include "tours/frmRentalEntry.h"
#include "tours/ToursMenu.h"
#include "shell/MDI.h"
#include "tours/frmLoadTourByID.h"
#include "core/DbValue.h"
#include "core/Numbers.h"
#include "shell/Lookups.h"
#include "shell/Permissions.h"
#include "widgets/FlexGrid.h"
#include "widgets/FormattedBox.h"
#include "widgets/NotesBox.h"
#include "widgets/PickList.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QtTest>

namespace {

// Names of rows in table Permission. Fixture::grant throws for a name the table lacks, so the
// spelling has to match.
const QString Edit = QStringLiteral("Tour Entry/Edit");
const QString Override = QStringLiteral("Minimum Bus Rate Override");

qint64 addDriver(Fixture& f, const QString& name, double rate, bool inactive = false)
{
    return f.add("Driver", {{"Name", name}, {"DefaultRate", rate}, {"Inactive", inactive ? 1 : 0}});
}

qint64 addUnit(Fixture& f, const QString& name, const QVariantMap& more = {})
{
    // With these defaults a unit proposes a rate of 450 and a commission of 45, ten percent of it.
    // Many expected numbers below rest on that.
    QVariantMap row{{"Name", name}, {"Type", "Bus"}, {"Lease", 450}, {"CommPercent", 0.1},
                    {"CommAmount", 0}, {"Inactive", 0}, {"MinDailyRate", 0}, {"MinMonthlyRate", 0}};
    // An entry of `more` replaces the default of the same column, as Lease does in several tests,
    // or adds a column such as DefaultDriver.
    for (auto it = more.begin(); it != more.end(); ++it)
        row[it.key()] = it.value();
    return f.add("Bus", row);
}

// Enters an item in the editor and presses Update.
void enterItem(frmRentalEntry& w, const QString& unit, const QString& rate, const QDate& start, int days)
{
    // The unit comes first because choosing it writes its own lease into the rate box; a rate
    // typed before would be lost.
    w.cmbBus->selectText(unit);
    w.txtBusRate->setPlainText(rate);
    w.dtStart->setDate(start);
    // First and last day both count: five days from March 4 end on March 8.
    w.dtEnd->setDate(start.addDays(days - 1));
    w.btnUpdate->click();
}

QStringList column(const FlexGrid* grid, int col)
{
    // Starts at row 1, since row 0 holds the headings. The result has one entry for each item, in
    // grid order.
    QStringList out;
    for (int r = 1; r < grid->rows(); ++r)
        out << grid->textMatrix(r, col);
    return out;
}

// A tour of one customer with one item on a new unit, saved through the window; its ID.
qint64 savedOneItemTour(Fixture& f)
{
    // The user logged in must be allowed to edit and save tours, and the unit name Coach A is
    // taken afterwards.
    const qint64 acme = f.add("Customer", {{"Name", "Acme"}});
    addUnit(f, "Coach A");
    frmRentalEntry w;
    w.cmbCustomer->selectById(acme);
    w.txtTour->setText("Spring Run");
    w.cmbStatus->selectText("Quote - Active");
    enterItem(w, "Coach A", "450", QDate(2024, 3, 4), 5);
    w.btnSave->click();
    // An empty txtID reads as 0, so a caller can tell from the number whether the tour was saved.
    return w.txtID->text().toLongLong();
}

} // namespace

// A slot whose name ends in _data fills a table for the test of that name, which then runs once
// for each row. QCOMPARE and QVERIFY leave the function they stand in at the first failure, so the
// later steps of a test can build on the earlier ones.
class tst_frmRentalEntry : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this before each test, so the log shows on which engine a failure came up.
    void init() { qInfo() << "engine:" << TestDb::engineName(); }

    // Every charge defaults to "Contract" unless a test says otherwise (an empty company
    // default means "Client Resp.").
    static void contractDefaults()
    {
        // Call this after the Fixture is made: its constructor resets the run state, and the
        // settings changed here with it.
        for (QString& r : MainMod::run().CompanySettings.ItemResponsibility)
            r = QStringLiteral("Contract");
    }

    void opensEmptyWithGridLayout()
    {
        Fixture f;
        // Edit without the override permission, so that the locked boxes further down can be told
        // from the open ones.
        f.loginAs("anna", "User", {Edit});
        // Set before the window opens, because the window takes the start date of a new item from
        // this clock.
        f.clock().set(QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
        frmRentalEntry w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Tour Entry/Edit"));
        QCOMPARE(w.SSTab1->currentIndex(), 0);
        QCOMPARE(w.SSTab1->count(), 4);
        // The heading is the one row of an empty grid, so item n later stands in row n.
        QCOMPARE(w.vsfgItems->rows(), 1);
        QCOMPARE(w.vsfgItems->cols(), 103);
        QCOMPARE(w.vsfgItems->fixedCols(), 2);
        QCOMPARE(w.vsfgItems->textMatrix(0, ItemCol::Commission), QStringLiteral("Bus/Trailer Commision/Day"));
        for (int c : {2, 6, 8})
            QVERIFY(w.vsfgItems->colHidden(c));
        QVERIFY(w.txtTourItemID->text().isEmpty());
        QCOMPARE(w.dtStart->date(), QDate(2024, 3, 1));
        // A start and an end on the same day bill one day, as both ends count.
        QCOMPARE(w.txtBilledDays->text(), QStringLiteral("1"));
        QCOMPARE(w.txtTotalTourBudget->plainText(), QStringLiteral("0.0"));
        // Without the override the nine company-priced boxes are locked.
        QVERIFY(!w.txtDOTRate->isEnabled());
        QVERIFY(!w.findChild<QLineEdit*>("txtCleaningTotal")->isEnabled());
        QVERIFY(w.txtDriverRate->isEnabled());
        // The flag lies in the run state, not in the window, and is set once the window is open.
        QVERIFY(MainMod::run().TourEntryOpen);
    }

    void typedDayBoxSurvivesUntilBilledDaysChange()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        contractDefaults();
        frmRentalEntry w;
        // Focus and typed keys reach the boxes only in a window that is shown and active.
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // A box on a tab page that is not in front cannot take the focus.
        w.SSTab1->setCurrentIndex(1);
        w.dtStart->setDate(QDate(2024, 5, 1));
        // May 1 to 10 are 10 days, so the satellite charge starts at 10 x 5 = 50.
        w.dtEnd->setDate(QDate(2024, 5, 10));
        w.txtSatelliteRate->setPlainText("5");
        QCOMPARE(w.txtSatDays->text(), QStringLiteral("10"));
        QCOMPARE(w.findChild<FormattedBox*>("txtSatelliteTotal")->plainText(), QStringLiteral("50"));
        w.txtSatDays->setFocus();
        QTest::qWait(1);   // entering the box selects its text, so typing replaces it
        QTest::keyClicks(w.txtSatDays, "4");
        // The typed 4 replaces the 10, which gives 4 x 5 = 20.
        QCOMPARE(w.txtSatDays->text(), QStringLiteral("4"));
        QCOMPARE(w.findChild<FormattedBox*>("txtSatelliteTotal")->plainText(), QStringLiteral("20"));
        // Other edits keep it.
        w.txtSatelliteRate->setFocus();
        w.txtSatelliteRate->selectAll();
        QTest::keyClicks(w.txtSatelliteRate, "6");
        // The two clicks reprice the item as well, and they too must leave the typed days alone: 4
        // x 6 = 24.
        w.findChild<QRadioButton*>("optSatelliteClient")->click();
        w.findChild<QRadioButton*>("optPermitClient")->click();
        QCOMPARE(w.txtSatDays->text(), QStringLiteral("4"));
        QCOMPARE(w.findChild<FormattedBox*>("txtSatelliteTotal")->plainText(), QStringLiteral("24"));
        // Typing the driver rate prices the item at each keystroke.
        w.txtDriverRate->setFocus();
        // A lone 1 is priced as 1 x 10 days = 10, and the full 120 then as 1,200.
        QTest::keyClick(w.txtDriverRate, '1');
        QCOMPARE(w.findChild<FormattedBox*>("txtDriverTotal")->plainText(), QStringLiteral("10"));
        QTest::keyClicks(w.txtDriverRate, "20");
        QCOMPARE(w.findChild<FormattedBox*>("txtDriverTotal")->plainText(), QStringLiteral("1200"));
        // A change of billed days overwrites it.
        w.txtTravelIn->setText("2");
        // Ten days and two travel days make 12, and the satellite charge becomes 12 x 6 = 72.
        QCOMPARE(w.txtBilledDays->text(), QStringLiteral("12"));
        QCOMPARE(w.txtSatDays->text(), QStringLiteral("12"));
        QCOMPARE(w.findChild<FormattedBox*>("txtSatelliteTotal")->plainText(), QStringLiteral("72"));
        // The client's part is the satellite charge alone: the permit is also set to the client
        // but has no amount, and the driver stays with the contract.
        QCOMPARE(w.txtBusClient->plainText(), QStringLiteral("72"));
    }

    // Dates typed in full into the item's boxes are the item's dates, whatever the boxes held
    // and however many zeros the user types.
    void itemDatesTyped()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        contractDefaults();
        // The boxes start on a day in December, so November dates can come only from what is
        // typed.
        f.clock().set(QDateTime(QDate(2026, 12, 15), QTime(9, 0)));
        addUnit(f, "Coach A");
        frmRentalEntry w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.SSTab1->setCurrentIndex(1);
        w.cmbBus->selectText("Coach A");
        QCOMPARE(w.dtStart->date(), QDate(2026, 12, 15));
        w.dtStart->setFocus(Qt::TabFocusReason);
        // One date is typed with a leading zero and the other without. Both must be read the same
        // way.
        QTest::keyClicks(w.dtStart, "11/01/2026");
        w.dtEnd->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(w.dtEnd, "11/5/2026");
        // Moving the focus on ends the typing in the end date before the dates are compared.
        w.txtDiscountDays->setFocus(Qt::TabFocusReason);
        QCOMPARE(w.dtStart->date(), QDate(2026, 11, 1));
        QCOMPARE(w.dtEnd->date(), QDate(2026, 11, 5));
        QCOMPARE(w.txtBilledDays->text(), QStringLiteral("5"));
        // The caption writes month and day without leading zeros, however they were typed.
        QCOMPARE(w.lblPickupCaption->text(), QStringLiteral("Coach A - 11/1/2026-11/5/2026"));
        // Typed again over a date already typed, from the end of the box.
        w.dtEnd->setFocus(Qt::TabFocusReason);
        // Puts the cursor into the year. The date typed next still starts with the month, so it
        // must not be taken up from the year on.
        w.dtEnd->setCurrentSection(QDateTimeEdit::YearSection);
        QTest::keyClicks(w.dtEnd, "12/31/2026");
        QCOMPARE(w.dtEnd->date(), QDate(2026, 12, 31));
        // November 1 to 30 and December 1 to 31 are 30 + 31 = 61 days.
        QCOMPARE(w.txtBilledDays->text(), QStringLiteral("61"));
    }

    void unitChoiceWritesRateCaptionAndDrivers()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        const qint64 al = addDriver(f, "Al", 300);
        const qint64 zed = addDriver(f, "Zed", 275, true);
        // Zed is inactive and yet the unit's default driver, so choosing the unit has to bring in
        // a driver that the list did not offer.
        addUnit(f, "Coach A", {{"DefaultDriver", zed}, {"DefaultAddDriver", al}});
        addUnit(f, "Coach B", {{"Lease", 3000}, {"CommPercent", 0}});
        frmRentalEntry w;
        QCOMPARE(w.cmbDriver->count(), 1);   // the inactive driver is not listed
        w.dtStart->setDate(QDate(2024, 3, 1));
        w.dtEnd->setDate(QDate(2024, 3, 5));
        w.cmbBus->selectText("Coach A");
        QCOMPARE(w.txtBusRate->plainText(), QStringLiteral("450"));
        // 450 x 0.1 = 45, in the daily box because the rate type is Per Day. The monthly box stays
        // at 0.
        QCOMPARE(w.txtCommission->plainText(), QStringLiteral("45"));
        QCOMPARE(w.txtCommissionPerMonth->plainText(), QStringLiteral("0"));
        QCOMPARE(w.lblPickupCaption->text(), QStringLiteral("Coach A - 3/1/2024-3/5/2024"));
        QCOMPARE(w.cmbDriver->currentName(), QStringLiteral("Zed"));
        QCOMPARE(w.cmbDriver->currentId(), zed);
        // The second driver list has two entries as well: Al, who was listed, and Zed, who came
        // with the unit.
        QCOMPARE(w.cmbAddDriver->count(), 2);
        QCOMPARE(w.txtDriverRate->plainText(), QStringLiteral("275"));
        QCOMPARE(w.cmbAddDriver->currentName(), QStringLiteral("Al"));
        QCOMPARE(w.txtAddDriverRate->plainText(), QStringLiteral("300"));
        // Five days at 450.
        QCOMPARE(w.findChild<FormattedBox*>("txtBusTotal")->plainText(), QStringLiteral("2250"));
        // Per Month carries the other rate types along and swaps the commission boxes.
        w.cmbBusRateType->selectText("Per Month");
        QCOMPARE(w.cmbSatelliteRateType->currentName(), QStringLiteral("Per Month"));
        QCOMPARE(w.txtCommission->plainText(), QStringLiteral("0"));
        // The same 45 has changed boxes; the day and the month box do not both carry it.
        QCOMPARE(w.txtCommissionPerMonth->plainText(), QStringLiteral("45"));
        // A unit without default drivers keeps the drivers; a fixed-amount unit earns no percentage.
        w.cmbBus->selectText("Coach B");
        QCOMPARE(w.cmbDriver->currentName(), QStringLiteral("Zed"));
        // The rate follows the new unit's lease of 3,000 although the drivers stay.
        QCOMPARE(w.txtBusRate->plainText(), QStringLiteral("3000"));
        QCOMPARE(w.txtCommissionPerMonth->plainText(), QStringLiteral("0"));
        // Backspace empties one driver list only.
        w.cmbAddDriver->setFocus();
        QTest::keyClick(w.cmbAddDriver, Qt::Key_Backspace);
        QVERIFY(!w.cmbAddDriver->hasChoice());
        QCOMPARE(w.cmbDriver->currentName(), QStringLiteral("Zed"));
        // Emptying the choice leaves the rate of the driver who was chosen, so the two are not
        // cleared together.
        QCOMPARE(w.txtAddDriverRate->plainText(), QStringLiteral("300"));
    }

    // A unit stored by an earlier version with Comm. % 20 (meaning 2,000 %), or any percent
    // outside 0 to 100 %, proposes no commission; the window names the unit to correct, once for
    // each choice of it.
    void unitWithStoredPercentOutsideAllProposesNoCommission_data()
    {
        QTest::addColumn<double>("percent");
        QTest::addColumn<QString>("text");
        // CommPercent is a fraction, so 20.0 reads as 2,000 %. This row fixes the whole message;
        // the rows without a text test only that the unit is named.
        QTest::newRow("20 for 20 %") << 20.0
                                     << "The Comm. % stored for Old Coach is 2,000.0%, outside 0 to 100 %, so no "
                                        "commission is proposed for it. Correct the Comm. % of Old Coach in "
                                        "Bus/Trailer Entry/Edit (0.2 means 20 %), then choose the unit again.";
        // 1.5 and -0.1 lie on either side of the allowed range from 0 to 1.
        QTest::newRow("just above all") << 1.5 << QString();
        QTest::newRow("below nothing") << -0.1 << QString();
    }
    void unitWithStoredPercentOutsideAllProposesNoCommission()
    {
        QFETCH(double, percent);
        QFETCH(QString, text);
        Fixture f;
        f.loginAs("anna", "Admin");
        addUnit(f, "Coach A");
        addUnit(f, "Old Coach", {{"CommPercent", percent}});
        frmRentalEntry w;
        w.dtStart->setDate(QDate(2024, 3, 1));
        w.dtEnd->setDate(QDate(2024, 3, 5));
        // A sound unit comes first and puts 45 into the box, so the 0 found later shows that the
        // choice cleared it.
        w.cmbBus->selectText("Coach A");
        QCOMPARE(w.txtCommission->plainText(), QStringLiteral("45"));
        QCOMPARE(f.ui().count(), 0);

        w.cmbBus->selectText("Old Coach");
        QCOMPARE(w.txtBusRate->plainText(), QStringLiteral("450"));
        QCOMPARE(w.txtCommission->plainText(), QStringLiteral("0"));
        QCOMPARE(w.txtCommissionPerMonth->plainText(), QStringLiteral("0"));
        // One message for the choice, counted again below to show that later edits add none.
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Commission"));
        QVERIFY2(f.ui().last().text.contains(QLatin1String("Comm. % of Old Coach")), qPrintable(f.ui().last().text));
        if (!text.isEmpty())
            QCOMPARE(f.ui().last().text, text);
        // Further keys of the rate and the other rate type propose nothing and say nothing more.
        w.txtBusRate->setPlainText("500");
        QCOMPARE(w.txtCommission->plainText(), QStringLiteral("0"));
        w.cmbBusRateType->selectText("Per Month");
        QCOMPARE(w.txtCommissionPerMonth->plainText(), QStringLiteral("0"));
        QCOMPARE(f.ui().count(), 1);
        // The item as updated carries no commission.
        w.btnUpdate->click();
        QCOMPARE(w.vsfgItems->rows(), 2);
        // Read as numbers, so the comparison does not depend on how the cell writes a zero.
        QCOMPARE(Numbers::read(w.vsfgItems->textMatrix(1, ItemCol::Commission)), 0.0);
        QCOMPARE(Numbers::read(w.vsfgItems->textMatrix(1, ItemCol::CommissionPerMonth)), 0.0);

        // Another unit proposes its own again; the old one chosen again is named again.
        auto proposed = [&w] {
            // Adds both commission boxes, because the proposal stands in one or the other
            // depending on the rate type the editor has after Update.
            return Numbers::read(w.txtCommission->plainText()) + Numbers::read(w.txtCommissionPerMonth->plainText());
        };
        w.cmbBus->selectText("Coach A");
        QCOMPARE(proposed(), 45.0);
        QCOMPARE(f.ui().count(), 1);
        // The old unit is chosen afresh after another one, which counts as a new choice and brings
        // the second message.
        w.cmbBus->selectText("Old Coach");
        QCOMPARE(proposed(), 0.0);
        QCOMPARE(f.ui().count(), 2);
    }

    void trailerRuleOnLeavingTheUnitList()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        addUnit(f, "Trailer T", {{"Type", "Trailer"}, {"Lease", 100}});
        frmRentalEntry w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.SSTab1->setCurrentIndex(1);
        // Set to show that the rule leaves this box alone: it still holds 0.05 after the unit list
        // is left.
        w.txtPayrollFeeRate->setPlainText("0.05");
        w.cmbBus->selectText("Trailer T");
        // Amounts typed after the trailer was chosen are the ones the rule must zero once the
        // focus leaves the list.
        w.txtDriverRate->setPlainText("99");
        w.txtMiscTotal->setPlainText("40");
        for (int pass = 0; pass < 2; ++pass) {
            // Into the list and out again: the leaving sets the rule off, not the choice of the
            // unit. The second pass shows that it works each time and not just after a new choice.
            w.cmbBus->setFocus();
            w.txtDiscountDays->setFocus();
            QCOMPARE(w.txtDriverRate->plainText(), QStringLiteral("0"));
            QCOMPARE(w.txtMiscTotal->plainText(), QStringLiteral("0"));
            QCOMPARE(w.txtGeneratorRate->plainText(), QStringLiteral("0"));
            QCOMPARE(w.findChild<FormattedBox*>("txtGeneratorTotal")->plainText(), QStringLiteral("0"));
            QCOMPARE(w.txtBusRate->plainText(), QStringLiteral("100"));
            QCOMPARE(w.txtPayrollFeeRate->plainText(), QStringLiteral("0.05"));
            // One day at the trailer's 100. The payroll fee adds nothing, as its 5 % is taken from
            // a driver charge of 0.
            QCOMPARE(w.txtBusBudget->plainText(), QStringLiteral("100"));
            w.txtDriverRate->setPlainText("50");   // typed again: the next leave zeroes it again
        }
    }

    void updateRefusesInOrder()
    {
        Fixture f;
        // No permission at first, so the earliest check can be met; the missing right is granted
        // further down.
        const qint64 user = f.loginAs("anna", "User");
        addUnit(f, "Coach A", {{"MinDailyRate", 500}, {"MinMonthlyRate", 9000}});
        const qint64 agency = f.add("ReferralCompany", {{"Name", "Agency"}});
        frmRentalEntry w;
        // Expects exactly one message and an untouched grid, then clears the recorder for the next
        // step. Since it wants the heading row alone, it can be used only until the first item is
        // accepted. A failed check in here leaves the lambda, not the test.
        auto refused = [&](const QString& title, const QString& text, Ui::Icon icon = Ui::Icon::None) {
            QCOMPARE(f.ui().count(), 1);
            QCOMPARE(f.ui().last().title, title);
            QCOMPARE(f.ui().last().text, text);
            QCOMPARE(f.ui().last().icon, icon);
            QCOMPARE(f.ui().last().buttons, Ui::Buttons::Ok);
            QCOMPARE(w.vsfgItems->rows(), 1);
            f.ui().clear();
        };
        w.btnUpdate->click();
        refused("Invalid Permission", "You do not have permission to update this record.", Ui::Icon::Warning);

        // Granted while the window is open: the click reads the permissions afresh, so the next
        // check in line is reached.
        f.grant(user, {Edit});
        w.btnUpdate->click();
        // The editor is empty, and of its gaps the missing unit name is reported before anything
        // about money.
        refused("Required Fields", "Bus/Trailer Name and Billed Days are required before updating.");
        w.cmbBus->selectText("Coach A");
        // An amount without a company. With 0 in the box the company is not asked for, as the next
        // step shows.
        w.txtReferralFee->setPlainText("150");
        w.btnUpdate2->click();
        refused("Required Fields", "Referral Company Name is required when Referral Amount not zero.");
        w.txtReferralFee->setPlainText("0");
        // 450 is under the unit's daily minimum of 500, and the user has no override.
        w.txtBusRate->setPlainText("450");
        w.btnUpdate->click();
        refused("Minimum Bus Rate", "You are not allowed to set the bus rate below the minimum rate defined for this bus.");

        // A company chosen with amount 0 passes and is stored with its ID.
        w.txtBusRate->setPlainText("500");
        w.cmbReferralCompany->selectById(agency);
        w.btnUpdate->click();
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(w.vsfgItems->rows(), 2);
        QCOMPARE(w.vsfgItems->textMatrix(1, ItemCol::ReferralCompanyID), QString::number(agency));
        QCOMPARE(w.vsfgItems->textMatrix(1, ItemCol::ReferralAmount), QStringLiteral("0"));
        // After an accepted item the window goes back to the first tab and the editor is empty.
        QCOMPARE(w.SSTab1->currentIndex(), 0);
        QVERIFY(!w.cmbBus->hasChoice());

        // An item stored at 450 (by a user with the override) passes unchanged, but not when
        // its rate type changes to a month below the monthly minimum.
        w.vsfgItems->setTextMatrix(1, ItemCol::BusRate, "450");
        // The number in this box tells Update which row to replace; without it a new row would be
        // added.
        w.txtTourItemID->setText("1");
        w.cmbBus->selectText("Coach A");
        w.txtBusRate->setPlainText("450");
        w.btnUpdate->click();
        // 450 is still below 500 but equals what the row holds, so the minimum is not held against
        // it.
        QCOMPARE(f.ui().count(), 0);
        w.txtTourItemID->setText("1");
        w.cmbBus->selectText("Coach A");
        w.txtBusRate->setPlainText("450");
        // The same 450 is now a monthly rate and far below the monthly minimum of 9,000, so the
        // exception for unchanged rates no longer applies.
        w.cmbBusRateType->selectText("Per Month");
        w.btnUpdate->click();
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Minimum Bus Rate"));
    }

    void updateWritesRowsAndTakesOverTheLastItem()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        // A day in January, so the March dates taken over after Update cannot be mistaken for
        // today's.
        f.clock().set(QDateTime(QDate(2024, 1, 10), QTime(9, 0)));
        contractDefaults();
        // Gives one charge another default than the rest. Entry 17 is the driver's, as the
        // DriverPmt cell below shows, where the text stands without its full stop.
        MainMod::run().CompanySettings.ItemResponsibility[17] = QStringLiteral("Client Resp.");
        addUnit(f, "Coach A");
        frmRentalEntry w;
        w.cmbBus->selectText("Coach A");
        w.dtStart->setDate(QDate(2024, 3, 4));
        w.dtEnd->setDate(QDate(2024, 3, 10));
        // March 4 to 10 are seven days; the travel day makes eight billed days, and 8 x 450 =
        // 3,600.
        w.txtTravelIn->setText("1");
        w.txtTotalMiles->setText("800");
        w.txtPayrollFeeRate->setPlainText("0.0333");
        // 100.5 x 8 = 804, the sum from which the payroll fee is taken.
        w.txtDriverRate->setPlainText("100.5");
        w.btnUpdate->click();
        QCOMPARE(w.vsfgItems->rows(), 2);
        const FlexGrid* g = w.vsfgItems;
        QCOMPARE(g->textMatrix(1, ItemCol::Number), QStringLiteral("1"));
        QCOMPARE(g->textMatrix(1, ItemCol::StartDate), QStringLiteral("3/4/2024"));
        QCOMPARE(g->textMatrix(1, ItemCol::BilledDays), QStringLiteral("8"));
        QCOMPARE(g->textMatrix(1, ItemCol::BusTotal), QStringLiteral("3600"));
        // 804 x 0.0333 = 26.7732, in cents; the budget adds the fee as stored.
        QCOMPARE(g->textMatrix(1, ItemCol::PayrollFeeTotal), QStringLiteral("26.77"));
        // 3,600 + 804 + 26.77 = 4,430.77.
        QCOMPARE(g->textMatrix(1, ItemCol::Budget), QStringLiteral("4430.77"));
        // textMatrix gives the cell as it is held, textDisplay as the column's format shows it:
        // 3600 against "$3,600.".
        QCOMPARE(g->textDisplay(1, ItemCol::BusTotal), QStringLiteral("$3,600."));
        QCOMPARE(g->textDisplay(1, ItemCol::Commission), QStringLiteral("$45."));
        QCOMPARE(g->textDisplay(1, ItemCol::ReferralAmount), QStringLiteral("$0.00"));
        QCOMPARE(g->textDisplay(1, ItemCol::BusPmt), QStringLiteral("Contract"));
        QCOMPARE(g->textMatrix(1, ItemCol::DriverPmt), QStringLiteral("Client Resp"));
        // The driver charge is the only one set to the client, so the client's part is 804,
        // without the payroll fee.
        QCOMPARE(g->textMatrix(1, ItemCol::Client), QStringLiteral("804"));
        // The editor is cleared and takes over the last item's dates, travel days and miles.
        QCOMPARE(w.dtStart->date(), QDate(2024, 3, 4));
        QCOMPARE(w.txtTravelIn->text(), QStringLiteral("1"));
        QCOMPARE(w.txtTravelOut->text(), QStringLiteral("0"));
        QCOMPARE(w.txtTotalMiles->text(), QStringLiteral("800"));
        // Dates, travel days and miles are carried over, but the charges are not, and the empty
        // item number makes the next Update add a row.
        QVERIFY(w.txtDriverRate->plainText().isEmpty());
        QVERIFY(w.txtTourItemID->text().isEmpty());
        // The tour totals count the row.
        QCOMPARE(w.txtTotalTourBudget->plainText(), QStringLiteral("4430.77"));
    }

    void updateAfterArrowMovesReplacesTheLoadedItem()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        addUnit(f, "Coach A");
        frmRentalEntry w;
        // The four rates serve as marks: they show where an item went, while the item numbers tell
        // just the position.
        for (const char* rate : {"100", "200", "300", "400"})
            enterItem(w, "Coach A", rate, QDate(2024, 4, 1), 2);
        QCOMPARE(column(w.vsfgItems, ItemCol::BusRate), QStringList({"100", "200", "300", "400"}));
        // Item 3 in the editor; Up moves it to row 2 and the editor follows.
        w.txtTourItemID->setText("3");
        // The row picked in the grid is the one the arrow button moves; the editor's item number
        // is a separate thing and has to be kept in step.
        w.vsfgItems->select(3, 0);
        w.btnBuggyUp->click();
        // The numbers are given anew after the move and still run from 1 to 4, though rows 2 and 3
        // have changed places.
        QCOMPARE(column(w.vsfgItems, ItemCol::Number), QStringList({"1", "2", "3", "4"}));
        QCOMPARE(column(w.vsfgItems, ItemCol::BusRate), QStringList({"100", "300", "200", "400"}));
        QCOMPARE(w.vsfgItems->row(), 2);
        // The editor holds the item with rate 300, which is now number 2. If this box still said
        // 3, the Update below would overwrite the item with rate 200.
        QCOMPARE(w.txtTourItemID->text(), QStringLiteral("2"));
        w.cmbBus->selectText("Coach A");
        w.txtBusRate->setPlainText("333");
        w.btnUpdate->click();
        QCOMPARE(column(w.vsfgItems, ItemCol::BusRate), QStringList({"100", "333", "200", "400"}));
        QCOMPARE(column(w.vsfgItems, ItemCol::Number), QStringList({"1", "2", "3", "4"}));
        // Up on row 1 and Down on the last row change nothing.
        w.MoveItemUp(1, false);
        w.MoveItemDown(4, false);
        // Row 0 is the heading, which must not be swapped in among the items.
        w.MoveItemDown(0, false);
        QCOMPARE(column(w.vsfgItems, ItemCol::BusRate), QStringList({"100", "333", "200", "400"}));
        // Remove item 2 of 4: the rest are numbered 1 to 3.
        w.txtTourItemID->setText("2");
        w.btnRemove->click();
        QCOMPARE(column(w.vsfgItems, ItemCol::BusRate), QStringList({"100", "200", "400"}));
        QCOMPARE(column(w.vsfgItems, ItemCol::Number), QStringList({"1", "2", "3"}));
        // The item is gone, so the editor must not keep its number: the next Update would replace
        // whichever item had moved up into that place.
        QVERIFY(w.txtTourItemID->text().isEmpty());
        // Remove with no item in the editor removes nothing.
        w.btnRemove->click();
        // The heading and three items.
        QCOMPARE(w.vsfgItems->rows(), 4);
        // Two days each at 100, 200 and 400 make 1,400, so the removed item no longer counts.
        QCOMPARE(w.txtTotalTourBudget->plainText(), QStringLiteral("1400"));
    }

    void copyToAllAsks()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        addUnit(f, "Coach A");
        frmRentalEntry w;
        enterItem(w, "Coach A", "100", QDate(2024, 4, 1), 2);
        enterItem(w, "Coach A", "200", QDate(2024, 4, 1), 2);
        // Typed into an editor that holds no item: the copy is taken from the boxes, not from a
        // row.
        w.txtPickupLocation->setText("Hotel Lobby");
        w.txtPickupNote->setPlainText("Gate B");
        // The reply the recorder gives to the next question.
        f.ui().answers = {Ui::Answer::No};
        w.btnCopyPUInfo->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("Copy Confirmation"));
        QCOMPARE(f.ui().last().text,
                 QStringLiteral("Are you sure you want to copy this Pickup/Drop Off infor to all buses?"));
        QCOMPARE(f.ui().last().buttons, Ui::Buttons::YesNo);
        QCOMPARE(f.ui().last().icon, Ui::Icon::None);
        // After No the rows of both items are still empty.
        QCOMPARE(column(w.vsfgItems, ItemCol::PickupLocation), QStringList({"", ""}));
        f.ui().answers = {Ui::Answer::Yes};
        w.btnCopyPUInfo->click();
        QCOMPARE(column(w.vsfgItems, ItemCol::PickupLocation), QStringList({"Hotel Lobby", "Hotel Lobby"}));
        QCOMPARE(column(w.vsfgItems, ItemCol::PickupNotes), QStringList({"Gate B", "Gate B"}));
        // Copying does not clear the editor, so the user can go on with the item.
        QCOMPARE(w.txtPickupLocation->text(), QStringLiteral("Hotel Lobby"));
    }

    void downArrowChain()
    {
        Fixture f;
        f.loginAs("anna", "User", {Edit});   // without the override the satellite box is locked
        frmRentalEntry w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.SSTab1->setCurrentIndex(1);
        w.txtAddDriverRate->setFocus();
        QTest::keyClick(w.txtAddDriverRate, Qt::Key_Down);
        // The chain passes over the locked satellite box and lands on the next one that can be
        // edited.
        QCOMPARE(QApplication::focusWidget(), w.findChild<QWidget*>("txtHotelBuyOutRate"));
        w.txtPermitTotal->setFocus();
        // Press and release are sent apart on purpose. The press moves the focus to the
        // description, and the release, which a real keyboard sends to whatever has the focus by
        // then, moves it on to the amount.
        QTest::keyPress(w.txtPermitTotal, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.txtMiscDesc));
        QTest::keyRelease(w.txtMiscDesc, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.txtMiscTotal));
        w.txtAdminFeeRate->setFocus();
        QTest::keyClick(w.txtAdminFeeRate, Qt::Key_Down);
        // The last box of the chain: Down has nowhere to go and the focus stays.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.txtAdminFeeRate));
    }

    void saveAndReopenATour()
    {
        Fixture f;
        f.loginAs("anna", "User", {Edit, Override});
        contractDefaults();
        f.clock().set(QDateTime(QDate(2024, 2, 1), QTime(10, 30)));
        const qint64 acme = f.add("Customer", {{"Name", "Acme"}, {"City", "Memphis"}, {"Phone1", "555-0100"}});
        addUnit(f, "Coach A");
        addUnit(f, "Coach B");
        // Counts the calls of the schedule board's reload. The hook refers to this local variable,
        // so it has to be emptied before the test ends.
        int reloads = 0;
        Tours::setScheduleReload([&] { ++reloads; });
        // Tells the window that a schedule board is open and needs refreshing.
        MainMod::run().ScheduleNavigatorOpen = true;
        frmRentalEntry w;
        // Refused without the required header fields; the board is refreshed all the same.
        w.btnSave->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("Required Fields"));
        QCOMPARE(f.ui().last().text, QStringLiteral("Customer Name, Tour Name, and Status are required before saving."));
        // The refusal comes before anything is written.
        QCOMPARE(f.count("Tour"), 0);
        QCOMPARE(reloads, 1);
        f.ui().clear();

        w.cmbCustomer->selectById(acme);
        QCOMPARE(w.txtCity->text(), QStringLiteral("Memphis"));
        QCOMPARE(w.txtPickupPhone->text(), QStringLiteral("555-0100"));
        w.txtTour->setText("Spring Run");
        w.cmbStatus->selectText("Quote - Active");
        enterItem(w, "Coach A", "450", QDate(2024, 3, 4), 5);
        // A fee typed and set back to 0 must not leave the item asking for a company.
        w.txtReferralFee->setPlainText("25");
        w.cmbReferralCompany->selectNone();
        w.txtReferralFee->setPlainText("0");
        enterItem(w, "Coach B", "500", QDate(2024, 3, 6), 3);
        // A number left empty is stored (and shown again) as 0.
        auto cells = [](const FlexGrid* g) {
            QStringList out;
            for (int r = 1; r < g->rows(); ++r)
                for (int c = 0; c < ItemCol::Stored; ++c)
                    out << QString::number(r) + ":" + QString::number(c) + "="
                               + (g->textMatrix(r, c).isEmpty() ? QStringLiteral("0") : g->textMatrix(r, c));
            return out;
        };
        // Taken before the save, because saving loads the grid again from the tables.
        const QStringList before = cells(w.vsfgItems);
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(reloads, 2);
        const qint64 id = w.txtID->text().toLongLong();
        QVERIFY(id > 0);
        QCOMPARE(w.cmbTour->currentName(), QStringLiteral("Acme - Spring Run"));
        // The time of day comes from the clock set above; a tour never edited shows just the dash
        // in the other label.
        QCOMPARE(w.lblEnteredBy->text(), QStringLiteral("anna - 2/1/2024 10:30:00 AM"));
        QCOMPARE(w.lblEditedBy->text(), QStringLiteral(" - "));
        QCOMPARE(f.count("TourItems", "TourID = ?", {id}), 2);
        // Five days at 450 and three days at 500.
        QCOMPARE(DbValue::toDouble(f.db().scalar("SELECT TotalTourBudget FROM Tour WHERE ID = ?", {id})), 2250.0 + 1500.0);
        // Reloaded from the database, every cell is as it was entered.
        QCOMPARE(cells(w.vsfgItems), before);

        // Opening it afresh in a new window, changing it and saving again.
        frmRentalEntry again;
        f.db().resetStatementCount();
        again.FillForm(id);
        // The price of one load in statements, compared further down with that of a second load.
        const quint64 loadCost = f.db().statementCount();
        QCOMPARE(again.txtTour->text(), QStringLiteral("Spring Run"));
        QCOMPARE(again.vsfgItems->rows(), 3);
        QCOMPARE(again.txtTotalTourBudget->plainText(), QStringLiteral("3750"));
        again.txtTour->setText("Spring Run 2");
        // Coach B becomes the first item, so the save has to write the items in their new order.
        again.MoveItemDown(1, false);
        // Midnight, so that the label below shows the date without a time.
        f.clock().set(QDateTime(QDate(2024, 2, 2), QTime(0, 0)));
        again.btnSave->click();
        QCOMPARE(again.lblEditedBy->text(), QStringLiteral("anna - 2/2/2024"));
        // The number in the table follows the grid: item 1 is now the unit that was entered
        // second.
        QCOMPARE(DbValue::toId(f.db().scalar("SELECT BusID FROM TourItems WHERE TourID = ? AND ID = 1", {id})),
                 again.vsfgItems->textMatrix(1, ItemCol::BusID).toLongLong());
        QCOMPARE(again.vsfgItems->textMatrix(1, ItemCol::Unit), QStringLiteral("Coach B"));
        // Loading costs the same whatever the number of items.
        again.New();
        f.db().resetStatementCount();
        again.FillForm(id);
        QCOMPARE(f.db().statementCount(), loadCost);
        MainMod::run().ScheduleNavigatorOpen = false;
        Tours::setScheduleReload({});
    }

    // Texts longer than their boxes take (written by other means) load whole and are saved back
    // as they were, in the header and in an item passing through the editor.
    void longStoredTextsKeptWhole()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        contractDefaults();
        const qint64 id = savedOneItemTour(f);
        QVERIFY(id > 0);
        // The four texts come to 123, 57, 67 and 599 characters, each longer than its box lets a
        // user type.
        const QString tourName = QString("The Long Goodbye Farewell Tour ").repeated(4).trimmed();   // limit 100
        const QString address = QString("Gate 7, Municipal Auditorium ").repeated(2).trimmed();      // limit 50
        const QString misc = QString("Extra bay cleaning after the fair ").repeated(2).trimmed();      // limit 50
        const QString notes = QString("Load-in at noon, crew of six. ").repeated(20).trimmed();         // limit 500
        // Written by SQL, since the boxes would stop the typing at their limits.
        f.db().execute("UPDATE Tour SET TourName = ?, Address1 = ?, Notes = ? WHERE ID = ?", {tourName, address, notes, id});
        f.db().execute("UPDATE TourItems SET PickupAddress = ?, MiscDesc = ?, PriceNotes = ? WHERE TourID = ?",
                       {address, misc, notes, id});

        frmRentalEntry again;
        again.FillForm(id);
        QCOMPARE(again.txtTour->text(), tourName);
        QCOMPARE(again.txtAddress1->text(), address);
        // LoadItemIntoEditor takes the grid's current row, so the row is picked first.
        again.vsfgItems->select(1, 3);
        again.LoadItemIntoEditor();
        QCOMPARE(again.txtPickupAddress->text(), address);
        QCOMPARE(again.txtMiscDesc->text(), misc);
        QCOMPARE(again.txtPriceNotes->toPlainText(), notes);
        // Update carries the texts from the boxes back to the row, and Save from the row to the
        // table. A cut in either step shows in the counts below.
        again.btnUpdate->click();
        again.btnSave->click();
        // Compares inside the database: one row is found only if all the texts are there in full.
        QCOMPARE(f.count("Tour", "ID = ? AND TourName = ? AND Address1 = ? AND Notes = ?", {id, tourName, address, notes}), 1);
        QCOMPARE(f.count("TourItems", "TourID = ? AND PickupAddress = ? AND MiscDesc = ? AND PriceNotes = ?",
                         {id, address, misc, notes}),
                 1);
        // What is typed stops at each notes box's own limit.
        const QList<std::pair<QPlainTextEdit*, int>> limits{
            {again.txtNotes, 500}, {again.txtPriceNotes, 500}, {again.txtPickupContact, 500}, {again.txtPickupNote, 5000}};
        for (const auto& [box, limit] : limits) {
            // The cast fails for a plain text box, which would have no limit of its own.
            auto* notesBox = qobject_cast<NotesBox*>(box);
            QVERIFY2(notesBox, qPrintable(box->objectName()));
            QCOMPARE(notesBox->maxLength(), limit);
        }
    }

    // A tour name past a line box's own default length (32,767 characters) loads whole and is
    // saved back as it was.
    void textPastTheLineBoxDefaultKeptWhole()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        contractDefaults();
        const qint64 id = savedOneItemTour(f);
        QString tourName;
        // Numbered pieces make each stretch of the text different, so a cut or a shifted part
        // cannot go unseen. The loop may run a little over, and truncate brings it to exactly
        // 40,000.
        for (int i = 0; tourName.size() < 40000; ++i)
            tourName += QStringLiteral("Leg %1 ").arg(i);
        tourName.truncate(40000);
        f.db().execute("UPDATE Tour SET TourName = ?, Address1 = ? WHERE ID = ?", {tourName, tourName, id});
        frmRentalEntry again;
        again.FillForm(id);
        // Above 32,767, the length at which a QLineEdit stops unless it is told otherwise.
        QCOMPARE(again.txtTour->text().size(), 40000);
        QCOMPARE(again.txtAddress1->text(), tourName);
        again.btnSave->click();
        // No message either: the length is not treated as an invalid entry.
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(f.count("Tour", "ID = ? AND TourName = ? AND Address1 = ?", {id, tourName, tourName}), 1);
    }

    // The tour list puts the tours whose customer row is gone first, the same on both engines.
    void tourListPutsToursWithoutCustomerFirst()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        const qint64 acme = f.add("Customer", {{"Name", "Acme"}});
        f.add("Tour", {{"CustomerID", acme}, {"TourName", "Spring"}, {"Status", "Booked"}});
        // No customer has this number, so the name part before the dash is empty.
        f.add("Tour", {{"CustomerID", 999}, {"TourName", "Zed"}, {"Status", "Booked"}});
        // A null of type string, to test a tour that has no name at all.
        f.add("Tour", {{"CustomerID", acme}, {"TourName", QVariant(QMetaType::fromType<QString>())}, {"Status", "Booked"}});
        frmRentalEntry w;
        w.cmbTour->ensureFilled();   // read when the list is first opened
        QStringList names;
        for (int i = 0; i < w.cmbTour->count(); ++i)
            names << w.cmbTour->itemText(i);
        // In ascending order PostgreSQL puts nulls last and SQLite first, so the order expected
        // here cannot be left to the engine's default.
        QCOMPARE(names, (QStringList{" - Zed", "Acme - ", "Acme - Spring"}));
    }

    // An item whose amounts the database cannot hold is refused on saving, naming the cell,
    // and nothing is written.
    void amountsTheColumnsCannotHoldAreRefused()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        contractDefaults();
        const qint64 acme = f.add("Customer", {{"Name", "Acme"}});
        addUnit(f, "Coach A");
        frmRentalEntry w;
        w.cmbCustomer->selectById(acme);
        w.txtTour->setText("Spring Run");
        w.cmbStatus->selectText("Quote - Active");
        // The grid takes the amount; it is at the save that the item is held against what the
        // column can store.
        enterItem(w, "Coach A", "1e20", QDate(2024, 3, 4), 5);
        // Drops what entering the item may have reported, so the count below is about the save
        // alone.
        f.ui().clear();
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Entry"));
        QCOMPARE(f.ui().last().text,
                 QStringLiteral("Item 1: Bus Rate must be a number between -999,999,999,999,999 and 999,999,999,999,999."));
        // The tour row must be missing as well: a tour saved without its items would be half a
        // save.
        QCOMPARE(f.count("Tour"), 0);
        QCOMPARE(f.count("TourItems"), 0);
        // The window keeps what was entered, so the user can correct the one cell and save again.
        QCOMPARE(w.txtTour->text(), QStringLiteral("Spring Run"));
    }

    // A money or percentage box shows, once the focus has left it, the number the item is
    // priced, kept and saved with: "1,500" and "$1500" are 1500, "5%" is 0.05.
    void typedAmountsArePricedAsShown_data()
    {
        // `column` names the column of TourItems to read back, and `stored` the amount expected
        // there.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("column");
        QTest::addColumn<double>("stored");
        // Three days at 1,500.
        QTest::newRow("1,500") << "txtBusRate" << "1,500" << "$1,500.00" << "BusTotal" << 4500.0;
        QTest::newRow("$1500") << "txtBusRate" << "$1500" << "$1,500.00" << "BusTotal" << 4500.0;
        // 5 % of the driver's 3 x 1,000.
        QTest::newRow("5%") << "txtPayrollFeeRate" << "5%" << "5.00%" << "PayrollFeeTotal" << 150.0;
        QTest::newRow("$1,075.50") << "txtPermitTotal" << "$1,075.50" << "$1,075.50" << "PermitTotal" << 1075.5;
        // A weekly charge: the three days count as one week, so the total equals the rate.
        QTest::newRow("generator $150") << "txtGeneratorRate" << "$150" << "$150.00" << "GeneratorTotal" << 150.0;
    }
    void typedAmountsArePricedAsShown()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        // This local hides the helper function column(), which therefore cannot be called in this
        // test.
        QFETCH(QString, column);
        QFETCH(double, stored);
        Fixture f;
        f.loginAs("anna", "Admin");
        contractDefaults();
        const qint64 acme = f.add("Customer", {{"Name", "Acme"}});
        // A round lease, which stays the bus rate in the rows that type into another box.
        addUnit(f, "Coach A", {{"Lease", 1000}});
        frmRentalEntry w;
        w.cmbCustomer->selectById(acme);
        w.txtTour->setText("Spring Run");
        w.cmbStatus->selectText("Quote - Active");
        w.cmbBus->selectText("Coach A");
        w.dtStart->setDate(QDate(2024, 3, 1));
        w.dtEnd->setDate(QDate(2024, 3, 3));   // three days: the generator's one week
        // Gives the payroll fee something to be taken from: 3 x 1,000.
        w.txtDriverRate->setPlainText("1000");
        auto* typedBox = w.findChild<FormattedBox*>(box);
        QVERIFY(typedBox);
        typedBox->setFocus();
        typedBox->setPlainText(typed);
        w.txtTour->setFocus();
        // The box turns the typed text into its shown form when the focus leaves it, for example
        // "5%" into "5.00%".
        typedBox->clearFocus();
        QCOMPARE(typedBox->text(), shown);
        // Only the first two rows type a bus rate; in the others the unit's lease of 1,000 stands.
        const double busRate = box == QLatin1String("txtBusRate") ? 1500 : 1000;
        QCOMPARE(w.findChild<FormattedBox*>("txtBusTotal")->value(), busRate * 3);
        w.btnUpdate->click();
        w.btnSave->click();
        // No message after Update and Save: an amount typed with signs and commas is not refused.
        QCOMPARE(f.ui().count(), 0);
        const qint64 id = w.txtID->text().toLongLong();
        QVERIFY(id > 0);
        auto storedValue = [&](const QString& col) {
            return DbValue::toMoney(f.db().scalar("SELECT " + col + " FROM TourItems WHERE TourID = ?", {id}));
        };
        QCOMPARE(storedValue(column), stored);
        QCOMPARE(storedValue("BusRate"), busRate);
        // The commission follows the rate as read: 10 % of it.
        QCOMPARE(storedValue("Commission"), busRate / 10);
        const double budget = DbValue::toMoney(f.db().scalar("SELECT TotalTourBudget FROM Tour WHERE ID = ?", {id}));
        // With a single item the tour's total must be that item's budget to the cent.
        QCOMPARE(budget, storedValue("TourBudget"));
        // Loaded again, the box shows what was stored.
        w.vsfgItems->select(1, 3);
        w.LoadItemIntoEditor();
        QCOMPARE(typedBox->text(), shown);
    }

    // A stored fee rate is read back as stored: an item loaded and updated unchanged, and the
    // pickup note of an invoiced (locked) tour edited and updated, keep the fee and the totals.
    void storedFeeRateReadBackAsStored_data()
    {
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("fee");
        // The driver costs 10 x 300 = 3,000. Of that, 7.5 % is 225 and 3.33 % is 99.90.
        QTest::newRow("7.5 %") << "7.5%" << "7.50%" << 225.0;
        QTest::newRow("3.33 %") << "0.0333" << "3.33%" << 99.9;
    }
    void storedFeeRateReadBackAsStored()
    {
        QFETCH(QString, rate);
        QFETCH(QString, shown);
        QFETCH(double, fee);
        Fixture f;
        f.loginAs("anna", "User", {Edit});
        contractDefaults();
        // Brings in the billing hooks. Without them the invoice made further down would not lock
        // the tour's prices.
        Billing::ConnectTourWindow();
        const qint64 acme = f.add("Customer", {{"Name", "Acme"}});
        addUnit(f, "Coach A");
        qint64 id = 0;
        {
            frmRentalEntry w;
            w.cmbCustomer->selectById(acme);
            w.txtTour->setText("Spring Run");
            w.cmbStatus->selectText("Contract - Signed");
            // Driver and fee rates go in before enterItem, because that ends with Update.
            w.txtDriverRate->setPlainText("300");
            w.txtPayrollFeeRate->setPlainText(rate);
            enterItem(w, "Coach A", "1500", QDate(2024, 3, 1), 10);
            w.btnSave->click();
            id = w.txtID->text().toLongLong();
        }
        auto storedFee = [&] {
            return DbValue::toMoney(f.db().scalar("SELECT PayrollFeeTotal FROM TourItems WHERE TourID = ?", {id}));
        };
        auto budget = [&] { return DbValue::toMoney(f.db().scalar("SELECT TotalTourBudget FROM Tour WHERE ID = ?", {id})); };
        QCOMPARE(storedFee(), fee);
        // Ten days of 1,500 + 300 make 18,000, to which the fee is added.
        QCOMPARE(budget(), 18000 + fee);

        frmRentalEntry w;
        w.FillForm(id);
        // The whole row as one text, so that a change in any of its cells shows up after the
        // unchanged Update.
        const QString stored = w.vsfgItems->rowText(1);
        w.vsfgItems->select(1, 3);
        w.LoadItemIntoEditor();
        QCOMPARE(w.txtPayrollFeeRate->text(), shown);
        w.btnUpdate->click();
        QCOMPARE(w.vsfgItems->rowText(1), stored);

        Invoice invoice;
        invoice.TourID = id;
        invoice.InvoiceDate = QDate(2024, 3, 1);
        invoice.DueDate = QDate(2024, 3, 15);
        // Written straight to the database, without the window hearing of it; the lock shows after
        // the tour is filled in again.
        invoice.add(f.db(), "anna", QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
        w.FillForm(id);
        // The pricing tab's button is off while the pickup tab's stays on, so pickup details of an
        // invoiced tour can still be changed.
        QVERIFY(!w.btnUpdate->isEnabled());
        QVERIFY(w.btnUpdate2->isEnabled());
        w.vsfgItems->select(1, 3);
        w.LoadItemIntoEditor();
        w.txtPickupNote->setPlainText("Back door of the arena");
        // This button writes the whole item back, prices included, so a fee worked out afresh from
        // a rounded rate would show in the stored amounts below.
        w.btnUpdate2->click();
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(storedFee(), fee);
        QCOMPARE(budget(), 18000 + fee);
        QCOMPARE(f.db().scalar("SELECT PickupNotes FROM TourItems WHERE TourID = ?", {id}).toString(),
                 QStringLiteral("Back door of the arena"));
        // The hooks are kept outside the fixture and would run in the next test's windows as well.
        Tours::setBillingRefresh({});
        Tours::setPricingLock({});
    }

    // A unit made inactive after it was booked keeps its own lease and commission percent in the
    // editor: its item's rate changed prices the commission from them, per day and per month.
    void inactiveUnitKeepsItsOwnCommission()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        contractDefaults();
        const qint64 acme = f.add("Customer", {{"Name", "Acme"}});
        // 500 x 0.2 = 100 is the commission to begin with, unlike what the helper's defaults would
        // give.
        const qint64 unit = addUnit(f, "Unit 7", {{"Lease", 500}, {"CommPercent", 0.2}});
        qint64 id = 0;
        {
            frmRentalEntry w;
            w.cmbCustomer->selectById(acme);
            w.txtTour->setText("Spring Run");
            w.cmbStatus->selectText("Contract - Signed");
            enterItem(w, "Unit 7", "500", QDate(2024, 3, 1), 14);
            w.btnSave->click();
            id = w.txtID->text().toLongLong();
        }
        // The column name is put into the SQL as text, since a bound value cannot stand for a
        // column.
        auto stored = [&](const char* col) {
            return DbValue::toMoney(f.db().scalar(QStringLiteral("SELECT %1 FROM TourItems WHERE TourID = ?").arg(col), {id}));
        };
        QCOMPARE(stored("Commission"), 100.0);
        // Done between two windows, so the second one opens with the unit already inactive.
        f.db().execute("UPDATE Bus SET Inactive = 1 WHERE ID = ?", {unit});

        frmRentalEntry w;
        w.FillForm(id);
        w.vsfgItems->select(1, 3);
        w.LoadItemIntoEditor();
        // The booked unit is shown although new tours would no longer be offered it.
        QCOMPARE(w.cmbBus->currentId(), unit);
        QCOMPARE(w.txtCommission->plainText(), QStringLiteral("100"));
        w.txtBusRate->setPlainText("550");
        // 550 x 0.2 = 110, which needs the percent of a unit that is not among the active ones.
        QCOMPARE(w.txtCommission->plainText(), QStringLiteral("110"));
        w.btnUpdate->click();
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(stored("Commission"), 110.0);
        QCOMPARE(stored("CommissionPerMonth"), 0.0);

        w.vsfgItems->select(1, 3);
        w.LoadItemIntoEditor();
        w.cmbBusRateType->selectText("Per Month");
        w.btnUpdate->click();
        w.btnSave->click();
        // The commission moves to the monthly column and is not left in the daily one as well.
        QCOMPARE(stored("Commission"), 0.0);
        QCOMPARE(stored("CommissionPerMonth"), 110.0);
        // Chosen again in a new item, the unit's own lease comes with it.
        w.vsfgItems->select(1, 3);
        w.LoadItemIntoEditor();
        w.btnNewBus->click();
        w.cmbBus->selectText("Unit 7");
        // The unit's lease of 500, not the 550 of the item that was in the editor before.
        QCOMPARE(w.txtBusRate->plainText(), QStringLiteral("500"));
    }

    void loadItemIntoEditorAndUpdateUnchanged()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        contractDefaults();
        // Inactive, so that the driver lists do not hold him when the row names him later.
        const qint64 zed = addDriver(f, "Zed", 275, true);
        const qint64 coach = addUnit(f, "Coach A");
        const qint64 agency = f.add("ReferralCompany", {{"Name", "Agency"}});
        frmRentalEntry w;
        w.cmbBus->selectText("Coach A");
        w.dtStart->setDate(QDate(2024, 5, 1));
        w.dtEnd->setDate(QDate(2024, 5, 10));
        w.txtSatelliteRate->setPlainText("5");
        // Ten days are billed, so the 4 can be told from a number worked out again while the item
        // is loaded.
        w.txtSatDays->setText("4");                  // typed over
        w.txtDriverRate->setPlainText("200");
        w.txtPayrollFeeRate->setPlainText("0.05");
        w.txtPermitTotal->setPlainText("75");
        w.findChild<QRadioButton*>("optPermitClient")->click();
        w.cmbReferralCompany->selectById(agency);
        w.txtReferralFee->setPlainText("30");
        w.txtPickupCity->setText("Austin");
        w.btnUpdate->click();
        // A second item leaves other values behind in the editor, which loading the first one has
        // to replace.
        enterItem(w, "Coach A", "300", QDate(2024, 6, 1), 2);
        // The unit goes inactive and the row names a driver the lists lack.
        f.db().execute("UPDATE Bus SET Inactive = 1 WHERE ID = ?", {coach});
        // Written into the cells directly, since the lists do not offer this driver.
        w.vsfgItems->setTextMatrix(1, ItemCol::DriverID, QString::number(zed));
        w.vsfgItems->setTextMatrix(1, ItemCol::Driver, "Zed");
        const QString stored = w.vsfgItems->rowText(1);

        w.vsfgItems->select(1, 3);
        w.LoadItemIntoEditor();
        QCOMPARE(w.txtTourItemID->text(), QStringLiteral("1"));
        QCOMPARE(w.cmbBus->currentId(), coach);
        QCOMPARE(w.cmbDriver->currentName(), QStringLiteral("Zed"));
        // Loading must put back the typed 4 after the dates have been set, or the ten billed days
        // would overwrite it.
        QCOMPARE(w.txtSatDays->text(), QStringLiteral("4"));
        QCOMPARE(w.txtPayrollFeeRate->plainText(), QStringLiteral("0.05"));
        QCOMPARE(w.cmbReferralCompany->currentId(), agency);
        QCOMPARE(w.txtPickupCity->text(), QStringLiteral("Austin"));
        QVERIFY(w.findChild<QRadioButton*>("optPermitClient")->isChecked());
        // A rate that was never typed is shown as 0.
        QCOMPARE(w.txtAdminFeeRate->plainText(), QStringLiteral("0"));
        w.btnUpdate->click();
        // Nothing was changed between loading and Update, so the row must read the same, including
        // the driver put in by hand.
        QCOMPARE(w.vsfgItems->rowText(1), stored);
        // The heading and two items: Update replaced the row and added none.
        QCOMPARE(w.vsfgItems->rows(), 3);
    }

    // A tab typed into (or stored in) an item's notes stays in its own cell: the item's other
    // cells keep their columns through Update, Save and loading the tour again.
    void tabsInItemTextsStayInTheirCells()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        contractDefaults();
        const qint64 acme = f.add("Customer", {{"Name", "Acme"}});
        addUnit(f, "Coach A");
        frmRentalEntry w;
        w.cmbCustomer->selectById(acme);
        w.txtTour->setText("Spring Run");
        w.cmbStatus->selectText("Quote - Active");
        // A tab in each of the three notes boxes. Taken for the end of a cell, it would push the
        // cells after it one column on.
        w.txtPriceNotes->setPlainText("Bring\tcables");
        w.txtPickupContact->setPlainText("Kim\t555-0101");
        w.txtPickupNote->setPlainText("Door\tB");
        enterItem(w, "Coach A", "450", QDate(2024, 3, 4), 5);
        // Looks at cells that stand beside or after the notes as well as at the notes. A failed
        // comparison leaves the lambda alone, but Qt Test still marks the test as failed.
        auto check = [](const FlexGrid* g) {
            QCOMPARE(g->textMatrix(1, ItemCol::PriceNotes), QStringLiteral("Bring\tcables"));
            QCOMPARE(g->textMatrix(1, ItemCol::BusRate), QStringLiteral("450"));
            QCOMPARE(g->textMatrix(1, ItemCol::BusPmt), QStringLiteral("Contract"));
            QCOMPARE(g->textMatrix(1, ItemCol::PickupContacts), QStringLiteral("Kim\t555-0101"));
            QCOMPARE(g->textMatrix(1, ItemCol::HotelRoomAtPickup), QString());
            QCOMPARE(g->textMatrix(1, ItemCol::PickupNotes), QStringLiteral("Door\tB"));
            QCOMPARE(g->textMatrix(1, ItemCol::Commission), QStringLiteral("45"));
            QCOMPARE(g->textMatrix(1, ItemCol::ReferralAmount), QStringLiteral("0"));
            // The last cell holds at most the item as stored, nothing of the texts.
            QVERIFY(QRegularExpression("^(\\d+\\|\\d*\\|[-\\d]*\\|[-\\d]*)?$").match(g->textMatrix(1, ItemCol::Stored)).hasMatch());
        };
        // Checked three times: after Update, after Save has loaded the tour again, and in a new
        // window.
        check(w.vsfgItems);
        w.btnSave->click();
        const qint64 id = w.txtID->text().toLongLong();
        QVERIFY(id > 0);
        // The cell's "Contract" is stored as BusContract = 1, so shifted cells would show here
        // too.
        QCOMPARE(f.count("TourItems", "TourID = ? AND PriceNotes = ? AND BusRate = 450 AND BusContract = 1",
                         {id, "Bring\tcables"}),
                 1);
        check(w.vsfgItems);
        frmRentalEntry again;
        again.FillForm(id);
        check(again.vsfgItems);
    }

    // States that table State does not hold (stored by another program, or since removed) are
    // kept through loading, Update and Save, for the tour and its pick-up and drop-off; the next
    // tour shown does not offer them.
    void storedStatesOutsideTheListKept()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        contractDefaults();
        const qint64 id = savedOneItemTour(f);
        QVERIFY(id > 0);
        // Stored by SQL, because the window's lists do not offer these codes.
        f.db().exec("UPDATE Tour SET State = 'ON' WHERE ID = ?", {id});
        f.db().exec("UPDATE TourItems SET PickupState = 'ON', EndingState = 'QC' WHERE TourID = ?", {id});

        frmRentalEntry again;
        again.FillForm(id);
        // The list shows the stored code though it is not one of its regular entries; an empty
        // choice here would be saved as an empty state.
        QCOMPARE(again.cmbState->currentName(), QStringLiteral("ON"));
        QCOMPARE(again.vsfgItems->textMatrix(1, ItemCol::PickupState), QStringLiteral("ON"));
        again.vsfgItems->select(1, 3);
        again.LoadItemIntoEditor();
        QCOMPARE(again.cmbPickupState->currentName(), QStringLiteral("ON"));
        QCOMPARE(again.cmbEndState->currentName(), QStringLiteral("QC"));
        // Update alone changes just the grid row; the tour's own state and the item's two go to
        // the tables with Save.
        again.btnUpdate->click();
        again.btnSave->click();
        QCOMPARE(f.count("Tour", "ID = ? AND State = 'ON'", {id}), 1);
        QCOMPARE(f.count("TourItems", "TourID = ? AND PickupState = 'ON' AND EndingState = 'QC'", {id}), 1);
        again.btnNew->click();
        // New must clear the choice and also take the foreign entries out again, which is why
        // findText is asked for both codes in all three lists.
        for (PickList* list : {again.cmbState, again.cmbPickupState, again.cmbEndState}) {
            QVERIFY(!list->hasChoice());
            QCOMPARE(list->findText(QStringLiteral("ON")), -1);
            QCOMPARE(list->findText(QStringLiteral("QC")), -1);
        }
    }

    // An item loaded into the editor takes none of the drivers or states of the item shown before
    // (nor the unit's default driver) where its own row has none: Update leaves its row as it was.
    void loadedItemWithoutDriversOrStatesKeepsNone()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        contractDefaults();
        const qint64 al = addDriver(f, "Al", 300);
        // Bo is the second driver of the first item and the default of Coach B, so he could slip
        // into the second item in two ways.
        const qint64 bo = addDriver(f, "Bo", 250);
        addUnit(f, "Coach A");
        addUnit(f, "Coach B", {{"DefaultDriver", bo}});
        frmRentalEntry w;
        w.cmbDriver->selectById(al);
        w.cmbAddDriver->selectById(bo);
        w.cmbPickupState->selectText("TN");
        w.cmbEndState->selectText("TX");
        enterItem(w, "Coach A", "450", QDate(2024, 3, 4), 5);
        w.cmbBus->selectText("Coach B");
        // Choosing Coach B brought Bo in, and this takes him out. enterItem names the same unit
        // once more, which does not bring him back, as the empty DriverID below shows.
        w.cmbDriver->selectNone();
        enterItem(w, "Coach B", "500", QDate(2024, 3, 6), 3);
        QCOMPARE(w.vsfgItems->textMatrix(1, ItemCol::DriverID), QString::number(al));
        QCOMPARE(w.vsfgItems->textMatrix(1, ItemCol::PickupState), QStringLiteral("TN"));
        QCOMPARE(w.vsfgItems->textMatrix(2, ItemCol::DriverID), QString());
        QCOMPARE(w.vsfgItems->textMatrix(2, ItemCol::AddDriverID), QString());
        QCOMPARE(w.vsfgItems->textMatrix(2, ItemCol::PickupState), QString());
        // The second row as entered, without drivers or states.
        const QString second = w.vsfgItems->rowText(2);

        // The first item is loaded first to fill the lists with Al, Bo, TN and TX. The second one
        // then has to empty them.
        w.vsfgItems->select(1, 3);
        w.LoadItemIntoEditor();
        QCOMPARE(w.cmbDriver->currentId(), al);
        QCOMPARE(w.cmbEndState->currentName(), QStringLiteral("TX"));
        w.vsfgItems->select(2, 3);
        w.LoadItemIntoEditor();
        QVERIFY(!w.cmbDriver->hasChoice());
        QVERIFY(!w.cmbAddDriver->hasChoice());
        QVERIFY(!w.cmbPickupState->hasChoice());
        QVERIFY(!w.cmbEndState->hasChoice());
        // The rate comes from the row even though no driver is chosen.
        QCOMPARE(w.txtDriverRate->plainText(), w.vsfgItems->textMatrix(2, ItemCol::DriverRate));
        w.btnUpdate->click();
        QCOMPARE(w.vsfgItems->rowText(2), second);
    }

    void scheduleConflictWarning()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        const qint64 coach = addUnit(f, "Coach A");
        const qint64 other = addUnit(f, "Coach B");
        const qint64 acme = f.add("Customer", {{"Name", "Acme"}});
        // Tours and items are written straight to the tables, so that dates and states can be
        // chosen without the window's own checks.
        auto tour = [&](const QString& name, const QString& status) {
            return f.add("Tour", {{"CustomerID", acme}, {"TourName", name}, {"Status", status}});
        };
        auto item = [&](qint64 t, int n, qint64 unit, QDate s, QDate e) {
            f.addRow("TourItems", {{"ID", n}, {"TourID", t}, {"BusID", unit}, {"StartDate", s}, {"EndDate", e}});
        };
        const qint64 active = tour("Spring", "Quote - Active");
        // Ends on the very day the tested dates begin, and one shared day counts as a conflict.
        item(active, 1, coach, QDate(2024, 3, 10), QDate(2024, 3, 20));
        item(active, 2, coach, QDate(2024, 3, 22), QDate(2024, 3, 23));
        // Covers the whole month but on the other unit, so it must not be reported.
        item(active, 3, other, QDate(2024, 3, 1), QDate(2024, 3, 31));
        // Same unit and same days, but a closed quote does not hold the unit.
        item(tour("Closed", "Quote - Closed"), 1, coach, QDate(2024, 3, 1), QDate(2024, 3, 31));
        const qint64 own = tour("Own", "Other");
        // The tour that is open in the window must not conflict with itself.
        item(own, 1, coach, QDate(2024, 3, 1), QDate(2024, 3, 31));

        frmRentalEntry w;
        w.FillForm(own);
        w.dtStart->setDate(QDate(2024, 3, 20));
        w.dtEnd->setDate(QDate(2024, 3, 25));
        f.ui().clear();
        w.CheckScheduleConflict();   // no unit: nothing asked
        QCOMPARE(f.ui().count(), 0);
        w.cmbBus->selectById(coach);
        w.CheckScheduleConflict();
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Schedule Conflict"));
        QCOMPARE(f.ui().last().icon, Ui::Icon::None);
        // The tour is listed twice, once for each item in the way, with that item's own dates.
        QCOMPARE(f.ui().last().text, QStringLiteral("The following Tours conflict with the selection: \r\n"
                                                    "     Acme - Spring - 3/10/2024-3/20/2024\r\n"
                                                    "     Acme - Spring - 3/22/2024-3/23/2024\r\n"));
        f.ui().clear();
        // March 21 is the free day between the two bookings, which end on the 20th and start on
        // the 22nd.
        w.dtStart->setDate(QDate(2024, 3, 21));
        w.dtEnd->setDate(QDate(2024, 3, 21));
        w.CheckScheduleConflict();
        QCOMPARE(f.ui().count(), 0);
    }

    void openTourByNumber()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        const qint64 id = f.add("Tour", {{"TourName", "Fall Run"}, {"Status", "Other"}});
        frmRentalEntry w;
        w.btnOpenID->click();
        // The window stays disabled while the number is being asked for.
        QVERIFY(!w.isEnabled());
        // The dialog opens in the main frame.
        auto* dialog = MDI::instance().findChild<frmLoadTourByID*>();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Enter Tour ID"));
        // Turns null when the dialog is deleted, so the test can ask about it later without
        // touching a dead object.
        QPointer<frmLoadTourByID> alive(dialog);
        // Letters after digits, a negative number, zero and two numbers. Each is refused whole,
        // and the dialog stays open for another try.
        for (const char* bad : {"12abc", "-3", "0", "1 2"}) {
            dialog->txtID->setText(bad);
            dialog->btnOK->click();
            QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Tour ID"));
            QVERIFY(alive);
            QVERIFY(!w.isEnabled());
        }
        // Blanks around the number are allowed, unlike the blank inside "1 2".
        dialog->txtID->setText(QStringLiteral(" %1 ").arg(id));
        dialog->btnOK->click();
        // Objects marked for deferred deletion go when the event loop gets to them. None is
        // running here, so the deletion is delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!alive);
        QVERIFY(w.isEnabled());
        QCOMPARE(w.txtTour->text(), QStringLiteral("Fall Run"));
        QCOMPARE(w.txtID->text(), QString::number(id));
    }

    void paperworkCommandsTestTheirPermissions()
    {
        Fixture f;
        // One report permission only: it opens the lease agreement, while the other sheets tested
        // here are either refused or ask for none.
        f.loginAs("anna", "User", {"Lease Agreement Report"});
        const qint64 id = f.add("Tour", {{"TourName", "Fall Run"}, {"Status", "Other"}});
        QList<qint64> quoted, leased;
        // Recorders stand in for the two commands, so the test sees which tour number they were
        // given.
        Tours::setTourCommand("QuoteSheet", [&](qint64 tour) { quoted << tour; });
        Tours::setTourCommand("LeaseAgreement", [&](qint64 tour) { leased << tour; });
        frmRentalEntry w;
        // No tour loaded: nothing happens, the window stays enabled.
        w.btnQuoteSheet->click();
        w.btnLeaseAgreement->click();
        QVERIFY(quoted.isEmpty() && leased.isEmpty() && w.isEnabled());
        QCOMPARE(f.ui().count(), 0);
        // Refused whether or not a tour is loaded.
        w.btnDriverContact->click();
        // The two refusals differ in their last word, record for the driver contact and report for
        // the pickup sheet.
        QCOMPARE(f.ui().last().text, QStringLiteral("You do not have permission to view this record."));
        w.btnPickupSheet->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Permission"));
        QCOMPARE(f.ui().last().text, QStringLiteral("You do not have permission to view this report."));
        QCOMPARE(f.ui().last().icon, Ui::Icon::Warning);
        w.FillForm(id);
        w.btnQuoteSheet->click();
        w.btnLeaseAgreement->click();
        QCOMPARE(quoted, QList<qint64>({id}));
        QCOMPARE(leased, QList<qint64>({id}));
        QVERIFY(!w.isEnabled());   // until the lease agreement window closes
        // The recorders refer to lists of this test and must not stay behind.
        Tours::setTourCommand("QuoteSheet", {});
        Tours::setTourCommand("LeaseAgreement", {});
    }

    void milesFromRoute()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        const qint64 coach = addUnit(f, "Coach A");
        const qint64 id = f.add("Tour", {{"TourName", "Fall Run"}, {"Status", "Other"}});
        frmRentalEntry w;
        // A new window has neither a tour nor a unit, and both are needed to find a route.
        w.btnGetMiles->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("No Tour"));
        QCOMPARE(f.ui().last().text,
                 QStringLiteral("No Tour/Bus selected. You must select a tour and bus before retrieving Route Mileage."));
        w.FillForm(id);
        w.cmbBus->selectById(coach);
        w.txtTotalMiles->setText("10");
        w.btnGetMiles->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("No Route"));
        QCOMPARE(f.ui().last().text, QStringLiteral("There is no route entered for the selected Bus/Tour."));
        // A refused request leaves the miles typed by hand.
        QCOMPARE(w.txtTotalMiles->text(), QStringLiteral("10"));
        // The route belongs to this tour and this unit together, the pair the button looks for.
        f.addRow("TourRoute", {{"TourID", id}, {"BusID", coach}, {"Row", 1}, {"TotalMileage", 1234}});
        w.findChild<FormattedBox*>("txtFuelRate")->setPlainText("0.5");
        w.btnGetMiles->click();
        QCOMPARE(w.txtTotalMiles->text(), QStringLiteral("1234"));
        // 1,234 miles at 0.5 make 617: fetching the miles prices the fuel again.
        QCOMPARE(w.findChild<FormattedBox*>("txtFuelTotal")->plainText(), QStringLiteral("617"));
    }

    void saveRefusedWithoutPermission()
    {
        Fixture f;
        f.loginAs("anna", "User");
        frmRentalEntry w;
        // The window is empty too, yet the message is about the permission: that check comes
        // before the one for required fields.
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Permission"));
        QCOMPARE(f.ui().last().text, QStringLiteral("You do not have permission to save this record."));
        QCOMPARE(f.ui().last().icon, Ui::Icon::Warning);
    }

    void enteringAnItemCostsOnlyTheLookups()
    {
        Fixture f;
        f.loginAs("anna", "User", {Edit});
        // A minimum below the 480 typed later, so that Update looks it up and lets the item pass.
        const qint64 unit = addUnit(f, "Coach A", {{"MinDailyRate", 100}});
        frmRentalEntry w;
        // Chosen before the count starts, so what the choice of a unit costs is left out.
        w.cmbBus->selectText("Coach A");
        Database& db = f.db();
        // What the lookups cost on their own.
        db.resetStatementCount();
        // The two permissions and the minimum rate are what Update may look up. Their cost is
        // measured, not written as a number, so it may change without breaking the test.
        MainMod::HasPermission(Edit);
        MainMod::HasPermission(Override);
        MainMod::GetMinimumRate(unit, "Per Day");
        const quint64 lookups = db.statementCount();

        db.resetStatementCount();
        w.dtStart->setDate(QDate(2024, 6, 1));
        w.dtEnd->setDate(QDate(2024, 6, 30));
        w.txtBusRate->setPlainText("480");
        w.txtDriverRate->setPlainText("250");
        w.txtTravelIn->setText("2");
        w.findChild<QRadioButton*>("optDriverClient")->click();
        w.txtPickupCity->setText("Nashville");
        w.btnUpdate->click();
        QCOMPARE(w.vsfgItems->rows(), 2);
        // Equal, so typing dates, rates and places ran no statement of its own. A lookup added to
        // Update has to be added to the measured calls as well.
        QCOMPARE(db.statementCount(), lookups);
    }

    // Loading a tour runs the payment tab's refresh and then the pricing lock, for the tour in
    // txtID; New empties the tab and runs the lock again so that a new tour is not locked by the
    // last one's invoices.
    void billingHooksOnLoadAndNew()
    {
        Fixture f;
        f.loginAs("anna", "User", {Edit});
        const qint64 acme = f.add("Customer", {{"Name", "Acme"}});
        const qint64 tour = f.add("Tour", {{"TourName", "Spring Run"}, {"CustomerID", acme}, {"Status", "Quote - Active"}});
        QStringList calls;
        // Each hook notes its name and the number in txtID at that moment, so the list shows the
        // order and also for which tour it ran.
        Tours::setBillingRefresh([&](frmRentalEntry& w) { calls << "refresh " + w.txtID->text(); });
        Tours::setPricingLock([&](frmRentalEntry& w) { calls << "lock " + w.txtID->text(); });
        {
            frmRentalEntry w;
            // Leaves out the calls made while the window was opening.
            calls.clear();
            w.FillForm(tour);
            // Clearing the window empties the tab before the tour's lists are built.
            QCOMPARE(calls, (QStringList{"refresh ", "refresh " + QString::number(tour), "lock " + QString::number(tour)}));
            calls.clear();
            w.btnNew->click();
            // txtID is empty by then, so no number follows either name.
            QCOMPARE(calls, (QStringList{"refresh ", "lock "}));
        }
        Tours::setBillingRefresh({});
        Tours::setPricingLock({});
    }

    // Opening the window and loading a tour cost the same statements whatever the number of
    // tours, items and units.
    void openAndLoadCostFixedStatements()
    {
        auto cost = [](int tours, int items) {
            // A new database for each call, so the two runs differ only in how many rows there
            // are.
            Fixture f;
            f.loginAs("anna", "Admin");
            const qint64 acme = f.add("Customer", {{"Name", "Acme"}});
            for (int u = 0; u < items; ++u)
                addUnit(f, QStringLiteral("Coach %1").arg(u));
            qint64 last = 0;
            for (int t = 0; t < tours; ++t)
                last = f.add("Tour", {{"TourName", QStringLiteral("Tour %1").arg(t)}, {"CustomerID", acme}});
            // The item number doubles as the unit's ID, which relies on the units added above
            // being numbered from 1 in a new database.
            for (int i = 1; i <= items; ++i)
                f.addRow("TourItems", {{"ID", i}, {"TourID", last}, {"BusID", i}, {"StartDate", QDate(2024, 3, i)},
                                       {"EndDate", QDate(2024, 3, i + 1)}});
            f.db().resetStatementCount();
            frmRentalEntry w;
            const quint64 open = f.db().statementCount();
            f.db().resetStatementCount();
            w.FillForm(last);
            // Opening and loading are counted apart, so savings in one cannot hide extra
            // statements in the other.
            return qMakePair(open, f.db().statementCount());
        };
        // A statement run for each tour, item or unit would make the second pair larger.
        QCOMPARE(cost(2, 2), cost(30, 20));
    }

    // Opening the window and a tour reads neither every tour nor every customer: the picker and
    // the customer list show the open tour's own entries until they are first opened, which reads
    // each list once. A save changes the saved tour's entry alone, at its place in the order.
    void picklistsReadWhenFirstOpened()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        // Added in the reverse of their order by name, so a list in order of ID would not pass.
        const qint64 zed = f.add("Customer", {{"Name", "Zed"}});
        const qint64 acme = f.add("Customer", {{"Name", "Acme"}});
        const qint64 winter = f.add("Tour", {{"TourName", "Winter"}, {"CustomerID", zed}, {"Status", "Quote - Active"}});
        f.add("Tour", {{"TourName", "Fall"}, {"CustomerID", acme}, {"Status", "Quote - Active"}});
        f.add("Tour", {{"TourName", "Spring"}, {"CustomerID", acme}, {"Status", "Quote - Active"}});
        QStringList sent;
        // Notes the text of each statement sent from here on, the window's opening included.
        f.db().setObserver([&sent](const QString& sql, const QVariantList&) { sent << sql; });
        auto readsWholeList = [&sent] {
            return std::any_of(sent.begin(), sent.end(), [](const QString& sql) {
                // The word boundary keeps TourItems and TourRoute from being taken for Tour.
                static const QRegularExpression list(QStringLiteral("\\bFROM (Tour|Customer)\\b"));
                // A statement with a condition or a count does not read the whole list, so it is
                // allowed.
                return list.match(sql).hasMatch() && !sql.contains("WHERE") && !sql.contains("COUNT(");
            });
        };
        frmRentalEntry w;
        w.FillForm(winter);
        QVERIFY2(!readsWholeList(), qPrintable(sent.join('\n')));
        QCOMPARE(w.cmbCustomer->currentName(), QStringLiteral("Zed"));
        // The open tour's customer is the one entry until the list is opened.
        QCOMPARE(w.cmbCustomer->count(), 1);
        QCOMPARE(w.cmbTour->count(), 0);

        // Opening the list is what fills it; it is closed again at once.
        w.cmbTour->showPopup();
        w.cmbTour->hidePopup();
        QVERIFY(readsWholeList());
        auto entries = [](const PickList* l) {
            QStringList out;
            for (int i = 0; i < l->count(); ++i)
                out << l->itemText(i);
            return out;
        };
        // Sorted by customer first and by tour name within a customer.
        QCOMPARE(entries(w.cmbTour), (QStringList{"Acme - Fall", "Acme - Spring", "Zed - Winter"}));
        QVERIFY(!w.cmbTour->hasChoice());   // the picker was not used to open it
        w.cmbCustomer->showPopup();
        w.cmbCustomer->hidePopup();
        QCOMPARE(entries(w.cmbCustomer), (QStringList{"Acme", "Zed"}));
        // Filling the list must not lose the customer chosen before.
        QCOMPARE(w.cmbCustomer->currentName(), QStringLiteral("Zed"));

        // Renamed and saved: its entry moves, the rest stay, and no list is read again.
        w.cmbCustomer->selectById(acme);
        w.txtTour->setText("Autumn");
        // Forgets the reads made by opening the two lists, so what follows is about the save
        // alone.
        sent.clear();
        QVERIFY(w.SaveTour());
        QVERIFY2(!readsWholeList(), qPrintable(sent.join('\n')));
        // "Zed - Winter" has become "Acme - Autumn" and moved from the last place to the first.
        QCOMPARE(entries(w.cmbTour), (QStringList{"Acme - Autumn", "Acme - Fall", "Acme - Spring"}));
        QCOMPARE(w.cmbTour->currentName(), QStringLiteral("Acme - Autumn"));
        QCOMPARE(w.txtTour->text(), QStringLiteral("Autumn"));
        // The observer writes into a list of this test, so it is taken off before that list goes.
        f.db().setObserver({});
    }

    // Tab runs along each charge row of the pricing tab, then down to the next row, and on to the
    // budget split and the item's buttons; the window's controls as they read, top to bottom.
    void tabRunsAsTheWindowReads()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        frmRentalEntry w;
        // tabOrder passes over controls that are not visible, so the tab to be tested has to be in
        // front.
        w.SSTab1->setCurrentIndex(1);
        const QStringList order = WindowChecks::tabOrder(w, w.txtPriceNotes);
        const QStringList rows{"cmbBus", "txtBusRate", "cmbBusRateType", "txtBusTotal", "optBusContract",
                               "optBusDriver", "optBusClient", "cmbDriver", "txtDriverRate", "txtDriverTotal",
                               "optDriverContract", "optDriverDriver", "optDriverClient", "cmbAddDriver"};
        // A charge row reads list, rate, rate type where it has one, total, and then its three
        // responsibility buttons. The list ends with the start of the third row to show the step
        // down.
        QCOMPARE(order.mid(0, rows.size()), rows);
        const int misc = int(order.indexOf("txtMiscDesc"));
        // The three names around the description show where one row ends and the next begins.
        QCOMPARE(order.mid(misc - 1, 3), (QStringList{"optPermitClient", "txtMiscDesc", "txtMiscTotal"}));
        const int split = int(order.indexOf("txtBusContract"));
        // The admin fee is the last charge row, and the budget split follows it directly.
        QCOMPARE(order.at(split - 1), QStringLiteral("optAdminClient"));
        QVERIFY(order.indexOf("btnUpdate") > split);

        // The tour list at the top comes before the tabs; the pickup tab's buttons left to right.
        w.SSTab1->setCurrentIndex(2);
        // Started after the last button, the focus chain comes round to the top of the window, so
        // the list begins with the controls above the tabs.
        const QStringList pickup = WindowChecks::tabOrder(w, w.btnExit);
        QCOMPARE(pickup.mid(0, 2), (QStringList{"cmbTour", "SSTab1"}));
        QVERIFY(pickup.indexOf("txtPickupDate") < pickup.indexOf("txtPickupLocation"));
        QCOMPARE(pickup.mid(int(pickup.indexOf("txtPickupNote")), 4),
                 (QStringList{"txtPickupNote", "btnCopyPUInfo", "btnUpdate2", "btnNew"}));
    }

    // Pictures of the window with a loaded tour, one for each tab (QUILLORY_SHOT_DIR set; run
    // under Xvfb).
    void screenshot()
    {
        if (qEnvironmentVariable("QUILLORY_SHOT_DIR").isEmpty())
            QSKIP("QUILLORY_SHOT_DIR is not set");
        Fixture f;
        f.loginAs("anna", "Admin");
        contractDefaults();
        const qint64 acme = f.add("Customer", {{"Name", "Acme Touring"}, {"Address1", "12 Music Row"},
                                               {"City", "Nashville"}, {"State", "TN"}, {"Zip", "37203"},
                                               {"Phone1", "6155550100"}, {"Contact1", "Dana Reed"}});
        addUnit(f, "Coach A");
        addUnit(f, "Coach B");
        addDriver(f, "Joe Smith", 250);
        frmRentalEntry w;
        w.cmbCustomer->selectById(acme);
        w.txtTour->setText("Spring Run");
        w.cmbStatus->selectText("Contract - Signed");
        enterItem(w, "Coach A", "450", QDate(2024, 3, 4), 12);
        enterItem(w, "Coach B", "500", QDate(2024, 3, 6), 9);
        w.btnSave->click();
        w.show();
        // For a picture the window needs to be drawn, not to have the focus.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        for (int tab = 0; tab < w.SSTab1->count(); ++tab) {
            w.SSTab1->setCurrentIndex(tab);
            // Fails the test when a picture could not be saved.
            QVERIFY(WindowChecks::shoot(w, QStringLiteral("frmRentalEntry-%1").arg(tab)));
        }
        w.btnOpenID->click();
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<frmLoadTourByID*>(top)) {
                QVERIFY(QTest::qWaitForWindowExposed(d));
                d->txtID->setText(QStringLiteral("12345"));
                QVERIFY(WindowChecks::shoot(*d, QStringLiteral("frmLoadTourByID")));
                d->btnCancel->click();
            }
    }
};

// The class stands in this .cpp, so its moc code has to be included below for the program to link.
QTEST_MAIN(tst_frmRentalEntry)
#include "tst_frmrentalentry.moc"
