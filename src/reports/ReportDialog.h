#pragma once
#include <QStringList>
#include <QWidget>
#include <functional>

class PickList;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QPushButton;

// The parameter dialogs of the reports: a subject list (a unit, driver, employee, customer,
// owner, referral company, invoice or tour) paired with a hidden list of the records' IDs and
// often led by "all" entries, start and end dates set to today, "Ok" and "Cancel". Ok tests the
// permission again where the dialog does, refuses an empty choice under "Invalid Selection",
// runs its report with preview and closes, except the dialogs that stay open for another run.
// One class serves every dialog: each is a row of specs() (ReportDialogs.cpp), the window's
// object name is the dialog's name, and each is open at most once.
//
//   ReportDialog::open("frmDriverPayReport");                 // from the Reports menu
//   ReportDialog::open("frmEmployeeTimeReport")->SetEmployee("Baker, Ann");
class ReportDialog : public QWidget
{
    Q_OBJECT
public:
    static constexpr bool FixedBorder = true;

    // What Ok hands the report: the ID entry of the choice (a record ID, or a sentinel's own
    // text), the shown text, the dates as month/day/year text, the check box, and the owner
    // dialog's unit ID entry.
    struct Args {
        QString id;
        QString shown;
        QString start;
        QString end;
        bool checked = false;
        QString unitId;
    };

    enum class Form { Tall, Wide, Invoice, Statements, OpenInvoices, Income, OwnerUnits, Tour };
    enum class Shown { Name, Employee, InvoiceId, Tour };
    enum class Lists { Query, OwnerUnits, UnitsByUserType, CommissionEmployees };

    // A dialog's row, written with designated initialisers in ReportDialogs.cpp; what a row
    // leaves out takes the value below.
    struct Spec {
        const char* window = nullptr;  // the window's object name, and the dialog's name
        const char* caption = nullptr;
        Form form = Form::Tall;
        const char* list = nullptr;    // the visible list's name ("cmbDriver"); the hidden one has "ID" behind
        const char* label = nullptr;   // its caption
        const char* query = nullptr;   // the subject list's statement ({User} stands for the User table)
        Shown shown = Shown::Name;
        QStringList sentinels;         // first entries, in order
        const char* sentinelId = nullptr;  // their hidden entry; nullptr: the same text
        const char* selected = nullptr;    // the entry selected at load; nullptr: nothing
        const char* okPermission = nullptr;  // tested again on Ok; nullptr: none
        const char* emptyMessage = nullptr;  // nullptr: no test for an empty choice
        bool staysOpen = false;
        bool okIsDefault = false;
        // A report laid out day by day for each unit or driver: the longest period it takes, in
        // years (its memory grows with the days); 0: any period.
        int longestYears = 0;
        std::function<void(const Args&)> report;
        Lists lists = Lists::Query;
    };
    static const QList<Spec>& specs();
    static const Spec* spec(const QString& window);

    // The open dialog of that name, brought to the front, or a new one loaded into the main
    // frame.
    static ReportDialog* open(const QString& window);
    static ReportDialog* existing(const QString& window);

    explicit ReportDialog(const Spec& spec, QWidget* parent = nullptr);

    // The employee dialogs: selects the employee shown as `name` ("Last, First"); an employee
    // the list does not hold (an inactive one) leaves the choice and says so.
    void SetEmployee(const QString& name);

    // The ID entry and the shown text of the choice.
    QString idEntry() const;
    QString shownText() const;

    PickList* cmbSubject = nullptr;    // named after the dialog's list
    QComboBox* cmbSubjectID = nullptr; // the hidden IDs; nullptr where the dialog has none
    PickList* cmbBus = nullptr;        // the owner dialog's unit list
    QComboBox* cmbBusID = nullptr;
    QDateEdit* dtStart = nullptr;
    QDateEdit* dtEnd = nullptr;
    QCheckBox* chkZeroBalance = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build();
    void load();
    void fillSubjects();
    void fillUnitsOfOwner();
    bool datesAccepted();
    void ok();
    void closeWindow();

    const Spec& m_spec;
    QString m_startName;  // the start box in messages: "Start Date", "Begin Date" or "As Of date"
};
