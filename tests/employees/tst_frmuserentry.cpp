#include "TestDb.h"
#include "PdfFiles.h"
#include "WindowChecks.h"
#include "core/DbValue.h"
#include "employees/EmployeeMenu.h"
#include "employees/EmployeeSave.h"
#include "employees/TaskList.h"
#include "employees/frmUserEntry.h"
#include "fleet/frmDriverEntry.h"
#include "reports/Output.h"
#include "reports/Paginator.h"
#include "reports/Reports.h"
#include "shell/Login.h"
#include "shell/frmLogin.h"
#include "shell/MDI.h"
#include "shell/MenuCommands.h"
#include "shell/Permissions.h"
#include "widgets/FormattedBox.h"
#include "widgets/PickList.h"
#include "widgets/TextBox.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QListWidget>
#include <QMutex>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlRecord>
#include <QTabWidget>
#include <QtTest>

using WindowChecks::entries;

namespace {

const QString EditPermission = QStringLiteral("Employee Entry/Edit");
const QString PayrollPermission = QStringLiteral("Employee Payroll Info");

qint64 addEmployee(Fixture& f, const QString& first, const QString& last, QVariantMap more = {})
{
    more.insert(QStringLiteral("FirstName"), first);
    more.insert(QStringLiteral("LastName"), last);
    if (!more.contains(QStringLiteral("Type")))
        more.insert(QStringLiteral("Type"), QStringLiteral("User"));
    if (!more.contains(QStringLiteral("Inactive")))
        more.insert(QStringLiteral("Inactive"), 0);
    return f.add(f.db().userTable(), more);
}

QStringList texts(const QListWidget* list)
{
    QStringList result;
    for (int i = 0; i < list->count(); ++i)
        result << list->item(i)->text();
    return result;
}

void selectEntries(QListWidget* list, const QStringList& names)
{
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setSelected(names.contains(list->item(i)->text()));
}

QVariant column(Fixture& f, const char* name, qint64 id)
{
    return f.db().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE ID = ?").arg(QLatin1String(name), f.db().userTable()),
                         {id});
}

// The fields Save requires, on a window with no employee chosen.
void typeNewEmployee(frmUserEntry& w, const QString& first, const QString& last, const QString& type = "User")
{
    w.btnNew->click();
    w.txtFirstName->setText(first);
    w.txtLastName->setText(last);
    QVERIFY(w.cmbType->selectText(type));
}

// The employee loaded afresh, whatever the window held before.
void choose(frmUserEntry& w, qint64 id)
{
    w.btnNew->click();
    QVERIFY(w.cmbName->selectById(id));
}

qint64 idOf(Fixture& f, const QString& last)
{
    return DbValue::toId(f.db().scalar(QStringLiteral("SELECT ID FROM %1 WHERE LastName = ?").arg(f.db().userTable()),
                                       {last}));
}

} // namespace

// The employee window: the record, its login and its access, as the office works them.
class tst_frmuserentry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { qInfo() << "engine:" << TestDb::engineName(); }

    // The menu item tests "Employee Entry/Edit"; the window opens empty with its lists filled.
    void openedFromTheMenu()
    {
        Fixture f;
        Employees::ConnectEmployeeMenuCommands();
        f.loginAs("clerk", "User");
        QVERIFY(!MenuCommands::run("Security"));
        QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Permission"));
        QCOMPARE(f.ui().last().text, QStringLiteral("You do not have permission to view this record."));
        QVERIFY(!MDI::instance().child<frmUserEntry>());

        f.grant(MainMod::run().CurrentUserID, {EditPermission});
        addEmployee(f, "Zoe", "Adams", {{"Inactive", 1}});
        addEmployee(f, "Amy", "Adams", {{"MiddleName", "B"}});
        f.add("Owner", {{"Name", "Blue Sky Leasing"}});
        QVERIFY(MenuCommands::run("Security"));
        auto* w = MDI::instance().child<frmUserEntry>();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Employee Entry/Edit"));
        // Every employee, inactive ones too, "Last, First" by last, first and middle name; the
        // fixture's own login has no names and comes first.
        QCOMPARE(entries(w->cmbName), (QStringList{", ", "Adams, Amy", "Adams, Zoe"}));
        QVERIFY(!w->cmbName->hasChoice());
        QCOMPARE(entries(w->cmbType), (QStringList{"Admin", "Owner", "User"}));
        QCOMPARE(texts(w->lstOwner), QStringList{"Blue Sky Leasing"});
        QVERIFY(w->optNoWeb->isChecked());
        QVERIFY(!w->lstAllCustomers->isEnabled());
        QVERIFY(!w->lstAllPermissions->isEnabled() && !w->btnAdd->isEnabled());
        QVERIFY(w->lstOwner->isEnabled());
        QCOMPARE(w->lstAllPermissions->count(), f.count("Permission"));
        // Without "Employee Payroll Info" the pay data stays closed.
        QVERIFY(!w->ssMain->isTabEnabled(1));
        QCOMPARE(w->ssMain->tabText(1), QStringLiteral("Payroll Info"));
        MainMod::resetRun();
    }

    // The type rule of the access lists.
    void typeRule_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("owners");
        QTest::addColumn<bool>("permissions");
        QTest::newRow("User") << "User" << false << true;
        QTest::newRow("Owner") << "Owner" << true << true;
        QTest::newRow("Admin") << "Admin" << false << false;
    }
    void typeRule()
    {
        QFETCH(QString, type);
        QFETCH(bool, owners);
        QFETCH(bool, permissions);
        Fixture f;
        f.loginAs("boss", "Admin");
        frmUserEntry w;
        QVERIFY(w.cmbType->selectText(type));
        QCOMPARE(w.lstOwner->isEnabled(), owners);
        QCOMPARE(w.lstAllPermissions->isEnabled(), permissions);
        QCOMPARE(w.lstUserPermissions->isEnabled(), permissions);
        QCOMPARE(w.btnRemoveAll->isEnabled(), permissions);
    }

    // Save writes the row by the table's rules and shows the employee again, chosen in a freshly
    // filled selector; a load shows it back.
    void savedAndShownAgain()
    {
        Fixture f;
        f.loginAs("boss", "Admin");
        f.clock().set(QDateTime(QDate(2026, 3, 10), QTime(14, 30, 5)));
        frmUserEntry w;
        typeNewEmployee(w, " ", "O'Neil");   // a first name of one blank is a name
        w.txtMiddleName->setText("Q");
        w.txtPhone->setPlainText("6155550101");
        w.cmbState->selectText("TN");
        w.txtFamilyInfo->setPlainText("Two kids\nback\\slash");
        w.txtVacation->setText("10");
        w.txtSick->clear();   // an empty allowance is 0
        w.txtPersonal->setText(" 3 ");
        w.dtDOB->setDate(QDate(1980, 2, 29));
        w.txtUsername->setText("  oneil  ");
        w.txtPassword->setText(" pa's ");
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 0);
        const qint64 id = idOf(f, "O'Neil");
        QVERIFY(id > 0);
        QCOMPARE(f.count(f.db().userTable(),
                         "ID = ? AND FirstName = ' ' AND MiddleName = 'Q' AND Phone = '6155550101' AND State = 'TN' "
                         "AND VacationDays = 10 AND PersonalDays = 3 AND SickDays = 0 AND PayRate IS NULL "
                         "AND ReleaseDate IS NULL AND Username = 'oneil' AND Password = ? AND WebPermission = 'None' "
                         "AND Address1 = '' AND Gender = '' AND Inactive = 0 AND EnteredBy = 'boss' AND EditedBy = 'boss'",
                         {id, QStringLiteral("pa's")}),
                 1);
        QCOMPARE(DbValue::toText(column(f, "FamilyInfo", id)), QStringLiteral("Two kids\nback\\slash"));
        // The dates of the day alone.
        for (const char* c : {"EnteredDate", "EditedDate", "HireDate"})
            QCOMPARE(DbValue::toText(column(f, c, id)).left(10), QStringLiteral("2026-03-10"));
        QCOMPARE(DbValue::toDate(column(f, "EnteredDate", id)), QDate(2026, 3, 10));
        QVERIFY(!DbValue::toText(column(f, "EnteredDate", id)).contains(QLatin1Char(':')));
        QCOMPARE(DbValue::toDate(column(f, "DOB", id)), QDate(1980, 2, 29));

        // Shown again: chosen, with the values stored, the password box empty.
        QCOMPARE(w.cmbName->currentId(), id);
        QCOMPARE(w.cmbEmployeeID->currentText(), QString::number(id));
        QCOMPARE(w.cmbName->currentName(), QStringLiteral("O'Neil,  "));
        QCOMPARE(w.txtUsername->text(), QStringLiteral("oneil"));
        QCOMPARE(w.txtPassword->text(), QString());
        QCOMPARE(w.txtSick->text(), QStringLiteral("0"));
        QCOMPARE(w.txtPayRate->plainText(), QString());
        QVERIFY(!w.chkTerminated->isChecked());
        QCOMPARE(w.dtTerminationDate->date(), QDate(2026, 3, 10));
        QCOMPARE(w.txtPhone->plainText(), QStringLiteral("6155550101"));
        QCOMPARE(w.txtPhone->text(), QStringLiteral("(615) 555-0101"));   // without the focus

        // Changed: a pay rate and a termination.
        w.txtPayRate->setPlainText("$1,250.5025");
        w.chkTerminated->setChecked(true);
        w.dtTerminationDate->setDate(QDate(2026, 4, 1));
        w.chkInactive->setChecked(true);
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(f.count(f.db().userTable()), 2);
        QCOMPARE(DbValue::toMoney(column(f, "PayRate", id)), 1250.5025);   // four places kept on both engines
        QCOMPARE(DbValue::toDate(column(f, "ReleaseDate", id)), QDate(2026, 4, 1));
        QCOMPARE(f.count(f.db().userTable(), "ID = ? AND Password = ? AND Inactive = 1", {id, QStringLiteral("pa's")}), 1);
        QVERIFY(w.chkInactive->isChecked());
        QCOMPARE(w.txtPayRate->text(), QStringLiteral("$1,250.50"));
    }

    // A date of birth nobody entered is stored as none (the box shows today all the same), so
    // the task list shows no birthday today; one the user types is stored and kept.
    void dateOfBirthOnlyWhenEntered()
    {
        Fixture f;
        f.loginAs("boss", "Admin");
        const QDate today(2026, 3, 10);
        f.clock().set(QDateTime(today, QTime(9, 0)));
        auto birthdays = [&] {
            QStringList out;
            for (const TaskList::Row& r : TaskList::rows(f.db(), {today, today.addDays(30), QString(), MainMod::run().CurrentUserID, today}))
                if (r.kind == TaskList::Kind::Birthday)
                    out << r.description + QLatin1Char(' ') + r.date.toString(Qt::ISODate);
            return out;
        };
        auto dob = [&](qint64 id) { return DbValue::toDate(column(f, "DOB", id)); };
        frmUserEntry w;
        w.show();
        typeNewEmployee(w, "Ben", "Bell");
        QCOMPARE(w.dtDOB->date(), today);
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 0);
        const qint64 ben = idOf(f, "Bell");
        QVERIFY(!dob(ben).isValid());
        QCOMPARE(birthdays(), QStringList());
        // Saved again as shown, with today in the box: still none.
        QCOMPARE(w.dtDOB->date(), today);
        w.txtCity->setText("Memphis");
        w.btnSave->click();
        QVERIFY(!dob(ben).isValid());
        // Typed: stored, and kept by the saves after it.
        w.dtDOB->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(w.dtDOB, "3/12/1990");
        w.btnSave->click();
        QCOMPARE(dob(ben), QDate(1990, 3, 12));
        w.txtCity->setText("Austin");
        w.btnSave->click();
        QCOMPARE(dob(ben), QDate(1990, 3, 12));
        QCOMPARE(birthdays(), QStringList{"Ben Bell 2026-03-12"});
        // New clears it: the next employee has none either.
        typeNewEmployee(w, "Cy", "Cole");
        w.btnSave->click();
        QVERIFY(!dob(idOf(f, "Cole")).isValid());
    }

    // A date of birth typed with a two-digit year lies behind: the year of this century up to
    // today, else of the last one. It is stored so and the evaluation report prints it so. One
    // after today, however it came, is refused and nothing stored.
    void birthDateWithATwoDigitYear()
    {
        Fixture f;
        f.loginAs("boss", "Admin");
        f.clock().set(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
        frmUserEntry w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        typeNewEmployee(w, "Ben", "Bell");
        w.btnSave->click();
        const qint64 ben = idOf(f, "Bell");
        auto dob = [&] { return DbValue::toDate(column(f, "DOB", ben)); };
        // Typed, then Save clicked: the click takes the focus from the box, which ends the typing.
        auto typeAndSave = [&](const QString& typed) {
            w.dtDOB->setFocus(Qt::TabFocusReason);
            w.dtDOB->selectAll();
            QTest::keyClicks(w.dtDOB, typed);
            QTest::mouseClick(w.btnSave, Qt::LeftButton);
        };
        const QList<QPair<QString, QDate>> typings{{"7/4/85", {1985, 7, 4}},
                                                   {"3/10/26", {2026, 3, 10}},   // today
                                                   {"3/11/26", {1926, 3, 11}},   // tomorrow, a century ago
                                                   {"2/29/00", {2000, 2, 29}},
                                                   {"7/4/58", {1958, 7, 4}}};
        for (const auto& [typed, stored] : typings) {
            typeAndSave(typed);
            QCOMPARE(f.ui().count(), 0);
            QCOMPARE(dob(), stored);
            QCOMPARE(w.dtDOB->date(), stored);
        }

        Reports::PrintEmployeeEvaluationReport(QString::number(ben), QStringLiteral("03/01/2026"), QStringLiteral("03/31/2026"));
        QCOMPARE(f.ui().count(), 0);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("evaluation.pdf"));
        QVERIFY(Reports::writePdf(Reports::lastReport(), file));
        const QString text = PdfFiles::text(file);
        QVERIFY2(text.contains(QLatin1String("07/04/1958")), qPrintable(text));
        QVERIFY(!text.contains(QLatin1String("2058")));

        // Written with four digits after today: refused where it was typed.
        typeAndSave("7/4/2058");
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Entry"));
        QCOMPARE(f.ui().last().text, QStringLiteral("The date of birth (DOB) cannot be after today."));
        QCOMPARE(dob(), QDate(1958, 7, 4));
        // And by the save itself.
        std::optional<Employee> e = Employee::load(f.db(), ben);
        e->DOB = QDate(2026, 3, 11);
        const auto result = EmployeeSave::save(f.db(), *e, {}, "boss", "Admin", QDate(2026, 3, 10));
        QVERIFY(result.refusal);
        QCOMPARE(result.refusal->title, QStringLiteral("Invalid Entry"));
        QCOMPARE(dob(), QDate(1958, 7, 4));
    }

    // Refusals: nothing is written and the window keeps what was typed.
    void refusedSaves_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("payRate");
        QTest::addColumn<QString>("vacation");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        const QString required = QStringLiteral("First Name, Last Name, and Type are Required.");
        QTest::newRow("no type") << "Ann" << "Lee" << "" << "" << "" << "Required Fields" << required;
        QTest::newRow("no first name") << "" << "Lee" << "User" << "" << "" << "Required Fields" << required;
        QTest::newRow("no last name") << "Ann" << "" << "User" << "" << "" << "Required Fields" << required;
        // A pay rate is 0 or more, and what the money column keeps (four places) as typed: the
        // server would keep "1e-300" as 0.
        const QString payRate =
            QStringLiteral("Pay Rate must be an amount between 0 and 999,999,999,999,999, with at most four decimal places.");
        for (const char* typed : {"12abc", "1e20", "(12.00)", "-12", "1e-300", "12.34567"})
            QTest::addRow("pay rate %s", typed) << "Ann" << "Lee" << "User" << typed << "" << "Invalid Entry" << payRate;
        QTest::newRow("days not whole") << "Ann" << "Lee" << "User" << "" << "2.5" << "Invalid Entry"
                                        << "Vacation Days Per Year must be a number between -2,147,483,647 and "
                                           "2,147,483,647.";
    }
    void refusedSaves()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, type);
        QFETCH(QString, payRate);
        QFETCH(QString, vacation);
        QFETCH(QString, title);
        QFETCH(QString, text);
        Fixture f;
        f.loginAs("boss", "Admin");
        frmUserEntry w;
        w.txtFirstName->setText(first);
        w.txtLastName->setText(last);
        if (!type.isEmpty())
            w.cmbType->selectText(type);
        w.txtPayRate->setPlainText(payRate);
        w.txtVacation->setText(vacation);
        w.txtUsername->setText("ann");
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, title);
        QCOMPARE(f.ui().last().text, text);
        QCOMPARE(f.ui().last().icon, Ui::Icon::None);
        QCOMPARE(f.count(f.db().userTable()), 1);
        QCOMPARE(w.txtUsername->text(), QStringLiteral("ann"));
        QCOMPARE(w.txtLastName->text(), last);
    }

    // Save tests the window's permission again: withdrawn while the window was open, it refuses.
    void saveRetestsThePermission()
    {
        Fixture f;
        const qint64 me = f.loginAs("clerk", "User", {EditPermission});
        frmUserEntry w;
        typeNewEmployee(w, "Ann", "Lee");
        f.db().execute("DELETE FROM UserPermission WHERE UserID = ?", {me});
        w.btnSave->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Permission"));
        QCOMPARE(f.ui().last().text, QStringLiteral("You do not have permission to save this record."));
        QCOMPARE(f.count(f.db().userTable()), 1);
    }

    // A user who may only edit employees cannot make anyone Admin nor grant permissions; he may
    // change the rest, and an Admin may do both.
    void onlyAnAdminRaisesRights()
    {
        Fixture f;
        const qint64 me = f.loginAs("clerk", "User", {EditPermission});
        f.db().execute(QStringLiteral("UPDATE %1 SET FirstName = 'Cal', LastName = 'Clerk' WHERE ID = ?")
                           .arg(f.db().userTable()),
                       {me});
        frmUserEntry w;
        QVERIFY(w.cmbName->selectById(me));
        QVERIFY(w.cmbType->selectText("Admin"));
        w.btnSave->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Permission"));
        QCOMPARE(f.ui().last().text, QStringLiteral("Only an Admin may make an employee Admin or grant permissions."));
        QCOMPARE(f.ui().last().icon, Ui::Icon::Warning);
        QCOMPARE(DbValue::toText(column(f, "Type", me)), QStringLiteral("User"));

        QVERIFY(w.cmbType->selectText("User"));
        selectEntries(w.lstAllPermissions, {"Task List"});
        w.btnAdd->click();
        w.btnSave->click();
        QCOMPARE(f.ui().last().text, QStringLiteral("Only an Admin may make an employee Admin or grant permissions."));
        QCOMPARE(f.count("UserPermission", "UserID = ?", {me}), 1);

        // Taking a permission away and changing the record pass.
        w.btnRemoveAll->click();
        w.txtCity->setText("Nashville");
        f.ui().clear();
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(f.count("UserPermission", "UserID = ?", {me}), 0);
        QCOMPARE(DbValue::toText(column(f, "City", me)), QStringLiteral("Nashville"));

        MainMod::run().CurrentUserType = "Admin";
        QVERIFY(w.cmbType->selectText("Admin"));
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(DbValue::toText(column(f, "Type", me)), QStringLiteral("Admin"));
    }

    // The access tab's rows are rewritten whole by the type and the web level.
    void accessRewritten()
    {
        Fixture f;
        f.loginAs("boss", "Admin");
        const qint64 blue = f.add("Owner", {{"Name", "Blue Sky"}});
        const qint64 red = f.add("Owner", {{"Name", "Red Rock"}});
        f.add("Customer", {{"Name", "Acme Band"}, {"Inactive", 0}});
        f.add("Customer", {{"Name", "O'Neil Trio"}, {"Inactive", 0}});
        f.add("Customer", {{"Name", "Old Act"}, {"Inactive", 1}});
        const qint64 id = addEmployee(f, "Olga", "Owner", {{"Type", "Owner"}});
        frmUserEntry w;
        QCOMPARE(texts(w.lstAllCustomers), (QStringList{"Acme Band", "O'Neil Trio"}));   // active ones at opening
        QVERIFY(w.cmbName->selectById(id));
        QCOMPARE(texts(w.lstAllCustomers), (QStringList{"Acme Band", "O'Neil Trio", "Old Act"}));

        // Admin with three permissions listed: none stored; loaded again, all are offered.
        QVERIFY(w.cmbType->selectText("Admin"));
        w.cmbType->selectText("User");
        selectEntries(w.lstAllPermissions, {"Task List", "Task Entry", "Employee Time Report"});
        w.btnAdd->click();
        QCOMPARE(w.lstUserPermissions->count(), 3);
        w.cmbType->selectText("Admin");
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(f.count("UserPermission", "UserID = ?", {id}), 0);
        QCOMPARE(w.lstUserPermissions->count(), 0);
        QCOMPARE(w.lstAllPermissions->count(), f.count("Permission"));
        QVERIFY(!w.lstAllPermissions->isEnabled());

        // Owner with two owners, then User: no owner rows, no tick.
        w.cmbType->selectText("Owner");
        for (int i = 0; i < w.lstOwner->count(); ++i)
            w.lstOwner->item(i)->setCheckState(Qt::Checked);
        w.btnSave->click();
        QCOMPARE(f.count("UserOwner", "UserID = ? AND OwnerID IN (?, ?)", {id, blue, red}), 2);
        QCOMPARE(w.lstOwner->item(0)->checkState(), Qt::Checked);
        w.cmbType->selectText("User");
        w.btnSave->click();
        QCOMPARE(f.count("UserOwner", "UserID = ?", {id}), 0);
        QCOMPARE(w.lstOwner->item(0)->checkState(), Qt::Unchecked);

        // A web sales rep with two customers, one holding a quote; then web admin.
        w.optWebSalesRep->click();
        QVERIFY(w.lstAllCustomers->isEnabled() && w.btnAddCustomer->isEnabled());
        for (const char* name : {"Acme Band", "O'Neil Trio"}) {
            w.lstAllCustomers->setCurrentItem(w.lstAllCustomers->findItems(name, Qt::MatchExactly).value(0));
            w.btnAddCustomer->click();
        }
        w.btnSave->click();
        QCOMPARE(f.count("WebUserCustomers", "UserID = ?", {id}), 2);
        QCOMPARE(f.count("WebUserCustomers", "CustomerName = ?", {QStringLiteral("O'Neil Trio")}), 1);
        QCOMPARE(DbValue::toText(column(f, "WebPermission", id)), QStringLiteral("WebSalesRep"));
        QVERIFY(w.optWebSalesRep->isChecked());
        QCOMPARE(texts(w.lstUserCustomers), (QStringList{"Acme Band", "O'Neil Trio"}));
        QCOMPARE(texts(w.lstAllCustomers), QStringList{"Old Act"});
        w.optWebAdmin->click();
        QVERIFY(!w.lstUserCustomers->isEnabled());
        w.btnSave->click();
        QCOMPARE(f.count("WebUserCustomers", "UserID = ?", {id}), 0);
        QCOMPARE(DbValue::toText(column(f, "WebPermission", id)), QStringLiteral("WebAdmin"));

        // A stored level the program does not know loads as no web access and is saved as "None".
        f.db().execute(QStringLiteral("UPDATE %1 SET WebPermission = 'Superuser' WHERE ID = ?").arg(f.db().userTable()),
                       {id});
        w.cmbName->selectNone();
        w.cmbName->selectById(id);
        QVERIFY(w.optNoWeb->isChecked());
        w.btnSave->click();
        QCOMPARE(DbValue::toText(column(f, "WebPermission", id)), QStringLiteral("None"));
    }

    // Moves between the lists: several selected permissions arrive last first; the customers'
    // Add moves only the entry last clicked.
    void listMoves()
    {
        Fixture f;
        f.loginAs("boss", "Admin");
        f.add("Customer", {{"Name", "Acme"}, {"Inactive", 0}});
        f.add("Customer", {{"Name", "Bolt"}, {"Inactive", 0}});
        frmUserEntry w;
        w.cmbType->selectText("User");
        const QStringList all = texts(w.lstAllPermissions);
        const QStringList chosen{all.at(1), all.at(4), all.at(6)};
        selectEntries(w.lstAllPermissions, chosen);
        w.btnAdd->click();
        QCOMPARE(texts(w.lstUserPermissions), (QStringList{all.at(6), all.at(4), all.at(1)}));
        QCOMPARE(w.lstAllPermissions->count(), all.size() - 3);
        w.btnAddAll->click();
        QCOMPARE(w.lstAllPermissions->count(), 0);
        QCOMPARE(w.lstUserPermissions->count(), all.size());
        w.btnRemoveAll->click();
        QCOMPARE(w.lstUserPermissions->count(), 0);
        // Each entry still holds its own permission's ID.
        for (int i = 0; i < w.lstAllPermissions->count(); ++i)
            QCOMPARE(w.lstAllPermissions->item(i)->data(Qt::UserRole).toLongLong(),
                     DbValue::toId(f.db().scalar("SELECT ID FROM Permission WHERE Name = ?",
                                                 {w.lstAllPermissions->item(i)->text()})));

        w.optWebCustomer->click();
        w.lstAllCustomers->item(0)->setSelected(true);
        w.lstAllCustomers->setCurrentRow(1, QItemSelectionModel::Select);
        w.btnAddCustomer->click();
        QCOMPARE(texts(w.lstUserCustomers), QStringList{"Bolt"});
        QCOMPARE(texts(w.lstAllCustomers), QStringList{"Acme"});
    }

    // An employee saved without a login, or with a login name and no password, can never be
    // logged in as: blanks in the login boxes are refused.
    void noLoginWithoutANameAndAPassword()
    {
        Fixture f;
        f.loginAs("boss", "Admin");
        frmUserEntry w;
        typeNewEmployee(w, "Dee", "Nolog");
        w.btnSave->click();
        typeNewEmployee(w, "Pat", "Nopw");
        w.txtUsername->setText("pat");
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(f.count(f.db().userTable(), "LastName = 'Nolog' AND Username = '' AND Password = ''"), 1);
        QCOMPARE(f.count(f.db().userTable(), "LastName = 'Nopw' AND Username = 'pat' AND Password = ''"), 1);

        // Nobody logged in yet.
        MainMod::RunState& run = MainMod::run();
        run.CurrentUserID = 0;
        run.CurrentUserName.clear();
        run.CurrentUserType.clear();
        for (const auto& [name, password, title] :
             {std::tuple{" ", " ", "Invalid Username"}, std::tuple{"pat", " ", "Invalid Password"}}) {
            frmLogin login;
            login.txtUsername->setText(QLatin1String(name));
            login.txtPassword->setText(QLatin1String(password));
            f.ui().clear();
            login.btnLogin->click();
            QCOMPARE(f.ui().count(), 1);
            QCOMPARE(f.ui().last().title, QLatin1String(title));
            QCOMPARE(MainMod::run().CurrentUserID, 0);
        }
        QCOMPARE(f.count("LogInOff"), 0);
        QVERIFY(!Login::find(f.db(), "pat", ""));
    }

    // Nobody can leave the office without an active Admin who can log in: not the only Admin
    // demoting himself, ticking "Inactive" on himself or emptying his login name. Once another
    // Admin can log in, the same save passes. (A user who is not an Admin changes none of these
    // on an Admin at all: onlyAnAdminChangesAnAdminsLogin.)
    void lastAdminKept_data()
    {
        QTest::addColumn<bool>("byClerk");
        QTest::addColumn<QString>("change");
        QTest::newRow("Admin demotes himself") << false << "type";
        QTest::newRow("Admin ticks Inactive on himself") << false << "inactive";
        QTest::newRow("Admin empties his login name") << false << "username";
    }
    void lastAdminKept()
    {
        QFETCH(bool, byClerk);
        QFETCH(QString, change);
        Fixture f;
        const qint64 boss = addEmployee(f, "Bea", "Boss", {{"Type", "Admin"}, {"Username", "boss"}, {"Password", "secret"}});
        // Admins who cannot log in do not count: one without a password, one inactive.
        const qint64 ann = addEmployee(f, "Ann", "Other", {{"Type", "Admin"}, {"Username", "ann"}, {"Password", ""}});
        addEmployee(f, "Ian", "Gone", {{"Type", "Admin"}, {"Username", "ian"}, {"Password", "pw"}, {"Inactive", 1}});
        if (byClerk)
            f.loginAs("clerk", "User", {EditPermission});
        else
            f.loginAs("boss", "Admin");
        frmUserEntry w;
        auto makeChange = [&] {
            choose(w, boss);
            if (change == "type")
                QVERIFY(w.cmbType->selectText("User"));
            else if (change == "inactive")
                w.chkInactive->setChecked(true);
            else
                w.txtUsername->clear();
            f.ui().clear();
            w.btnSave->click();
        };
        makeChange();
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Admin Required"));
        QCOMPARE(f.ui().last().text, QStringLiteral("The office must keep at least one active Admin with a username and a "
                                                    "password. Make another employee Admin first. Nothing was saved."));
        QCOMPARE(f.ui().last().icon, Ui::Icon::Warning);
        QCOMPARE(f.count(f.db().userTable(), "ID = ? AND Type = 'Admin' AND Inactive = 0 AND Username = 'boss'", {boss}), 1);
        QVERIFY(Login::find(f.db(), "boss", "secret"));
        // The window keeps what was typed.
        QCOMPARE(w.cmbName->currentId(), boss);

        f.db().execute(QStringLiteral("UPDATE %1 SET Password = 'pw' WHERE ID = ?").arg(f.db().userTable()), {ann});
        makeChange();
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(f.count(f.db().userTable(), "ID = ? AND Type = 'Admin' AND Inactive = 0 AND Username = 'boss'", {boss}), 0);
        QVERIFY(Login::find(f.db(), "ann", "pw"));
    }

    // Two machines each taking away one of the office's two Admins at the same moment: one save
    // is refused, and an Admin who can log in remains. Repeated, as a race does not show every time.
    void lastTwoAdminsAtOnce()
    {
        Fixture f;
        const QString connection = MainMod::run().ConnectionString;
        const qint64 admins[2] = {
            addEmployee(f, "Ann", "One", {{"Type", "Admin"}, {"Username", "ann"}, {"Password", "pw"}}),
            addEmployee(f, "Bob", "Two", {{"Type", "Admin"}, {"Username", "bob"}, {"Password", "pw"}})};
        for (int round = 0; round < 10; ++round) {
            f.db().execute(QStringLiteral("UPDATE %1 SET Inactive = 0, Type = 'Admin' WHERE ID IN (?, ?)")
                               .arg(f.db().userTable()),
                           {admins[0], admins[1]});
            EmployeeSave::Result results[2];
            QString errors;
            QMutex lock;
            TestDb::atOnce(2, [&](int i) {
                try {
                    auto db = Database::connect(connection);
                    std::optional<Employee> e = Employee::load(*db, admins[i]);
                    if (i == 0)
                        e->Inactive = true;
                    else
                        e->Type = QStringLiteral("User");
                    results[i] = EmployeeSave::save(*db, *e, {}, e->Username, QStringLiteral("Admin"),
                                                    QDate(2026, 3, 10), admins[i]);
                } catch (const DbError& error) {
                    QMutexLocker locked(&lock);
                    errors += error.text();
                }
            });
            QVERIFY2(errors.isEmpty(), qPrintable(errors));
            QCOMPARE(int(results[0].refusal.has_value()) + int(results[1].refusal.has_value()), 1);
            const auto& refused = results[0].refusal ? results[0] : results[1];
            QCOMPARE(refused.refusal->title, QStringLiteral("Admin Required"));
            QCOMPARE(f.count(f.db().userTable(), "Type = 'Admin' AND Inactive = 0 AND ID IN (?, ?)", {admins[0], admins[1]}),
                     1);
        }
    }

    // A user who may not make anyone Admin may not take over an Admin's login either, nor take
    // it away: setting his password, changing his login name or his type, ticking "Inactive" on
    // him or unticking it on an inactive Admin is refused, nothing stored; the rest of the
    // Admin's record, another employee's password and his own pass. An Admin may set another
    // Admin's password.
    void onlyAnAdminChangesAnAdminsLogin()
    {
        Fixture f;
        const qint64 boss = addEmployee(f, "Bea", "Boss", {{"Type", "Admin"}, {"Username", "boss"}, {"Password", "secret"}});
        const qint64 ian = addEmployee(f, "Ian", "Gone", {{"Type", "Admin"}, {"Username", "ian"}, {"Password", "pw"}, {"Inactive", 1}});
        const qint64 pat = addEmployee(f, "Pat", "Day", {{"Username", "pat"}, {"Password", "pw"}});
        const qint64 me = f.loginAs("clerk", "User", {EditPermission});
        f.db().execute(QStringLiteral("UPDATE %1 SET FirstName = 'Cal', LastName = 'Clerk' WHERE ID = ?")
                           .arg(f.db().userTable()),
                       {me});
        frmUserEntry w;
        const QString refusal = QStringLiteral("Only an Admin may change an Admin's username or password.");
        const QString status = QStringLiteral("Only an Admin may change an Admin's type or whether he is inactive.");
        for (const char* field : {"password", "username", "type", "inactive", "active"}) {
            const QByteArray change(field);
            choose(w, change == "active" ? ian : boss);
            if (change == "password")
                w.txtPassword->setText("mine");
            else if (change == "username")
                w.txtUsername->setText("boss2");
            else if (change == "type")
                QVERIFY(w.cmbType->selectText("User"));
            else
                w.chkInactive->setChecked(change == "inactive");
            f.ui().clear();
            w.btnSave->click();
            QCOMPARE(f.ui().count(), 1);
            QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Permission"));
            QCOMPARE(f.ui().last().text, change == "password" || change == "username" ? refusal : status);
            QCOMPARE(f.ui().last().icon, Ui::Icon::Warning);
            QVERIFY(Login::find(f.db(), "boss", "secret"));
            QVERIFY(!Login::find(f.db(), "boss", "mine"));
            QVERIFY(!Login::find(f.db(), "boss2", "secret"));
            QVERIFY(!Login::find(f.db(), "ian", "pw"));
            QCOMPARE(f.count(f.db().userTable(), "ID = ? AND Type = 'Admin' AND Inactive = 0", {boss}), 1);
            QCOMPARE(f.count(f.db().userTable(), "ID = ? AND Type = 'Admin' AND Inactive = 1", {ian}), 1);
        }

        f.ui().clear();
        choose(w, boss);
        w.txtCity->setText("Nashville");
        w.btnSave->click();
        choose(w, pat);
        w.txtPassword->setText("new pw");
        w.btnSave->click();
        choose(w, me);
        w.txtPassword->setText("my own");
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(DbValue::toText(column(f, "City", boss)), QStringLiteral("Nashville"));
        QVERIFY(Login::find(f.db(), "boss", "secret"));
        QVERIFY(Login::find(f.db(), "pat", "new pw"));
        QVERIFY(Login::find(f.db(), "clerk", "my own"));

        f.loginAs("ann", "Admin");
        choose(w, boss);
        w.txtPassword->setText("reset");
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 0);
        QVERIFY(Login::find(f.db(), "boss", "reset"));
        // An Admin brings the inactive Admin back and makes the other one a User.
        choose(w, ian);
        w.chkInactive->setChecked(false);
        w.btnSave->click();
        choose(w, boss);
        QVERIFY(w.cmbType->selectText("User"));
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 0);
        QVERIFY(Login::find(f.db(), "ian", "pw"));
        QCOMPARE(DbValue::toText(column(f, "Type", boss)), QStringLiteral("User"));
    }

    // Nor does he raise rights through the rest of the access tab, on his own record or a new
    // one: a higher web level, a web customer more, an owner more for an "Owner", an "Owner" made
    // another type (which sees every owner's units). He is told and nothing is stored; an Admin's
    // same save is stored.
    void onlyAnAdminRaisesWebAndOwnerRights_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("byAdmin");
        QTest::addColumn<QString>("stored");   // type / web level / owners / web customers / web admins
        const QString before = QStringLiteral("Owner / WebSalesRep / Ray / Acme Band / 0");
        const QList<QPair<const char*, const char*>> changes{
            {"web admin", "Owner / WebAdmin / Ray /  / 1"},
            {"new employee web admin", "Owner / WebSalesRep / Ray / Acme Band / 1"},
            {"web customer added", "Owner / WebSalesRep / Ray / Acme Band, Bold Act / 0"},
            {"web sales rep's customer", "Owner / WebSalesRep / Ray / Acme Band / 0"},
            {"owner linked", "Owner / WebSalesRep / Ray, Sam / Acme Band / 0"},
            {"owner made user", "User / WebSalesRep /  / Acme Band / 0"}};
        for (const auto& [change, storedByAdmin] : changes) {
            // From web customer to web sales rep, the customers unchanged.
            const bool fromWebCustomer = QByteArray(change) == "web sales rep's customer";
            QTest::addRow("%s, by himself", change)
                << change << false << (fromWebCustomer ? "Owner / WebCustomer / Ray / Acme Band / 0" : before);
            QTest::addRow("%s, by an Admin", change) << change << true << storedByAdmin;
        }
    }
    void onlyAnAdminRaisesWebAndOwnerRights()
    {
        QFETCH(QString, change);
        QFETCH(bool, byAdmin);
        Fixture f;
        const qint64 ray = f.add("Owner", {{"Name", "Ray"}});
        f.add("Owner", {{"Name", "Sam"}});
        f.add("Customer", {{"Name", "Acme Band"}, {"Inactive", 0}});
        f.add("Customer", {{"Name", "Bold Act"}, {"Inactive", 0}});
        // An "Owner" user who may edit employees, linked to Ray, web sales rep for Acme Band.
        const qint64 olga = f.loginAs("olga", "Owner", {EditPermission});
        const bool fromWebCustomer = change == "web sales rep's customer";
        f.db().execute(QStringLiteral("UPDATE %1 SET FirstName = 'Olga', LastName = 'Owner', WebPermission = ? WHERE ID = ?")
                           .arg(f.db().userTable()),
                       {fromWebCustomer ? "WebCustomer" : "WebSalesRep", olga});
        f.addRow("UserOwner", {{"UserID", olga}, {"OwnerID", ray}});
        f.addRow("WebUserCustomers", {{"UserID", olga}, {"CustomerName", "Acme Band"}});
        auto names = [&](const QString& sql) {
            QStringList out;
            for (const QSqlRecord& r : f.db().rows(sql, {olga}))
                out << DbValue::toText(r.value(0));
            return out.join(QStringLiteral(", "));
        };
        auto state = [&] {
            return QStringList{DbValue::toText(column(f, "Type", olga)), DbValue::toText(column(f, "WebPermission", olga)),
                               names("SELECT Name FROM Owner WHERE ID IN (SELECT OwnerID FROM UserOwner WHERE UserID = ?) "
                                     "ORDER BY Name"),
                               names("SELECT CustomerName FROM WebUserCustomers WHERE UserID = ? ORDER BY CustomerName"),
                               QString::number(f.count(f.db().userTable(), "WebPermission = 'WebAdmin'"))}
                .join(QStringLiteral(" / "));
        };
        if (byAdmin)
            f.loginAs("boss", "Admin");
        frmUserEntry w;
        if (change == "new employee web admin") {
            typeNewEmployee(w, "Nat", "New");
            w.optWebAdmin->click();
        } else {
            choose(w, olga);
            if (change == "web admin") {
                w.optWebAdmin->click();
            } else if (change == "web customer added") {
                w.lstAllCustomers->setCurrentItem(w.lstAllCustomers->findItems("Bold Act", Qt::MatchExactly).value(0));
                w.btnAddCustomer->click();
            } else if (fromWebCustomer) {
                w.optWebSalesRep->click();
            } else if (change == "owner linked") {
                w.lstOwner->findItems("Sam", Qt::MatchExactly).value(0)->setCheckState(Qt::Checked);
            } else {
                QVERIFY(w.cmbType->selectText("User"));
            }
        }
        const int users = f.count(f.db().userTable());
        f.ui().clear();
        w.btnSave->click();
        QTEST(state(), "stored");
        if (byAdmin) {
            QCOMPARE(f.ui().count(), 0);
            return;
        }
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Permission"));
        QCOMPARE(f.ui().last().icon, Ui::Icon::Warning);
        QCOMPARE(f.count(f.db().userTable()), users);
    }

    // Taking rights away passes for a user who is not an Admin: another employee's web level
    // lowered step by step, a web customer removed, an owner unticked, a "User" made "Owner".
    void aClerkLowersRights()
    {
        Fixture f;
        const qint64 ray = f.add("Owner", {{"Name", "Ray"}});
        const qint64 sam = f.add("Owner", {{"Name", "Sam"}});
        f.add("Customer", {{"Name", "Acme Band"}, {"Inactive", 0}});
        f.add("Customer", {{"Name", "Bold Act"}, {"Inactive", 0}});
        const qint64 pat = addEmployee(f, "Pat", "Web", {{"WebPermission", "WebAdmin"}});
        const qint64 olga = addEmployee(f, "Olga", "Owner", {{"Type", "Owner"}});
        f.addRow("UserOwner", {{"UserID", olga}, {"OwnerID", ray}});
        f.addRow("UserOwner", {{"UserID", olga}, {"OwnerID", sam}});
        const qint64 uma = addEmployee(f, "Uma", "User");
        f.loginAs("clerk", "User", {EditPermission});
        frmUserEntry w;
        auto web = [&] { return DbValue::toText(column(f, "WebPermission", pat)); };
        auto customers = [&] { return f.count("WebUserCustomers", "UserID = ?", {pat}); };

        // A web admin sees every customer: as a sales rep with two of them he sees fewer.
        choose(w, pat);
        w.optWebSalesRep->click();
        for (const char* name : {"Acme Band", "Bold Act"}) {
            w.lstAllCustomers->setCurrentItem(w.lstAllCustomers->findItems(name, Qt::MatchExactly).value(0));
            w.btnAddCustomer->click();
        }
        w.btnSave->click();
        QCOMPARE(web(), QStringLiteral("WebSalesRep"));
        QCOMPARE(customers(), 2);
        w.optWebCustomer->click();
        w.lstUserCustomers->setCurrentItem(w.lstUserCustomers->findItems("Bold Act", Qt::MatchExactly).value(0));
        w.btnRemoveCustomer->click();
        w.btnSave->click();
        QCOMPARE(web(), QStringLiteral("WebCustomer"));
        QCOMPARE(customers(), 1);
        w.optNoWeb->click();
        w.btnSave->click();
        QCOMPARE(web(), QStringLiteral("None"));
        QCOMPARE(customers(), 0);

        choose(w, olga);
        w.lstOwner->findItems("Sam", Qt::MatchExactly).value(0)->setCheckState(Qt::Unchecked);
        w.btnSave->click();
        QCOMPARE(f.count("UserOwner", "UserID = ?", {olga}), 1);
        choose(w, uma);
        QVERIFY(w.cmbType->selectText("Owner"));
        w.lstOwner->findItems("Sam", Qt::MatchExactly).value(0)->setCheckState(Qt::Checked);
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(DbValue::toText(column(f, "Type", uma)), QStringLiteral("Owner"));
        QCOMPARE(f.count("UserOwner", "UserID = ? AND OwnerID = ?", {uma, sam}), 1);
    }

    // A password longer than the column keeps is refused where it was typed, the limit named, and
    // nothing is stored; one at the limit is kept whole and logs in.
    void passwordLimit()
    {
        Fixture f;
        f.loginAs("boss", "Admin");
        const qint64 pat = addEmployee(f, "Pat", "Day", {{"Username", "pat"}, {"Password", "pw"}});
        frmUserEntry w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.cmbName->selectById(pat));
        const QString phrase = QString(55, QLatin1Char('k'));
        QTest::keyClicks(w.txtPassword, phrase);
        QCOMPARE(w.txtPassword->text(), phrase);
        w.txtCity->setText("Memphis");
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Password"));
        QCOMPARE(f.ui().last().text, QStringLiteral("A password can hold at most 50 characters."));
        QVERIFY(w.txtPassword->hasFocus());
        QCOMPARE(w.txtPassword->text(), phrase);
        QCOMPARE(f.count(f.db().userTable(), "ID = ? AND Password = 'pw' AND City IS NULL", {pat}), 1);
        // The save itself refuses it as well, for any caller.
        Employee e = *Employee::load(f.db(), pat);
        e.Password = phrase;
        const EmployeeSave::Result result = EmployeeSave::save(f.db(), e, {}, "boss", "Admin", QDate(2026, 3, 10));
        QVERIFY(result.refusal);
        QCOMPARE(result.refusal->title, QStringLiteral("Invalid Password"));

        f.ui().clear();
        w.txtPassword->setText(phrase.left(50));
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 0);
        QVERIFY(Login::find(f.db(), "pat", phrase.left(50)));
    }

    // A change of permissions counts at the user's next test; a change of type at his next login.
    void permissionsCountAtOnce()
    {
        Fixture f;
        f.loginAs("boss", "Admin");
        const qint64 pat = addEmployee(f, "Pat", "Day", {{"Username", "pat"}, {"Password", "pw"}});
        frmUserEntry w;
        QVERIFY(w.cmbName->selectById(pat));
        selectEntries(w.lstAllPermissions, {"Task List"});
        w.btnAdd->click();
        w.btnSave->click();

        MainMod::RunState& run = MainMod::run();
        run.CurrentUserID = pat;
        run.CurrentUserName = "pat";
        run.CurrentUserType = "User";
        QVERIFY(MainMod::HasPermission("Task List"));
        QVERIFY(!MainMod::HasPermission("Task Entry"));
        // Pat's rights withdrawn by another user's save count at his next test.
        f.db().execute("DELETE FROM UserPermission WHERE UserID = ?", {pat});
        QVERIFY(!MainMod::HasPermission("Task List"));
        // Made Admin: not until he logs in again.
        f.db().execute(QStringLiteral("UPDATE %1 SET Type = 'Admin' WHERE ID = ?").arg(f.db().userTable()), {pat});
        QVERIFY(!MainMod::HasPermission("Task List"));
        const auto login = Login::find(f.db(), "pat", "pw");
        QVERIFY(login);
        QCOMPARE(login->type, QStringLiteral("Admin"));
    }

    // Login names are unique without regard to case and blanks around them: on leaving the box and
    // again at Save. An empty login name belongs to nobody.
    void loginNamesUnique()
    {
        Fixture f;
        f.loginAs("boss", "Admin");
        const qint64 bob = addEmployee(f, "Bob", "Ray", {{"Username", "bob"}});
        addEmployee(f, "Nell", "Nolan", {{"Username", ""}});
        frmUserEntry w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        // Its own unchanged name passes.
        QVERIFY(w.cmbName->selectById(bob));
        QVERIFY(w.CheckUsername());
        QCOMPARE(f.ui().count(), 0);

        // Another employee's name, in any case: refused, the box emptied.
        typeNewEmployee(w, "Rob", "Roy");
        w.txtUsername->setText(" BOB ");
        QVERIFY(!w.CheckUsername());
        QCOMPARE(f.ui().last().title, QStringLiteral("Username Exists"));
        QCOMPARE(f.ui().last().text, QStringLiteral("This username already exists.  Please choose a different username."));
        QCOMPARE(f.ui().last().icon, Ui::Icon::None);
        QCOMPARE(w.txtUsername->text(), QString());
        QVERIFY(w.txtUsername->hasFocus());
        // An empty name is no one's.
        f.ui().clear();
        QVERIFY(w.CheckUsername());
        QCOMPARE(f.ui().count(), 0);

        // Save repeats the check.
        w.txtUsername->setText("Bob");
        w.btnSave->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("Username Exists"));
        QCOMPARE(f.count(f.db().userTable(), "LastName = 'Roy'"), 0);
        QCOMPARE(w.txtUsername->text(), QStringLiteral("Bob"));
        // An employee without a login name beside another one is stored.
        f.ui().clear();
        w.txtUsername->clear();
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(f.count(f.db().userTable(), "LastName = 'Roy' AND Username = ''"), 1);
    }

    // Two machines saving the same new login name at the same moment: one is stored, the other is
    // told the name exists; never a database error. Repeated, as a race does not show every time.
    void sameLoginNameAtOnce()
    {
        Fixture f;
        const QString connection = MainMod::run().ConnectionString;
        for (int round = 0; round < 10; ++round) {
            f.db().execute(QStringLiteral("DELETE FROM %1").arg(f.db().userTable()));
            EmployeeSave::Result results[2];
            QString errors;
            QMutex lock;
            TestDb::atOnce(2, [&](int i) {
                try {
                    auto db = Database::connect(connection);
                    Employee e;
                    e.FirstName = QStringLiteral("Twin%1").arg(i);
                    e.LastName = QStringLiteral("Smith");
                    e.Type = QStringLiteral("User");
                    e.Username = i == 0 ? QStringLiteral("sam") : QStringLiteral("SAM ");
                    results[i] = EmployeeSave::save(*db, e, {}, QStringLiteral("boss"), QStringLiteral("Admin"),
                                                    QDate(2026, 3, 10));
                } catch (const DbError& error) {
                    QMutexLocker locked(&lock);
                    errors += error.text();
                }
            });
            QVERIFY2(errors.isEmpty(), qPrintable(errors));
            QCOMPARE(int(results[0].refusal.has_value()) + int(results[1].refusal.has_value()), 1);
            const auto& refused = results[0].refusal ? results[0] : results[1];
            QCOMPARE(refused.refusal->title, QStringLiteral("Username Exists"));
            QCOMPARE(f.count(f.db().userTable()), 1);
        }
        // The database holds the rule as well.
        f.add(f.db().userTable(), {{"Username", "Lee"}, {"Type", "User"}});
        QVERIFY_THROWS_EXCEPTION(DbError, f.add(f.db().userTable(), {{"Username", "lee"}, {"Type", "User"}}));
        f.add(f.db().userTable(), {{"Username", ""}, {"Type", "User"}});
        f.add(f.db().userTable(), {{"Username", ""}, {"Type", "User"}});
    }

    // The stored passwords of an employee and a driver are never shown; an empty box keeps the
    // stored one, a typed one replaces it, and the login works with it.
    void passwordsNeverShown()
    {
        Fixture f;
        f.loginAs("boss", "Admin", {});
        const qint64 pat = addEmployee(f, "Pat", "Day", {{"Username", "pat"}, {"Password", "old'pw"}});
        const qint64 driver = f.add("Driver", {{"Name", "Dale"}, {"Username", "dale"}, {"Password", "drive"}});
        frmDriverEntry d;
        QVERIFY(d.cmbDriver->selectById(driver));
        QCOMPARE(d.txtPassword->text(), QString());

        frmUserEntry w;
        QVERIFY(w.cmbName->selectById(pat));
        QCOMPARE(w.txtPassword->text(), QString());
        w.txtCity->setText("Memphis");
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(DbValue::toText(column(f, "Password", pat)), QStringLiteral("old'pw"));
        QVERIFY(Login::find(f.db(), "pat", "old'pw"));

        w.txtPassword->setText("new pw");
        w.btnSave->click();
        QCOMPARE(w.txtPassword->text(), QString());
        QVERIFY(!Login::find(f.db(), "pat", "old'pw"));
        QVERIFY(Login::find(f.db(), "pat", "new pw"));
    }

    // Choosing A, New, typing B and saving adds B and leaves A as it was; after New the "Used"
    // boxes are empty and every permission and active customer is offered.
    void newAfterAChosenEmployee()
    {
        Fixture f;
        f.loginAs("boss", "Admin");
        f.add("Customer", {{"Name", "Acme"}, {"Inactive", 0}});
        const qint64 amy = addEmployee(f, "Amy", "Ames", {{"City", "Austin"}, {"Username", "amy"}});
        f.add("EmployeeTime", {{"EmployeeID", amy}, {"TranDate", QDate(2024, 1, 3)}, {"TranType", "Vacation"}, {"Hours", 8}});
        frmUserEntry w;
        QVERIFY(w.cmbName->selectById(amy));
        QCOMPARE(w.txtVacationUsed->text(), QStringLiteral("1"));
        QCOMPARE(w.txtSickUsed->text(), QStringLiteral("0"));
        w.btnNew->click();
        QVERIFY(!w.cmbName->hasChoice());
        QCOMPARE(w.txtVacationUsed->text(), QString());
        QCOMPARE(w.txtCity->text(), QString());
        QCOMPARE(w.lstAllPermissions->count(), f.count("Permission"));
        QCOMPARE(texts(w.lstAllCustomers), QStringList{"Acme"});
        w.txtFirstName->setText("Ben");
        w.txtLastName->setText("Bell");
        w.cmbType->selectText("User");
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(f.count(f.db().userTable(), "LastName = 'Bell'"), 1);
        QCOMPARE(f.count(f.db().userTable(), "ID = ? AND FirstName = 'Amy' AND City = 'Austin' AND Username = 'amy'",
                         {amy}),
                 1);
    }

    // Without "Employee Payroll Info" the tab stays closed, and a save keeps the pay data loaded.
    void payrollKeptWithoutTheRight()
    {
        Fixture f;
        f.loginAs("clerk", "User", {EditPermission});
        const qint64 pat = addEmployee(f, "Pat", "Day", {{"PayRate", 18.5}, {"JobTitle", "Driver lead"},
                                                         {"VacationDays", 12}, {"ReleaseDate", QDate(2025, 1, 2)}});
        frmUserEntry w;
        QVERIFY(!w.ssMain->isTabEnabled(w.ssMain->indexOf(w.payrollTab)));
        QVERIFY(w.cmbName->selectById(pat));
        w.txtCity->setText("Memphis");
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(f.count(f.db().userTable(), "ID = ? AND PayRate = 18.5 AND JobTitle = 'Driver lead' AND VacationDays = 12 "
                                            "AND ReleaseDate IS NOT NULL AND City = 'Memphis'",
                         {pat}),
                 1);
        f.grant(MainMod::run().CurrentUserID, {PayrollPermission});
        frmUserEntry again;
        QVERIFY(again.ssMain->isTabEnabled(again.ssMain->indexOf(again.payrollTab)));
    }

    // An employee deleted by another user since the list was filled empties the window.
    void goneEmployee()
    {
        Fixture f;
        f.loginAs("boss", "Admin");
        const qint64 pat = addEmployee(f, "Pat", "Day");
        frmUserEntry w;
        f.db().execute(QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(f.db().userTable()), {pat});
        w.cmbName->selectById(pat);
        QVERIFY(!w.cmbName->hasChoice());
        QCOMPARE(w.txtFirstName->text(), QString());
        QCOMPARE(f.ui().count(), 0);
    }

    void screenshot()
    {
        if (qEnvironmentVariable("QUILLORY_SHOT_DIR").isEmpty())
            QSKIP("QUILLORY_SHOT_DIR is not set");
        Fixture f;
        f.loginAs("boss", "Admin");
        for (const char* owner : {"Blue Sky Leasing", "Red Rock Coaches", "Music City Motors"})
            f.add("Owner", {{"Name", owner}});
        for (const char* customer : {"Acme Band", "O'Neil Trio", "The Rivertones"})
            f.add("Customer", {{"Name", customer}, {"Inactive", 0}});
        const qint64 pat = addEmployee(f, "Patricia", "Dayton",
                                       {{"MiddleName", "Ann"}, {"Address1", "1407 Music Valley Dr."},
                                        {"City", "Nashville"}, {"State", "TN"}, {"Zip", "37214"},
                                        {"Phone", "6155550142"}, {"Cell", "6155550199"}, {"Email", "pat@example.com"},
                                        {"SSN", "123-45-6789"}, {"DLN", "TN 0412"}, {"Gender", "Female"},
                                        {"DOB", QDate(1984, 5, 6)}, {"HireDate", QDate(2019, 3, 1)},
                                        {"JobTitle", "Tour coordinator"}, {"PayType", "Hourly"}, {"PayRate", 24.5},
                                        {"FamilyInfo", "Married, two children."}, {"VacationDays", 10},
                                        {"PersonalDays", 3}, {"SickDays", 5}, {"Username", "pdayton"},
                                        {"Password", "x"}, {"WebPermission", "WebSalesRep"}});
        addEmployee(f, "Bob", "Ray");
        f.grant(pat, {"Task List", "Task Entry"});
        f.addRow("WebUserCustomers", {{"UserID", pat}, {"CustomerName", "Acme Band"}});
        frmUserEntry w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.cmbName->selectById(pat));
        for (int tab = 0; tab < w.ssMain->count(); ++tab) {
            w.ssMain->setCurrentIndex(tab);
            QVERIFY(WindowChecks::shoot(w, QStringLiteral("frmUserEntry-%1").arg(tab)));
        }
        w.ssMain->setCurrentWidget(w.payrollTab);
        w.ssPayroll->setCurrentIndex(3);
        QVERIFY(WindowChecks::shoot(w, QStringLiteral("frmUserEntry-payroll-days")));
        w.ssMain->setCurrentIndex(3);
        w.SSTab1->setCurrentIndex(1);
        QVERIFY(WindowChecks::shoot(w, QStringLiteral("frmUserEntry-web")));
    }
};

QTEST_MAIN(tst_frmuserentry)
#include "tst_frmuserentry.moc"
