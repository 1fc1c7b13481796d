#pragma once
#include "fleet/BusMaintenance.h"

#include <QWidget>
#include <functional>

class FlexGrid;
class QPushButton;

// The unit window's "Wrenchbay" tab: every maintenance field with the chosen unit's value and
// notes, typed into the grid and saved all at once.
class BusWrenchbayTab : public QWidget
{
    Q_OBJECT

public:
    // Grid columns.
    enum Col { ColFieldId, ColFieldType, ColValueId, ColCategory, ColField, ColValue, ColNotes, ColCount };

    // `unitId` gives the unit chosen in the unit list (0 when none); `mayChange` tests the right
    // to change the unit's records, showing the refusal when it is missing.
    BusWrenchbayTab(std::function<qint64()> unitId, std::function<bool()> mayChange, QWidget* parent = nullptr);

    // Rebuilds the grid for the chosen unit: the header row alone when none is chosen.
    void FillMaintenanceGrid();
    // The grid's data rows as the user left them.
    QList<BusMaintenance::Row> gridRows() const;

    FlexGrid* vsfgWrenchbay;
    QPushButton* btnPrintWrenchbay;
    QPushButton* btnSaveWrenchbay;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onSave();
    // Widens the notes column into the room the grid leaves at its right.
    void fitNotes();

    std::function<qint64()> m_unitId;
    QList<BusMaintenance::Row> m_loaded;   // the rows as the grid was filled, to find the changes
    std::function<bool()> m_mayChange;
    int m_notesWidth = 0;   // twips: what the notes need, at least
};
