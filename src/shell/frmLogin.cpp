/*
 * Asks for a user name and password and makes the matching employee the current user of the run.
 * Start picks the window to load. The Login button, which Return presses unless another button has
 * the focus, checks the boxes, looks the employee up, fills MainMod::run() and only then enables
 * the frame. Each refusal on the way leaves the window open for another try.
 */
#include "shell/frmLogin.h"
#include "widgets/Controls.h"
#include "widgets/TextBox.h"
#include "shell/Login.h"
#include "shell/MDI.h"
#include "shell/MainMod.h"
#include "shell/frmFirstAdmin.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

frmLogin::frmLogin(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Login"));

    lblUsername = new QLabel(QStringLiteral("Username"), this);
    lblUsername->setObjectName(QStringLiteral("lblUsername"));
    txtUsername = new TextBox(TextBox::NoLimit, this);
    txtUsername->setObjectName(QStringLiteral("txtUsername"));
    Label1 = new QLabel(QStringLiteral("Password"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    txtPassword = Controls::passwordBox("txtPassword", this);
    btnLogin = new QPushButton(QStringLiteral("Login"), this);
    btnLogin->setObjectName(QStringLiteral("btnLogin"));
    // Outside a QDialog this flag does not make Return in a text box press the button;
    // keyPressEvent does that.
    btnLogin->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Close"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(12, 12, 12, 10);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(6);
    grid->addWidget(lblUsername, 0, 0);
    grid->addWidget(txtUsername, 0, 1, 1, 2);
    grid->addWidget(Label1, 1, 0);
    grid->addWidget(txtPassword, 1, 1, 1, 2);
    grid->addWidget(btnLogin, 2, 1);
    grid->addWidget(btnCancel, 2, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    setFixedWidth(260);

    setTabOrder(txtUsername, txtPassword);
    setTabOrder(txtPassword, btnLogin);
    setTabOrder(btnLogin, btnCancel);
    for (QLineEdit* box : {txtUsername, txtPassword})
        box->installEventFilter(this);

    connect(btnLogin, &QPushButton::clicked, this, &frmLogin::Login);
    connect(btnCancel, &QPushButton::clicked, this, &frmLogin::Cancel);
    txtUsername->setFocus();
}

void frmLogin::placeInFrame()
{
    MDI::instance().placeLoginWindow(this);
}

void frmLogin::Start()
{
    MDI& frame = MDI::instance();
    bool firstStart = false;
    // If the query does not complete, firstStart stays false and the ordinary login window is
    // loaded.
    MainMod::guarded([&] { firstStart = Login::noEmployees(MainMod::db()); });
    if (firstStart)
        frame.load<frmFirstAdmin>();
    else
        frame.load<frmLogin>();
}

bool frmLogin::eventFilter(QObject* watched, QEvent* event)
{
    // Both boxes select their whole text when they get the focus.
    if (event->type() == QEvent::FocusIn) {
        // The selection waits for the next turn of the event loop, because the mouse press that
        // brings the focus would place the cursor and drop a selection made here. With the box as
        // the timer's context, nothing runs once the box is destroyed.
        if (auto* box = qobject_cast<QLineEdit*>(watched))
            // Only while it still has the focus: a box the focus has already left keeps no
            // highlighted text behind.
            QTimer::singleShot(0, box, [box] {
                if (box->hasFocus())
                    box->selectAll();
            });
    }
    return QWidget::eventFilter(watched, event);
}

void frmLogin::keyPressEvent(QKeyEvent* event)
{
    // "Login" is the default button; Escape does nothing.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // With the focus on Close, Return presses Close rather than logging in.
        if (auto* focused = qobject_cast<QPushButton*>(focusWidget()))
            focused->click();
        else
            btnLogin->click();
        return;
    }
    if (event->key() == Qt::Key_Escape)
        return;
    QWidget::keyPressEvent(event);
}

// Before "::" the name Login means the one from shell/Login.h, since lookup there ignores this
// slot of the same name.
void frmLogin::Login()
{
    Ui& ui = MainMod::ui();
    // Both are looked up trimmed: blanks alone are no name and no password.
    if (Login::trimSpaces(txtUsername->text()).isEmpty()) {
        ui.warn(NoUserTitle, NoUserText);
        txtUsername->setFocus();
        return;
    }
    if (Login::trimSpaces(txtPassword->text()).isEmpty()) {
        ui.warn(NoPasswordTitle, NoPasswordText);
        txtPassword->setFocus();
        return;
    }
    // A refused password never reaches the database, and both boxes keep their text for
    // correction.
    if (const auto refusal = Login::passwordRefusal(Login::trimSpaces(txtPassword->text()))) {
        ui.warn(refusal->title, refusal->text);
        txtPassword->setFocus();
        return;
    }
    std::optional<Login::User> user;
    if (!MainMod::guarded([&] { user = Login::find(MainMod::db(), txtUsername->text(), txtPassword->text()); }))
        return;
    // One message covers name and password alike, and both boxes are emptied.
    if (!user) {
        ui.warn(InvalidTitle, InvalidText);
        txtUsername->clear();
        txtPassword->clear();
        txtUsername->setFocus();
        return;
    }

    MainMod::RunState& state = MainMod::run();
    // LogEmployeeIn takes no argument, so the user has to be in the run state before it is called.
    state.CurrentUserID = user->id;
    state.CurrentUserType = user->type;
    state.CurrentUserName = user->name;
    // The result is not checked: the login goes on even if the log-in could not be recorded.
    MainMod::guarded([] { MainMod::LogEmployeeIn(); });
    MDI& frame = MDI::instance();
    frame.EnableAll();
    MainMod::guarded([&frame] { frame.LoadUtil(); });
    close();
}

void frmLogin::Cancel()
{
    // Ends the whole application, not just this window.
    MainMod::ExitApplication();
}
