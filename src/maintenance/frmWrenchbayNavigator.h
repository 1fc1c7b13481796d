#pragma once
#include "maintenance/TicketSearch.h"

#include <QWidget>

class FlexGrid;
class PickList;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPrinter;
class QPushButton;

// "Wrenchbay Navigator": finds maintenance tickets by unit, driver, category, status, priority,
// owner, ticket number, ticket-date range and a text within the description; lists them newest
// first with the actions of the ticket under the cursor below. From the lists the user opens a
// ticket or an action (double-click, or the main frame's WBNavPopup on a right click), starts a
// new ticket, prints tickets and prints the ticket list. It writes nothing. A user of type "Owner"
// sees only his owners' units and their tickets.
class frmWrenchbayNavigator : public QWidget
{
    Q_OBJECT

public:
    explicit frmWrenchbayNavigator(QWidget* parent = nullptr);
    QSize sizeHint() const override;

    // Fills the six criteria lists and sets both ticket dates to today (at load).
    void FillNavigatorLists();
    // Runs the search with the criteria shown (one statement), fills the tickets grid and empties
    // the actions grid (Find).
    void UpdateGrids();
    // The criteria as they stand on the screen.
    Maintenance::TicketCriteria criteria() const;

    // Empties every criterion and both grids (Clear).
    void Clear();
    // Opens the ticket window, as it stands (New Ticket).
    void NewTicket();
    // Opens the ticket or the action of a data row (the double-clicks); each tests the right to
    // view what it opens.
    void OpenTicketRow(int row);
    void OpenActionRow(int row);
    // Previews the ticket of the one selected row, or prints those of several rows (Print Tkt).
    void PrintTkt();
    // Prints the ticket list without its "Entered" and "Edited" columns through the print dialog
    // onto this printer (Print Grid makes one).
    void PrintGrid(QPrinter& printer);
    // Rebuilds the actions grid for the ticket of a data row (one statement).
    void ShowActions(int row);

    QGroupBox* fraCriteria;
    PickList* cmbBus;
    QComboBox* cmbBusID;        // hidden: the IDs of cmbBus's entries, at the same positions
    PickList* cmbDriver;
    QComboBox* cmbDriverID;
    PickList* cmbCategory;
    QComboBox* cmbCategoryID;
    PickList* cmbStatus;
    PickList* cmbPriority;
    PickList* cmbOwner;
    QComboBox* cmbOwnerID;
    QLineEdit* txtTicketNumber;
    QLineEdit* txtSearch;
    QCheckBox* chkTicketDate;
    QDateEdit* dtTicketStartDate;
    QDateEdit* dtTicketEndDate;
    QPushButton* btnNewTicket;
    QPushButton* btnFind;
    QPushButton* btnClear;
    QPushButton* btnPrintTkt;
    QPushButton* btnPrintGrid;
    QPushButton* btnExit;
    QGroupBox* fraTickets;
    FlexGrid* vsfgTickets;
    QGroupBox* fraActions;
    FlexGrid* vsfgActions;

    static inline const QString Caption = QStringLiteral("Wrenchbay Navigator");
    static inline const QString NewTicketPermission = QStringLiteral("Wrenchbay Ticket Entry");
    static inline const QString ReportsPermission = QStringLiteral("Wrenchbay Reports");

private:
    void buildCriteria();
    void buildLists();
    Maintenance::Viewer viewer() const;
    void emptyGrid(FlexGrid* grid);
    // The two lists' columns (alignment, hidden, formats), set once; fill keeps them.
    void SetupGrids();
    void PrintGrid();
    int m_actionsRow = -1;   // the tickets grid's row the actions grid shows
    bool m_filling = false;
};
