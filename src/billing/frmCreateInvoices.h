#pragma once
#include "widgets/OwnerLock.h"

#include <QPointer>
#include <QWidget>

class frmRentalEntry;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

// "Create Invoices": generates the automatic invoices of the tour shown in the tour window, by
// periods of a number of days ("No. Of Days") or by calendar months ("Monthly"). The lines come
// from the tour window's items grid as it stands, saved or not; the days of lease shown come from
// the saved items. The tour window is disabled while this window is open and enabled again
// however it closes; every Calculate ends by closing the window, after rebuilding the tour
// window's invoice and payment lists and its pricing lock.
class frmCreateInvoices : public QWidget
{
    Q_OBJECT
public:
    static constexpr bool FixedBorder = true;
    explicit frmCreateInvoices(QWidget* parent = nullptr);
    ~frmCreateInvoices() override;

    // Opens the window for the tour (by default the tour window's own) in the main frame: the
    // tour window is disabled, the window loaded and filled by LoadTour.
    static frmCreateInvoices* open(frmRentalEntry* tourWindow, qint64 tourId = -1);
    // Start-up: the "Contract Payment Schedule" tab's Calculate opens this window.
    static void ConnectCalculate();
    // The tour window whose items are invoiced: disabled while this window is open, enabled
    // again however it closes.
    void setTourWindow(frmRentalEntry* tourWindow);

    // Fills both tabs for the tour (0 leaves the window as it is).
    void LoadTour(qint64 tourId);

    QTabWidget* SSTab1;
    // "No. Of Days".
    QLineEdit* txtTourID;
    QLineEdit* txtClient;
    QLineEdit* txtTourName;
    QLineEdit* txtFirstDay;
    QLineEdit* txtLastDay;
    QCheckBox* chkInvoicesExist;
    QLineEdit* txtCustomerID;
    QDateEdit* dtFirstBillDate;
    QLineEdit* txtDays;
    QDateEdit* dtFirstDueDate;
    QRadioButton* optSplit;
    QRadioButton* optEnd;
    QPushButton* btnCalculate;
    QPushButton* btnCancel;
    // "Monthly".
    QLineEdit* txtTourID2;
    QLineEdit* txtClient2;
    QLineEdit* txtTourName2;
    QLineEdit* txtFirstDay2;
    QLineEdit* txtLastDay2;
    QCheckBox* chkInvoicesExist2;
    QLineEdit* txtCustomerID2;
    QDateEdit* dtFirstDueDate2;
    QPushButton* btnCalculate2;
    QPushButton* btnCancel2;
    // Below both tabs: the amount included in the contract, what the tour's invoices bill of it
    // before tax, and what is still to bill.
    QLabel* lblStillToBill;

    static inline const QString ConfirmTitle = QStringLiteral("Delete Confirmation");
    static inline const QString ConfirmDaily = QStringLiteral(
        "Invoices already exist for this tour. If you continue, all 'auto-invoices' will be edited or deleted, "
        "are you sure you want to continue?");
    static inline const QString ConfirmMonthly = QStringLiteral(
        "Invoices already exist for this tour. If you continue, all 'auto-invoices' and payments will be edited "
        "or deleted, are you sure you want to continue?");
    static inline const QString UnsavedItemsTitle = QStringLiteral("Save Tour");
    static inline const QString UnsavedItemsText = QStringLiteral(
        "Items were added to the tour since it was saved while others were moved or removed, or its items were "
        "changed on another machine since it was opened here. Open the tour again, and save added items before "
        "you move or remove others, before calculating its invoices.");

    static inline const QString TourGoneTitle = QStringLiteral("Tour Not Shown");
    static inline const QString TourGoneText = QStringLiteral(
        "The tour window no longer shows tour %1: another tour was opened in it, or it was closed. Nothing was "
        "written; open tour %1 again and press Calculate there.");

private:
    QWidget* buildDailyTab();
    QWidget* buildMonthlyTab();
    // The Calculate of either tab; closes the window unless the inputs were refused.
    void calculate(bool daily);
    // The items grid's data rows of the tour window, each its cells.
    QList<QStringList> itemRows() const;
    QPointer<frmRentalEntry> m_tourWindow;
    OwnerLock* m_ownerLock;
};
