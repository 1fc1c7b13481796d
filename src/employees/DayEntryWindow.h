#pragma once
#include "widgets/StoredEntries.h"

#include <QDateTime>
#include <QWidget>

class PickList;
class QComboBox;
class QDateEdit;
class QFormLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// What the time entry and the daily-log entry windows share: one row of an employee's day, the
// ID of the row loaded, the day, the employee list (every active employee for a holder of the
// window's manager permission, otherwise the user alone; nothing chosen after filling), who
// entered and last edited the row, and "Save && New" and "Exit". A window derives from it,
// adds its own fields to `form` and its buttons to `buttons`, then calls finish().
class DayEntryWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr bool FixedBorder = true;

    QLineEdit* txtID;
    QDateEdit* dtDate;
    PickList* cmbEmployee;
    QComboBox* cmbEmployeeID;   // hidden: the employees' IDs at the same positions
    QLabel* lblEntered;
    QLabel* lblEdited;
    QPushButton* btnSave;
    QPushButton* btnExit;

protected:
    DayEntryWindow(const QString& name, const QString& title, const QString& managerPermission, QWidget* parent);

    // Fills the employee list (nothing chosen); a failure to read is shown.
    void LoadEmployees();
    // Chooses the employee: from the list, from the list read again (an employee added since it
    // was filled), else, when the row names one (an inactive employee), an entry added for it, so
    // that the row is shown and saved back as it is. Nothing is chosen when none of them serves.
    void chooseEmployee(qint64 id, const QString& storedName = QString());
    // Whether the user may open a stored row of this employee: a holder of the window's manager
    // permission any, everyone else his own alone (the employees his list holds). A refusal is
    // shown under "Invalid Permission".
    bool mayOpenRowOf(qint64 employeeId);
    // Empties what the base holds: the ID, today's date, no employee, no audit texts.
    void clearDay();
    void showAudit(const QString& enteredBy, const QDateTime& entered, const QString& editedBy,
                   const QDateTime& edited);
    // The ID loaded, 0 for a new row.
    qint64 loadedId() const;
    // The window's last step of building: its size fixed to its contents, the list filled.
    void finish();
    // The Tab order: the base's controls around the window's own fields.
    void chainFocus(const QList<QWidget*>& fields, const QList<QWidget*>& buttonsBefore);

    QFormLayout* form;
    QHBoxLayout* buttons;

private:
    QString m_managerPermission;
    StoredEntries m_stored;
};
