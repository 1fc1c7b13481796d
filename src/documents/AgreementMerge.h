#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <utility>

class Database;
struct CompanyRecord;

// The keywords of the agreement templates and the values they are replaced by, in the order the
// merge replaces them. Reads only; a line break in a value is CR LF.
//
//   for (const auto& [keyword, value] : AgreementMerge::forTour(db, 57, company, today))
//       KeywordMerge::replaceAll(&doc, keyword, value);
namespace AgreementMerge {

using Keywords = QList<std::pair<QString, QString>>;

// The tour lease agreement: "[LEASE_DATE]", "[CLIENT]", "[NAME_AND_ADDRESS]",
// "[COMP_CONTACT_INFO]", "[PAYMENT_SCHEDULE]", "[TOTAL_DAYS]", "[START_DATE]", "[END_DATE]",
// "[COACH_DESCRIPTION]". The tour's items and invoices are read in ID order; the first and last
// booked days include the travel days. A tour that is not stored, or has no item with dates, gives
// empty dates and total days.
Keywords forTour(Database& db, qint64 tourId, const CompanyRecord& company, const QDate& today);

// The unit purchase agreement: "[DATE]", "[BUS_NAME]", "[BUS_YEAR_MODEL]", "[BUS_VIN]",
// "[BUS_MILES]" (always empty), "[BUS_OWNER]", "[BUS_OWNER_ADDRESS]". A unit that is not stored
// gives every value but the date empty.
Keywords forUnit(Database& db, qint64 unitId, const QDate& today);

// A date as the agreements write it: month, day and year without leading zeros ("6/1/2024").
QString shortDate(const QDate& date);

} // namespace AgreementMerge
