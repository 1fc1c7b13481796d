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

// The letterhead of the printouts that a customer or an owner receives (invoices, statements,
// quotes, open invoices, owner check details, investor and owner income reports): the company's
// name in large bold type, its header lines under it, right-aligned in the column from x. The
// full header carries no name, so those runs write it into the slot "CompanyName" as well; a
// header that begins with the name (address, name) gives that slot, and its lines that follow.
//
//   placeLetterhead(l->pageHeader, LetterheadSlot, 0, 6, 290, 250);   // + the full header
//   placeLetterhead(l->pageHeader, headerSlot(0), 1, 2, 470, 250);    // an address header
//   ...
//   setHeader(*report, fullHeader(company));
//   setLetterhead(*report, company);
inline const QString LetterheadSlot = QStringLiteral("CompanyName");
// The name takes 20 points, each line 12.
void placeLetterhead(Band& band, const QString& nameSlot, int firstLine, int lines, qreal x, qreal width);
void setLetterhead(Report& report, const CompanyRecord& company);

} // namespace Reports
