#pragma once
#include <QWidget>

class QLabel;
class QPushButton;

// The About box: the program's name and version, and a way to the system information program.
class frmAbout : public QWidget
{
    Q_OBJECT
public:
    static constexpr bool FixedBorder = true;
    static inline const QString UnavailableText = QStringLiteral("System Information Is Unavailable At This Time");

    explicit frmAbout(QWidget* parent = nullptr);

    // Starts the system information program of this desktop, or says it is unavailable.
    void StartSysInfo();

    QLabel* lblTitle;
    QLabel* lblVersion;
    QLabel* Image1;
    QPushButton* cmdSysInfo;
    QPushButton* cmdOK;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
