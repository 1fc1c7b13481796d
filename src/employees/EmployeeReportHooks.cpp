/*
 * Keeps the functions that open report windows, one for each dialog and one for template printing,
 * where a later set replaces the earlier.
 */
#include "employees/EmployeeReportHooks.h"

#include <QHash>

namespace EmployeeReports {

namespace {

QHash<int, OpenDialog>& dialogs()
{
    static QHash<int, OpenDialog> all;
    return all;
}

OpenTemplatePrint& printHook()
{
    static OpenTemplatePrint hook;
    return hook;
}

} // namespace

void setDialog(Dialog which, OpenDialog open)
{
    dialogs()[int(which)] = std::move(open);
}

OpenDialog dialog(Dialog which)
{
    // An unset dialog gives an empty function, which callers must test before calling.
    return dialogs().value(int(which));
}

void setTemplatePrint(OpenTemplatePrint open)
{
    printHook() = std::move(open);
}

OpenTemplatePrint templatePrint()
{
    return printHook();
}

} // namespace EmployeeReports
