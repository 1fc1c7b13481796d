#pragma once
#include "billing/Payment.h"
#include "billing/ReceivePayments.h"

#include <QWidget>
#include <optional>

class FlexGrid;
class FormattedBox;
class PickList;
class QDateEdit;
class QFrame;
class QLineEdit;
class QPushButton;

// "Receive Payment": records a payment received from a customer and spreads it over the
// customer's open invoices; reopens a recorded payment to correct or delete it. Saving moves the
// invoices' paid amounts by the change of this payment's share of each and posts the employees'
// commissions; deleting reverses both. The window tests no permission: its menu command does.
class frmReceivePayment2 : public QWidget
{
    Q_OBJECT

public:
    // The invoice grid's columns.
    enum Col { ColTick, ColInvoice, ColInvoiceDate, ColDueDate, ColOriginal, ColAmountDue, ColCredits, ColApplied,
               ColBalance, ColCount };

    explicit frmReceivePayment2(QWidget* parent = nullptr);
    ~frmReceivePayment2() override;
    QSize sizeHint() const override;

    // Shows a recorded payment for correction; whatever the window showed is replaced. An ID
    // that no payment has leaves a new, empty payment and says so.
    void LoadPayment(qint64 paymentId);
    // Starts a new payment of the customer, with the customer's open invoices listed.
    void NewPaymentFor(qint64 customerId);
    // Rebuilds the invoice grid (and its snapshot) for the chosen customer and the loaded payment.
    void FillInvoiceGrid();
    // Back to a new, empty payment; the customer and the grid are left to the caller.
    void ClearPaymentForm();
    // Each row's balance and tick from its amount applied, and the total applied.
    void RecalcPaymentsApplied();

    QLineEdit* txtID;            // hidden: the payment being edited; empty for a new one
    PickList* cmbCustomer;
    FormattedBox* txtPaymentAmount;
    PickList* cmbPaymentMethod;
    QDateEdit* dtDate;
    QLineEdit* txtCheckNumber;
    QLineEdit* txtMemo;
    FlexGrid* vsfgInvoices;
    FlexGrid* vsfgInvoicesCopy;  // hidden: the rows as filled, with the amounts as loaded
    FormattedBox* txtPaymentsApplied;
    QFrame* Frame1;
    QPushButton* btnDelete;
    QPushButton* btnSave;
    QPushButton* btnExit;

private:
    void LoadCustomers();
    void onCellEdited(int row, int col);
    void onSave();
    void onDelete();
    void onAmountLeft();
    double appliedTotal(int exceptRow = -1) const;
    // The grid's columns (formats, alignment, the editable two), set once; fill keeps them.
    void SetupGrid();
    static QStringList lineCells(const ReceivePayments::OpenInvoice& line, bool ticked);
    Billing::CommissionRun commissionRun() const;
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::optional<ReceivePayments::Loaded> m_loaded;   // the stored payment as it was loaded
    QList<ReceivePayments::OpenInvoice> m_listed;      // the invoices as the grid was last filled
    int m_filling = 0;
};
