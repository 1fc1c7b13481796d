#pragma once
#include "widgets/Twips.h"

#include <QDate>
#include <QWidget>
#include <functional>

class CalendarGrid;
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QPrinter;
class QPushButton;
class Ui;

// The window around a CalendarGrid: the board, the route navigator and the trackers. The base
// builds what they share, the toolbar "<<", ">>", "Jump To" with its date and "GO", "Print" and
// "Exit", and the grid under it, and wires them: "<<" and ">>" move one calendar month from the
// grid's date, "GO" jumps to the picker's date (both under the wait cursor), "Exit" closes the
// window, "Print" calls the window's print. A window derives from it, sets up the grid's columns,
// adds its own controls to the toolbar after "Exit", fills the rows, then starts:
//
//   class frmLogBookTracker : public CalendarWindow {
//   public:
//       frmLogBookTracker(QWidget* parent = nullptr)
//           : CalendarWindow("frmLogBookTracker", "Log Book Tracker", {1095, 1335}, parent) {
//           vsfgSched->setFixedColumns({"ID", "Driver"});    // ... the grid, then:
//           bar->addWidget(chkUpdateMode);                   // its own controls
//           start(MainMod::clock().today());                 // today marked, the grid built
//       }
//   protected:
//       void fillRows(CalendarGrid& grid) override;          // the rows of every rebuild
//       void printClicked() override { PrintGrid(); }
//   };
class CalendarWindow : public QWidget
{
    Q_OBJECT

public:
    // Widths in twips of the toolbar buttons that differ between the windows.
    struct ButtonWidths {
        int step;    // "<<" and ">>"
        int print;   // "Print" and "Exit"
    };

    // Rebuilds the grid around the date and scrolls to it; the picker shows the date.
    void JumpTo(const QDate& date);
    // Rebuilds the grid at the picker's date.
    void Reload();

    QPushButton* btnBack;
    QPushButton* btnForward;
    QDateEdit* dtJumpTo;
    QPushButton* btnJumpTo;
    QPushButton* btnPrint;
    QPushButton* btnExit;
    CalendarGrid* vsfgSched;

protected:
    CalendarWindow(const QString& name, const QString& title, ButtonWidths widths, QWidget* parent);

    // A toolbar button of the windows' own: its name, caption and width in twips.
    QPushButton* makeButton(const char* name, const QString& caption, int widthTwips);
    // Marks today in the header and builds the grid around it; the last step of a window's
    // constructor (the rows need what the window set up before).
    void start(const QDate& today);
    // The grid as shown to the printer (the system's when none is given), through the dialog.
    void printGrid(QPrinter* printer, Ui& ui);
    static void withWaitCursor(const std::function<void()>& step);

    // The data rows of every rebuild.
    virtual void fillRows(CalendarGrid& grid) = 0;
    // What "Print" does.
    virtual void printClicked() = 0;
    // Before every rebuild: the window forgets what it remembers of the old rows.
    virtual void forgetRows() {}

    QLabel* lblJumpTo;
    // The toolbar; a window adds its own controls after "Exit".
    QHBoxLayout* bar;
};
