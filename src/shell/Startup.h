#pragma once
#include <QString>

class QApplication;

namespace MainMod {

struct StartOptions {
    QString configPath;    // config.txt beside the program when empty
    QString singleCopyKey; // the program's own when empty
    // How long the start waits for another machine that creates or upgrades the tables, in
    // milliseconds; the program's own bound (minutes) when 0.
    int upgradeWaitMilliseconds = 0;
};

// Start-up up to the login window: reads config.txt, opens the connection, loads the company
// settings (or opens their window on an empty table), refuses a second copy, shows the main
// frame with only File > Exit enabled and opens the login window. Anything but Started means
// the program is to end: a failure (already shown) or a second copy (already told).
enum class StartResult { Started, SecondCopy, Failed };
StartResult Start(const StartOptions& options = {});

// The program's start: Start, then the event loop until ExitApplication. Ends with 1 when the
// start failed, so that whatever launched the program can tell; a second copy ends with 0.
int Main(QApplication& app);

} // namespace MainMod
