/*
 * Drives the company settings window inside the MDI frame and checks what reaches table Company. A
 * test creates a Fixture, stores a row first if it needs one, opens the window, fills boxes and
 * clicks a button. It then reads single columns back and looks at the messages held by f.ui().
 * Stored rows have to be in place before the window opens, because it is filled from them at that
 * point. The frame is a single instance shared by the tests, and asking it for its frmCompanyInfo
 * child tells whether the window is still open. A successful save closes the window, so later
 * checks no longer use its pointer.
 */
#include "TestDb.h"
#include "WindowChecks.h"
#include "shell/Company.h"
#include "core/DbValue.h"
#include "core/Numbers.h"
#include "widgets/FormattedBox.h"
#include "shell/MDI.h"
#include "shell/frmCompanyInfo.h"

#include <QTabWidget>
#include <QtTest>

// The company settings window, used as the office uses it.
class tst_frmcompanyinfo : public QObject
{
    Q_OBJECT

    static frmCompanyInfo* open()
    {
        MDI& frame = MDI::instance();
        frame.show();
        // Several tests move the keyboard focus, and Qt gives a widget focus only in the active
        // window. If the frame does not become active in time the result is null, which is why
        // callers test it with QVERIFY before use.
        if (!QTest::qWaitForWindowActive(&frame))
            return nullptr;
        return frame.load<frmCompanyInfo>();
    }

    static void fillRequired(frmCompanyInfo* w)
    {
        // Fills the three boxes Save insists on: name, state and a key press delay of at least 1.
        // Tests call this so that a refusal can only come from the value they are about, or so
        // that a save would otherwise succeed.
        w->txtCompany->setText(QStringLiteral("Road Stars"));
        w->cmbState->setCurrentIndex(w->cmbState->findText(QStringLiteral("TN")));
        w->txtKeyPressDelay->setText(QStringLiteral("1"));
    }

    static QVariant column(Fixture& f, const QString& name)
    {
        // The column name is put into the text because SQL parameters can stand for values but not
        // for names. There is no WHERE clause, as the tests keep at most one row in Company.
        return f.db().scalar(QStringLiteral("SELECT %1 FROM Company").arg(name));
    }

private Q_SLOTS:
    void emptyTableShowsDefaultsAndSaveAddsTheRow()
    {
        Fixture f;
        frmCompanyInfo* w = open();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Company Settings"));
        QCOMPARE(w->SSTab1->tabText(w->SSTab1->currentIndex()), QStringLiteral("Pricing"));
        // No state is chosen in advance, so the user has to pick one before the first save.
        QCOMPARE(w->cmbState->currentIndex(), -1);
        QCOMPARE(w->cmbState->count(), 51);
        QCOMPARE(w->txtTaxRate->text(), QStringLiteral("0.00"));
        QCOMPARE(w->txtKeyPressDelay->text(), QStringLiteral("1"));
        // Without a stored row, every charge starts as Contract and untaxed.
        for (int c = 0; c < Company::ChargeCount; ++c) {
            QVERIFY(w->optContract[size_t(c)]->isChecked());
            QVERIFY(!w->chkTax[size_t(c)]->isChecked());
        }
        QVERIFY(w->findChild<QRadioButton*>(QStringLiteral("optHotelClient")));
        QVERIFY(w->findChild<QLineEdit*>(QStringLiteral("txtAdminFeeRateE")));

        // The first save of a new company: only its name and address typed, no other tab opened.
        w->txtCompany->setText(QStringLiteral("Road Stars"));
        w->txtAddress1->setText(QStringLiteral("2400 Music Valley Drive"));
        w->txtCity->setText(QStringLiteral("Nashville"));
        w->cmbState->setCurrentIndex(w->cmbState->findText(QStringLiteral("TN")));
        w->txtZip->setText(QStringLiteral("37214"));
        w->btnSave->click();
        // No message at all is expected, although the delay was never typed: the default of 1
        // already satisfies the check.
        QVERIFY(f.ui().shown.isEmpty());
        QCOMPARE(f.count(QStringLiteral("Company")), 1);
        // The columns behind tabs that were never opened must get their defaults too: 0 for rates,
        // Contract for the responsibility and 0 for the tax mark.
        QCOMPARE(column(f, QStringLiteral("KeyPressDelay")).toDouble(), 1.0);
        QCOMPARE(column(f, QStringLiteral("DOTRate")).toDouble(), 0.0);
        QCOMPARE(column(f, QStringLiteral("MiscTotalE")).toDouble(), 0.0);
        QCOMPARE(column(f, QStringLiteral("FuelContract")).toString(), Company::Contract);
        QCOMPARE(column(f, QStringLiteral("Tax17")).toInt(), 0);
        // The window writes no date for a new company, so the column stays null.
        QVERIFY(column(f, QStringLiteral("CommissionInvoiceStartDate")).isNull());
        // The window has left the frame after the save. The settings held in memory must also
        // carry the new values at once, which the next two checks look at.
        QVERIFY(!MDI::instance().child<frmCompanyInfo>());
        QCOMPARE(MainMod::run().CompanySettings.Name, QStringLiteral("Road Stars"));
        QCOMPARE(MainMod::run().CompanySettings.KeyPressDelay, 1.0);
    }

    void requiredFields_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("state");
        QTest::newRow("no state") << QStringLiteral("Road Stars") << QString();
        QTest::newRow("no name") << QString() << QStringLiteral("TN");
    }
    void requiredFields()
    {
        QFETCH(QString, name);
        QFETCH(QString, state);
        Fixture f;
        frmCompanyInfo* w = open();
        QVERIFY(w);
        w->txtCompany->setText(name);
        // findText returns -1 for a text the list does not hold, and index -1 means no choice.
        // This is how the "no state" row leaves the field empty.
        w->cmbState->setCurrentIndex(w->cmbState->findText(state));
        // A valid delay, so that the name or the state is the only thing that can be refused.
        w->txtKeyPressDelay->setText(QStringLiteral("2"));
        w->btnSave->click();
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Required Fields"));
        QCOMPARE(f.ui().last().text, QStringLiteral("Name and State Required."));
        QCOMPARE(f.ui().last().icon, Ui::Icon::None);
        QCOMPARE(f.count(QStringLiteral("Company")), 0);
        QVERIFY(MDI::instance().child<frmCompanyInfo>());
    }

    // A number no column holds is refused naming its box; nothing is written.
    void numbersTheColumnsCannotHold_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("named");
        // Each row gives the object name of a box, the text typed and the name the message must
        // use. 1e20 is a proper number but too large for the column.
        QTest::newRow("rate") << "txtDOTRate" << "1e20" << "DOT";
        QTest::newRow("expense") << "txtSatelliteRateE" << "-1e15" << "Satellite";
        // 1e309 is beyond the largest double, about 1.8e308, so it cannot even be held as a finite
        // number before it is stored.
        QTest::newRow("tax rate") << "txtTaxRate" << "1e309" << "Tax Rate";
        // Text that is no number in full is refused too, not read as its leading number or as 0.
        QTest::newRow("rate: not a number") << "txtDOTRate" << "nan" << "DOT";
        QTest::newRow("rate: hexadecimal") << "txtDOTRate" << "0x1" << "DOT";
        QTest::newRow("expense: trailing letters") << "txtSatelliteRateE" << "0.2abc" << "Satellite";
        QTest::newRow("percent rate: a dollar sign") << "txtAdminFeeRate" << "$0.5" << "Admin Fee %";
        // The two escapes are the Arabic-Indic digits 0 and 5, so the text reads as 0.5 to a
        // person but is still refused.
        QTest::newRow("percent rate: Arabic-Indic digits") << "txtPayrollFeeRate" << QString::fromUtf8("\u0660.\u0665") << "Team Admin Fee %";
        QTest::newRow("tax rate: infinite") << "txtTaxRate" << "inf" << "Tax Rate";
        QTest::newRow("tax rate: trailing letters") << "txtTaxRate" << "8.25abc" << "Tax Rate";
    }
    void numbersTheColumnsCannotHold()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, named);
        Fixture f;
        frmCompanyInfo* w = open();
        QVERIFY(w);
        fillRequired(w);
        // The rate boxes show a formatted text, so the raw entry goes in through setPlainText. A
        // box that is not a FormattedBox is filled as an ordinary line edit.
        if (auto* formatted = w->findChild<FormattedBox*>(box))
            formatted->setPlainText(typed);
        else
            w->findChild<QLineEdit*>(box)->setText(typed);
        w->btnSave->click();
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Entry"));
        // The expected text comes from the same function for every row, so what the rows really
        // test is that the right box is named.
        QCOMPARE(f.ui().last().text, Numbers::unstorableText(named));
        QCOMPARE(f.count(QStringLiteral("Company")), 0);
        QVERIFY(MDI::instance().child<frmCompanyInfo>());
    }

    void storedRowFillsTheWindowAndComesBackAsItWas()
    {
        Fixture f;
        Company::Row r;
        r.Name = QStringLiteral("Road Stars");
        r.State = QStringLiteral("TN");
        r.Phone = QStringLiteral("6155550100");
        r.KeyPressDelay = 1.5;
        r.TaxRate = 8.25;
        r.rate[2] = 1234.5;     // DOT
        r.rate[16] = 0.05;      // team admin fee
        r.expense[17] = 0.125;  // admin fee, expense side
        // All charges are set to Contract first and the exceptions written over them, so no charge
        // is left with an empty text.
        for (auto& text : r.responsibility)
            text = Company::Contract;
        r.responsibility[3] = QStringLiteral("Client Resp");   // satellite
        r.responsibility[4] = QStringLiteral("Driver collect"); // internet: not an exact match
        r.responsibility[5] = Company::DriverCollect;
        r.taxable[10] = true;
        Company::saveRow(f.db(), r);
        // This column is set by SQL after saveRow. The last check of the test finds the same date
        // again, so saving the window must leave it alone in an existing row.
        f.db().execute(QStringLiteral("UPDATE Company SET CommissionInvoiceStartDate = ?"), {QDate(2011, 7, 1)});

        frmCompanyInfo* w = open();
        QVERIFY(w);
        QCOMPARE(w->cmbState->currentText(), QStringLiteral("TN"));
        // The phone number is stored as ten digits and formatted only for display. After the save
        // the column must hold the bare digits again.
        QCOMPARE(w->txtPhone->text(), QStringLiteral("(615) 555-0100"));
        QCOMPARE(w->txtKeyPressDelay->text(), QStringLiteral("1.5"));
        QCOMPARE(w->txtTaxRate->text(), QStringLiteral("8.25"));
        QCOMPARE(w->rateBox[2]->text(), QStringLiteral("$1,234.50"));
        // Percent rates are stored as fractions: 0.05 is shown as 5.00%, while the plain text
        // stays 0.05.
        QCOMPARE(w->rateBox[16]->text(), QStringLiteral("5.00%"));
        QCOMPARE(w->rateBox[16]->plainText(), QStringLiteral("0.05"));
        QVERIFY(w->optClient[3]->isChecked());
        // Only the exact driver text selects the driver button. "Driver collect" differs from it,
        // so the charge falls to the client button.
        QVERIFY(w->optClient[4]->isChecked());
        QVERIFY(w->optDriver[5]->isChecked());
        QVERIFY(w->chkTax[10]->isChecked());
        QVERIFY(!w->chkTax[1]->isChecked());

        // Editing a formatted box shows its plain number; leaving it shows the format again.
        w->rateBox[2]->setFocus();
        QCOMPARE(w->rateBox[2]->text(), QStringLiteral("1234.5"));
        w->rateBox[2]->setText(QStringLiteral("99.999"));
        w->txtCompany->setFocus();
        // The display rounds 99.999 to $100.00, but the save below must store 99.999. The value
        // written comes from the plain number and not from the text on show.
        QCOMPARE(w->rateBox[2]->text(), QStringLiteral("$100.00"));

        w->btnSave->click();
        QVERIFY(f.ui().shown.isEmpty());
        QCOMPARE(column(f, QStringLiteral("DOTRate")).toDouble(), 99.999);
        QCOMPARE(column(f, QStringLiteral("PayrollFeeRate")).toDouble(), 0.05);
        QCOMPARE(column(f, QStringLiteral("AdminFeeRateE")).toDouble(), 0.125);
        QCOMPARE(column(f, QStringLiteral("Phone")).toString(), QStringLiteral("6155550100"));
        QCOMPARE(column(f, QStringLiteral("SatelliteContract")).toString(), QStringLiteral("Client Resp"));
        // The one charge that does not come back as stored: it was shown as the client's, so it is
        // saved as "Client Resp" in place of "Driver collect".
        QCOMPARE(column(f, QStringLiteral("InternetContract")).toString(), QStringLiteral("Client Resp"));
        QCOMPARE(column(f, QStringLiteral("HotelBuyOutContract")).toString(), Company::DriverCollect);
        QCOMPARE(column(f, QStringLiteral("Tax10")).toInt(), 1);
        QCOMPARE(DbValue::toDate(column(f, QStringLiteral("CommissionInvoiceStartDate"))), QDate(2011, 7, 1));
    }

    // A state that table State does not hold (a row written before the list changed) is shown
    // and saved back as stored, not refused as missing.
    void storedStateOutsideTheListIsKept()
    {
        Fixture f;
        Company::Row r;
        r.Name = QStringLiteral("Road Stars");
        r.State = QStringLiteral("ON");
        r.KeyPressDelay = 1;
        for (auto& text : r.responsibility)
            text = Company::Contract;
        Company::saveRow(f.db(), r);

        frmCompanyInfo* w = open();
        QVERIFY(w);
        QCOMPARE(w->cmbState->currentText(), QStringLiteral("ON"));
        // Another field is changed, so the test can tell that the save really wrote the row and
        // did not just leave the old state untouched.
        w->txtTaxRate->setText(QStringLiteral("7"));
        w->btnSave->click();
        QVERIFY(f.ui().shown.isEmpty());
        QCOMPARE(column(f, QStringLiteral("State")).toString(), QStringLiteral("ON"));
        QCOMPARE(column(f, QStringLiteral("TaxRate")).toDouble(), 7.0);
    }

    void keyPressDelay_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refused");
        // Among these rows 0.5 is the largest value refused and 1 the smallest accepted. An empty
        // box and a word are refused in the same way as a number that is too small.
        QTest::newRow("half a second") << QStringLiteral("0.5") << true;
        QTest::newRow("zero") << QStringLiteral("0") << true;
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("a word") << QStringLiteral("soon") << true;
        QTest::newRow("one") << QStringLiteral("1") << false;
        QTest::newRow("one and a half") << QStringLiteral("1.5") << false;
    }
    void keyPressDelay()
    {
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        Fixture f;
        frmCompanyInfo* w = open();
        QVERIFY(w);
        fillRequired(w);
        // The delay box is on tab 1. The tab has to be in front first, since a widget on a hidden
        // page cannot take the focus.
        w->SSTab1->setCurrentIndex(1);
        w->txtKeyPressDelay->setFocus();
        w->txtKeyPressDelay->setText(typed);

        // Leaving the box.
        w->txtTaxRate->setFocus();
        // The message may arrive through the event loop and not during setFocus, so the check is
        // repeated until the count fits or the time runs out.
        QTRY_COMPARE(f.ui().count(), refused ? 1 : 0);
        if (refused) {
            QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Entry"));
            QCOMPARE(f.ui().last().text, QStringLiteral("Quantity must be greater than 0."));
            // The focus goes back to the box with the typed text unchanged, so the user can
            // correct it.
            QVERIFY(w->txtKeyPressDelay->hasFocus());
            QCOMPARE(w->txtKeyPressDelay->text(), typed);
        }

        // Save checks it the same way, names the box, shows it and writes nothing.
        f.ui().clear();
        // Going back to tab 0 hides the box again. The later check for tab 1 then proves that Save
        // itself brought the right tab forward.
        w->SSTab1->setCurrentIndex(0);
        w->btnSave->click();
        QCOMPARE(f.ui().count(), refused ? 1 : 0);
        if (refused) {
            QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Entry"));
            QCOMPARE(f.ui().last().text, QStringLiteral("Keypress Delay (Settings tab): Quantity must be greater than 0."));
            QCOMPARE(w->SSTab1->currentIndex(), 1);
            QVERIFY(w->txtKeyPressDelay->hasFocus());
            QCOMPARE(w->txtKeyPressDelay->text(), typed);
        }
        // An accepted value adds the one row, a refused one leaves the table empty.
        QCOMPARE(f.count(QStringLiteral("Company")), refused ? 0 : 1);
        if (!refused)
            QCOMPARE(column(f, QStringLiteral("KeyPressDelay")).toDouble(), typed.toDouble());
    }

    void exitWritesNothing()
    {
        Fixture f;
        frmCompanyInfo* w = open();
        QVERIFY(w);
        fillRequired(w);
        w->btnExit->click();
        // Closing may be finished by the event loop, so the test waits for the window to go. Its
        // required boxes were filled, so a save would have been accepted; an empty table shows
        // that Exit did not try one.
        QTRY_VERIFY(!MDI::instance().child<frmCompanyInfo>());
        QCOMPARE(f.count(QStringLiteral("Company")), 0);
        QVERIFY(f.ui().shown.isEmpty());
    }

    void databaseErrorKeepsTheWindow()
    {
        Fixture f;
        frmCompanyInfo* w = open();
        QVERIFY(w);
        fillRequired(w);
        // The table is dropped only once the window is open, so loading succeeds and the save is
        // what fails.
        f.db().exec(QStringLiteral("DROP TABLE Company"));
        w->btnSave->click();
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Database Error"));
        QVERIFY(MDI::instance().child<frmCompanyInfo>());
        // The pointer can still be used here because the failed save leaves the window open, with
        // the typed name in it.
        QCOMPARE(w->txtCompany->text(), QStringLiteral("Road Stars"));
    }
    // Pictures of every tab of the stored settings, when QUILLORY_SHOT_DIR names a folder.
    void screenshot()
    {
        // The skip comes before the fixture and the frame are set up, so an ordinary run does no
        // work here.
        if (qEnvironmentVariable("QUILLORY_SHOT_DIR").isEmpty())
            QSKIP("QUILLORY_SHOT_DIR is not set");
        Fixture f;
        Company::Row r;
        r.Name = QStringLiteral("Road Stars Coach Leasing, Inc.");
        r.State = QStringLiteral("TN");
        r.Phone = QStringLiteral("6155550100");
        r.KeyPressDelay = 1.5;
        r.TaxRate = 9.25;
        r.Address1 = QStringLiteral("2400 Music Valley Drive");
        r.City = QStringLiteral("Nashville");
        r.Zip = QStringLiteral("37214");
        r.Fax = QStringLiteral("6155550101");
        r.Email = QStringLiteral("office@roadstarscoach.com");
        r.Website = QStringLiteral("www.roadstarscoach.com");
        for (int i = 2; i < Company::ChargeCount; ++i) {
            // Gives the charges amounts that differ from one another, so that a box showing the
            // wrong charge stands out in the picture. For i = 2 the rate is 25 * 3 + 2 * 0.5 = 76
            // and the expense 12.5 * 3 = 37.5.
            r.rate[i] = 25.0 * (i + 1) + (i % 3) * 0.5;
            r.expense[i] = 12.5 * (i + 1);
        }
        // Charges 16 and 17 are percent rates, so the dollar amounts from the loop are replaced by
        // fractions.
        r.rate[16] = r.expense[16] = 0.05;
        r.rate[17] = r.expense[17] = 0.125;
        for (auto& text : r.responsibility)
            text = Company::Contract;
        r.responsibility[3] = QStringLiteral("Client Resp");
        r.responsibility[5] = Company::DriverCollect;
        r.taxable[10] = true;
        Company::saveRow(f.db(), r);
        MDI& frame = MDI::instance();
        frame.show();
        // Being visible on screen is enough for pictures, so this waits for exposure and not for
        // activation as open() does.
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        frmCompanyInfo* w = frame.load<frmCompanyInfo>();
        // Runs the event loop briefly so that pending layout and paint events are handled before
        // the first picture.
        QTest::qWait(50);
        for (int tab = 0; tab < w->SSTab1->count(); ++tab) {
            w->SSTab1->setCurrentIndex(tab);
            // The tab index goes into the picture's name, so the pictures of different tabs do not
            // overwrite each other.
            QVERIFY(WindowChecks::shoot(*w, QStringLiteral("frmCompanyInfo-%1").arg(tab)));
            qInfo().noquote() << "tab order:" << WindowChecks::tabOrder(*w).join(QStringLiteral(", "));
        }
    }
};

QTEST_MAIN(tst_frmcompanyinfo)
#include "tst_frmcompanyinfo.moc"
