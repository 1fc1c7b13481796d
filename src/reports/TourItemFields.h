#pragma once
#include "reports/ReportData.h"

// The 135 fields of a tour item that the tour paperwork and the driver reports bind, in the
// order the layouts were designed with, and the statement's list of the same columns. The list
// is kept here, not taken from the table, so that a column added to the table never shifts them.
namespace Reports {

struct TourItemBlock {
    FieldType pickupNotes = FieldType::Text;  // the pickup sheet takes the notes as long text
    int minimumBunksLength = 50;              // the driver forecast takes 100
};
Contract tourItemFields(const TourItemBlock& variant = {});
// "TourItems.ID,TourItems.TourID,..." (the table's alias may be given).
QString tourItemColumns(const QString& table = QStringLiteral("TourItems"));

} // namespace Reports
