#include "TestDb.h"
#include "WindowChecks.h"
#include "billing/BillingHooks.h"
#include "billing/Invoice.h"
#include "billing/ManualInvoice.h"
#include "billing/ManualInvoiceMenu.h"
#include "billing/frmManualInvoices.h"
#include "shell/Company.h"
#include "shell/MDI.h"
#include "widgets/FlexGrid.h"
#include "widgets/FormattedBox.h"
#include "widgets/PickList.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QtTest>

namespace {

const QDate Today(2024, 1, 15);   // the fixture's clock

struct TourFixture {
    qint64 tour = 0;
    qint64 unit7 = 0;
    qint64 trailer = 0;
};

// A tour of Acme with two items: Unit 7 (a bus) and Cargo 2 (a trailer).
TourFixture addTour(Fixture& f)
{
    TourFixture t;
    const qint64 acme = f.add("Customer", {{"Name", "Acme"}});
    t.tour = f.add("Tour", {{"TourName", "Spring Run"}, {"CustomerID", acme}, {"Status", "Contract - Signed"}});
    t.unit7 = f.add("Bus", {{"Name", "Unit 7"}, {"Type", "Bus"}});
    t.trailer = f.add("Bus", {{"Name", "Cargo 2"}, {"Type", "Trailer"}});
    f.addRow("TourItems", {{"ID", 1}, {"TourID", t.tour}, {"BusID", t.unit7}});
    f.addRow("TourItems", {{"ID", 2}, {"TourID", t.tour}, {"BusID", t.trailer}});
    return t;
}

// Fills the line editor as a user would.
void compose(frmManualInvoices& w, const QString& qty, const QString& uom, const QString& description,
             const QString& rate, const QString& account, int item)
{
    w.txtQty->setText(qty);
    w.cmbUoM->setEditText(uom);
    w.txtDescription->setText(description);
    w.txtRate->setPlainText(rate);
    w.cmbAcct->selectText(account);
    w.cmbBus->setCurrentIndex(item - 1);
}

qint64 onlyInvoice(Fixture& f)
{
    const auto rows = f.db().rows("SELECT ID FROM Invoice");
    return rows.size() == 1 ? rows.first().value(0).toLongLong() : 0;
}

} // namespace

class tst_ManualInvoices : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { qInfo() << "engine:" << TestDb::engineName(); }
    void cleanup()
    {
        Billing::setManualInvoice({});
        Billing::setEditInvoice({});
    }

    // The taxable flag of every account comes from its charge's company flag; the last five are
    // fixed whatever the settings.
    void accountsAndTaxableFlags()
    {
        CompanyRecord none;
        CompanyRecord all;
        all.ItemTaxable.fill(true);
        CompanyRecord teamAdmin;
        teamAdmin.ItemTaxable[16] = true;
        const QStringList off = ManualInvoice::taxableFlags(none);
        const QStringList on = ManualInvoice::taxableFlags(all);
        const QStringList admin = ManualInvoice::taxableFlags(teamAdmin);
        QCOMPARE(ManualInvoice::accounts().size(), 29);
        QCOMPARE(ManualInvoice::accounts().indexOf("Team Admin Fees"), 22);
        QCOMPARE(admin[22], QString("1"));   // Team Admin Fees follows flag 16
        QCOMPARE(admin[21], QString("1"));   // as does Driver Payroll Fees
        QCOMPARE(admin[23], QString("0"));
        QCOMPARE(off[26], QString("1"));     // Comforters: always
        QCOMPARE(on[28], QString("0"));      // Shipping: never
        QCOMPARE(on[24], QString("0"));      // Bus Wrap: never
        QCOMPARE(on.count("1"), 25);
    }

    // Each line counts rounded to the cent in the totals (halves to the even cent).
    void totalsRoundEachLine()
    {
        const ManualInvoice::Totals t = ManualInvoice::totals({{9.999, 0}, {2.50, 0.125}, {1.005, 0.375}});
        QCOMPARE(t.SubTotal, 13.50);   // 10.00 + 2.50 + 1.00
        QCOMPARE(t.Tax, 0.50);         // 0.12 + 0.38
        QCOMPARE(t.Total, 14.00);
    }

    // A new manual invoice: a "Bus" line, a "Fuel" line and a line at 3 x 3.333, saved in one go.
    void newInvoiceLinesAsStored()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        MainMod::run().CompanySettings.TaxRate = 5;
        MainMod::run().CompanySettings.ItemTaxable[10] = true;   // fuel
        const TourFixture t = addTour(f);
        frmManualInvoices w;
        w.LoadTour(t.tour);
        QCOMPARE(w.txtClient->text(), QString("Acme"));
        QCOMPARE(w.txtTourName->text(), QString("Spring Run"));
        QCOMPARE(w.txtInvoiceType->text(), QString("Manual"));
        QCOMPARE(WindowChecks::entries(w.cmbBus), QStringList({"1 - Unit 7", "2 - Cargo 2"}));
        QVERIFY(w.btnSave->isEnabled());

        compose(w, "2", "Day", "Coach lease", "500", "Bus", 1);
        QVERIFY(w.dtStartDate->isEnabled());
        w.dtStartDate->setDate(QDate(2024, 3, 1));
        w.dtEndDAte->setDate(QDate(2024, 3, 2));
        QCOMPARE(w.txtRateExt->plainText(), QString("1000"));
        w.btnAdd->click();
        compose(w, "1", "Each", "Diesel", "2.50", "Fuel", 1);
        QVERIFY(!w.dtStartDate->isEnabled());
        w.btnAdd->click();
        compose(w, "3", "Each", "Water", "3.333", "Supplies", 2);
        QCOMPARE(w.txtRateExt->plainText(), QString("9.999"));
        w.btnAdd->click();
        QCOMPARE(w.vsfgInvoiceItems->rows(), 4);
        QCOMPARE(w.txtSubtotal->value(), 1012.50);   // 1000 + 2.50 + 10.00
        QCOMPARE(w.txtTax->value(), 0.12);           // 5 % of the taxable 2.50 is 0.125
        QCOMPARE(w.txtTotal->value(), 1012.62);

        const quint64 before = f.db().statementCount();
        w.btnSave->click();
        // Header, deleting the old lines, three lines, the transaction's two ends, and the days paid
        // to owners that no line bills, read before and after.
        QVERIFY(f.db().statementCount() - before <= 10);
        const qint64 id = onlyInvoice(f);
        QVERIFY(id > 0);
        const auto invoice = Invoice::load(f.db(), id);
        QCOMPARE(invoice->Type, QString("Manual"));
        QCOMPARE(invoice->Paid, 0.0);
        QCOMPARE(invoice->EnteredBy, QString("anna"));
        QCOMPARE(invoice->SubTotal, 1012.50);
        QCOMPARE(invoice->Tax, 0.12);
        QCOMPARE(invoice->InvoiceTotal, 1012.62);
        QVERIFY(invoice->NeedsUpdated.isEmpty());

        const QList<InvoiceItem> lines = Invoice::items(f.db(), id);
        QCOMPARE(lines.size(), 3);
        const InvoiceItem& bus = lines[0];
        QCOMPARE(bus.Other, QString("1 - Unit 7 - Bus"));
        QCOMPARE(bus.BusType, QString("Bus"));
        QCOMPARE(bus.OrderField, 1);
        QCOMPARE(bus.Qty1, 1.0);
        QCOMPARE(bus.Qty2, 2.0);
        QCOMPARE(bus.BusID, t.unit7);
        QCOMPARE(bus.TourItemID, 1);
        QCOMPARE(bus.StartDate, QDate(2024, 3, 1));
        QCOMPARE(bus.EndDate, QDate(2024, 3, 2));
        QCOMPARE(bus.Taxable, false);
        const InvoiceItem& fuel = lines[1];
        QCOMPARE(fuel.OrderField, 16);
        QCOMPARE(fuel.BusType, QString());
        QVERIFY(!fuel.StartDate.isValid() && !fuel.EndDate.isValid());
        QCOMPARE(fuel.Taxable, true);
        const InvoiceItem& water = lines[2];
        QCOMPARE(water.Row, 3);
        QCOMPARE(water.Qty2, 3.0);
        QCOMPARE(water.Rate, 3.33);
        QCOMPARE(water.PriceExt, 10.0);
        QCOMPARE(water.BusID, t.trailer);
        QCOMPARE(water.Type, QString("Manual"));
        QCOMPARE(water.TourID, t.tour);
    }

    // Update refuses a line with an empty field or a quantity or rate that is no number, with the
    // window's own message, and changes nothing.
    void updateRefusesIncompleteLines_data()
    {
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("description");
        QTest::addColumn<int>("item");
        QTest::newRow("no quantity") << "" << "5" << "Towels" << 1;
        QTest::newRow("no rate") << "1" << "" << "Towels" << 1;
        QTest::newRow("no description") << "1" << "5" << "" << 1;
        QTest::newRow("no unit") << "1" << "5" << "Towels" << 0;
        QTest::newRow("quantity a word") << "three" << "5" << "Towels" << 1;
        QTest::newRow("rate a word") << "1" << "five" << "Towels" << 1;
    }
    void updateRefusesIncompleteLines()
    {
        QFETCH(QString, qty);
        QFETCH(QString, rate);
        QFETCH(QString, description);
        QFETCH(int, item);
        Fixture f;
        f.loginAs("anna", "Admin");
        const TourFixture t = addTour(f);
        frmManualInvoices w;
        w.LoadTour(t.tour);
        compose(w, qty, "Each", description, rate, "Linen", item);
        w.btnAdd->click();
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QString("Not Enought Info"));
        QCOMPARE(f.ui().last().text, QString("You must fill in all information before Adding to invoice."));
        QCOMPARE(f.ui().last().icon, Ui::Icon::None);
        QCOMPARE(w.vsfgInvoiceItems->rows(), 1);
        QCOMPARE(w.txtDescription->text(), description);   // the editor keeps what was typed
    }

    // Editing a generated "Daily" invoice: the type stays on the header and every line, the
    // payments and the entry stamp stay, NeedsUpdated is set, a line's generated Qty1, Other,
    // OrderField and BusType survive its edit (even a change of account), and lines are taxed at
    // today's company rate and numbered 1..n.
    void editingAGeneratedInvoice()
    {
        Fixture f;
        f.loginAs("bert", "Admin");
        MainMod::run().CompanySettings.TaxRate = 10;
        const TourFixture t = addTour(f);
        Invoice inv;
        inv.TourID = t.tour;
        inv.InvoiceDate = QDate(2024, 3, 1);
        inv.DueDate = QDate(2024, 3, 1);
        inv.Type = InvoiceType::Daily;
        inv.Notes = "Invoice Recreated: 3/1/2024";
        inv.add(f.db(), "anna", QDateTime(QDate(2024, 3, 1), QTime(8, 0)));
        f.db().execute("UPDATE Invoice SET Paid = 300, QBID = 'QB-9' WHERE ID = ?", {inv.ID});
        InvoiceItem unit;
        unit.TourItemID = 1;
        unit.Qty1 = 2;
        unit.Qty2 = 7;
        unit.UoM = "Days";
        unit.Description = "Unit 7";
        unit.Rate = 100;
        unit.PriceExt = 1400;
        unit.BusID = t.unit7;
        unit.Other = "Unit 7";
        unit.BusType = "Bus";
        unit.Acct = "Bus";
        unit.OrderField = 1;
        unit.Type = InvoiceType::Daily;
        unit.Taxable = true;
        unit.StartDate = QDate(2024, 3, 1);
        unit.EndDate = QDate(2024, 3, 7);
        unit.TourID = t.tour;
        InvoiceItem dot = unit;
        dot.Qty1 = 1;
        dot.Qty2 = 1;
        dot.Description = "DOT";
        dot.Rate = 50;
        dot.PriceExt = 50;
        dot.Other = "Unit 7 - DOT Fee";
        dot.BusType.clear();
        dot.Acct = "DOT Fee";
        dot.OrderField = 11;
        dot.Taxable = false;
        dot.StartDate = dot.EndDate = QDate();
        Invoice::replaceItems(f.db(), inv.ID, {unit, dot});

        frmManualInvoices w;
        w.SetupGrid();
        w.LoadInvoice(inv.ID);
        QCOMPARE(w.txtInvoiceType->text(), QString("Daily"));
        QCOMPARE(w.txtInvoiceNumber->text(), QString::number(inv.ID));
        QCOMPARE(w.txtTax->value(), 140.0);   // 10 % of the taxable 1400, at today's rate

        // The unit line, moved to "Fuel" at a new rate.
        w.vsfgInvoiceItems->setRow(1);
        QCOMPARE(w.txtRow->text(), QString("1"));
        QCOMPARE(w.cmbBus->currentIndex(), 0);
        w.txtRate->setPlainText("110");
        w.cmbAcct->selectText("Fuel");
        w.btnAdd->click();
        // The DOT line goes.
        w.vsfgInvoiceItems->setRow(2);
        w.btnDelete->click();
        QCOMPARE(w.vsfgInvoiceItems->rows(), 2);
        w.txtNotes2->setPlainText("Thank you");
        w.btnSave->click();

        QCOMPARE(f.count("Invoice"), 1);
        const auto saved = Invoice::load(f.db(), inv.ID);
        QCOMPARE(saved->Type, QString("Daily"));
        QCOMPARE(saved->NeedsUpdated, QString("YES"));
        QCOMPARE(saved->Paid, 300.0);
        QCOMPARE(saved->QBID, QString("QB-9"));
        QCOMPARE(saved->EnteredBy, QString("anna"));
        QCOMPARE(saved->Notes2, QString("Thank you"));
        QCOMPARE(saved->SubTotal, 770.0);   // 7 x 110; Qty1 is kept but the amount is Qty x Rate
        const QList<InvoiceItem> lines = Invoice::items(f.db(), inv.ID);
        QCOMPARE(lines.size(), 1);
        const InvoiceItem& l = lines[0];
        QCOMPARE(l.Row, 1);
        QCOMPARE(l.Type, QString("Daily"));
        QCOMPARE(l.Acct, QString("Fuel"));
        QCOMPARE(l.Qty1, 2.0);
        QCOMPARE(l.Other, QString("Unit 7"));
        QCOMPARE(l.OrderField, 1);
        QCOMPARE(l.BusType, QString("Bus"));
        QCOMPARE(l.StartDate, QDate(2024, 3, 1));   // kept: a fuel line takes no period
        QCOMPARE(l.EndDate, QDate(2024, 3, 7));
        QCOMPARE(l.Taxable, false);   // fuel is not taxable here
    }

    // A second invoice loaded into the open window shows only its own lines and notes, and a line
    // chosen before can never overwrite one of the new invoice's lines.
    void loadingASecondInvoice()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        const TourFixture t = addTour(f);
        auto make = [&](const QString& notes, int lineCount) {
            Invoice i;
            i.TourID = t.tour;
            i.InvoiceDate = i.DueDate = QDate(2024, 4, 1);
            i.Type = InvoiceType::Manual;
            i.Notes = notes;
            i.Notes2 = notes;
            i.add(f.db(), "anna", QDateTime(QDate(2024, 4, 1), QTime(8, 0)));
            QList<InvoiceItem> lines;
            for (int n = 0; n < lineCount; ++n) {
                InvoiceItem l;
                l.TourID = t.tour;
                l.TourItemID = 1;
                l.Qty2 = 1;
                l.Description = notes + QString::number(n);
                l.Acct = "Linen";
                l.Type = InvoiceType::Manual;
                lines << l;
            }
            Invoice::replaceItems(f.db(), i.ID, lines);
            return i.ID;
        };
        const qint64 first = make("first", 3);
        const qint64 second = make(QString(), 1);
        frmManualInvoices w;
        w.LoadInvoice(first);
        w.vsfgInvoiceItems->setRow(3);
        QCOMPARE(w.txtRow->text(), QString("3"));
        w.LoadInvoice(second);
        QCOMPARE(w.vsfgInvoiceItems->rows(), 2);
        QCOMPARE(w.vsfgInvoiceItems->textMatrix(1, frmManualInvoices::ColDescription), QString("0"));
        QVERIFY(w.txtNotes->toPlainText().isEmpty());
        QVERIFY(w.txtNotes2->toPlainText().isEmpty());
        QVERIFY(w.txtRow->text().isEmpty());
        QCOMPARE(w.txtInvoiceNumber->text(), QString::number(second));
    }

    // "Manual Invoice" pressed while an edit is open starts a new invoice: the edited one keeps
    // its number, type and lines.
    void newInvoiceAfterAnEdit()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        const TourFixture t = addTour(f);
        Invoice i;
        i.TourID = t.tour;
        i.InvoiceDate = i.DueDate = QDate(2024, 4, 1);
        i.Type = InvoiceType::Daily;
        i.Notes = "old";
        i.add(f.db(), "anna", QDateTime(QDate(2024, 4, 1), QTime(8, 0)));
        Billing::ConnectManualInvoices();
        Billing::editInvoice()(i.ID);
        auto* w = MDI::instance().child<frmManualInvoices>();
        QVERIFY(w);
        QCOMPARE(w->txtInvoiceType->text(), QString("Daily"));
        Billing::manualInvoice()(t.tour);
        QCOMPARE(MDI::instance().child<frmManualInvoices>(), w);
        QVERIFY(w->txtInvoiceNumber->text().isEmpty());
        QCOMPARE(w->txtInvoiceType->text(), QString("Manual"));
        QVERIFY(w->txtNotes->toPlainText().isEmpty());
        QCOMPARE(w->dtInvoiceDate->date(), Today);
        w->btnSave->click();
        QCOMPARE(f.count("Invoice"), 2);
        QCOMPARE(Invoice::load(f.db(), i.ID)->Type, QString("Daily"));
        QCOMPARE(Invoice::load(f.db(), i.ID)->Notes, QString("old"));
        QCOMPARE(f.count("Invoice", "Type = ? AND SubTotal = 0 AND Paid = 0", {"Manual"}), 1);
        QTRY_VERIFY(!MDI::instance().child<frmManualInvoices>());
    }

    // An invoice deleted while it was open for editing is reported and never made again; the
    // window keeps what was typed. Without a tour there is nothing to save.
    void savingADeletedInvoice()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        const TourFixture t = addTour(f);
        Invoice i;
        i.TourID = t.tour;
        i.Type = InvoiceType::Manual;
        i.add(f.db(), "anna", QDateTime(QDate(2024, 4, 1), QTime(8, 0)));
        frmManualInvoices w;
        w.LoadInvoice(i.ID);
        compose(w, "1", "Each", "Towels", "5", "Linen", 1);
        w.btnAdd->click();
        Invoice::remove(f.db(), i.ID);
        w.btnSave->click();
        QCOMPARE(f.count("Invoice"), 0);
        QCOMPARE(f.count("InvoiceItems"), 0);
        QCOMPARE(f.ui().last().title, frmManualInvoices::GoneTitle);
        QCOMPARE(w.vsfgInvoiceItems->rows(), 2);

        frmManualInvoices none;
        none.LoadInvoice(999);
        QVERIFY(!none.btnSave->isEnabled());
        none.LoadTour(999);   // no such tour
        QVERIFY(!none.btnSave->isEnabled());
        QVERIFY(none.txtClient->text().isEmpty());
    }

    // Closing the window in any way enables the tour window that opened it.
    void closingEnablesTheOwner()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        QWidget owner;
        owner.setEnabled(false);
        auto* w = new frmManualInvoices;
        w->setOwnerWindow(&owner);
        w->btnCancel->click();
        QVERIFY(owner.isEnabled());
    }

    // A picture of the window with a few lines (QUILLORY_SHOT_DIR set; run under Xvfb).
    void screenshot()
    {
        if (qEnvironmentVariable("QUILLORY_SHOT_DIR").isEmpty())
            QSKIP("QUILLORY_SHOT_DIR is not set");
        Fixture f;
        f.loginAs("anna", "Admin");
        MainMod::run().CompanySettings.TaxRate = 8.25;
        MainMod::run().CompanySettings.ItemTaxable[10] = true;
        const TourFixture t = addTour(f);
        frmManualInvoices w;
        w.LoadTour(t.tour);
        compose(w, "14", "Day", "Coach lease, March leg", "650", "Bus", 1);
        w.btnAdd->click();
        compose(w, "1", "Each", "Diesel, Denver fill-up", "412.37", "Fuel", 1);
        w.btnAdd->click();
        compose(w, "3", "Week", "Trailer", "350", "Trailer", 2);
        w.btnAdd->click();
        w.txtNotes->setPlainText("Extra leg added after the Denver show.");
        w.txtNotes2->setPlainText("Thank you for riding with us.");
        compose(w, "2", "Each", "Linen change", "45", "Linen", 1);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(WindowChecks::shoot(w, QStringLiteral("ManualInvoices")));
    }
};

QTEST_MAIN(tst_ManualInvoices)
#include "tst_manualinvoices.moc"
