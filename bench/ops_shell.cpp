/*
 * Gives the harness three operations: starting the program up to the login window, logging in, and
 * reading the status-bar figures alone. Messages go to a recorder instead of the screen, and
 * failOnMessage turns a recorded one into an exception, so that a failed step does not pass for a
 * fast one.
 */
#include "Ops.h"
#include "Seed.h"
#include "core/Services.h"
#include "shell/HomeScreenFigures.h"
#include "shell/MDI.h"
#include "shell/MainMod.h"
#include "shell/Startup.h"
#include "shell/frmLogin.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <stdexcept>

namespace Bench {

namespace {

void start(Context& context)
{
    MainMod::resetRun();
    MainMod::run().ui = std::make_shared<RecordingUi>();
    // The process id keeps two benchmark processes apart and the counter keeps the starts within
    // one apart, so no two starts share a key.
    const MainMod::StartOptions options{
        context.configPath,
        QStringLiteral("quillory-bench-%1-%2").arg(QCoreApplication::applicationPid()).arg(++context.keys)};
    if (MainMod::Start(options) != MainMod::StartResult::Started)
        throw std::runtime_error("The program did not start: see config.txt and the database.");
}

} // namespace

// Throws the last recorded message as an error. The text is copied and the record cleared before
// the throw, so one failure is not reported again by the next operation. With another kind of ui
// it does nothing.
void failOnMessage()
{
    if (auto* recorder = dynamic_cast<RecordingUi*>(&MainMod::ui()); recorder && recorder->count() > 0) {
        const QString text = recorder->last().title + QStringLiteral(": ") + recorder->last().text;
        recorder->shown.clear();
        throw std::runtime_error(text.toStdString());
    }
}

void addShellOps(Harness& harness, Context& context)
{
    harness.add({QStringLiteral("start to the login window"), {}, [&context] { start(context); }, {}});

    harness.add({QStringLiteral("login with the status-bar figures"),
                 [&context] {
                     // Lets the login run even when no earlier operation has started the program.
                     if (!MainMod::run().DbConnection)
                         start(context);
                     frmLogin* login = MDI::instance().load<frmLogin>();
                     login->txtUsername->setText(QString::fromLatin1(UserName));
                     login->txtPassword->setText(QString::fromLatin1(Password));
                 },
                 [] {
                     // click() runs the button's handler before returning, so the outcome can be
                     // checked straight away.
                     MDI::instance().child<frmLogin>()->btnLogin->click();
                     failOnMessage();
                     if (MainMod::run().CurrentUserID == 0)
                         throw std::runtime_error("The login failed.");
                 },
                 [] { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }});

    // The figures alone, as the login reads them.
    harness.add({QStringLiteral("  of which the status-bar figures"), {},
                 [] { HomeScreenFigures::panelTexts(MainMod::db(), MainMod::clock().today()); }, {}});
}

} // namespace Bench
