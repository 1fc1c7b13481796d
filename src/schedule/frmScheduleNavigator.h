#pragma once
#include "widgets/CalendarWindow.h"

class QLineEdit;

// The schedule board, "Schedule Navigator": every active unit over five months, a Contracts and
// a Quotes row each, every booked day carrying its customer and tour in the colour of the tour's
// status. The grid's hidden layers hold, per day, the booking key (LayerKey, "tour:item") and the
// route city (LayerCity); they move with their row when the user drags it.
//
// The user's permissions fix the view when the window opens: the full view for "Schedule
// Navigator", else the redacted view, whose bookings read "TOUR" and open nothing. Reload rebuilds
// the board at the picker's date (the tour window's Save, the board's own Save).
class frmScheduleNavigator : public CalendarWindow
{
    Q_OBJECT

public:
    static constexpr int LayerKey = 0;
    static constexpr int LayerCity = 1;
    static constexpr int FirstDataRow = 3;

    explicit frmScheduleNavigator(QWidget* parent = nullptr);
    ~frmScheduleNavigator() override;
    QSize sizeHint() const override;

    bool redacted() const { return m_redacted; }
    // Saves the order of the Contracts band for the logged-in user, then reloads.
    void SaveOrder();
    // Prints the board as shown, for a user holding "Schedule Navigator Report". The printer
    // defaults to the system's; tests pass a PDF printer.
    void PrintBoard(QPrinter* printer = nullptr);

    QPushButton* btnSave;
    QLineEdit* txtDriver;
    QLineEdit* txtCityState;

protected:
    void fillRows(CalendarGrid& grid) override;
    void printClicked() override { PrintBoard(); }
    void forgetRows() override;

private:
    void showPointer(int row, int col);
    void showDrivers(int row, int col);
    QString driversOf(const QString& key);
    void openTourAt(int row, int col);

    bool m_redacted = true;
    QString m_driversKey;     // the last key whose drivers were read, and them
    QString m_drivers;
};
