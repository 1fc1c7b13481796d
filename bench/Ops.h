#pragma once
#include "Harness.h"

#include <QString>

// The operations of the benchmark, by window. Each file adds its operations to the harness;
// a new window adds a file ops_<window>.cpp and one line in main.cpp.
namespace Bench {

struct Context {
    QString configPath;      // a config.txt naming the benchmark's database
    qint64 unitId = 0;       // the unit the unit window loads
    int keys = 0;            // for the single-copy keys of the starts
};

// Throws when the operation showed a message (a refusal or an error): its figures would not
// be those of the operation.
void failOnMessage();

// Start to the login window; the login with the status-bar figures.
void addShellOps(Harness& harness, Context& context);
// Opening the customer window.
void addCustomerOps(Harness& harness, Context& context);
// Opening the unit window and loading a unit; saving its maintenance grid.
void addFleetOps(Harness& harness, Context& context);

} // namespace Bench
