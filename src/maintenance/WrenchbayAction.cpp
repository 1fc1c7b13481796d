/*
 * Loads one maintenance action together with the names it points to, and writes it back as a new
 * or a changed row. The accounting fields and the description travel in the nested line, the rest
 * in the action itself. checkActionRequired and the refusals serve the caller: saveAction applies
 * no check of its own, so checks belong before it. The names are for display only and are not
 * written.
 */
#include "maintenance/WrenchbayAction.h"
#include "core/Database.h"
#include "core/DbValue.h"
#include "maintenance/TicketAccounting.h"

// Gives nothing when no row has the ID. LEFT JOINs are used so that an action without a vendor,
// account or bill-to still loads, with the name empty. The joins do not ask whether a driver is
// inactive or a vendor has moved to another target, so a name is found even when the choice lists
// no longer offer it.
std::optional<WrenchbayAction> WrenchbayAction::load(Database& db, qint64 id)
{
    // BillToID is a driver's or an owner's ID depending on Billable, and the same number can exist
    // in both tables. With BillToID 7 and the kind BillToInvestor, the Driver join finds nothing
    // and COALESCE takes the name of owner 7; without the test on Billable, driver 7 would win.
    // For other kinds both joins stay empty. The placeholders in the joins come before the one in
    // WHERE, so the ID is bound last.
    const auto r = db.row(QStringLiteral(
        "SELECT WrenchbayAction.ID, WrenchbayAction.TicketID, WrenchbayAction.ActionDate, WrenchbayAction.EmailDriver, "
        "WrenchbayAction.AddNotifyEmail, WrenchbayAction.Description, WrenchbayAction.QBSync, "
        "WrenchbayAction.VendorID, WrenchbayAction.AccountID, WrenchbayAction.RefNumber, WrenchbayAction.Amount, "
        "WrenchbayAction.Billable, WrenchbayAction.BillToID, WrenchbayAction.BillableAmount, "
        "WrenchbayAction.EnteredBy, WrenchbayAction.EnteredDate, WrenchbayAction.EditedBy, WrenchbayAction.EditedDate, "
        "WrenchbayVendor.Name AS VendorName, WrenchbayQBAccount.Name AS AccountName, "
        "COALESCE(Driver.Name, Owner.Name) AS BillToName "
        "FROM WrenchbayAction "
        "LEFT JOIN WrenchbayVendor ON WrenchbayVendor.ID = WrenchbayAction.VendorID "
        "LEFT JOIN WrenchbayQBAccount ON WrenchbayQBAccount.ID = WrenchbayAction.AccountID "
        "LEFT JOIN Driver ON WrenchbayAction.Billable = ? AND Driver.ID = WrenchbayAction.BillToID "
        "LEFT JOIN Owner ON WrenchbayAction.Billable = ? AND Owner.ID = WrenchbayAction.BillToID "
        "WHERE WrenchbayAction.ID = ?"),
                          {Maintenance::BillToDriver, Maintenance::BillToInvestor, id});
    if (!r)
        return std::nullopt;
    WrenchbayAction a;
    a.ID = DbValue::toId(r->value(0));
    a.TicketID = DbValue::toId(r->value(1));
    a.ActionDate = DbValue::toDate(r->value(2));
    a.EmailDriver = DbValue::toFlag(r->value(3));
    a.AddNotifyEmail = DbValue::toText(r->value(4));
    a.line.Description = DbValue::toText(r->value(5));
    a.line.QBSync = DbValue::toId(r->value(6));
    a.line.VendorID = DbValue::toId(r->value(7));
    a.line.AccountID = DbValue::toId(r->value(8));
    a.line.RefNumber = DbValue::toText(r->value(9));
    // Remembers whether an amount was stored at all, which the money value alone need not show:
    // NULL and a stored 0.00 are different things to the form.
    a.hasAmount = !r->value(10).isNull();
    a.line.Amount = DbValue::toMoney(r->value(10));
    a.line.Billable = DbValue::toText(r->value(11));
    a.line.BillToID = DbValue::toId(r->value(12));
    a.hasBillableAmount = !r->value(13).isNull();
    a.line.BillableAmount = DbValue::toMoney(r->value(13));
    a.EnteredBy = DbValue::toText(r->value(14));
    a.EnteredDate = DbValue::toDateTime(r->value(15));
    a.EditedBy = DbValue::toText(r->value(16));
    a.EditedDate = DbValue::toDateTime(r->value(17));
    a.VendorName = DbValue::toText(r->value(18));
    a.AccountName = DbValue::toText(r->value(19));
    a.BillToName = DbValue::toText(r->value(20));
    return a;
}

namespace Maintenance {

Records::Refusal actionPermissionRefusal()
{
    return {QStringLiteral("Invalid Permission"), QStringLiteral("You do not have permission to save this record.")};
}

Records::Refusal actionRequiredRefusal()
{
    return {QStringLiteral("Required Fields"),
            QStringLiteral("You must enter a ticket and  description before saving.")};
}

Records::Refusal actionGoneRefusal()
{
    return Records::goneRefusal(QStringLiteral("action"));
}

// Takes the texts as the form holds them. Only an empty text is refused; blanks count as content
// here, unlike in VendorOrAccount::checkRequired.
std::optional<Records::Refusal> checkActionRequired(const QString& ticketId, const QString& description)
{
    if (ticketId.isEmpty() || description.isEmpty())
        return actionRequiredRefusal();
    return std::nullopt;
}

// An ID of 0 adds a row and any other ID changes that row. The action is not modified, so the
// caller learns a new row's ID from the result. The caller passes in the time, and one save uses
// the same moment for all its stamps.
ActionSaveResult saveAction(Database& db, const WrenchbayAction& action, const QString& userName, const QDateTime& now)
{
    const FirstAction& a = action.line;
    // These are the columns written in both cases, and values must follow the same order, 15
    // entries each. A column added to one list alone shifts every later value into the wrong
    // column.
    const QStringList columns{QStringLiteral("EditedDate"),   QStringLiteral("EditedBy"),
                              QStringLiteral("TicketID"),     QStringLiteral("ActionDate"),
                              QStringLiteral("EmailDriver"),  QStringLiteral("AddNotifyEmail"),
                              QStringLiteral("Description"),  QStringLiteral("QBSync"),
                              QStringLiteral("VendorID"),     QStringLiteral("AccountID"),
                              QStringLiteral("RefNumber"),    QStringLiteral("Amount"),
                              QStringLiteral("Billable"),     QStringLiteral("BillToID"),
                              QStringLiteral("BillableAmount")};
    const QVariantList values{now,
                              DbValue::textValue(userName),
                              action.TicketID,
                              DbValue::orNull(action.ActionDate),
                              action.EmailDriver,
                              DbValue::textValue(action.AddNotifyEmail),
                              DbValue::textValue(a.Description),
                              a.QBSync,
                              a.VendorID,
                              a.AccountID,
                              DbValue::textValue(a.RefNumber),
                              a.Amount,
                              DbValue::textValue(a.Billable),
                              a.BillToID,
                              a.BillableAmount};
    ActionSaveResult result;
    if (action.ID == 0) {
        // A new row also gets the entry stamps, put in front of both lists so that the pairing
        // holds. Its entered and edited stamps are therefore equal. A later change writes only the
        // edited pair and leaves the entry stamps alone.
        result.id = db.insert(QStringLiteral("WrenchbayAction"),
                              QStringList{QStringLiteral("EnteredDate"), QStringLiteral("EnteredBy")} + columns,
                              QVariantList{now, DbValue::textValue(userName)} + values);
        result.saved = Records::SaveResult::Added;
        return result;
    }
    // No row updated means the action was removed after it was loaded. It is reported as Gone and
    // not added again, which leaves the decision to the caller.
    if (db.updateById(QStringLiteral("WrenchbayAction"), action.ID, columns, values) == 0) {
        result.saved = Records::SaveResult::Gone;
        return result;
    }
    result.id = action.ID;
    result.saved = Records::SaveResult::Changed;
    return result;
}

} // namespace Maintenance
