#pragma once
#include "payouts/DroppedTours.h"

#include <QList>
#include <QWidget>

class FlexGrid;
class FormattedBox;
class NotesBox;
class PickList;
class QDateEdit;
class QLabel;
class QPushButton;
class QTabWidget;

// "Commission Tracker": the employees' commission ledger over a range of dates ("Navigator");
// for commission managers also the manual entries ("Manual Entry/Edit") and the reversal of the
// commissions of dropped tours that are past due, and adding them back once paid ("Past Due
// Dropped Tours", "Paid Dropped Tours"). Any other user sees his own ledger rows alone.
class frmCommissionTracker : public QWidget
{
    Q_OBJECT

public:
    explicit frmCommissionTracker(QWidget* parent = nullptr);
    QSize sizeHint() const override;

    // The ledger list for the filter (employee, start, end).
    void FillNavigator();
    // The dropped-tour lists.
    void FillPastDueGrid();
    // The columns of the ledger and the two tour lists, their formats and look (once).
    void SetupGrids();
    void FillPaidGrid();
    // The entry tab: emptied, or loaded with the manual entry of this ID.
    void ClearEntry();
    void LoadEntry(qint64 id);

    // The buttons' commands.
    void NewEntry();
    void SaveEntry();
    void DeleteEntry();
    void OpenReport();
    void RemoveCommissions();
    void AddBackCommissions();
    // A double-click on a row of the ledger list: a manual entry opens in the entry tab.
    void ReopenEntry(int row);

    // Whether the window opened for a commission manager.
    bool managerView() const { return m_manager; }
    // The entry tab's ID (0 when it is empty).
    qint64 entryId() const { return m_entryId; }

    QPushButton* btnExit;
    QPushButton* btnReport;
    QTabWidget* SSTab1;
    // Navigator
    PickList* cmbEmployee;
    QDateEdit* dtStart;
    QDateEdit* dtEnd;
    QPushButton* btnRefresh;
    FlexGrid* vsfgNav;
    // Manual Entry/Edit
    QLabel* lblID;
    QDateEdit* dtDate;
    PickList* cmbEmployee2;
    PickList* cmbAcct;
    FormattedBox* txtAmount;
    NotesBox* txtDescription;
    QLabel* lblEntered;
    QLabel* lblEdited;
    QPushButton* btnDelete;
    QPushButton* btnNew;
    QPushButton* btnSave;
    // Past Due Dropped Tours
    QPushButton* btnRefreshInvoicePayments;
    QPushButton* btnSelectAll;
    QPushButton* btnSelectNone;
    QPushButton* btnRemoveCommission;
    QDateEdit* dtRemoveDate;
    FlexGrid* vsfgInvoice;
    // Paid Dropped Tours
    QPushButton* btnRefresh2;
    QPushButton* btnSelectAll2;
    QPushButton* btnSelectNone2;
    QPushButton* btnAddCommission;
    QDateEdit* dtAddBack;
    FlexGrid* vsfgInvoice2;

    static inline const QString Caption = QStringLiteral("Commission Tracker");
    static inline const QString AllEmployees = QStringLiteral("*** All Employees ***");

    // The ledger list's columns.
    enum NavCol {
        NavID = 0, NavEmployeeID = 1, NavDate = 2, NavEmployee = 3, NavType = 4, NavAcct = 5, NavDescription = 6,
        NavInvoice = 7, NavAmount = 8, NavCustomer = 9, NavTour = 10, NavEntered = 11, NavPaymentDetailID = 12,
        NavCols = 13
    };
    // The dropped-tour lists' columns.
    enum TourCol {
        TourTick = 0, TourID = 1, TourCustomer = 2, TourName = 3, TourDropDate = 4, TourInvoiced = 5, TourPaid = 6,
        TourBalance = 7, TourCommission = 8, TourCols = 9
    };

private:
    // True when the user holds "Commission Manager" now; else the refusal is shown.
    bool managerAllowed();
    void fillTourGrid(FlexGrid* grid, const QList<DroppedTours::Tour>& tours, bool pastDue);
    // The tour IDs of the ticked rows of a dropped-tour list, in list order.
    QList<qint64> tickedTours(const FlexGrid* grid) const;
    void showAudit(const QString& enteredBy, const QDateTime& entered, const QString& editedBy,
                   const QDateTime& edited);

    bool m_manager = false;
    qint64 m_entryId = 0;
};
