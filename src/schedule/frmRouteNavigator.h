#pragma once
#include "widgets/CalendarWindow.h"

class QLineEdit;

// The route navigator, "Route Navigator": every active unit over five months, the days its route
// legs cover painted as one bar in the highlight colour. The grid's hidden layers hold, per day,
// the leg's city and state (LayerCity) and the leg key (LayerKey, "tour:unit:row"). The city shows
// in txtCityState and the tool tip under the pointer and for the current cell; a double-click
// opens the leg's tour and unit in the route window. It only reads.
class frmRouteNavigator : public CalendarWindow
{
    Q_OBJECT

public:
    static constexpr int LayerCity = 0;
    static constexpr int LayerKey = 1;

    explicit frmRouteNavigator(QWidget* parent = nullptr);
    QSize sizeHint() const override;

    // Prints the grid as shown; the printer defaults to the system's, tests pass a PDF printer.
    void PrintGrid(QPrinter* printer = nullptr);
    // The text of a cell as the user reads it: a day's city, a header's text.
    QString cellText(int row, int col) const;

    QLineEdit* txtCityState;

protected:
    void fillRows(CalendarGrid& grid) override;
    void printClicked() override { PrintGrid(); }
    void forgetRows() override { m_hoverRow = m_hoverCol = 0; }

private:
    void hover(int row, int col);
    void showCurrent();
    void openLegAt(int row, int col);

    int m_hoverRow = 0;
    int m_hoverCol = 0;
};
