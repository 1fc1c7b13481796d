#pragma once
#include <QString>

class QApplication;

namespace MainMod {

struct StartOptions {
    QString configPath;    // config.txt beside the program when empty
    QString singleCopyKey; // the program's own when empty
};

// Start-up up to the login window: reads config.txt, opens the connection, loads the company
// settings (or opens their window on an empty table), refuses a second copy, shows the main
// frame with only File > Exit enabled and opens the login window. Returns false when the
// program is to end: a failure (already shown) or a second copy.
bool Start(const StartOptions& options = {});

// The program's start: Start, then the event loop until ExitApplication.
int Main(QApplication& app);

} // namespace MainMod
