#pragma once
#include "attachments/DocumentHost.h"

// The outline of a unit's "Documents" tab: three sections, each under its own bold root row,
// shown even when it holds nothing.
namespace BusDocuments {

// "Bus Documents": the documents linked to the unit; "Wrenchbay Tickets": those linked to any
// maintenance ticket of the unit; "Wrenchbay Actions": those linked to any action of those
// tickets. Three statements, whatever the number of tickets and documents.
QList<DocumentSection> sections(qint64 unitId);

} // namespace BusDocuments
