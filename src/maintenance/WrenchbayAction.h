#pragma once
#include "core/RecordTypes.h"
#include "maintenance/WrenchbayTicket.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

class Database;

// One action of a maintenance ticket (table WrenchbayAction): a dated line of work or cost with
// its description, accounting data and bill-to. Actions are never deleted. The action window
// writes every column at each save; the ticket window adds a ticket's first action through the
// same writer.
struct WrenchbayAction
{
    qint64 ID = 0;          // 0 for an action not saved yet
    qint64 TicketID = 0;
    QDate ActionDate;
    bool EmailDriver = false;
    QString AddNotifyEmail;
    // The description and the accounting columns (IDs of 0 are "none").
    FirstAction line;

    // As read back: the audit stamps, whether the amounts hold a value, and the names of the
    // vendor, account and bill-to driver or owner the action points to, so that the window can
    // show one that its lists no longer offer instead of dropping it at the next save (empty
    // when the record is gone).
    QString EnteredBy;
    QDateTime EnteredDate;
    QString EditedBy;
    QDateTime EditedDate;
    bool hasAmount = true;
    bool hasBillableAmount = true;
    QString VendorName;
    QString AccountName;
    QString BillToName;

    static constexpr int MaxAddNotifyEmailLength = 500;
    static constexpr int MaxDescriptionLength = 5000;

    // The action with its names; nothing when no action has the ID. One statement.
    static std::optional<WrenchbayAction> load(Database& db, qint64 id);
};

namespace Maintenance {

// The refusals of the action window's Save, each shown before anything is written.
Records::Refusal actionPermissionRefusal();
Records::Refusal actionRequiredRefusal();
Records::Refusal actionGoneRefusal();

// A ticket and a description must be given.
std::optional<Records::Refusal> checkActionRequired(const QString& ticketId, const QString& description);

struct ActionSaveResult {
    Records::SaveResult saved = Records::SaveResult::Added;
    qint64 id = 0;
};

// Writes the action: a new row for ID 0 (with who entered it), otherwise every column of the row
// of ID. Both stamp who edited it last. A row that another user deleted is Gone and nothing is
// written. One statement; the caller holds any transaction it belongs to.
ActionSaveResult saveAction(Database& db, const WrenchbayAction& action, const QString& userName, const QDateTime& now);

} // namespace Maintenance
