#include "shell/Startup.h"
#include "shell/Company.h"
#include "core/Config.h"
#include "shell/MDI.h"
#include "shell/MainMod.h"
#include "core/Schema.h"
#include "shell/SingleCopy.h"
#include "shell/frmLogin.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QScreen>

namespace MainMod {

namespace {

const QString programTitle = QStringLiteral("Quillory");

void ReadConfig(const QString& path)
{
    const Config config = ConfigFile::read(path.isEmpty() ? ConfigFile::defaultPath() : path);
    RunState& state = run();
    state.ConnectionString = config.ConnectionString;
    state.ImageFolder = config.ImageFolder;
    state.AgreementFolder = config.AgreementFolder;
    state.DocumentFolder = config.DocumentFolder;
    state.CompanyDocumentFolder = config.CompanyDocumentFolder;
}

// What the start says when the office closes the notice of its wait.
const QString closedWaitText = QStringLiteral(
    "Quillory did not start: it was closed while another machine was setting up or upgrading the database. "
    "Start Quillory again when that machine is done.");

// The office closed the notice of the wait: the start ends before the step it waits for.
struct WaitClosed {};

// The notice of the wait; its close box ends the start.
class UpgradeNotice : public QLabel
{
public:
    using QLabel::QLabel;
    bool closed = false;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        closed = true;
        QLabel::closeEvent(event);
    }
};

// While another machine creates or upgrades the tables, the start waits for it and says so in
// a small window of its own, which goes when the wait ends. Closing that window ends the start
// there: the step it waits for has written nothing yet and is not run.
void OpenDatabase(const StartOptions& options)
{
    RunState& state = run();
    state.DbConnection = Database::connect(state.ConnectionString, QStringLiteral("quillory"));
    Schema::Wait wait;
    if (options.upgradeWaitMilliseconds > 0)
        wait.milliseconds = options.upgradeWaitMilliseconds;
    std::unique_ptr<UpgradeNotice> notice;
    wait.waiting = [&notice] {
        if (!notice) {
            notice = std::make_unique<UpgradeNotice>(QStringLiteral("Another machine is setting up or upgrading the "
                                                                    "database. Quillory starts when that machine is done."));
            notice->setObjectName(QStringLiteral("lblUpgradeWait"));
            notice->setWindowTitle(programTitle);
            notice->setWordWrap(true);
            notice->setMargin(16);
            notice->setMinimumWidth(420);
            notice->adjustSize();
            if (const QScreen* screen = QGuiApplication::primaryScreen())
                notice->move(screen->availableGeometry().center() - notice->rect().center());
            notice->show();
        }
        QCoreApplication::processEvents();
        if (notice->closed)
            throw WaitClosed{};
    };
    Schema::ensure(*state.DbConnection, wait);
}

} // namespace

StartResult Start(const StartOptions& options)
{
    // A message of the start names the config.txt it read: an office may keep copies of the
    // program in several folders.
    const QString config = QDir::toNativeSeparators(
        QFileInfo(options.configPath.isEmpty() ? ConfigFile::defaultPath() : options.configPath).absoluteFilePath());
    try {
        ReadConfig(options.configPath);
    } catch (const ConfigError& error) {
        ui().error(programTitle, error.text() + QStringLiteral("\n\nQuillory reads its settings from config.txt in "
                                                                "the program's folder (%1).").arg(config));
        return StartResult::Failed;
    }
    try {
        OpenDatabase(options);
    } catch (const DbError& error) {
        ui().error(programTitle, error.text() + QStringLiteral("\n\nThe database is named in config.txt in the "
                                                                "program's folder (%1).").arg(config));
        return StartResult::Failed;
    } catch (const WaitClosed&) {
        ui().info(programTitle, closedWaitText);
        return StartResult::Failed;
    }
    try {
        LoadCompanySettings();
    } catch (const DbError& error) {
        ui().error(programTitle, error.text());
        return StartResult::Failed;
    }

    auto copy = std::make_shared<SingleCopy>(options.singleCopyKey.isEmpty() ? SingleCopy::defaultKey()
                                                                             : options.singleCopyKey);
    if (!copy->acquire()) {
        ui().message(QStringLiteral("Application Already Running"),
                     QStringLiteral("This application is already running."));
        return StartResult::SecondCopy;
    }
    run().singleCopy = copy;

    MDI& frame = MDI::instance();
    frame.show();
    frame.DisableAllButExit();
    frmLogin::Start();
    return StartResult::Started;
}

int Main(QApplication& app)
{
    const StartResult started = Start();
    if (started != StartResult::Started) {
        resetRun();
        return started == StartResult::Failed ? 1 : 0;
    }
    const int rc = app.exec();
    resetRun();
    return rc;
}

} // namespace MainMod
