#pragma once
#include "schedule/CustomerSearch.h"

#include <QWidget>

class FlexGrid;
class FormattedBox;
class PickList;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QPushButton;

// "Search Navigator": finds the people connected with tours, in the tours' contacts and in the
// contact blocks of the tours' customers. Find lists the rows of both searches in one grid; a
// right-button release over a result row shows the main frame's pop-up menu "Popup" (open the
// customer, the tour or the tour's contacts). The window only reads.
class frmCustomerNavigator : public QWidget
{
    Q_OBJECT

public:
    explicit frmCustomerNavigator(QWidget* parent = nullptr);

    // Runs the search with the boxes as they are and fills the grid.
    void FillForm();
    // Empties the boxes and the grid, header row included.
    void ClearSearch();
    // What the boxes hold, as the search reads them.
    CustomerSearch::Boxes boxes() const;

    PickList* cmbCustomer;
    QComboBox* cmbType;
    QLineEdit* txtName;
    QLineEdit* txtContact;
    QLineEdit* txtCity;
    PickList* cmbState;
    FormattedBox* txtPhone;
    QLineEdit* txtTour;
    QLineEdit* txtNotes;
    QPushButton* btnFind;
    QPushButton* btnClear;
    QPushButton* btnExit;
    FlexGrid* vsfgContacts;

    static inline const QString Caption = QStringLiteral("Search Navigator");

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void makeControls();
    QGridLayout* searchPanel();
    void showPopup(int row, const QPoint& globalPos);
};
