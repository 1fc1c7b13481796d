#pragma once
#include "payouts/BusCommission.h"

#include <QList>
#include <QWidget>

class FlexGrid;
class QDateEdit;
class QLabel;
class QPushButton;

// "Commission Tracker 2", the bus commission viewer: for a range of dates every active bus with
// what it sold and collected, its days leased and utilization and the owner's and the company's
// shares; the totals and the utilization commission of the ticked buses, and their printout.
class frmCommissionTracker2 : public QWidget
{
    Q_OBJECT

public:
    explicit frmCommissionTracker2(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    static constexpr bool FixedBorder = true;
    static constexpr bool MinimizeButton = true;

    // Refills the list and the totals for the range of the pickers.
    void Refresh();
    void SelectAll();
    void SelectNone();
    // The totals of the ticked buses.
    void UpdateTotals();
    // The printout of the ticked buses and their totals.
    void Print();

    void SetupGrid();

    // The bus a data row shows (nothing for the header).
    const BusCommission::BusRow* busRow(int row) const;
    // The buses ticked now, in list order.
    QList<BusCommission::BusRow> ticked() const;

    QDateEdit* dtStart;
    QDateEdit* dtEnd;
    QPushButton* btnRefresh;
    QPushButton* btnPrint;
    QPushButton* btnExit;
    FlexGrid* vsfgNav;
    QPushButton* btnSelectAll;
    QPushButton* btnSelectNone;
    QPushButton* btnUpdate;
    QLabel* lblSales;
    QLabel* lblPaid;
    QLabel* lblUtilization;
    QLabel* lblCommission;
    QLabel* lblOwnerPaid;
    QLabel* lblCompanyPaid;

    static inline const QString Caption = QStringLiteral("Commission Tracker 2");

    enum Col {
        ColTick = 0, ColBusID = 1, ColBus = 2, ColType = 3, ColSales = 4, ColCollected = 5, ColDaysLeased = 6,
        ColUtilization = 7, ColOwnerPaid = 8, ColCompanyPaid = 9, Cols = 10
    };

private:
    // The days of the pickers' range; a refusal is shown for a range that ends before it starts.
    bool rangeAccepted();

    QList<BusCommission::BusRow> m_rows;   // the rows of vsfgNav, by the index each row holds
    BusCommission::Totals m_totals;
};
