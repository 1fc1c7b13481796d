#pragma once
#include "attachments/DocumentHost.h"
#include "employees/Employee.h"
#include "employees/EmployeeAccess.h"
#include "employees/EmployeeReportHooks.h"
#include "shell/EntryWindow.h"

class DocumentPanel;
class FlexGrid;
class FormattedBox;
class PickList;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TextBox;

// The employee window, "Employee Entry/Edit": one employee, who is also a user of the program
// and of the office's web site. The selector lists every employee, inactive ones too; the tabs
// hold his personal data ("Employee Info"), pay and time-off allowances ("Payroll Info", open
// only to holders of "Employee Payroll Info"), tasks, login and access ("User Info") and
// documents. Save writes the employee with his access in one transaction and shows him again.
// The stored password is never shown: the box starts empty, and left empty it keeps the
// stored one.
class frmUserEntry : public EntryWindow, public DocumentHost
{
    Q_OBJECT

public:
    explicit frmUserEntry(QWidget* parent = nullptr);
    QSize sizeHint() const override;

    // Refills the selector and chooses the employee of this ID, which loads him; an ID that is
    // not listed leaves no employee chosen and the window empty.
    void LoadUser(const QString& id);
    // The login-name check of leaving the box: another employee's login name is refused, the box
    // emptied and given the focus again. Returns whether the name passed.
    bool CheckUsername();
    // Rebuilds the "Documents" outline for the chosen employee; empty without one.
    void FillDocumentTree();

    // The attachment panel's record: the chosen employee, 0 when none.
    qint64 documentRecordId() const override { return chosenId(); }
    // Attaching and removing an employee's documents needs the right to change employees.
    bool mayChangeDocuments() override;

    // Above the tabs.
    QLabel* lblEmployee;
    PickList* cmbName;
    QComboBox* cmbEmployeeID;   // hidden: the IDs of cmbName's entries
    QTabWidget* ssMain;

    // "Employee Info".
    TextBox* txtFirstName;
    TextBox* txtMiddleName;
    TextBox* txtLastName;
    TextBox* txtAddress1;
    TextBox* txtAddress2;
    TextBox* txtCity;
    PickList* cmbState;
    TextBox* txtZip;
    FormattedBox* txtPhone;
    FormattedBox* txtCell;
    FormattedBox* txtFax;
    TextBox* txtEmail;
    TextBox* txtSSN;
    TextBox* txtDLN;
    PickList* cmbGender;
    QDateEdit* dtDOB;
    QTabWidget* ssEmp;
    QPlainTextEdit* txtFamilyInfo;
    QPlainTextEdit* txtMedicalInfo;
    QPlainTextEdit* txtEmergencyInfo;
    QCheckBox* chkInactive;
    // The report shortcuts, preselected on the employee.
    QPushButton* btnTimeReport;
    QPushButton* btnDailyLogReport;
    QPushButton* btnPayrollNotesReport;
    QPushButton* btnTasksReport;
    QPushButton* btnEvaluationReport;
    QPushButton* btnPolicyBook;

    // "Payroll Info".
    QWidget* payrollTab;
    QDateEdit* dtHireDate;
    QCheckBox* chkTerminated;
    QDateEdit* dtTerminationDate;
    TextBox* txtJobTitle;
    PickList* cmbPayType;
    FormattedBox* txtPayRate;
    QTabWidget* ssPayroll;
    QPlainTextEdit* txtWorkResponsibilities;
    QPlainTextEdit* txtSpecialSkills;
    QLineEdit* txtVacation;
    QLineEdit* txtPersonal;
    QLineEdit* txtSick;
    QLineEdit* txtVacationUsed;
    QLineEdit* txtPersonalUsed;
    QLineEdit* txtSickUsed;
    // "Notes": the employee's graded work notes.
    QDateEdit* dtWorkNoteDate;
    PickList* cmbWorkNoteType;
    QPlainTextEdit* txtWorkNote;
    QLineEdit* txtWorkNoteID;   // hidden: the note being changed; empty for a new one
    QPushButton* btnSaveWorkNote;
    QPushButton* btnDeleteWorkNote;
    FlexGrid* vsfgWorkNote;
    // "Commission": a rate per commission type; only the rates can be typed.
    FlexGrid* vsfgCommission;
    QPushButton* btnSaveCommissoin;

    // "Tasks": the tasks assigned to the employee.
    QWidget* tasksTab;
    QDateEdit* dtTaskDueDate;
    PickList* cmbTaskPriority;
    PickList* cmbTaskStatus;
    QPlainTextEdit* txtTask;
    QPlainTextEdit* txtTaskResponse;   // read-only: the employee answers in the task edit window
    QLineEdit* txtTaskID;              // hidden: the task being changed; empty for a new one
    QPushButton* btnSaveTask;
    QPushButton* btnDeleteTask;
    FlexGrid* vsfgTask;

    // "Documents": the attachment panel bound to the employee.
    DocumentPanel* documents;

    // "User Info".
    PickList* cmbType;
    TextBox* txtUsername;
    TextBox* txtPassword;
    QListWidget* lstOwner;            // ticks; each entry holds its owner's ID
    QTabWidget* SSTab1;
    QListWidget* lstAllPermissions;   // each entry holds its permission's ID
    QListWidget* lstUserPermissions;
    QPushButton* btnAdd;
    QPushButton* btnRemove;
    QPushButton* btnAddAll;
    QPushButton* btnRemoveAll;
    QRadioButton* optNoWeb;
    QRadioButton* optWebAdmin;
    QRadioButton* optWebSalesRep;
    QRadioButton* optWebCustomer;
    QListWidget* lstAllCustomers;
    QListWidget* lstUserCustomers;
    QPushButton* btnAddCustomer;
    QPushButton* btnRemoveCustomer;

    // The chosen employee's ID; 0 when none is chosen.
    qint64 chosenId() const;

    // The commands of the notes, commission and task tabs.
    void ReportShortcut(EmployeeReports::Dialog dialog);
    void PolicyBookPrint();
    void SaveWorkNote();
    void DeleteWorkNote();
    void SaveCommission();
    void SaveTask();
    void DeleteTask();

protected:
    void LoadLists() override;
    void LoadRecord(const QVariant& id) override;
    // The empty record, as New shows it: every permission and every active customer offered.
    void ClearForm() override;
    bool CheckRequired() override;
    void WriteRecord() override;
    QWidget* firstField() const override;

private:
    QWidget* buildEmployeeTab();
    QWidget* buildPayrollTab();
    QWidget* buildUserTab();
    QWidget* buildNotesTab();
    QWidget* buildCommissionTab();
    QWidget* buildTasksTab();
    QWidget* buildLocalTab();
    QWidget* buildWebTab();

    // Empties the record's fields and the access lists; the selector stays.
    void clearFields();
    void ClearDocumentFields();
    void showEmployee(const Employee& e);
    // What the boxes hold, ready to save; nothing (and the refusal shown) for a number the
    // columns cannot hold.
    std::optional<Employee> gathered();

    // "Notes", "Commission" and "Tasks".
    void FillWorkNoteGrid();
    void FillCommissionGrid();
    void FillTaskGrid();
    void ClearWorkNote();
    void ClearTask();
    // After a save of the row (or one whose answer was lost, once found stored): the fields
    // cleared and the grid read again.
    void workNoteSaved();
    void taskSaved();
    void onWorkNoteRow(int row);
    void onTaskRow(int row);
    // Whether the user may change the employee's rows; with the payroll right too for the pay
    // data's notes and rates. A refusal is shown.
    bool mayChangeRows(bool payroll) const;

    // "User Info".
    void applyTypeRule();
    void EnablePermissionLists();
    void DisablePermissionLists();
    void setPermissionListsEnabled(bool on);
    void EnableWebCustomerLists();
    void FillAllPermissions();
    void FillAllCustomers();
    void loadAccess(const Employee& e);
    void showWebLevel(WebAccess::Level level);
    WebAccess::Level webLevel() const;
    EmployeeAccess gatheredAccess() const;

    qint64 m_savedId = 0;
    // The box shows today for an employee without a date of birth; it is stored only once the
    // user has set one.
    bool m_dobSet = false;
};
