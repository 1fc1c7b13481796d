#pragma once
#include <QString>
#include <functional>

// The employee window's report shortcuts open windows of the reports and documents subsystems,
// which fill these hooks at start-up; until then the shortcuts test what they test and open
// nothing.
namespace EmployeeReports {

// The five employee report dialogs.
enum class Dialog { Time, DailyLog, PayrollNotes, Tasks, Evaluation };

// Loads the dialog (or takes the open one, which keeps its dates) and chooses the employee of
// this display text ("Last, First") in it, as the dialog's SetEmployee does.
using OpenDialog = std::function<void(const QString& displayText)>;
void setDialog(Dialog dialog, OpenDialog open);
OpenDialog dialog(Dialog dialog);

// Loads the template print window and chooses the document type and the record of this ID, as
// its LoadValuesByName does.
using OpenTemplatePrint = std::function<void(const QString& documentType, const QString& recordId)>;
void setTemplatePrint(OpenTemplatePrint open);
OpenTemplatePrint templatePrint();

} // namespace EmployeeReports
