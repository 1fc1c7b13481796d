#pragma once
class QApplication;

namespace MainMod {
// The program's start-up: configuration, connection, company settings, the main frame and login.
int Main(QApplication& app);
} // namespace MainMod
