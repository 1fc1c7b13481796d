#pragma once
#include "accounting/LinkControls.h"
#include "accounting/LinkGrid.h"
#include "shell/MDI.h"

#include <QWidget>
#include <array>

class FlexGrid;
class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

// "Quickbooks Sync": the one window through which records reach the accounting book. Seven tabs,
// each a work list of the records due for one kind of transfer; the user ticks rows and presses
// the tab's run button, and each worked row's "Result" tells how it went. Each run button works
// its list's records through the list's run (AccountingRuns.h) and shows each outcome in the
// row's cells; the window's five link controls (links) reach the book of Books::current().
//
// A run's waits on the book let the program go on painting and taking clicks. While a run works,
// the window's commands (a second run, Refresh Grid, Select All and None, Remove From List),
// closing it and ending the program are refused, with LinkStillWorking in the main frame's status
// bar, and its lists take no ticks: the run goes on as it began.
class frmQBSync : public QWidget, public HoldsTheProgram
{
    Q_OBJECT

public:
    explicit frmQBSync(QWidget* parent = nullptr);
    QSize sizeHint() const override;

    // The list fillers: each replaces the whole content of its grid.
    void FillNewGrid();
    void FillUpdateGrid();
    void FillDeleteGrid();
    void FillNewPaymentGrid();
    void FillDeletePaymentGrid();
    void FillNewCheckGrid();
    void FillDeleteCheckGrid();
    void Fill(Accounting::LinkTab tab);

    // The commands of a tab.
    void SelectAll(Accounting::LinkTab tab);
    void SelectNone(Accounting::LinkTab tab);
    void RemoveFromList(Accounting::LinkTab tab);
    // The tab's run button: the ticked rows go through the list's run.
    Accounting::RunSummary Run(Accounting::LinkTab tab);
    // A double-click on a data row of a tab's grid.
    void OpenRow(Accounting::LinkTab tab, int row);

    FlexGrid* grid(Accounting::LinkTab tab) const { return m_grids[int(tab)]; }
    bool refusesToEnd() override { return refusedWhileRunning(); }
    Accounting::LinkControls& links() { return m_links; }

    QTabWidget* tabMain;
    FlexGrid* vsfgNew;
    FlexGrid* vsfgUpdate;
    FlexGrid* vsfgDelete;
    FlexGrid* vsfgNewPayment;
    FlexGrid* vsfgDeletePayments;
    FlexGrid* vsfgNewCheck;
    FlexGrid* vsfgDeleteChecks;
    FlexGrid* vsfgJournal;    // hidden work grids of the invoice runs
    FlexGrid* vsfgJournal2;
    QDateEdit* dtNewDate;
    QDateEdit* dtNewCheckDate;
    QPushButton* btnNewSelectAll;
    QPushButton* btnNewSelectNone;
    QPushButton* btnRefreshNew;
    QPushButton* btnSendNewInvoices;
    QPushButton* btnRemoveFromListInvoice;
    QPushButton* btnUpdateSelectAll;
    QPushButton* btnUpdateSelectNone;
    QPushButton* btnRefreshUpdate;
    QPushButton* btnUpdateExistingInvoices;
    QPushButton* btnRemoveFromListUpdate;
    QPushButton* btnDeleteSelectAll;
    QPushButton* btnDeleteSelectNone;
    QPushButton* btnRefreshDeleteGrid;
    QPushButton* btnDeleteOldInvoices;
    QPushButton* btnUpdatePaymentSelectAll;
    QPushButton* btnUpdatePaymentSelectNone;
    QPushButton* btnRefreshNewPaymentGrid;
    QPushButton* btnUpdatePayments;
    QPushButton* btnDeletePaymentSelectAll;
    QPushButton* btnDeletePaymentSelectNone;
    QPushButton* btnRefreshDeletePaymentGrid;
    QPushButton* btnDeletePayments;
    QPushButton* btnNewCheckSelectAll;
    QPushButton* btnNewCheckSelectNone;
    QPushButton* btnNewCheckRefresh;
    QPushButton* btnNewCheckSentToQB;
    QPushButton* btnRemoveFromListCheck;
    QPushButton* btnDeleteCheckSelectAll;
    QPushButton* btnDeleteCheckSelectNone;
    QPushButton* btnDeleteCheckRefreshGrid;
    QPushButton* btnDeleteCheckQBSync;
    QPushButton* btnExit;
    // Below the lists: the whole "Result" of the shown list's chosen row, which its cell may cut.
    QPlainTextEdit* txtResult;

    static inline const QString Caption = QStringLiteral("Quickbooks Sync");
    static inline const QString Permission = QStringLiteral("QB Sync");

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The buttons of one tab; remove is null on the tabs without "Remove From List".
    struct TabControls {
        QPushButton* selectAll = nullptr;
        QPushButton* selectNone = nullptr;
        QPushButton* refresh = nullptr;
        QPushButton* run = nullptr;
        QPushButton* remove = nullptr;
    };
    TabControls buildTab(Accounting::LinkTab tab);
    // After a run or a removal: the columns sized to their texts, the record's number in sight,
    // and the results beside it as far as the list's width allows (the chosen row's whole result
    // stands in txtResult).
    void showResults(Accounting::LinkTab tab);
    // The shown list's chosen row's result into txtResult (empty without a chosen row).
    void showChosenResult();
    void nameTabControls(const std::array<TabControls, Accounting::LinkTabCount>& tabs);
    // While a run works: true, with the word in the main frame's status bar.
    bool refusedWhileRunning();

    std::array<FlexGrid*, Accounting::LinkTabCount> m_grids{};
    Accounting::LinkControls m_links;
    bool m_running = false;
};

namespace Accounting {
// Start-up: "Financial", "QB Sync" opens the window; the link's book is the one accounting.txt names.
void ConnectMenuCommands();
} // namespace Accounting
