/*
 * Shows, checks and saves one employee, with pay data, login, access and documents on the tabs of
 * one window. LoadRecord empties the fields, loads the employee and fills fields and grids;
 * ClearForm leaves the window ready for a new one. For a save, CheckRequired and then WriteRecord
 * each build the record through gathered, which refuses values that cannot be stored. The saved
 * signal then loads the employee again by m_savedId.
 */
#include "employees/frmUserEntry.h"
#include "attachments/DocumentPanel.h"
#include "attachments/DocumentRecords.h"
#include "employees/EmployeeSave.h"
#include "employees/EmployeeTask.h"
#include "employees/EmployeeWorkNote.h"
#include "core/Numbers.h"
#include "shell/Login.h"
#include "shell/Lookups.h"
#include "shell/MainMod.h"
#include "shell/Permissions.h"
#include "shell/SharedProcedures.h"
#include "widgets/Controls.h"
#include "widgets/DateBox.h"
#include "widgets/FormattedBox.h"
#include "widgets/PickList.h"
#include "widgets/SelectAllOnFocus.h"
#include "widgets/TextBox.h"
#include "widgets/TypeAhead.h"
#include "widgets/WaitCursor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Controls;

namespace {

// The window's first size: its width as the office has always had it, its height low enough to
// open whole in the main frame maximised on a laptop screen of 768 pixels.
constexpr int WindowWidth = 10155;
// At 96 dots per inch a pixel is 15 twips, which makes the window 677 pixels wide and 620 high.
constexpr int WindowHeight = 9300;
const QString EditPermission = QStringLiteral("Employee Entry/Edit");
const QString PayrollPermission = QStringLiteral("Employee Payroll Info");

QPlainTextEdit* longText(const char* name, QWidget* parent)
{
    auto* box = named(new QPlainTextEdit(parent), name);
    // The Tab key moves on to the next field instead of being typed into the text.
    box->setTabChangesFocus(true);
    return box;
}

void tell(const Records::Refusal& refusal, Ui::Icon icon = Ui::Icon::None)
{
    MainMod::ui().message(refusal.title, refusal.text, icon);
}

} // namespace

frmUserEntry::frmUserEntry(QWidget* parent) : EntryWindow(parent)
{
    setObjectName(QStringLiteral("frmUserEntry"));
    setWindowTitle(QStringLiteral("Employee Entry/Edit"));

    lblEmployee = new QLabel(QStringLiteral("Employee"), this);
    cmbName = pickList("cmbName", this);
    // The ID list is built over cmbName, so the name list has to exist first.
    cmbEmployeeID = idList("cmbEmployeeID", cmbName, this);
    lblEmployee->setBuddy(cmbName);
    auto* top = new QHBoxLayout;
    top->addWidget(lblEmployee);
    top->addWidget(cmbName, 1);
    top->addSpacing(12);
    top->addLayout(makeButtons(Qt::AlignRight, 1095 / Twips));

    // The tab builders create the boxes and lists that the rest of the constructor connects and
    // fills, so they have to run before it.
    ssMain = named(new QTabWidget(this), "ssMain");
    ssMain->addTab(buildEmployeeTab(), QStringLiteral("Employee Info"));
    payrollTab = buildPayrollTab();
    ssMain->addTab(payrollTab, QStringLiteral("Payroll Info"));
    tasksTab = buildTasksTab();
    ssMain->addTab(tasksTab, QStringLiteral("Tasks"));
    ssMain->addTab(buildUserTab(), QStringLiteral("User Info"));
    DocumentPanelSettings documentSettings{DocumentRecords::EmployeeMap, QStringLiteral("Employee Documents"), true,
                                           QStringLiteral("Employee")};
    documentSettings.removeNeedsPermission = false;
    documentSettings.categoryTypeAhead = false;
    documents = new DocumentPanel(*this, documentSettings, ssMain);
    ssMain->addTab(documents, QStringLiteral("Documents"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(ssMain, 1);

    // The casts bring text boxes and formatted boxes to their common base, because a braced list
    // in a for loop needs a single type.
    for (QLineEdit* box : {static_cast<QLineEdit*>(txtAddress1), static_cast<QLineEdit*>(txtAddress2),
                           static_cast<QLineEdit*>(txtCity), static_cast<QLineEdit*>(txtZip),
                           static_cast<QLineEdit*>(txtEmail), static_cast<QLineEdit*>(txtPhone),
                           static_cast<QLineEdit*>(txtFax)})
        selectAllOnFocus(box);
    TypeAhead::EnableTypeAhead(cmbName);
    TypeAhead::EnableTypeAhead(cmbState);
    TypeAhead::EnableTypeAhead(cmbType);

    // The name is checked as soon as the user leaves the box or presses Enter, well before a save.
    connect(txtUsername, &QLineEdit::editingFinished, this, [this] { CheckUsername(); });
    // Index -1 means that the choice was taken away, as when the fields are cleared, and there is
    // no type whose rule could apply.
    connect(cmbType, &PickList::choiceChanged, this, [this](int index) {
        if (index >= 0)
            applyTypeRule();
    });
    // Loading the employee again shows what was really stored, and after a first save it makes the
    // new employee the chosen one, so that the next save changes that row and adds no second one.
    connect(this, &EntryWindow::saved, this, [this] { LoadUser(QString::number(m_savedId)); });

    // These lists are fixed and are filled once here; LoadLists fills those that depend on the
    // database.
    cmbGender->addEntries({QStringLiteral("Male"), QStringLiteral("Female")});
    cmbWorkNoteType->addEntries(EmployeeWorkNote::types());
    cmbTaskPriority->addEntries(EmployeeTask::priorities());
    cmbTaskStatus->addEntries(EmployeeTask::statuses());
    cmbPayType->addEntries({QStringLiteral("Salary - Annual"), QStringLiteral("Hourly")});

    // The pay data only for holders of "Employee Payroll Info": the tab stays closed to others.
    ssMain->setTabEnabled(ssMain->indexOf(payrollTab), MainMod::permittedSilently(PayrollPermission));

    setRecordList(cmbName);
    setEditPermission(EditPermission);
    DisablePermissionLists();
    // Has to follow the call above, so that the owner list ends up enabled whatever that call did.
    lstOwner->setEnabled(true);
    open();
    resize(sizeHint());
}

QSize frmUserEntry::sizeHint() const
{
    return {WindowWidth / Twips, WindowHeight / Twips};
}

QWidget* frmUserEntry::buildEmployeeTab()
{
    auto* tab = new QWidget(this);
    txtFirstName = textBox("txtFirstName", 50, tab);
    txtMiddleName = textBox("txtMiddleName", 50, tab);
    txtLastName = textBox("txtLastName", 50, tab);
    txtAddress1 = textBox("txtAddress1", 50, tab);
    txtAddress2 = textBox("txtAddress2", 50, tab);
    txtCity = textBox("txtCity", 50, tab);
    cmbState = pickList("cmbState", tab);
    txtZip = textBox("txtZip", 50, tab);
    txtPhone = named(new FormattedBox(FormattedBox::Phone, tab), "txtPhone");
    txtCell = named(new FormattedBox(FormattedBox::Phone, tab), "txtCell");
    txtFax = named(new FormattedBox(FormattedBox::Phone, tab), "txtFax");
    txtEmail = textBox("txtEmail", 50, tab);
    txtSSN = textBox("txtSSN", 50, tab);
    txtDLN = textBox("txtDLN", 50, tab);
    cmbGender = pickList("cmbGender", tab);
    dtDOB = datePicker("dtDOB", tab);
    // A date of birth lies behind: "7/4/58" is 1958.
    if (auto* box = qobject_cast<DateBox*>(dtDOB))
        box->setPastDates([] { return MainMod::clock().today(); });
    // The signal comes for a date set by code as well as for one the user picks. Code that sets
    // the box must therefore set m_dobSet afterwards, as showEmployee and clearFields do.
    connect(dtDOB, &QDateEdit::dateChanged, this, [this] { m_dobSet = true; });
    chkInactive = named(new QCheckBox(QStringLiteral("Inactive"), tab), "chkInactive");

    ssEmp = named(new QTabWidget(tab), "ssEmp");
    txtFamilyInfo = longText("txtFamilyInfo", ssEmp);
    txtMedicalInfo = longText("txtMedicalInfo", ssEmp);
    txtEmergencyInfo = longText("txtEmergencyInfo", ssEmp);
    ssEmp->addTab(txtFamilyInfo, QStringLiteral("Family Info"));
    ssEmp->addTab(txtMedicalInfo, QStringLiteral("Medical Info"));
    ssEmp->addTab(txtEmergencyInfo, QStringLiteral("Emergency Contacts"));

    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(4);
    int row = 0;
    // Places a caption and its box in one of two halves of the grid: col 0 uses grid columns 0 and
    // 1, col 1 uses 2 and 3. A second box shares the cell of the first in equal parts. The row is
    // captured by reference, so each ++row below moves both halves down.
    auto add = [&](int col, const QString& text, QWidget* box, QWidget* second = nullptr) {
        grid->addWidget(caption(text, box, tab), row, col * 2);
        if (second) {
            auto* pair = new QHBoxLayout;
            pair->addWidget(box, 1);
            pair->addWidget(second, 1);
            grid->addLayout(pair, row, col * 2 + 1);
        } else {
            grid->addWidget(box, row, col * 2 + 1);
        }
    };
    add(0, QStringLiteral("First Name"), txtFirstName);
    add(1, QStringLiteral("Phone"), txtPhone);
    ++row;
    add(0, QStringLiteral("Middle Name"), txtMiddleName);
    add(1, QStringLiteral("Cell"), txtCell);
    ++row;
    add(0, QStringLiteral("Last Name"), txtLastName);
    add(1, QStringLiteral("Fax"), txtFax);
    ++row;
    add(0, QStringLiteral("Address1"), txtAddress1);
    add(1, QStringLiteral("Email"), txtEmail);
    ++row;
    add(0, QStringLiteral("Address2"), txtAddress2);
    add(1, QStringLiteral("SSN"), txtSSN);
    ++row;
    add(0, QStringLiteral("City"), txtCity);
    add(1, QStringLiteral("Driv. License"), txtDLN);
    ++row;
    add(0, QStringLiteral("State/Zip"), cmbState, txtZip);
    add(1, QStringLiteral("Gender"), cmbGender);
    ++row;
    grid->addWidget(chkInactive, row, 1);
    add(1, QStringLiteral("DOB"), dtDOB);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setColumnMinimumWidth(2, 90);

    btnTimeReport = button("btnTimeReport", QStringLiteral("Time Report"), tab);
    btnDailyLogReport = button("btnDailyLogReport", QStringLiteral("Daily Log Report"), tab);
    btnPayrollNotesReport = button("btnPayrollNotesReport", QStringLiteral("Payroll Notes Report"), tab);
    btnTasksReport = button("btnTasksReport", QStringLiteral("Tasks Report"), tab);
    btnEvaluationReport = button("btnEvaluationReport", QStringLiteral("Evaluation Report"), tab);
    btnPolicyBook = button("btnPolicyBook", QStringLiteral("Policy Book Print"), tab);
    using EmployeeReports::Dialog;
    const QList<QPair<QPushButton*, Dialog>> reports{{btnTimeReport, Dialog::Time},
                                                     {btnDailyLogReport, Dialog::DailyLog},
                                                     {btnPayrollNotesReport, Dialog::PayrollNotes},
                                                     {btnTasksReport, Dialog::Tasks},
                                                     {btnEvaluationReport, Dialog::Evaluation}};
    for (const auto& [b, which] : reports) {
        // A structured binding cannot be captured by a lambda in C++17, so the value is copied
        // into a plain variable first.
        const Dialog d = which;
        connect(b, &QPushButton::clicked, this, [this, d] { ReportShortcut(d); });
    }
    // The policy book is printed from a template and has no report dialog, so it is not in the
    // table above.
    connect(btnPolicyBook, &QPushButton::clicked, this, &frmUserEntry::PolicyBookPrint);
    auto* shortcuts = new QGridLayout;
    const QList<QPushButton*> order{btnTimeReport,  btnDailyLogReport,   btnPayrollNotesReport,
                                    btnTasksReport, btnEvaluationReport, btnPolicyBook};
    // Three buttons to a row: the fifth, with i = 4, lands in row 1, column 1.
    for (int i = 0; i < order.size(); ++i)
        shortcuts->addWidget(order.at(i), i / 3, i % 3);

    auto* layout = new QVBoxLayout(tab);
    layout->addLayout(grid);
    layout->addWidget(ssEmp, 1);
    layout->addLayout(shortcuts);
    return tab;
}

QWidget* frmUserEntry::buildPayrollTab()
{
    auto* tab = new QWidget(this);
    dtHireDate = datePicker("dtHireDate", tab);
    chkTerminated = named(new QCheckBox(QStringLiteral("Terminated"), tab), "chkTerminated");
    dtTerminationDate = datePicker("dtTerminationDate", tab);
    txtJobTitle = textBox("txtJobTitle", 50, tab);
    cmbPayType = pickList("cmbPayType", tab);
    txtPayRate = named(new FormattedBox(FormattedBox::Money, tab), "txtPayRate");

    ssPayroll = named(new QTabWidget(tab), "ssPayroll");
    QWidget* notesTab = buildNotesTab();
    txtWorkResponsibilities = longText("txtWorkResponsibilities", ssPayroll);
    txtSpecialSkills = longText("txtSpecialSkills", ssPayroll);

    auto* daysTab = new QWidget(ssPayroll);
    auto number = [daysTab](const char* name, bool readOnly) {
        auto* box = named(new QLineEdit(daysTab), name);
        box->setReadOnly(readOnly);
        box->setMaximumWidth(90);
        return box;
    };
    txtVacation = number("txtVacation", false);
    txtPersonal = number("txtPersonal", false);
    txtSick = number("txtSick", false);
    // Read-only, because the days used are worked out by GetDaysUsed when an employee is shown;
    // gathered does not read these three boxes.
    txtVacationUsed = number("txtVacationUsed", true);
    txtPersonalUsed = number("txtPersonalUsed", true);
    txtSickUsed = number("txtSickUsed", true);
    auto* days = new QGridLayout(daysTab);
    days->addWidget(new QLabel(QStringLiteral("Available"), daysTab), 0, 1);
    days->addWidget(new QLabel(QStringLiteral("Used"), daysTab), 0, 2);
    days->addWidget(caption(QStringLiteral("Vacation Days Per Year:"), txtVacation, daysTab), 1, 0);
    days->addWidget(txtVacation, 1, 1);
    days->addWidget(txtVacationUsed, 1, 2);
    days->addWidget(caption(QStringLiteral("Personal Days Per Year:"), txtPersonal, daysTab), 2, 0);
    days->addWidget(txtPersonal, 2, 1);
    days->addWidget(txtPersonalUsed, 2, 2);
    days->addWidget(caption(QStringLiteral("Sick Days Per Year:"), txtSick, daysTab), 3, 0);
    days->addWidget(txtSick, 3, 1);
    days->addWidget(txtSickUsed, 3, 2);
    days->setColumnStretch(3, 1);
    days->setRowStretch(4, 1);
    QWidget* commissionTab = buildCommissionTab();

    // The order of the tabs is set here and not by the order in which their pages were built.
    ssPayroll->addTab(notesTab, QStringLiteral("Notes"));
    ssPayroll->addTab(txtWorkResponsibilities, QStringLiteral("Responsibiliies"));
    ssPayroll->addTab(txtSpecialSkills, QStringLiteral("Special Skills"));
    ssPayroll->addTab(daysTab, QStringLiteral("Vac./Sick/Pers."));
    ssPayroll->addTab(commissionTab, QStringLiteral("Commission"));

    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(4);
    grid->addWidget(caption(QStringLiteral("Hire Date"), dtHireDate, tab), 0, 0);
    grid->addWidget(dtHireDate, 0, 1);
    grid->addWidget(chkTerminated, 1, 0);
    grid->addWidget(dtTerminationDate, 1, 1);
    grid->addWidget(caption(QStringLiteral("Job Title"), txtJobTitle, tab), 0, 2);
    grid->addWidget(txtJobTitle, 0, 3);
    grid->addWidget(caption(QStringLiteral("Pay Type"), cmbPayType, tab), 1, 2);
    grid->addWidget(cmbPayType, 1, 3);
    grid->addWidget(caption(QStringLiteral("Pay Rate"), txtPayRate, tab), 2, 2);
    grid->addWidget(txtPayRate, 2, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    auto* layout = new QVBoxLayout(tab);
    layout->addLayout(grid);
    layout->addWidget(ssPayroll, 1);
    return tab;
}

// Gives 0 when no employee is chosen; gathered puts that into the record as the ID of one not
// stored yet.
qint64 frmUserEntry::chosenId() const
{
    return cmbName->hasChoice() ? cmbName->currentId() : 0;
}

QWidget* frmUserEntry::firstField() const
{
    return txtFirstName;
}

void frmUserEntry::LoadLists()
{
    // These three reads come before the first list is cleared, so an exception from one of them
    // leaves the lists as they were.
    const auto employees = EmployeeLists::everyEmployee(MainMod::db());
    const auto owners = EmployeeLists::owners(MainMod::db());
    const auto types = EmployeeLists::userTypes(MainMod::db());
    cmbName->clear();
    cmbName->addEntries(employees);
    lstOwner->clear();
    Controls::addEntries(lstOwner, owners, true);
    cmbType->clear();
    cmbType->addEntries(types);
    MainMod::FillStateLists({cmbState});
    documents->FillCategoryLists();
}

void frmUserEntry::LoadUser(const QString& id)
{
    MainMod::guarded([&] {
        // Read anew before choosing, because an employee just added or renamed is not yet in the
        // list under the present name.
        const auto employees = EmployeeLists::everyEmployee(MainMod::db());
        cmbName->clear();
        cmbName->addEntries(employees);
    });
    // An ID that is not in the list empties the window, so that the employee shown before does not
    // stay under a request for another.
    if (!cmbName->selectById(id.toLongLong()))
        ClearForm();
}

void frmUserEntry::LoadRecord(const QVariant& id)
{
    WaitCursor wait;
    // Needed although showEmployee sets nearly everything: it skips an empty state, gender, pay
    // type and user type, and those lists would keep the choice of the employee shown before.
    clearFields();
    const std::optional<Employee> e = Employee::load(MainMod::db(), id.toLongLong());
    if (!e) {
        cmbName->selectNone();   // the empty record, as after New
        return;
    }
    showEmployee(*e);
    FillWorkNoteGrid();
    FillTaskGrid();
    // The document fields of the employee shown before are emptied, so that Update can never
    // link his document to this one.
    ClearDocumentFields();
    FillDocumentTree();
    FillCommissionGrid();
}

void frmUserEntry::showEmployee(const Employee& e)
{
    txtFirstName->setText(e.FirstName);
    txtMiddleName->setText(e.MiddleName);
    txtLastName->setText(e.LastName);
    txtAddress1->setText(e.Address1);
    txtAddress2->setText(e.Address2);
    txtCity->setText(e.City);
    txtZip->setText(e.Zip);
    txtPhone->setPlainText(e.Phone);
    txtCell->setPlainText(e.Cell);
    txtFax->setPlainText(e.Fax);
    txtEmail->setText(e.Email);
    txtSSN->setText(e.SSN);
    txtDLN->setText(e.DLN);
    txtFamilyInfo->setPlainText(e.FamilyInfo);
    txtMedicalInfo->setPlainText(e.MedicalInfo);
    txtEmergencyInfo->setPlainText(e.EmergencyInfo);
    if (!e.State.isEmpty())
        cmbState->selectStored(e.State);
    if (!e.Gender.isEmpty())
        cmbGender->selectStored(e.Gender);
    if (!e.PayType.isEmpty())
        cmbPayType->selectStored(e.PayType);
    const QDate today = MainMod::clock().today();
    dtDOB->setDate(e.DOB.isValid() ? e.DOB : today);
    // Set after setDate, whose signal turns the flag on. Without this line an employee with no
    // date of birth would be saved as born today, because the box has to show some date.
    m_dobSet = e.DOB.isValid();
    dtHireDate->setDate(e.HireDate.isValid() ? e.HireDate : today);
    chkInactive->setChecked(e.Inactive);
    // The check box, not the date, says whether there is a release date. The date box shows today
    // when there is none, and gathered reads it only while the check box is ticked.
    chkTerminated->setChecked(e.ReleaseDate.has_value());
    dtTerminationDate->setDate(e.ReleaseDate && e.ReleaseDate->isValid() ? *e.ReleaseDate : today);
    txtJobTitle->setText(e.JobTitle);
    // A missing rate shows as an empty box and not as 0, and gathered leaves PayRate unset for an
    // empty box, so "no rate" survives loading and saving.
    txtPayRate->setPlainText(e.PayRate ? Numbers::write(*e.PayRate) : QString());
    txtWorkResponsibilities->setPlainText(e.WorkResponsibilities);
    txtSpecialSkills->setPlainText(e.SpecialSkills);
    txtVacation->setText(QString::number(e.VacationDays));
    txtPersonal->setText(QString::number(e.PersonalDays));
    txtSick->setText(QString::number(e.SickDays));
    txtVacationUsed->setText(MainMod::GetDaysUsed(e.ID, QStringLiteral("Vacation")));
    txtPersonalUsed->setText(MainMod::GetDaysUsed(e.ID, QStringLiteral("Personal")));
    txtSickUsed->setText(MainMod::GetDaysUsed(e.ID, QStringLiteral("Sick")));

    if (!e.Type.isEmpty())
        cmbType->selectStored(e.Type);   // applies the rule of the type
    txtUsername->setText(e.Username);
    txtPassword->clear();                // the stored password is never shown
    // Keep this after the choice of the type: that choice runs applyTypeRule, which would
    // otherwise act on access already loaded.
    loadAccess(e);
}

// The part of clearing that LoadRecord and ClearForm share. The document fields, the document tree
// and the commission grid are left to the callers, which either fill them for the employee loaded
// or empty them.
void frmUserEntry::clearFields()
{
    for (QLineEdit* box : std::initializer_list<QLineEdit*>{
             txtFirstName, txtMiddleName, txtLastName, txtAddress1, txtAddress2, txtCity, txtZip, txtEmail, txtSSN,
             txtDLN, txtJobTitle, txtVacation, txtPersonal, txtSick, txtVacationUsed, txtPersonalUsed, txtSickUsed,
             txtUsername, txtPassword})
        box->clear();
    // A loop of their own type, because clear is not virtual in QLineEdit: through the base
    // pointer, a clear that FormattedBox declares itself would not be reached.
    for (FormattedBox* box : {txtPhone, txtCell, txtFax, txtPayRate})
        box->clear();
    for (QPlainTextEdit* box : {txtFamilyInfo, txtMedicalInfo, txtEmergencyInfo, txtWorkResponsibilities,
                                txtSpecialSkills})
        box->clear();
    cmbState->selectStored(QString());
    cmbGender->selectStored(QString());
    cmbPayType->selectStored(QString());
    cmbType->selectStored(QString());
    chkInactive->setChecked(false);
    chkTerminated->setChecked(false);
    const QDate today = MainMod::clock().today();
    dtDOB->setDate(today);
    // After setDate again, so that the today put in as a filler does not count as a date of birth.
    m_dobSet = false;
    dtHireDate->setDate(today);
    dtTerminationDate->setDate(today);
    lstAllPermissions->clear();
    lstUserPermissions->clear();
    lstAllCustomers->clear();
    lstUserCustomers->clear();
    // The owners come from LoadLists and stay in the list, so only their ticks are removed; the
    // permission and customer lists above lose their rows and have to be filled again.
    for (int i = 0; i < lstOwner->count(); ++i)
        lstOwner->item(i)->setCheckState(Qt::Unchecked);
    ClearWorkNote();
    ClearTask();
}

void frmUserEntry::ClearForm()
{
    clearFields();
    ClearDocumentFields();
    // Filled again so that the documents of the employee shown before do not stay in the tree. It
    // has a guard of its own and can stand outside the block below.
    FillDocumentTree();
    showWebLevel(WebAccess::Level::None);
    // One guard for all three: an exception in one of them skips those after it.
    MainMod::guarded([this] {
        FillAllPermissions();
        FillAllCustomers();
        FillCommissionGrid();   // no employee: the headers alone
    });
}

// Builds the record from the fields, or tells the user what is wrong and gives nullopt. A save
// runs it twice, from CheckRequired and from WriteRecord, so it must have no effect beyond the
// message, the tab shown and the focus.
std::optional<Employee> frmUserEntry::gathered()
{
    Employee e;
    e.ID = chosenId();
    e.FirstName = txtFirstName->text();
    e.MiddleName = txtMiddleName->text();
    e.LastName = txtLastName->text();
    e.Address1 = txtAddress1->text();
    e.Address2 = txtAddress2->text();
    e.City = txtCity->text();
    e.State = cmbState->currentName();
    e.Zip = txtZip->text();
    e.Phone = txtPhone->plainText();
    e.Cell = txtCell->plainText();
    e.Fax = txtFax->plainText();
    e.Email = txtEmail->text();
    e.SSN = txtSSN->text();
    e.DLN = txtDLN->text();
    e.Gender = cmbGender->currentName();
    // Without a chosen date DOB stays invalid, and the today shown in the box is not taken for a
    // birth date.
    if (m_dobSet) {
        e.DOB = dtDOB->date();
        // Refused here, where it was chosen, rather than stored in the future.
        if (const auto refusal = EmployeeSave::checkBirthDate(e.DOB, MainMod::clock().today())) {
            tell(*refusal);
            // The tab comes forward before the focus is set, since a box on a hidden page cannot
            // show it. The box was created as a direct child of its page, so its parent is the
            // page that setCurrentWidget needs.
            ssMain->setCurrentWidget(dtDOB->parentWidget());
            dtDOB->setFocus();
            return std::nullopt;
        }
    }
    e.FamilyInfo = txtFamilyInfo->toPlainText();
    e.MedicalInfo = txtMedicalInfo->toPlainText();
    e.EmergencyInfo = txtEmergencyInfo->toPlainText();
    e.Inactive = chkInactive->isChecked();
    e.HireDate = dtHireDate->date();
    if (chkTerminated->isChecked())
        e.ReleaseDate = dtTerminationDate->date();
    e.JobTitle = txtJobTitle->text();
    e.PayType = cmbPayType->currentName();
    e.WorkResponsibilities = txtWorkResponsibilities->toPlainText();
    e.SpecialSkills = txtSpecialSkills->toPlainText();
    e.Type = cmbType->currentName();
    e.Username = txtUsername->text();
    // An empty box leaves Password unset, which is not the same as an empty password: the box is
    // emptied at every load, so it only says that no new one was typed.
    if (!txtPassword->text().isEmpty()) {
        e.Password = txtPassword->text();
        // Refused here, where it was typed, rather than stored cut.
        if (const auto refusal = Login::passwordRefusal(LoginNames::trimmed(*e.Password))) {
            tell(*refusal);
            ssMain->setCurrentWidget(txtPassword->parentWidget());
            txtPassword->setFocus();
            return std::nullopt;
        }
    }
    e.WebPermission = WebAccess::stored(webLevel());

    if (!txtPayRate->plainText().trimmed().isEmpty()) {
        const auto rate = Employee::readPayRate(txtPayRate->plainText());
        if (!rate) {
            MainMod::ui().message(Employee::payRateRefusal().title, Employee::payRateRefusal().text);
            return std::nullopt;
        }
        e.PayRate = *rate;
    }
    // Ties a box to the member it fills and to the name used in the message, so that one loop
    // reads all three allowances.
    struct Allowance {
        QLineEdit* box;
        int* value;
        const char* field;
    };
    for (const Allowance& a : {Allowance{txtVacation, &e.VacationDays, "Vacation Days Per Year"},
                               Allowance{txtPersonal, &e.PersonalDays, "Personal Days Per Year"},
                               Allowance{txtSick, &e.SickDays, "Sick Days Per Year"}}) {
        if (a.box->text().trimmed().isEmpty())
            continue;   // an empty allowance is 0
        // Text that readStrict turns down stops the save with the field named, rather than being
        // taken as 0.
        const auto days = Numbers::readStrict(a.box->text(), true);
        if (!days) {
            MainMod::ui().message(QStringLiteral("Invalid Entry"),
                                  Numbers::unstorableText(QString::fromLatin1(a.field), true));
            return std::nullopt;
        }
        *a.value = int(*days);
    }
    return e;
}

// Checks names and type first, on a record that holds only these, so a missing name is reported
// before a bad pay rate or allowance. Then gathered runs for its refusals alone; its record is
// dropped and WriteRecord builds it again.
bool frmUserEntry::CheckRequired()
{
    Employee e;
    e.FirstName = txtFirstName->text();
    e.LastName = txtLastName->text();
    e.Type = cmbType->currentName();
    if (const auto refusal = EmployeeSave::checkRequired(e)) {
        tell(*refusal);
        return false;
    }
    return gathered().has_value();
}

void frmUserEntry::WriteRecord()
{
    const std::optional<Employee> e = gathered();
    if (!e)
        return;
    const MainMod::RunState& run = MainMod::run();
    const EmployeeSave::Result result = EmployeeSave::save(MainMod::db(), *e, gatheredAccess(), run.CurrentUserName,
                                                           run.CurrentUserType, MainMod::clock().today(),
                                                           run.CurrentUserID);
    if (result.refusal) {
        // The result carries no code for its reason, so a taken username is recognised by the
        // title of its refusal. That title has to differ from those of the other refusals of a
        // save, which get the warning icon.
        const bool taken = result.refusal->title == LoginNames::takenRefusal().title;
        keepForm(result.refusal->title, result.refusal->text, taken ? Ui::Icon::None : Ui::Icon::Warning);
        return;
    }
    // Has to be set before the saved signal is handled, because that handler loads the employee by
    // it; for a new employee this is where the ID first becomes known to the window.
    m_savedId = result.id;
}

// Returns false for a taken name, after emptying the box and putting the focus back into it. If
// the lookup fails, taken stays false and the name passes here; WriteRecord is still prepared for
// the same refusal from the save itself.
bool frmUserEntry::CheckUsername()
{
    bool taken = false;
    MainMod::guarded([&] { taken = LoginNames::taken(MainMod::db(), txtUsername->text(), chosenId()); });
    if (!taken)
        return true;
    tell(LoginNames::takenRefusal());
    txtUsername->clear();
    txtUsername->setFocus();
    return false;
}

void frmUserEntry::FillDocumentTree()
{
    MainMod::guarded([this] { documents->FillDocumentTree(); });
}

void frmUserEntry::ClearDocumentFields()
{
    documents->ClearDocumentFields();
}

// Changes to the documents hang on the same permission as saving the employee, and a refusal is
// given in the same terms.
bool frmUserEntry::mayChangeDocuments()
{
    return MainMod::permitted(EditPermission, QStringLiteral("You do not have permission to save this record."));
}

void frmUserEntry::ReportShortcut(EmployeeReports::Dialog dialog)
{
    // A report dialog needs a line here as well as in the button table of buildEmployeeTab: for
    // one missing here, value() would give an empty permission name.
    static const QHash<int, QString> permissions{
        {int(EmployeeReports::Dialog::Time), QStringLiteral("Employee Time Report")},
        {int(EmployeeReports::Dialog::DailyLog), QStringLiteral("Employee Daily Log Report")},
        {int(EmployeeReports::Dialog::PayrollNotes), QStringLiteral("Employee Payroll Notes Report")},
        {int(EmployeeReports::Dialog::Tasks), QStringLiteral("Employee Tasks Report")},
        {int(EmployeeReports::Dialog::Evaluation), QStringLiteral("Employee Evaluation Report")}};
    if (cmbName->currentName().isEmpty()) {
        MainMod::ui().message(QStringLiteral("No Employee Selected"), QStringLiteral("No Employee selected."));
        return;
    }
    if (!MainMod::permitted(permissions.value(int(dialog))))
        return;
    // An opener that is not set tests false, and the click then does nothing. The dialog is handed
    // the employee's name as chosen in the list, not the ID.
    if (const EmployeeReports::OpenDialog open = EmployeeReports::dialog(dialog))
        MainMod::guarded([&] { open(cmbName->currentName()); });
}

void frmUserEntry::PolicyBookPrint()
{
    if (!MainMod::permitted(QStringLiteral("Company Document Print")))
        return;
    // Without an employee it ends with no message, unlike ReportShortcut.
    if (cmbName->currentName().isEmpty())
        return;
    // The template print takes a kind of record and its ID as text, where the report dialogs take
    // a name; it too does nothing while no opener is set.
    if (const EmployeeReports::OpenTemplatePrint open = EmployeeReports::templatePrint())
        MainMod::guarded([&] { open(QStringLiteral("Employee"), QString::number(chosenId())); });
}
