#pragma once
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// The login window: the employee's user name and password. A successful login sets the user of
// the run, records the log-in and opens the main frame's commands.
class frmLogin : public QWidget
{
    Q_OBJECT
public:
    static constexpr bool FixedBorder = true;

    explicit frmLogin(QWidget* parent = nullptr);
    // In the middle of the frame, a little above its centre.
    void placeInFrame();

    // Shows the login window; on a database without any employee, first the window that adds
    // the first administrator.
    static void Start();

    QLabel* lblUsername;
    QLineEdit* txtUsername;
    QLabel* Label1;
    QLineEdit* txtPassword;
    QPushButton* btnLogin;
    QPushButton* btnCancel;

    static inline const QString NoUserText = QStringLiteral("You must enter a username");
    static inline const QString NoUserTitle = QStringLiteral("Invalid Username");
    static inline const QString NoPasswordText = QStringLiteral("You must enter a password");
    static inline const QString NoPasswordTitle = QStringLiteral("Invalid Password");
    static inline const QString InvalidText = QStringLiteral("Your username and/or password is invalid.");
    static inline const QString InvalidTitle = QStringLiteral("Invalid Username/Password");

public Q_SLOTS:
    void Login();
    void Cancel();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
