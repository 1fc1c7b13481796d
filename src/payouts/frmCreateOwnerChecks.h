#pragma once
#include "payouts/OwnerDue.h"

#include <QList>
#include <QWidget>

class FlexGrid;
class QDateEdit;
class QPushButton;
class QTabWidget;

// "Create Owner Checks": on "Create Checks" the unit-days owed to the owners in a range of dates,
// from which the ticked days become owner checks (one check per run of days of one owner); on
// "Existing Checks" the checks of a range of check dates, to print or delete.
class frmCreateOwnerChecks : public QWidget
{
    Q_OBJECT

public:
    explicit frmCreateOwnerChecks(QWidget* parent = nullptr);
    QSize sizeHint() const override;

    // The columns of the two lists, their formats and look (once, at the start).
    void SetupGrids();
    // Rebuilds the owner-due list for the dates of dtStartDate to dtEndDate.
    void FillOwnerDueGrid();
    // Rebuilds the list of checks dated from dtExistingStart to dtExistingEnd.
    void FillExistingGrid();
    // The buttons' commands.
    void SelectAllPaid();
    void SelectNone();
    void CreateChecks();
    void DeleteCheck();
    void PrintChecks();
    // Opens the tour of a row of the owner-due list in the tour window (the double-click).
    void OpenTour(int row);

    // The owner-due row a data row of vsfgNew shows (nothing for the header).
    const OwnerDueRow* dueRow(int row) const;

    QTabWidget* tabMain;
    QDateEdit* dtStartDate;
    QDateEdit* dtEndDate;
    QPushButton* btnNewSelectAll;
    QPushButton* btnNewSelectNone;
    QPushButton* btnRefreshNew;
    QPushButton* btnSendNewInvoices;
    QDateEdit* dtCheckDate;
    FlexGrid* vsfgNew;
    QDateEdit* dtExistingStart;
    QDateEdit* dtExistingEnd;
    QPushButton* btnRefreshExisting;
    QPushButton* btnDelete;
    QPushButton* btnPrintCheck;
    FlexGrid* vsfgExisting;
    QPushButton* btnExit;

    static inline const QString Caption = QStringLiteral("Create Owner Checks");
    static inline const QString Permission = QStringLiteral("Create Owner Checks");

    // The owner-due list's columns.
    enum Col {
        ColCreate = 0, ColDate = 1, ColOwner = 2, ColOwnerID = 3, ColCustomer = 4, ColCustomerID = 5, ColTour = 6,
        ColTourID = 7, ColTourItemID = 8, ColBilledStart = 9, ColBilledEnd = 10, ColBus = 11, ColBusID = 12,
        ColBusRate = 13, ColOwnerDue = 14, ColInvoice = 15, ColInvoiceDate = 16, ColInvoiceTotal = 17,
        ColAmountPaid = 18, ColLastPmtDate = 19, ColMemo = 20, ColRateType = 21, ColInvoiceType = 22, DueCols = 23
    };

private:
    void DueEdited(int row, int col);

    QList<OwnerDueRow> m_due;   // the rows of vsfgNew, by the index each row holds
};
