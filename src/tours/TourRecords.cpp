/*
 * Loads a tour's items from the database into grid rows of text and writes the header, items and
 * referrals back in one transaction. Each loaded row carries a stamp of its stored number, unit
 * and dates, which the save and the numbering check compare with the database to notice changes
 * made elsewhere. A save deletes the tour's items and inserts the rows anew, so invoice lines and
 * owner-check days that name an item are first moved to its new number, or the save is refused.
 * Writing and loading map the same columns and must be changed together.
 */
#include "tours/TourRecords.h"
#include "tours/ItemColumns.h"
#include "tours/TourItem.h"
#include "core/Database.h"
#include "core/DbValue.h"
#include <QSqlRecord>
#include "core/Numbers.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>

namespace TourRecords {

namespace {

// Grid rows hold plain numbers already (Tours::itemRow converts what was typed), so the plain read
// is used here and not the one for the editor's boxes. Unlike key(), an empty cell does not become
// NULL.
QVariant number(const QString& text)
{
    return Numbers::read(text);
}

// A key cell: its number, or NULL when the cell is empty.
QVariant key(const QString& text)
{
    // The NULL carries its integer type. An empty unit or driver cell must become NULL and not 0,
    // because loadItemRows turns NULL back into an empty cell but would show a stored 0 as "0".
    if (text.trimmed().isEmpty())
        return QVariant(QMetaType::fromType<qint64>());
    return QVariant(qint64(Numbers::read(text)));
}

// A text that readGridDate cannot turn into a valid date is stored as a NULL of date type.
QVariant date(const QString& text)
{
    const QDate d = Tours::readGridDate(text);
    return d.isValid() ? QVariant(d) : QVariant(QMetaType::fromType<QDate>());
}

// Exactly one of the three payment texts sets its flag; any other text sets none.
void flags(const QString& pmt, QVariantList& values)
{
    // The order must stay Contract, Driver, Client: saveTour names the three flag columns of a
    // charge in that order and matches values to columns by position. "Driver Collect" appends 0,
    // 1, 0.
    values << int(pmt == QLatin1String("Contract")) << int(pmt == QLatin1String("Driver Collect"))
           << int(pmt == QLatin1String("Client Resp"));
}

// The number cells of an item row that are stored, whole-number columns flagged.
struct NumberCell {
    int col;
    // Set for the item number and the tour days, which saveTour casts to qint64 and which would
    // lose a fraction there.
    bool whole;
};
const QList<NumberCell>& numberCells()
{
    // The charges first: the other amounts (budgets, collected parts) are made from them, and
    // the refusal names the cell the user typed.
    static const QList<NumberCell> cells = [] {
        QList<NumberCell> list;
        for (const ItemCol::ChargeColumns& cols : ItemCol::Charges) {
            // A negative column index means that the charge has no such cell in the grid.
            if (cols.rate >= 0)
                list.append({cols.rate, false});
            list.append({cols.total, false});
        }
        list += QList<NumberCell>{{ItemCol::DiscountDays, false}, {ItemCol::TravelIn, false},
                                  {ItemCol::TravelOut, false},    {ItemCol::BilledDays, false},
                                  {ItemCol::BilledMonths, false}, {ItemCol::TotalMiles, false},
                                  {ItemCol::Budget, false},       {ItemCol::Contract, false},
                                  {ItemCol::DriverCollect, false}, {ItemCol::Client, false},
                                  {ItemCol::Commission, false},   {ItemCol::CommissionPerMonth, false},
                                  {ItemCol::ReferralAmount, false}, {ItemCol::Number, true},
                                  {ItemCol::TourDays, true}};
        return list;
    }();
    return cells;
}

// The tour's stored items as the Stored cells of their rows would name them, by number.
QHash<qint64, QString> storedStamps(Database& db, qint64 tourId)
{
    // Looking up a number that is not stored gives an empty text, which differs from any stamp a
    // loaded row carries. The callers rely on this to treat an item deleted elsewhere like a
    // changed one.
    QHash<qint64, QString> stored;
    QSqlQuery items = db.exec(QStringLiteral("SELECT ID, BusID, StartDate, EndDate FROM TourItems WHERE TourID = ?"), {tourId});
    while (items.next())
        stored.insert(items.value(0).toLongLong(),
                      itemStamp(items.value(0), items.value(1), items.value(2), items.value(3)));
    return stored;
}

// "1", "1 and 4", "1, 4 and 6".
QString listed(const QList<qint64>& numbers)
{
    QString text;
    for (int i = 0; i < numbers.size(); ++i) {
        // The word before a number depends on whether it is the last: for 1, 4 and 6, the 4 has
        // position 2 of 3 and gets a comma, the 6 has position 3 of 3 and gets "and".
        if (i > 0)
            text += i + 1 == numbers.size() ? QStringLiteral(" and ") : QStringLiteral(", ");
        text += QString::number(numbers.at(i));
    }
    return text;
}

// What a stored item is named by: the invoices whose lines name it (those of the invoice runs
// and the others apart), and whether owner-check days do.
struct Naming {
    QList<qint64> runInvoices, otherInvoices;
    bool onCheck = false;
};

// Why an item so named cannot be removed, and what to do instead.
QString removalRefusal(qint64 item, const Naming& n)
{
    // An owner check outweighs the invoices: taking lines off an invoice would not free the item,
    // so the invoices are not mentioned at all.
    if (n.onCheck)
        return QStringLiteral("Item %1 is on an owner check: its days were paid to the unit's owner, and it cannot be "
                              "removed. To stop billing it, keep it, set its rate to 0 and credit its days with a Manual "
                              "Invoice (a credit memo); Create Owner Checks then takes the owner's pay back. Open the tour "
                              "again to keep it.")
            .arg(item);
    QList<qint64> all = n.runInvoices + n.otherInvoices;
    std::sort(all.begin(), all.end());
    QString text = QStringLiteral("Item %1 is on %2 %3 and cannot be removed while its lines are there. To drop it, ")
                       .arg(item)
                       .arg(all.size() == 1 ? QStringLiteral("invoice") : QStringLiteral("invoices"), listed(all));
    // Lines on other invoices have to be taken off by hand, while those of the invoice runs go
    // when the tour is calculated again. An item on run invoice 12 and other invoice 9 is reported
    // as on "invoices 9 and 12", with Edit Invoice advised for 9 alone, followed by the advice to
    // press Calculate.
    if (!n.otherInvoices.isEmpty())
        text += QStringLiteral("take its lines off %1 %2 with Edit Invoice, then ")
                    .arg(n.otherInvoices.size() == 1 ? QStringLiteral("invoice") : QStringLiteral("invoices"),
                         listed(n.otherInvoices));
    if (!n.runInvoices.isEmpty())
        text += QStringLiteral("remove it and press Calculate to bill the tour again without it, then Save.");
    else
        text += QStringLiteral("remove it and Save.");
    return text + QStringLiteral(" Open the tour again to keep it.");
}

// The stored item numbers that invoice lines and owner-check days name, each with the number the
// rows give the item now; or the refusal when one of those items is not among the rows (removed)
// or was changed on another machine since the rows were loaded.
struct Carried {
    QList<std::pair<qint64, qint64>> moves;   // old number, new number (different)
    std::optional<QString> refusal;
};

// Works in three steps: collect what names each item, match the rows to the stored items by their
// stamps, then compare the two. It reads TourItems as still stored, so it has to run before
// saveTour deletes them.
Carried carriedItems(Database& db, qint64 tourId, const QList<QStringList>& rows)
{
    Carried result;
    // Each item with each invoice whose lines name it, and once more when owner-check days do:
    // a few rows, found through the tour's indexes of both tables.
    QHash<qint64, Naming> named;
    // UNION drops duplicate rows, so an invoice with several lines for one item is listed once for
    // it. The last column tells the two sources apart: 0 for an invoice line, 1 for an owner-check
    // day.
    QSqlQuery q = db.exec(QStringLiteral("SELECT ii.TourItemID, ii.InvoiceID, i.Type, 0 FROM InvoiceItems ii "
                                         "LEFT JOIN Invoice i ON i.ID = ii.InvoiceID "
                                         "WHERE ii.TourID = ? AND ii.TourItemID IS NOT NULL "
                                         "UNION SELECT TourItemID, NULL, NULL, 1 FROM OwnerCheckDetail WHERE TourID = ? "
                                         "AND TourItemID IS NOT NULL"),
                          {tourId, tourId});
    while (q.next()) {
        Naming& n = named[q.value(0).toLongLong()];
        const qint64 invoice = q.value(1).toLongLong();
        const QString type = q.value(2).toString();
        // The flag is tested before the type because owner-check rows have no type and would
        // otherwise count as other invoices. A line whose invoice is not found also has an empty
        // type and does count as one of those.
        if (q.value(3).toInt() == 1)
            n.onCheck = true;
        else if (type == QLatin1String("Daily") || type == QLatin1String("Monthly"))
            n.runInvoices << invoice;
        else
            n.otherInvoices << invoice;
    }
    // With nothing naming the tour's items there is nothing to carry, and the stamps are not
    // compared.
    if (named.isEmpty())
        return result;
    const QHash<qint64, QString> stored = storedStamps(db, tourId);
    const QString changed = QStringLiteral(
        "The items of this tour were changed on another machine after it was opened here, and invoices or "
        "owner checks name them. Open the tour again, then make the changes once more.");
    QHash<qint64, qint64> claimed;   // stored number -> number now
    for (const QStringList& row : rows) {
        const QString stamp = row.value(ItemCol::Stored);
        if (stamp.isEmpty())
            continue;
        const qint64 was = stamp.section(QLatin1Char('|'), 0, 0).toLongLong();
        // One differing stamp refuses the whole save, even if nothing names that item: the rows no
        // longer describe the stored items, so old numbers cannot be matched to new ones.
        if (stored.value(was) != stamp) {
            result.refusal = changed;
            return result;
        }
        claimed.insert(was, qint64(Numbers::read(row.value(ItemCol::Number))));
    }
    // A hash has no fixed key order. Sorting makes the refusal name the lowest item concerned and
    // keeps the moves in a steady order.
    QList<qint64> sorted = named.keys();
    std::sort(sorted.begin(), sorted.end());
    for (qint64 item : sorted) {
        if (!stored.contains(item))
            continue;   // names no stored item: nothing to carry
        if (!claimed.contains(item)) {
            result.refusal = removalRefusal(item, named.value(item));
            return result;
        }
        // With stored items 1, 2 and 3 and item 2 removed, the row stamped 3 now has number 2. If
        // an invoice names item 3, the move is {3, 2}; if one names item 2, the save has been
        // refused just above.
        if (claimed.value(item) != item)
            result.moves.append({item, claimed.value(item)});
    }
    return result;
}

// Carries the rows of `table` that name a moved item of the tour over to its new number, in one
// statement (every move at once, so that two items trading places do not meet).
void carryOver(Database& db, const QString& table, qint64 tourId, const QList<std::pair<qint64, qint64>>& moves)
{
    // For moves 1 to 2 and 2 to 1 the arguments are 1, 2, 2, 1, then the tour, then 1, 2, in the
    // order of the placeholders. The list of moves must not be empty, since a CASE without a WHEN
    // is not valid SQL.
    QString cases, list;
    QVariantList args;
    for (const auto& [from, to] : moves) {
        // The cast gives the bound number a definite integer type inside the CASE expression.
        cases += QStringLiteral(" WHEN ? THEN CAST(? AS INTEGER)");
        args << from << to;
    }
    args << tourId;
    for (const auto& move : moves) {
        list += list.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
        args << move.first;
    }
    // The CASE has no ELSE and would set TourItemID to NULL for an item that is not moving; the IN
    // list keeps such rows out of the update.
    db.execute(QStringLiteral("UPDATE %1 SET TourItemID = CASE TourItemID%2 END WHERE TourID = ? AND TourItemID IN (%3)")
                   .arg(table, cases, list),
               args);
}

} // namespace

// Item 3 with unit 12 gives "3|12|2024-05-01|2024-05-09", and without a unit
// "3||2024-05-01|2024-05-09". The number must stay first, because other functions here parse it
// back from the part before the first bar. Prices are not part of the stamp, so a change to a
// price alone does not show in it.
QString itemStamp(const QVariant& id, const QVariant& busId, const QVariant& start, const QVariant& end)
{
    auto day = [](const QVariant& v) { return DbValue::toDate(v).toString(Qt::ISODate); };
    return QStringLiteral("%1|%2|%3|%4")
        .arg(DbValue::toId(id))
        .arg(busId.isNull() ? QString() : QString::number(DbValue::toId(busId)), day(start), day(end));
}

// Gives the stamps in the order in which loadItemRows gives its rows, both sorted by item number.
QStringList itemStamps(Database& db, qint64 tourId)
{
    QStringList stamps;
    QSqlQuery items =
        db.exec(QStringLiteral("SELECT ID, BusID, StartDate, EndDate FROM TourItems WHERE TourID = ? ORDER BY ID"), {tourId});
    while (items.next())
        stamps << itemStamp(items.value(0), items.value(1), items.value(2), items.value(3));
    return stamps;
}

// The upper 32 bits of the key are the fixed tag and the lower 32 the tour number. The mask keeps
// the number out of the tag's half, so that tours below 2^32 each have their own key.
void lockItems(Database& db, qint64 tourId)
{
    // "QINV" and the tour, the key the invoice runs of a tour have always waited on.
    db.lockForTransaction((qint64(0x51494E56) << 32) | (tourId & 0xFFFFFFFFLL));
}

// Tells under which number each row's item is stored: a loaded row by its stamp, a new row by its
// place, counted from 1. Gives none when the numbers cannot be relied on, because items were
// changed elsewhere or a new row's number may belong to a stored item.
std::optional<QList<qint64>> storedNumbers(Database& db, qint64 tourId, const QList<QStringList>& rows)
{
    QList<qint64> numbers;
    QList<qint64> added;
    bool loaded = false;
    bool renumbered = false;
    for (int i = 0; i < rows.size(); ++i) {
        const QString stamp = rows.at(i).value(ItemCol::Stored);
        if (stamp.isEmpty()) {
            numbers << i + 1;
            added << i + 1;
            continue;
        }
        const qint64 was = stamp.section(QLatin1Char('|'), 0, 0).toLongLong();
        numbers << was;
        loaded = true;
        renumbered = renumbered || was != i + 1;
    }
    // Without loaded rows, or for a tour not yet saved, the places are the numbers and the
    // database is not asked.
    if (!loaded || tourId == 0)
        return numbers;
    // After a removal a new row's place can equal a stored number. With stored items 1, 2 and 3,
    // item 2 removed and one row added, the rows would give 1, 3 and 3.
    if (renumbered && !added.isEmpty())
        return std::nullopt;
    const QHash<qint64, QString> stored = storedStamps(db, tourId);
    for (const QStringList& row : rows) {
        const QString stamp = row.value(ItemCol::Stored);
        if (!stamp.isEmpty() && stored.value(stamp.section(QLatin1Char('|'), 0, 0).toLongLong()) != stamp)
            return std::nullopt;
    }
    // The loaded rows still match, but another machine may have added an item under a number that
    // a new row takes here.
    for (qint64 number : added)
        if (stored.contains(number))
            return std::nullopt;
    return numbers;
}

// Takes the numbers of the items that are kept and gives the refusal for the lowest stored item
// missing from them that an owner check names. It asks the database alone and writes nothing.
std::optional<QString> paidItemRemoval(Database& db, qint64 tourId, const QList<qint64>& numbers)
{
    if (tourId == 0)
        return std::nullopt;
    QList<qint64> paid;
    QSqlQuery q = db.exec(QStringLiteral("SELECT DISTINCT TourItemID FROM OwnerCheckDetail WHERE TourID = ? "
                                         "AND TourItemID IS NOT NULL ORDER BY TourItemID"),
                          {tourId});
    while (q.next())
        if (!numbers.contains(q.value(0).toLongLong()))
            paid << q.value(0).toLongLong();
    if (paid.isEmpty())
        return std::nullopt;
    // Owner-check days may name an item that is no longer stored; there is then nothing to remove
    // and no refusal.
    const QHash<qint64, QString> stored = storedStamps(db, tourId);
    for (qint64 item : paid)
        if (stored.contains(item))
            return removalRefusal(item, Naming{{}, {}, true});
    return std::nullopt;
}

// Gives the text for the first number that cannot be stored, going row by row, and within a row
// through the charges before the amounts made from them. The header totals come last, so that a
// faulty item cell is named before a total.
std::optional<QString> unstorableNumber(const TourHeader& h, const QList<QStringList>& rows)
{
    const QList<std::pair<QString, QString>> totals{{QStringLiteral("Total Tour Budget"), h.totalTourBudget},
                                                    {QStringLiteral("Included in Contract"), h.includedInContract},
                                                    {QStringLiteral("Client Resp."), h.clientResp}};
    for (const QStringList& row : rows) {
        for (const NumberCell& cell : numberCells()) {
            if (Numbers::readStorable(row.value(cell.col), cell.whole))
                continue;
            const QString field = QStringLiteral("Item %1: %2").arg(row.value(ItemCol::Number).trimmed(),
                                                                   ItemCol::headers().value(cell.col));
            return Numbers::unstorableText(field, cell.whole);
        }
    }
    for (const auto& [field, text] : totals) {
        if (!Numbers::readStorable(text))
            return Numbers::unstorableText(field);
    }
    return std::nullopt;
}

// Gives the tour's id, or none when the tour to update is gone or its items were refused. The
// caller tells the two apart by itemsRefused, which is set just in the second case; a caller that
// passes no pointer gets a DbError for a refusal.
std::optional<qint64> saveTour(Database& db, const TourHeader& h, const QList<QStringList>& rows,
                               const QString& userName, const QDateTime& now, std::optional<QString>* itemsRefused)
{
    // Checked before the transaction opens, so a number that cannot be stored costs no lock and no
    // write.
    if (const auto refusal = unstorableNumber(h, rows))
        throw DbError(*refusal);
    Transaction tx(db);
    // The lock has to come before the stored items are read, or another save could change them
    // between the check and the delete. A new tour has no id to lock by and no stored items.
    if (h.id != 0)
        lockItems(db, h.id);
    const QStringList headerColumns{"CustomerID", "Address1", "Address2", "City", "State", "Zip",
                                    "Contact1", "Phone1", "Fax1", "Email1", "Contact2", "Phone2",
                                    "Fax2", "Email2", "TourName", "Status", "Notes", "TotalTourBudget",
                                    "IncludedInContract", "ClientResp", "AllInclusive", "PayCommission"};
    // Values are matched to headerColumns by position, so a field added to one list needs its
    // place in the other.
    const QVariantList headerValues{h.customerId, h.address1, h.address2, h.city, h.state, h.zip,
                                    h.contact1, h.phone1, h.fax1, h.email1, h.contact2, h.phone2,
                                    h.fax2, h.email2, h.tourName, h.status, h.notes,
                                    number(h.totalTourBudget), number(h.includedInContract),
                                    number(h.clientResp), int(h.allInclusive), int(h.payCommission)};
    qint64 id = h.id;
    if (id == 0) {
        id = db.insert(QStringLiteral("Tour"), QStringList{"DateEntered", "EnteredBy"} + headerColumns,
                       QVariantList{now, userName} + headerValues);
    } else if (db.updateById(QStringLiteral("Tour"), id, QStringList{"DateEdited", "EditedBy"} + headerColumns,
                             QVariantList{now, userName} + headerValues) == 0) {
        return std::nullopt;
    }

    // Invoice lines and owner-check days go with their items to the numbers the rows give them,
    // decided on the rows as they stand now (the lock above holds other saves off).
    if (h.id != 0) {
        // Runs after the lock and before the delete below, as it needs the stored items unchanged.
        const Carried carried = carriedItems(db, id, rows);
        if (carried.refusal && itemsRefused) {
            *itemsRefused = carried.refusal;
            return std::nullopt;   // rolled back: nothing written
        }
        if (carried.refusal)
            throw DbError(*carried.refusal);
        if (!carried.moves.isEmpty()) {
            carryOver(db, QStringLiteral("InvoiceItems"), id, carried.moves);
            carryOver(db, QStringLiteral("OwnerCheckDetail"), id, carried.moves);
        }
    }

    // The rows replace the stored items as a whole, which is how removed items disappear and
    // renumbered ones get their new numbers.
    db.execute(QStringLiteral("DELETE FROM TourItems WHERE TourID = ?"), {id});
    QStringList columns{"ID", "TourID", "StartDate", "EndDate", "DiscountedDays", "TravelDaysIn",
                        "TravelDaysOut", "TourDays", "BilledDays", "BilledMonths", "TotalMileage",
                        "PriceNotes", "BusID"};
    // Indexed by Tours::Charge, so the order must follow that enum. loadItemRows has the same
    // list, and a prefix changed in one must be changed in the other.
    static const char* prefixes[Tours::ChargeCount] = {
        "Bus", "Driver", "AddDriver", "DOT", "Satellite", "Internet", "HotelBuyOut", "Supplies", "BusWash",
        "Linen", "Generator", "Fuel", "Engine", "Carpet", "Cleaning", "Permit", "Misc", "PayrollFee", "Admin"};
    // This loop and the one that fills the values below must test the same conditions in the same
    // order. For the driver charge the columns are DriverID, DriverRate, DriverTotal and the three
    // flags; one extra or missing entry would shift the values after it into wrong columns.
    for (int c = 0; c < Tours::ChargeCount; ++c) {
        const QString p = QString::fromLatin1(prefixes[c]);
        const ItemCol::ChargeColumns& cols = ItemCol::Charges[size_t(c)];
        if (c == Tours::Driver)
            columns << "DriverID";
        if (c == Tours::AddDriver)
            columns << "AddDriverID";
        if (c == Tours::Misc)
            columns << "MiscDesc";
        if (cols.rate >= 0)
            columns << p + "Rate";
        if (cols.rateType >= 0)
            columns << p + "RateType";
        columns << p + "Total" << p + "Contract" << p + "Driver" << p + "Client";
    }
    columns << "TourBudget" << "IncludedInContract" << "DriverCollect" << "ClientResp"
            << "PickupDate" << "PickupLocation" << "PickupAddress" << "PickupCity" << "PickupState"
            << "PickupZip" << "PickupPhone" << "PickupContacts" << "HotelRoomAtPickup" << "FirstDrive"
            << "EndingDate" << "EndingLocation" << "EndingAddress" << "EndingCity" << "EndingState"
            << "EndingZip" << "EndingPhone" << "MinimumBunks" << "Passengers" << "PickupNotes"
            << "Commission" << "CommissionPerMonth";

    for (const QStringList& row : rows) {
        auto cell = [&](int col) { return row.value(col); };
        QVariantList v{qint64(Numbers::read(cell(ItemCol::Number))), id, date(cell(ItemCol::StartDate)),
                       date(cell(ItemCol::EndDate))};
        for (int col : {ItemCol::DiscountDays, ItemCol::TravelIn, ItemCol::TravelOut})
            v << number(cell(col));
        // Cast to a whole number like the item number; unstorableNumber has checked both cells as
        // whole-number ones.
        v << qint64(Numbers::read(cell(ItemCol::TourDays)));
        for (int col : {ItemCol::BilledDays, ItemCol::BilledMonths, ItemCol::TotalMiles})
            v << number(cell(col));
        v << cell(ItemCol::PriceNotes) << key(cell(ItemCol::BusID));
        for (int c = 0; c < Tours::ChargeCount; ++c) {
            const ItemCol::ChargeColumns& cols = ItemCol::Charges[size_t(c)];
            if (c == Tours::Driver)
                v << key(cell(ItemCol::DriverID));
            if (c == Tours::AddDriver)
                v << key(cell(ItemCol::AddDriverID));
            if (c == Tours::Misc)
                v << cell(ItemCol::MiscDesc);
            if (cols.rate >= 0)
                v << number(cell(cols.rate));
            if (cols.rateType >= 0)
                v << cell(cols.rateType);
            v << number(cell(cols.total));
            flags(cell(cols.pmt), v);
        }
        for (int col : {ItemCol::Budget, ItemCol::Contract, ItemCol::DriverCollect, ItemCol::Client})
            v << number(cell(col));
        // The twenty pickup and ending cells go in as text, in the order of the columns from
        // PickupDate to PickupNotes above.
        for (int col = ItemCol::PickupFirst; col <= ItemCol::PickupLast; ++col)
            v << cell(col);
        v << number(cell(ItemCol::Commission)) << number(cell(ItemCol::CommissionPerMonth));
        db.insertRow(QStringLiteral("TourItems"), columns, v);
    }

    // Referrals are rebuilt like the items, since they name items by number and the numbers may
    // have changed.
    db.execute(QStringLiteral("DELETE FROM Referrals WHERE TourID = ?"), {id});
    for (const QStringList& row : rows) {
        const double amount = Numbers::read(row.value(ItemCol::ReferralAmount));
        // An item with amount 0 gets no referral row; loadItemRows then reads back amount 0 and
        // company 0.
        if (amount == 0)
            continue;
        db.insertRow(QStringLiteral("Referrals"), {"TourID", "TourItemID", "BusID", "Rate", "ReferralCompanyID"},
                     {id, qint64(Numbers::read(row.value(ItemCol::Number))), key(row.value(ItemCol::BusID)), amount,
                      qint64(Numbers::read(row.value(ItemCol::ReferralCompanyID)))});
    }
    tx.commit();
    return id;
}

QList<QStringList> loadItemRows(Database& db, qint64 tourId)
{
    // The left joins keep items that have no unit, driver or referral. The referral is matched by
    // item number and tour together, because item numbers start again in each tour.
    const auto records = db.rows(QStringLiteral(
        "SELECT TourItems.*,Bus.Name AS BusName,Driver.Name AS DvrName,AddDriver.Name AS AddDvrName,"
        "COALESCE(RF.Rate,0) AS RFRate,COALESCE(RF.ReferralCompanyID,0) AS RFCompanyID "
        "FROM TourItems LEFT JOIN Bus ON TourItems.BusID = Bus.ID "
        "LEFT JOIN Driver ON TourItems.DriverID = Driver.ID "
        "LEFT JOIN Driver AddDriver ON TourItems.AddDriverID = AddDriver.ID "
        "LEFT JOIN Referrals RF ON TourItems.ID = RF.TourItemID AND TourItems.TourID = RF.TourID "
        "WHERE TourItems.TourID = ? ORDER BY TourItems.ID"),
        {tourId});
    static const char* prefixes[Tours::ChargeCount] = {
        "Bus", "Driver", "AddDriver", "DOT", "Satellite", "Internet", "HotelBuyOut", "Supplies", "BusWash",
        "Linen", "Generator", "Fuel", "Engine", "Carpet", "Cleaning", "Permit", "Misc", "PayrollFee", "Admin"};
    QList<QStringList> rows;
    for (const QSqlRecord& r : records) {
        // NULL becomes an empty cell, so that a missing number stays distinct from a stored 0.
        auto num = [&](const char* col) {
            const QVariant v = r.value(QLatin1String(col));
            return v.isNull() ? QString() : Numbers::write(DbValue::toDouble(v));
        };
        auto id = [&](const char* col) {
            const QVariant v = r.value(QLatin1String(col));
            return v.isNull() ? QString() : QString::number(DbValue::toId(v));
        };
        auto text = [&](const QString& col) { return DbValue::toText(r.value(col)); };
        QStringList row(ItemCol::Count);
        row[ItemCol::Number] = id("ID");
        row[ItemCol::Unit] = text("BusName");
        row[ItemCol::BusID] = id("BusID");
        row[ItemCol::StartDate] = Tours::gridDate(DbValue::toDate(r.value("StartDate")));
        row[ItemCol::EndDate] = Tours::gridDate(DbValue::toDate(r.value("EndDate")));
        row[ItemCol::Driver] = text("DvrName");
        row[ItemCol::DriverID] = id("DriverID");
        row[ItemCol::AddDriver] = text("AddDvrName");
        row[ItemCol::AddDriverID] = id("AddDriverID");
        row[ItemCol::Budget] = num("TourBudget");
        row[ItemCol::Contract] = num("IncludedInContract");
        row[ItemCol::DriverCollect] = num("DriverCollect");
        row[ItemCol::Client] = num("ClientResp");
        row[ItemCol::DiscountDays] = num("DiscountedDays");
        row[ItemCol::TravelIn] = num("TravelDaysIn");
        row[ItemCol::TravelOut] = num("TravelDaysOut");
        row[ItemCol::TourDays] = num("TourDays");
        row[ItemCol::BilledDays] = num("BilledDays");
        row[ItemCol::BilledMonths] = num("BilledMonths");
        row[ItemCol::TotalMiles] = num("TotalMileage");
        row[ItemCol::PriceNotes] = text("PriceNotes");
        for (int c = 0; c < Tours::ChargeCount; ++c) {
            const QString p = QString::fromLatin1(prefixes[c]);
            const ItemCol::ChargeColumns& cols = ItemCol::Charges[size_t(c)];
            // The temporary byte array lives until the end of the statement, so the pointer is
            // valid while num reads the column.
            if (cols.rate >= 0)
                row[cols.rate] = num(QString(p + "Rate").toLatin1().constData());
            if (cols.rateType >= 0)
                row[cols.rateType] = text(p + "RateType");
            row[cols.total] = num(QString(p + "Total").toLatin1().constData());
            // The first flag set decides, and with none set the charge loads as "Client Resp". A
            // charge saved with any other payment text therefore comes back as "Client Resp".
            row[cols.pmt] = DbValue::toFlag(r.value(p + "Contract"))       ? QStringLiteral("Contract")
                            : DbValue::toFlag(r.value(p + "Driver"))       ? QStringLiteral("Driver Collect")
                                                                           : QStringLiteral("Client Resp");
        }
        row[ItemCol::MiscDesc] = text("MiscDesc");
        static const char* pickup[20] = {
            "PickupDate", "PickupLocation", "PickupAddress", "PickupCity", "PickupState", "PickupZip",
            "PickupPhone", "PickupContacts", "HotelRoomAtPickup", "FirstDrive", "EndingDate", "EndingLocation",
            "EndingAddress", "EndingCity", "EndingState", "EndingZip", "EndingPhone", "MinimumBunks",
            "Passengers", "PickupNotes"};
        for (int i = 0; i < 20; ++i)
            row[ItemCol::PickupFirst + i] = text(QLatin1String(pickup[i]));
        row[ItemCol::Commission] = num("Commission");
        row[ItemCol::CommissionPerMonth] = num("CommissionPerMonth");
        row[ItemCol::ReferralCompanyID] = QString::number(DbValue::toId(r.value("RFCompanyID")));
        row[ItemCol::ReferralAmount] = Numbers::write(DbValue::toDouble(r.value("RFRate")));
        // Must be made from the same four columns as in storedStamps, or unchanged items would
        // look changed at the next save.
        row[ItemCol::Stored] = itemStamp(r.value("ID"), r.value("BusID"), r.value("StartDate"), r.value("EndDate"));
        rows << row;
    }
    return rows;
}

// Two periods overlap when each starts no later than the other ends, both days included. Asked for
// 5/10 to 5/12, an item ending on 5/10 is a conflict and one ending on 5/9 is not. That is why end
// is bound to StartDate and start to EndDate. Closed quotes and the tour's own items are left out.
QStringList scheduleConflicts(Database& db, qint64 unitId, const QDate& start, const QDate& end, qint64 tourId)
{
    const auto records = db.rows(QStringLiteral(
        "SELECT Customer.Name AS CustomerName,TourName,StartDate,EndDate FROM TourItems "
        "LEFT JOIN Tour ON TourItems.TourID = Tour.ID LEFT JOIN Customer ON Tour.CustomerID = Customer.ID "
        "WHERE TourItems.TourID <> ? AND Tour.Status <> ? AND TourItems.StartDate <= ? "
        "AND TourItems.EndDate >= ? AND TourItems.BusID = ? "
        "ORDER BY Customer.Name NULLS FIRST,Tour.TourName NULLS FIRST,TourItems.TourID,TourItems.ID"),
        {tourId, QStringLiteral("Quote - Closed"), end, start, unitId});
    QStringList lines;
    // Each line is indented by five spaces and reads like "Customer - Tour - 5/1/2024-5/9/2024".
    for (const QSqlRecord& r : records)
        lines << QStringLiteral("     ") + DbValue::toText(r.value(0)) + QStringLiteral(" - ") + DbValue::toText(r.value(1))
                     + QStringLiteral(" - ") + Tours::gridDate(DbValue::toDate(r.value(2))) + QLatin1Char('-')
                     + Tours::gridDate(DbValue::toDate(r.value(3)));
    return lines;
}

} // namespace TourRecords
