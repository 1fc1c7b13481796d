#pragma once
#include "widgets/OwnerLock.h"

#include <QPointer>
#include <QWidget>

class FlexGrid;
class FormattedBox;
class PickList;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Create Manual Invoice": a new "Manual" invoice for a tour, or the editing of any stored invoice
// (its dates, notes and lines). Lines are composed one at a time in the line editor and collected
// in the grid; nothing reaches the database before Save, which writes the invoice and all its
// lines in one transaction and closes the window.
class frmManualInvoices : public QWidget
{
    Q_OBJECT

public:
    explicit frmManualInvoices(QWidget* parent = nullptr);
    ~frmManualInvoices() override;

    // A new manual invoice for this tour: the window starts over (no number, type "Manual", no
    // lines, empty notes and editor, today's dates) and takes the tour and its units. A tour of 0
    // loads nothing.
    void LoadTour(qint64 tourId);
    // The stored invoice of this number with its tour and lines, for editing; the line editor is
    // emptied. A number without an invoice keeps the header and shows no lines.
    void LoadInvoice(qint64 invoiceId);
    // Empties the line grid down to its header row (in one fill) and refreshes the totals.
    void SetupGrid();

    // The window that opened this one (the tour window), left as its opener set it: enabled again
    // however this one closes.
    void setOwnerWindow(QWidget* owner);

    // Grid columns.
    enum Col {
        ColQty, ColUoM, ColDescription, ColRate, ColRateExt, ColAcct, ColTax, ColBusID, ColStartDate,
        ColEndDate, ColQty1, ColBusType, ColOther, ColOrderField, ColRow, ColTourItemID, ColCount
    };

    QLineEdit* txtInvoiceNumber;
    QLineEdit* txtInvoiceType;
    QLineEdit* txtTourID;
    QLineEdit* txtClient;
    QLineEdit* txtTourName;
    QLineEdit* txtCustomerID;
    QDateEdit* dtInvoiceDate;
    QDateEdit* dtDueDate;
    QPlainTextEdit* txtNotes;
    QPlainTextEdit* txtNotes2;
    FormattedBox* txtSubtotal;
    FormattedBox* txtTax;
    FormattedBox* txtTotal;

    QLineEdit* txtQty;
    QComboBox* cmbUoM;
    QLineEdit* txtDescription;
    FormattedBox* txtRate;
    FormattedBox* txtRateExt;
    PickList* cmbAcct;
    PickList* cmbBus;      // the tour's items; each entry's ID is the item's unit (BusID)
    QDateEdit* dtStartDate;
    QDateEdit* dtEndDAte;
    QLineEdit* txtRow;
    QLineEdit* txtQty2;    // the edited line's Qty1
    QLineEdit* txtBusType;
    QLineEdit* txtOther;
    QLineEdit* txtOrderField;
    QPushButton* btnAdd;
    QPushButton* btnDelete;
    QPushButton* btnSave;
    QPushButton* btnCancel;
    FlexGrid* vsfgInvoiceItems;

    static inline const QString Caption = QStringLiteral("Create Manual Invoice");
    static inline const QString NotEnoughTitle = QStringLiteral("Not Enought Info");
    static inline const QString NotEnoughText =
        QStringLiteral("You must fill in all information before Adding to invoice.");
    static inline const QString GoneTitle = QStringLiteral("Invoice Not Found");
    static inline const QString GoneText =
        QStringLiteral("This invoice has been deleted since it was opened. It was not saved.");
    static inline const QString ItemsChangedTitle = QStringLiteral("Tour Items Changed");
    static inline const QString ItemsChangedText = QStringLiteral(
        "The tour's items were moved, removed or changed since this window read them, so its lines could name "
        "other units now. Nothing was saved: close this window, open the invoice again (or Manual Invoice for a "
        "new one), and make the changes once more.");

    // Commands.
    void UpdateLine();
    void DeleteLine();
    void Save();

private:
    // After a save (or one whose answer was lost, once found stored): the number shown, the tour
    // window read again, and the window closed.
    void invoiceSaved(qint64 id);
    // The controls, in the order Tab takes them, then the window's three panels.
    void makeControls();
    QGridLayout* headerPanel();
    QGridLayout* lineEditorPanel();
    QHBoxLayout* footerPanel();
    void ClearLineEditor();
    void RefreshInvoiceTotals();
    void LoadLine(int row);
    void accountChosen();
    void amountInputsChanged();
    // Back to the state of a fresh window: no invoice, type "Manual", no tour, lines or notes.
    void startOver();
    void fillTour(qint64 tourId);
    QStringList m_taxable;   // "1"/"0" per account, from the company settings at opening
    QStringList m_itemStamps; // the tour's items as read with the unit list, which the lines name by number
    OwnerLock* m_ownerLock;
};
