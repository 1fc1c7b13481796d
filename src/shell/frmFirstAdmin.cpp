/*
 * Asks for the first administrator when there is no employee yet, and then leads on to the login
 * window. Create checks the boxes from top to bottom, adds the employee through Login and, unless
 * the database call fails, closes this window and loads frmLogin. Cancel ends the whole program
 * instead, since nobody could log in. Messages about an empty username or password are taken from
 * frmLogin, so both windows word them alike.
 */
#include "shell/frmFirstAdmin.h"
#include "widgets/Controls.h"
#include "widgets/TextBox.h"
#include "shell/Login.h"
#include "shell/MDI.h"
#include "shell/MainMod.h"
#include "shell/frmLogin.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmFirstAdmin::frmFirstAdmin(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmFirstAdmin"));
    setWindowTitle(Title);

    lblIntro = new QLabel(QStringLiteral("There is no employee yet. Enter the name, the login name and the "
                                         "password of the first administrator, who may then add the other "
                                         "employees."),
                          this);
    lblIntro->setObjectName(QStringLiteral("lblIntro"));
    lblIntro->setWordWrap(true);
    txtFirstName = new TextBox(50, this);
    txtFirstName->setObjectName(QStringLiteral("txtFirstName"));
    txtLastName = new TextBox(50, this);
    txtLastName->setObjectName(QStringLiteral("txtLastName"));
    txtUsername = new TextBox(50, this);
    txtUsername->setObjectName(QStringLiteral("txtUsername"));
    txtPassword = Controls::passwordBox("txtPassword", this);
    txtConfirm = Controls::passwordBox("txtConfirm", this);
    btnCreate = new QPushButton(QStringLiteral("Add Administrator"), this);
    btnCreate->setObjectName(QStringLiteral("btnCreate"));
    btnCreate->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Close"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("First Name"), txtFirstName);
    form->addRow(QStringLiteral("Last Name"), txtLastName);
    form->addRow(QStringLiteral("Username"), txtUsername);
    form->addRow(QStringLiteral("Password"), txtPassword);
    form->addRow(QStringLiteral("Password again"), txtConfirm);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnCreate);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 10);
    layout->addWidget(lblIntro);
    layout->addSpacing(4);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setFixedWidth(330);

    connect(btnCreate, &QPushButton::clicked, this, &frmFirstAdmin::Create);
    connect(btnCancel, &QPushButton::clicked, this, &frmFirstAdmin::Cancel);
    txtFirstName->setFocus();
}

void frmFirstAdmin::placeInFrame()
{
    MDI::instance().placeLoginWindow(this);
}

// Enter acts on the focused button, so on Close it ends the program; from any of the text boxes it
// starts Create.
void frmFirstAdmin::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (auto* focused = qobject_cast<QPushButton*>(focusWidget()))
            focused->click();
        else
            btnCreate->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Each failed check warns, puts the focus in the box concerned and returns, so the user meets one
// problem at a time and nothing has been stored yet.
void frmFirstAdmin::Create()
{
    Ui& ui = MainMod::ui();
    // The login trims both texts, so the administrator is kept as he will log in.
    const QString name = Login::trimSpaces(txtUsername->text());
    const QString password = Login::trimSpaces(txtPassword->text());
    // The commission lists and trackers show every employee by his name.
    for (QLineEdit* box : {txtFirstName, txtLastName}) {
        // Trimming serves only this test, which refuses a name made of blanks. The names are later
        // passed on as typed, unlike the username and password.
        if (box->text().trimmed().isEmpty()) {
            ui.warn(Title, NoNameText);
            box->setFocus();
            return;
        }
    }
    if (name.isEmpty()) {
        ui.warn(frmLogin::NoUserTitle, frmLogin::NoUserText);
        txtUsername->setFocus();
        return;
    }
    if (password.isEmpty()) {
        ui.warn(frmLogin::NoPasswordTitle, frmLogin::NoPasswordText);
        txtPassword->setFocus();
        return;
    }
    // The password rules are applied to the trimmed text, the same text that is stored, and before
    // the comparison, so a password that breaks them is refused whatever the second box holds.
    if (const auto refusal = Login::passwordRefusal(password)) {
        ui.warn(refusal->title, refusal->text);
        txtPassword->setFocus();
        return;
    }
    // Both sides are trimmed, so a space typed after only one of them is no mismatch. On a real
    // mismatch both boxes are emptied, because either one may hold the typing error.
    if (Login::trimSpaces(txtConfirm->text()) != password) {
        ui.warn(frmLogin::NoPasswordTitle, MismatchText);
        txtPassword->clear();
        txtConfirm->clear();
        txtPassword->setFocus();
        return;
    }
    // Two outcomes are kept apart: guarded returning false means the call failed, and the window
    // stays open for another try; added staying false means the call ran but added nobody.
    bool added = false;
    if (!MainMod::guarded([&] {
            added = Login::addFirstAdministrator(MainMod::db(), {txtFirstName->text(), txtLastName->text(), name, password},
                                                 MainMod::clock().today());
        }))
        return;
    // When nobody was added the user is told so and still goes on to the login window.
    if (!added)
        ui.message(Title, TakenText);

    close();
    frmLogin* login = MDI::instance().load<frmLogin>();
    // The new username is filled in only if this window added it, leaving just the password to
    // type.
    if (added)
        login->txtUsername->setText(name);
    login->txtPassword->setFocus();
}

// Closing the window alone would leave the frame without a login, so the program is ended.
void frmFirstAdmin::Cancel()
{
    MainMod::ExitApplication();
}
