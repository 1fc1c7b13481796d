#pragma once
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// On a database without any employee nobody could log in: this window adds the first
// administrator (user type "Admin") from his first and last name, a login name and a password
// typed twice, and then shows the login window.
class frmFirstAdmin : public QWidget
{
    Q_OBJECT
public:
    static constexpr bool FixedBorder = true;

    explicit frmFirstAdmin(QWidget* parent = nullptr);
    void placeInFrame();

    QLabel* lblIntro;
    QLineEdit* txtFirstName;
    QLineEdit* txtLastName;
    QLineEdit* txtUsername;
    QLineEdit* txtPassword;
    QLineEdit* txtConfirm;
    QPushButton* btnCreate;
    QPushButton* btnCancel;

    static inline const QString Title = QStringLiteral("First Administrator");
    static inline const QString NoNameText =
        QStringLiteral("Enter the first and last name of the administrator.");
    static inline const QString MismatchText = QStringLiteral("The two passwords are not the same.");
    static inline const QString TakenText =
        QStringLiteral("An employee has been added on another machine meanwhile. Log in as that employee.");

public Q_SLOTS:
    void Create();
    void Cancel();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
