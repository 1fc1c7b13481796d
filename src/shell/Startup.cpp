#include "shell/Startup.h"
#include "shell/Company.h"
#include "core/Config.h"
#include "shell/MDI.h"
#include "shell/MainMod.h"
#include "core/Schema.h"
#include "shell/SingleCopy.h"
#include "shell/frmLogin.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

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

void OpenDatabase()
{
    RunState& state = run();
    state.DbConnection = Database::connect(state.ConnectionString, QStringLiteral("quillory"));
    Schema::ensure(*state.DbConnection);
}

} // namespace

StartResult Start(const StartOptions& options)
{
    try {
        ReadConfig(options.configPath);
    } catch (const ConfigError& error) {
        ui().error(programTitle, error.text());
        return StartResult::Failed;
    }
    try {
        OpenDatabase();
    } catch (const DbError& error) {
        const QString config = QDir::toNativeSeparators(
            QFileInfo(options.configPath.isEmpty() ? ConfigFile::defaultPath() : options.configPath).absoluteFilePath());
        ui().error(programTitle, error.text() + QStringLiteral("\n\nThe database is named in config.txt in the "
                                                                "program's folder (%1).").arg(config));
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
