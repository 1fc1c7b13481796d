#pragma once
// The real program in a test: its start from a config.txt, its login window, and its message
// boxes read and answered from their own event loop, as a user at the screen would.
#include "TestDb.h"
#include "shell/Company.h"
#include "shell/MDI.h"
#include "shell/QtUi.h"
#include "shell/Startup.h"
#include "shell/frmLogin.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

namespace RealProgram {

// The office the walks log in to: the company's row, and anna (Admin, password "pw").
inline void addOffice(Fixture& f)
{
    Company::Row company;
    company.Name = QStringLiteral("Road Stars");
    company.State = QStringLiteral("TN");
    company.KeyPressDelay = 1;
    Company::saveRow(f.db(), company);
    f.addUser("anna", "pw", "Admin");
}

// A config.txt in the folder that names this connection (and folders nobody reads); its path.
inline QString writeConfig(const QTemporaryDir& dir, const QString& connection)
{
    const QString config = dir.filePath(QStringLiteral("config.txt"));
    QFile file(config);
    if (file.open(QIODevice::WriteOnly))
        file.write(QStringLiteral("\"Quillory\"\n\"Connection\",\"%1\"\n\"Pictures\",\"/p\"\n\"Agreements\",\"/a/\"\n"
                                  "\"Documents\",\"/d\"\n\"CompanyDocuments\",\"/c\"\n")
                       .arg(connection)
                       .toUtf8());
    return config;
}

// Starts the program from the config with the real message boxes, and logs anna in. False when
// it did not start or showed no login window. The caller ends it (MainMod::ExitApplication).
inline bool startAndLogIn(const QString& config, const QString& instance)
{
    MainMod::run().ui = std::make_shared<QtUi>();
    if (MainMod::Start({config, instance}) != MainMod::StartResult::Started)
        return false;
    MainMod::run().endProgram = [] {};
    frmLogin* login = MDI::instance().child<frmLogin>();
    if (!login)
        return false;
    login->txtUsername->setText(QStringLiteral("anna"));
    login->txtPassword->setText(QStringLiteral("pw"));
    login->btnLogin->click();
    return true;
}

// Reads each message box the program shows, from the box's own event loop, and closes it: with
// Yes where it asks and answerYes, otherwise as OK.
class Boxes
{
public:
    explicit Boxes(bool answerYes)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this, answerYes] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                said << box->text();
                if (QAbstractButton* yes = answerYes ? box->button(QMessageBox::Yes) : nullptr)
                    yes->click();
                else
                    box->accept();
            }
        });
        m_timer.start(50);
    }
    QStringList said;

private:
    QTimer m_timer;
};

// A click of the user, made from the program's event loop; nothing when the button is gone.
inline void click(const QPointer<QAbstractButton>& button)
{
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        if (button)
            button->click();
        loop.quit();
    });
    loop.exec();
    QTest::qWait(100);
}

} // namespace RealProgram
