/*
 * Fills a grid with the maintenance rows of the chosen unit, lets value and notes be typed over,
 * and writes the rows back together. FillMaintenanceGrid loads the rows into m_loaded and shows
 * them; onSave reads them back through gridRows, which joins them with their loaded texts, then
 * checks, saves and fills again. The unit is asked for anew at every fill and save, so the grid
 * has to be refilled when the choice changes, before a save. fitNotes stretches the notes column
 * after a fill and after a resize of the view.
 */
#include "fleet/BusWrenchbayTab.h"
#include "widgets/FlexGrid.h"
#include "shell/SharedProcedures.h"
#include "shell/MainMod.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

BusWrenchbayTab::BusWrenchbayTab(std::function<qint64()> unitId, std::function<bool()> mayChange, QWidget* parent)
    : QWidget(parent), m_unitId(std::move(unitId)), m_mayChange(std::move(mayChange))
{
    vsfgWrenchbay = new FlexGrid(this);
    vsfgWrenchbay->setObjectName(QStringLiteral("vsfgWrenchbay"));
    vsfgWrenchbay->setSelectionMode(FlexGrid::SelectionMode::Free);
    btnPrintWrenchbay = new QPushButton(QStringLiteral("Print"), this);
    btnPrintWrenchbay->setObjectName(QStringLiteral("btnPrintWrenchbay"));
    btnSaveWrenchbay = new QPushButton(QStringLiteral("Save"), this);
    btnSaveWrenchbay->setObjectName(QStringLiteral("btnSaveWrenchbay"));
    for (QPushButton* b : {btnPrintWrenchbay, btnSaveWrenchbay})
        b->setMinimumWidth(1575 / Twips);

    // The grid keeps its size when the window is resized.
    vsfgWrenchbay->setFixedSize(9615 / Twips, 7350 / Twips);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnPrintWrenchbay);
    buttons->addSpacing(6);
    buttons->addWidget(btnSaveWrenchbay);
    auto* content = new QVBoxLayout;
    content->addWidget(vsfgWrenchbay);
    content->addLayout(buttons);
    auto* across = new QHBoxLayout;
    across->addLayout(content);
    // The stretches at the right and the bottom take the room that the fixed-size grid leaves.
    across->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 6, 4, 6);
    layout->addLayout(across);
    layout->addStretch(1);

    connect(btnPrintWrenchbay, &QPushButton::clicked, this,
            [this] { MainMod::PrintGrid(*vsfgWrenchbay, {QStringLiteral("Wrenchbay")}); });
    connect(btnSaveWrenchbay, &QPushButton::clicked, this, &BusWrenchbayTab::onSave);
    vsfgWrenchbay->view()->installEventFilter(this);

    // The columns, set once: the three keys hidden, the value and notes typed into.
    FlexGrid* g = vsfgWrenchbay;
    g->setCols(ColCount);
    g->setColAlignment(ColCategory, Qt::AlignCenter);
    for (int col : {ColField, ColValue, ColNotes})
        g->setColAlignment(col, Qt::AlignLeft | Qt::AlignVCenter);
    for (int col : {ColFieldId, ColFieldType, ColValueId})
        g->setColHidden(col, true);
    g->setEditable(true);
    g->setColEditable(ColValue, true);
    g->setColEditable(ColNotes, true);
}

bool BusWrenchbayTab::eventFilter(QObject* watched, QEvent* event)
{
    // The call waits for the event loop, so the widths are measured after the view has handled
    // this resize. The event itself is passed on, and a tab destroyed in the meantime gets no
    // call.
    if (watched == vsfgWrenchbay->view() && event->type() == QEvent::Resize)
        QTimer::singleShot(0, this, &BusWrenchbayTab::fitNotes);
    return QWidget::eventFilter(watched, event);
}

void BusWrenchbayTab::fitNotes()
{
    FlexGrid* g = vsfgWrenchbay;
    // m_notesWidth stays 0 until a fill has come through, and until then there is no width to
    // start from.
    if (g->cols() != ColCount || m_notesWidth == 0)
        return;
    int used = 0;
    for (int col = 0; col < ColNotes; ++col)
        if (!g->colHidden(col))
            used += g->colWidth(col);
    // The viewport is measured in pixels and leaves out a visible scroll bar, while column widths
    // are in twips, hence the conversion before the subtraction.
    const int room = (g->view()->viewport()->width() - 2) * Twips - used;
    // With 1500 twips needed, a room of 4000 gives 4000 and a room of 900 leaves 1500, so the
    // column never gets narrower than its notes need.
    const int width = qMax(m_notesWidth, room);
    if (g->colWidth(ColNotes) != width)
        g->setColWidth(ColNotes, width);
}

void BusWrenchbayTab::FillMaintenanceGrid()
{
    static const QStringList Headers{QStringLiteral("ID"),       QStringLiteral("FieldType"), QStringLiteral("WBID"),
                                     QStringLiteral("Category"), QStringLiteral("Field"),     QStringLiteral("Value"),
                                     QStringLiteral("Notes")};
    FlexGrid* g = vsfgWrenchbay;
    const qint64 unit = m_unitId();
    // Cleared before the load, so that neither a missing unit nor a failed load leaves another
    // unit's saved texts for gridRows to find.
    m_loaded.clear();
    if (unit != 0) {
        try {
            m_loaded = BusMaintenance::load(MainMod::db(), unit);
        } catch (...) {
            g->fill(Headers, {});   // no rows of another unit stay to be saved as this one's
            throw;
        }
    }
    QList<QStringList> rows;
    QList<QVariant> keys;
    rows.reserve(m_loaded.size());
    for (const BusMaintenance::Row& r : m_loaded) {
        QStringList cells(ColCount);
        cells[ColFieldId] = QString::number(r.fieldId);
        cells[ColFieldType] = r.fieldType;
        // A field without a stored value has ID 0 and shows a blank cell, which gridRows reads
        // back as 0.
        cells[ColValueId] = r.valueId ? QString::number(r.valueId) : QString();
        cells[ColCategory] = r.category;
        cells[ColField] = r.field;
        cells[ColValue] = r.value;
        cells[ColNotes] = r.notes;
        rows << cells;
        keys << r.fieldId;
    }
    g->setFixedCols(0);
    g->fill(Headers, rows, keys);
    // Room to type into the two open columns.
    g->setColWidth(ColValue, qMax(g->colWidth(ColValue), 1500));
    // Recorded before fitNotes stretches the column, because fitNotes uses it as the lower limit.
    m_notesWidth = qMax(g->colWidth(ColNotes), 1500);
    g->setColWidth(ColNotes, m_notesWidth);
    // The five columns before ColValue become fixed: the three hidden keys, the category and the
    // field name. This count has to follow the Col enum.
    g->setFixedCols(5);
    fitNotes();
}

// Takes what the user sees from the cells. The texts as last stored are not in the grid, so they
// come from m_loaded, matched by field ID rather than by row position.
QList<BusMaintenance::Row> BusWrenchbayTab::gridRows() const
{
    const FlexGrid* g = vsfgWrenchbay;
    QList<BusMaintenance::Row> rows;
    // Row 0 is the header, so grid row 1 becomes index 0 of the result.
    for (int row = 1; row < g->rows(); ++row) {
        BusMaintenance::Row r;
        r.fieldId = g->textMatrix(row, ColFieldId).toLongLong();
        r.fieldType = g->textMatrix(row, ColFieldType);
        r.valueId = g->textMatrix(row, ColValueId).toLongLong();
        r.category = g->textMatrix(row, ColCategory);
        r.field = g->textMatrix(row, ColField);
        r.value = g->textMatrix(row, ColValue);
        r.notes = g->textMatrix(row, ColNotes);
        // A row that was not filled from the database counts as new: empty when it was saved.
        const auto loaded = std::find_if(m_loaded.begin(), m_loaded.end(),
                                         [&](const BusMaintenance::Row& l) { return l.fieldId == r.fieldId; });
        if (loaded != m_loaded.end()) {
            r.savedValue = loaded->savedValue;
            r.savedNotes = loaded->savedNotes;
        }
        rows << r;
    }
    return rows;
}

void BusWrenchbayTab::onSave()
{
    FlexGrid* g = vsfgWrenchbay;
    // Taken before anything refills the grid, so that the user's scroll position can be put back
    // after the save.
    const int top = g->topRow();
    const qint64 unit = m_unitId();
    if (unit == 0) {
        FillMaintenanceGrid();  // no unit: the header row alone, no statement and no message
        return;
    }
    // The callback has already shown its refusal, so no message is added here.
    if (!m_mayChange())
        return;
    const QList<BusMaintenance::Row> rows = gridRows();
    if (const auto invalid = BusMaintenance::firstInvalid(rows)) {
        MainMod::ui().message(invalid->refusal.title, invalid->refusal.text);
        // The index counts data rows from 0 and the grid counts the header too: index 4 is grid
        // row 5.
        g->setRow(invalid->row + 1);
        g->showCell(invalid->row + 1, ColValue);
        return;
    }
    const bool saved = MainMod::guarded([&] {
        BusMaintenance::save(MainMod::db(), unit, rows, MainMod::run().CurrentUserName, MainMod::clock().now());
    });
    if (!saved)
        return;  // the grid keeps the user's edits
    // Loading again renews the saved texts and value IDs, so the next save compares with what is
    // now stored. The scroll position is put back only when that load succeeds.
    if (MainMod::guarded([this] { FillMaintenanceGrid(); }))
        g->setTopRow(top);
}
