#include "shell/Startup.h"
#include "shell/Config.h"
#include "shell/MainMod.h"
#include "shell/Schema.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMessageBox>

namespace MainMod {

int Main(QApplication& app)
{
    RunState& state = run();
    try {
        const Config config = ConfigFile::read(ConfigFile::defaultPath());
        state.ConnectionString = config.ConnectionString;
        state.ImageFolder = config.ImageFolder;
        state.AgreementFolder = config.AgreementFolder;
        state.DocumentFolder = config.DocumentFolder;
        state.CompanyDocumentFolder = config.CompanyDocumentFolder;
    } catch (const ConfigError& error) {
        QMessageBox::critical(nullptr, QStringLiteral("Quillory"), error.text());
        return 1;
    }
    try {
        state.DbConnection = Database::connect(state.ConnectionString, QStringLiteral("quillory"));
        Schema::ensure(*state.DbConnection);
    } catch (const DbError& error) {
        QMessageBox::critical(nullptr, QStringLiteral("Quillory"), error.text());
        return 1;
    }

    QMainWindow frame;
    frame.setObjectName(QStringLiteral("MDI"));
    frame.setWindowTitle(QStringLiteral("Quillory"));
    frame.setCentralWidget(new QMdiArea(&frame));
    frame.resize(1024, 768);
    frame.show();
    const int rc = app.exec();
    state.DbConnection.reset();
    return rc;
}

} // namespace MainMod
