#pragma once
#include "shell/Company.h"

#include <QDate>
#include <QStringList>
#include <QVariant>

// The texts a run writes into its layout, and the run's arguments as statements bind them.
namespace Reports {

// The company's identity as the three kinds of header set it, in order (the company's second
// address line is never shown):
//   full:    Address1; City, State Zip; "P: " Phone; "F: " Fax; Email; Website
//   address: Name; Address1; City, State  Zip (two blanks before the zip code)
//   name:    Name
// The slots are named "Header1" ... in that order.
QStringList fullHeader(const CompanyRecord& company);
QStringList addressHeader(const CompanyRecord& company);
QStringList nameHeader(const CompanyRecord& company);
QString headerSlot(int position);  // "Header1" for position 0

// The period of a run: the two dates exactly as the caller passed them, "start - end".
QString dateRangeText(const QString& start, const QString& end);

// A date passed as month/day/year text ("3/1/2024", "03/01/2024"), bound as a date; an
// unreadable one throws ReportError naming it.
QVariant dateArg(const QString& text);
// Today as the dialogs pass it.
QString dateText(const QDate& date);

} // namespace Reports

namespace Reports {

class Band;
class Report;
struct Style;

// Writes a company header's texts into the slots "Header1", "Header2", ... in order.
void setHeader(Report& report, const QStringList& texts);
// Places `count` header slots one under the other from (x, y), each `width` wide.
void placeHeader(Band& band, int count, qreal x, qreal y, qreal width, const Style& style);

} // namespace Reports
