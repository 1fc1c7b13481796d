#pragma once
#include "fleet/BusExpense.h"

#include <QWidget>

class FlexGrid;
class PickList;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QPrinter;
class QPushButton;

// "Bus Expense Navigator": the unit expenses, filtered by unit, category and a date range (both
// end days included), printed as listed, and opened in the expense window by a double-click.
// A changed filter takes effect at the next Refresh, or when the expense window closes.
class frmBusExpenseNavigator : public QWidget
{
    Q_OBJECT

public:
    explicit frmBusExpenseNavigator(QWidget* parent = nullptr);
    ~frmBusExpenseNavigator() override;
    QSize sizeHint() const override;

    // Rebuilds the list from the database with the filters shown, in one statement.
    void ReloadGrid();
    // The filters as they stand on the screen.
    ExpenseFilter filter() const;
    // Opens the expense of a data row in the expense window (the double-click).
    void OpenExpense(int row);
    // Prints the list through the print dialog onto this printer (Print makes one).
    void Print(QPrinter& printer);

    QCheckBox* chkDate;
    QDateEdit* dtStart;
    QDateEdit* dtEnd;
    PickList* cmbBus;           // an empty entry, then every unit by name
    QComboBox* cmbBusID;        // hidden: their IDs at the same positions
    PickList* cmbCategory;      // an empty entry, then the categories
    QComboBox* cmbCategoryID;   // hidden
    QPushButton* btnRefresh;
    QPushButton* btnPrint;
    QPushButton* btnExit;
    FlexGrid* vsfgSched;

    static inline const QString Caption = QStringLiteral("Bus Expense Navigator");

private:
    // The columns' look, set once; ReloadGrid fills the list in one step.
    void SetupGrid();
    void Print();
};
