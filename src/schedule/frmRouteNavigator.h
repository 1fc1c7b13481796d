#pragma once
#include <QDate>
#include <QWidget>
#include <functional>

class CalendarGrid;
class QDateEdit;
class QLineEdit;
class QPrinter;
class QPushButton;

// The route navigator, "Route Navigator": every active unit over five months, the days its route
// legs cover painted as one bar in the highlight colour. The grid's hidden layers hold, per day,
// the leg's city and state (LayerCity) and the leg key (LayerKey, "tour:unit:row"). The city shows
// in txtCityState and the tool tip under the pointer and for the current cell; a double-click
// opens the leg's tour and unit in the route window. It only reads.
class frmRouteNavigator : public QWidget
{
    Q_OBJECT

public:
    static constexpr int LayerCity = 0;
    static constexpr int LayerKey = 1;

    explicit frmRouteNavigator(QWidget* parent = nullptr);
    QSize sizeHint() const override;

    // Rebuilds the grid around the date and scrolls to it; the picker shows the date.
    void JumpTo(const QDate& date);
    // Rebuilds the grid at the picker's date.
    void Reload();
    // Prints the grid as shown; the printer defaults to the system's, tests pass a PDF printer.
    void PrintGrid(QPrinter* printer = nullptr);
    // The text of a cell as the user reads it: a day's city, a header's text.
    QString cellText(int row, int col) const;

    QPushButton* btnBack;
    QPushButton* btnForward;
    QDateEdit* dtJumpTo;
    QPushButton* btnJumpTo;
    QPushButton* btnPrint;
    QPushButton* btnExit;
    QLineEdit* txtCityState;
    CalendarGrid* vsfgSched;

private:
    void fillRows(CalendarGrid& grid);
    void hover(int row, int col);
    void showCurrent();
    void openLegAt(int row, int col);
    void withWaitCursor(const std::function<void()>& step);

    int m_hoverRow = 0;
    int m_hoverCol = 0;
};
