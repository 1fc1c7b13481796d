#pragma once
#include "tours/ItemColumns.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <initializer_list>
#include <utility>

// Item rows of the tour window's items grid as the invoice runs read them: every cell empty but
// the ones a case sets, dates in the grid's M/d/yyyy form.
struct ItemRow {
    QStringList cells = QStringList(ItemCol::Count, QString());

    ItemRow& set(int col, const QString& text)
    {
        cells[col] = text;
        return *this;
    }
    ItemRow& set(std::initializer_list<std::pair<int, QString>> values)
    {
        for (const auto& [col, text] : values)
            cells[col] = text;
        return *this;
    }
    ItemRow& unit(const QString& name, qint64 busId)
    {
        return set({{ItemCol::Unit, name}, {ItemCol::BusID, QString::number(busId)}});
    }
    ItemRow& dates(const QDate& start, const QDate& end)
    {
        return set({{ItemCol::StartDate, start.toString("M/d/yyyy")}, {ItemCol::EndDate, end.toString("M/d/yyyy")}});
    }
    // A charge's rate (or total) column with "Contract" in its responsibility column.
    ItemRow& contract(int valueCol, const QString& value, int pmtCol)
    {
        return set({{valueCol, value}, {pmtCol, "Contract"}});
    }
};

inline QList<QStringList> rowsOf(std::initializer_list<ItemRow> rows)
{
    QList<QStringList> out;
    for (const ItemRow& r : rows)
        out << r.cells;
    return out;
}
