/*
 * Builds the part of a window that edits one row of an employee's day, and leaves room for a
 * derived window's own fields. The constructor creates the controls but lays out only the ID row;
 * the derived window then adds its rows and buttons, and finish() puts the audit rows, Save and
 * Exit after them. The ID box doubles as the state: its text decides which row counts as loaded,
 * and clearDay() empties it.
 */
#include "employees/DayEntryWindow.h"
#include "employees/EmployeeTimeRoster.h"
#include "core/Format.h"
#include "shell/MainMod.h"
#include "shell/Permissions.h"
#include "widgets/Controls.h"
#include "widgets/PickList.h"
#include "widgets/TypeAhead.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel* auditLabel(const char* name, QWidget* parent)
{
    auto* label = Controls::named(new QLabel(parent), name);
    label->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    label->setMinimumWidth(200);
    return label;
}

} // namespace

DayEntryWindow::DayEntryWindow(const QString& name, const QString& title, const QString& managerPermission,
                               QWidget* parent)
    : QWidget(parent), m_managerPermission(managerPermission)
{
    setObjectName(name);
    setWindowTitle(title);

    txtID = Controls::named(new QLineEdit(this), "txtID");
    // Disabled because loadedId() reads the row's ID back from this text; typing here would change
    // which row counts as loaded.
    txtID->setEnabled(false);
    txtID->setFixedWidth(90);
    dtDate = Controls::datePicker("dtDate", this);
    dtDate->setFixedWidth(110);
    cmbEmployee = Controls::pickList("cmbEmployee", this);
    cmbEmployee->setMinimumWidth(200);
    cmbEmployeeID = Controls::idList("cmbEmployeeID", cmbEmployee, this);
    lblEntered = auditLabel("lblEntered", this);
    lblEdited = auditLabel("lblEdited", this);
    btnSave = Controls::button("btnSave", QStringLiteral("Save && New"), this);
    btnExit = Controls::button("btnExit", QStringLiteral("Exit"), this);
    connect(btnExit, &QPushButton::clicked, this, &QWidget::close);

    form = new QFormLayout;
    form->addRow(QStringLiteral("ID"), txtID);
    buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    layout->addWidget(cmbEmployeeID);
}

void DayEntryWindow::finish()
{
    form->addRow(QStringLiteral("Entered"), lblEntered);
    form->addRow(QStringLiteral("Edited"), lblEdited);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnExit);
    LoadEmployees();
    clearDay();
    // Taken last, since the size hint covers only the rows and buttons already in the layouts.
    setFixedSize(sizeHint());
}

void DayEntryWindow::chainFocus(const QList<QWidget*>& fields, const QList<QWidget*>& buttonsBefore)
{
    // With fields A and B and no extra buttons the pairs are date-A, A-B, B-Save and Save-Exit;
    // each call continues from the widget the one before it placed.
    QList<QWidget*> chain{dtDate};
    chain << fields << buttonsBefore << btnSave << btnExit;
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

void DayEntryWindow::LoadEmployees()
{
    QList<Records::NamedId> people;
    const bool everyone = MainMod::permittedSilently(m_managerPermission);
    // When the read fails, people stays empty, so the list is emptied below rather than left with
    // its old names.
    MainMod::guarded([&] { people = TimeRoster::read(MainMod::db(), everyone, MainMod::run().CurrentUserID); });
    m_stored.forget({cmbEmployee});
    cmbEmployee->clear();
    cmbEmployee->addEntries(people);
}

void DayEntryWindow::chooseEmployee(qint64 id, const QString& storedName)
{
    m_stored.drop();
    if (cmbEmployee->selectById(id))
        return;
    // Reached only when the ID is not in the list, so an employee already listed costs no second
    // read.
    LoadEmployees();
    m_stored.choose(cmbEmployee, id, storedName);
}

bool DayEntryWindow::mayOpenRowOf(qint64 employeeId)
{
    // The user's own ID is compared first, so the permission is looked up only for somebody else's
    // row.
    if (employeeId == MainMod::run().CurrentUserID || MainMod::permittedSilently(m_managerPermission))
        return true;
    MainMod::ui().message(QStringLiteral("Invalid Permission"),
                          QStringLiteral("You do not have permission to view this record."), Ui::Icon::Warning);
    return false;
}

void DayEntryWindow::clearDay()
{
    m_stored.drop();
    txtID->clear();
    dtDate->setDate(MainMod::clock().today());
    cmbEmployee->selectNone();
    lblEntered->clear();
    lblEdited->clear();
}

void DayEntryWindow::showAudit(const QString& enteredBy, const QDateTime& entered, const QString& editedBy,
                               const QDateTime& edited)
{
    // Who and when; nothing for a row that records neither.
    auto audit = [](const QString& by, const QDateTime& at) {
        // The conditional applies to the whole concatenation: a valid time without a name still
        // gives " - " and the time, and only a row lacking both gives an empty label.
        return by.isEmpty() && !at.isValid() ? QString() : by + QStringLiteral(" - ") + Format::generalDate(at);
    };
    lblEntered->setText(audit(enteredBy, entered));
    lblEdited->setText(audit(editedBy, edited));
}

qint64 DayEntryWindow::loadedId() const
{
    // toLongLong() returns 0 for text that is no number, so the emptied box needs no case of its
    // own.
    return txtID->text().toLongLong();
}
