#pragma once
#include <QList>
#include <QPointer>
#include <QWidget>

class FlexGrid;
class QPushButton;
class frmRentalEntry;

// The tour window's "Contract Payment Schedule" tab: the tour's invoices and the payments received
// on them, each list closed by a "Totals" row, and the invoice commands. Every data row keeps its
// record's ID as row data; the totals rows keep none, so no command ever takes a caption or a sum
// for an ID.
class ContractPaymentSchedule : public QWidget
{
    Q_OBJECT
public:
    explicit ContractPaymentSchedule(frmRentalEntry& window, QWidget* parent);

    ~ContractPaymentSchedule() override;

    // The tab of this tour window, built into its "Contract Payment Schedule" page when missing.
    static ContractPaymentSchedule* of(frmRentalEntry& window);
    // The tabs of the tour windows that are open (at most one).
    static QList<ContractPaymentSchedule*> open();

    // Both lists for the tour in the window's txtID (with no tour: both empty). Two statements.
    void FillInvoiceGrid();
    void FillPaymentsGrid();
    // The invoice list with its headers and nothing else.
    void SetupInvoiceGrid();
    // Both lists, then the pricing lock decided from the invoice list.
    void Refresh();
    void ApplyPricingLock();

    // The invoices of the list (the totals row holds none).
    int invoiceCount() const;
    // The IDs of the invoice rows from the current row to the row where the selection ends, in list
    // order; the totals row and the header give none.
    QList<qint64> selectedInvoiceIds() const;

    // Commands.
    void Calculate();
    void ManualInvoice();
    void EditInvoice();
    void DeleteInvoice();
    void PrintInvoices();
    void InvoiceDoubleClicked();
    void PaymentDoubleClicked();

    FlexGrid* vsfgInvoices;
    FlexGrid* vsfgPayments;
    QPushButton* btnEditInvoice;
    QPushButton* btnManualInvoice;
    QPushButton* btnDeleteInvoice;
    QPushButton* btnCalculate;
    QPushButton* btnPrintInvoices;

    static inline const QString NoTourTitle = QStringLiteral("No Tour Selected");
    static inline const QString NoTourText =
        QStringLiteral("You must save the current tour or select a tour before creating invoices.");
    static inline const QString DeleteTitle = QStringLiteral("Delete Confirmation");
    static inline const QString DeleteText =
        QStringLiteral("Are you sure you want to permanently delete the selected invoice?");

private:
    qint64 tourId() const;
    // The record ID of a data row of a list; 0 for the header, the totals row and no row.
    static qint64 rowId(const FlexGrid* grid, int row);
    // Fills the list in one step; rows there are close with a "Totals" row holding these sums
    // (by column), which carries no key.
    static void showList(FlexGrid* grid, const QStringList& headers, QList<QStringList> rows,
                         const QList<QVariant>& keys, const QList<QPair<int, double>>& sums);
    // With the permission, calls the hook with the record of the list's current row (a data row).
    void openRecord(const QString& permission, const FlexGrid* grid, const std::function<void(qint64)>& hook);
    // Disables the tour window and calls the hook with the tour, when there is a tour.
    void openForTour(const std::function<void(qint64)>& hook);

    QPointer<frmRentalEntry> m_window;
};
