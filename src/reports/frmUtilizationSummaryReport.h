#pragma once
#include <QWidget>

class QCheckBox;
class QListWidget;
class QPushButton;
class QStringListModel;
class TextBox;

// The parameters of the utilization summary: the units ticked in a list of every unit, two
// years to compare and whether the report shows its details. Ok runs the report with preview
// and the dialog stays open with its ticks and years for another run.
class frmUtilizationSummaryReport : public QWidget
{
    Q_OBJECT
public:
    static constexpr bool FixedBorder = true;

    explicit frmUtilizationSummaryReport(QWidget* parent = nullptr);

    // The ticked units' IDs in list order, joined by commas ("12,7,31").
    QString unitList() const;
    // Whether the years can be run: each a whole number above 2000, blanks around it aside.
    static bool yearAccepted(const QString& text);

    TextBox* txtYear1 = nullptr;
    TextBox* txtYear2 = nullptr;
    QListWidget* lstItem = nullptr;
    QListWidget* lstID = nullptr;    // hidden: the units' IDs
    QListWidget* lstType = nullptr;  // hidden: the units' types
    QPushButton* btnSelectAllItem = nullptr;
    QPushButton* btnSelectAllBus = nullptr;
    QPushButton* btnSelectNoneItem = nullptr;
    QCheckBox* chkDetails = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    void load();
    void tick(bool all, const QString& type = {});
    void ok();
};
