/*
 * Builds the mail notice of a stored ticket, sends it and reports what became of it.
 * EmailNewTicket reads the ticket through readTicketNotice, passes the text to SendEmail for each
 * address and records every attempt in a TicketMailOutcome. The outcome's methods work from that
 * list of attempts alone, and ShowTicketMailOutcome turns it into messages for the user. The
 * ticket must be stored before the mail is asked for, since its text is read back from the
 * database.
 */
#include "maintenance/TicketMail.h"
#include "core/Database.h"
#include "core/DbValue.h"
#include "core/Format.h"
#include "core/Numbers.h"
#include "shell/MainMod.h"

namespace Maintenance {

std::optional<TicketNotice> readTicketNotice(Database& db, qint64 ticketId)
{
    // LEFT joins keep the ticket when its unit or a driver has no record; inner joins would make
    // such a ticket look missing. Driver is joined twice, once for each driver column.
    const std::optional<QSqlRecord> r = db.row(QStringLiteral(
        "SELECT WB.TicketDate, WB.Miles, WB.Location, WB.Priority, WB.AddNotifyEmail, WB.EnteredBY, "
        "WB.EnteredDate, WB.Description, Bus.Name AS BusName, D1.Name AS DriverName, D2.Name AS AddDriverName "
        "FROM WrenchbayTicket WB LEFT JOIN Bus ON WB.BusID = Bus.ID LEFT JOIN Driver D1 ON WB.DriverID = D1.ID "
        "LEFT JOIN Driver D2 ON WB.AddDriverID = D2.ID WHERE WB.ID = ?"),
        {ticketId});
    if (!r)
        return std::nullopt;
    auto text = [&](const char* column) { return DbValue::toText(r->value(QLatin1String(column))); };
    // Kept as a variant so that a ticket without miles shows a blank, while stored miles of 0 are
    // still written as a number.
    const QVariant miles = r->value(QStringLiteral("Miles"));
    const QString busName = text("BusName");

    TicketNotice notice;
    notice.subject = QStringLiteral("New Wrenchbay Ticket - ") + busName;
    const QStringList lines{
        QStringLiteral("Ticket ID: ") + QString::number(ticketId),
        QStringLiteral("Bus: ") + busName,
        QStringLiteral("Driver: ") + text("DriverName"),
        QStringLiteral("Add Driver: ") + text("AddDriverName"),
        QStringLiteral("Ticket Date: ") + Format::generalDate(QDateTime(DbValue::toDate(r->value(QStringLiteral("TicketDate"))), QTime(0, 0))),
        QStringLiteral("Miles: ") + (miles.isNull() ? QString() : Numbers::write(DbValue::toDouble(miles))),
        QStringLiteral("Location: ") + text("Location"),
        QStringLiteral("Priority: ") + text("Priority"),
        QStringLiteral("Add. Notify Email: ") + text("AddNotifyEmail") + QStringLiteral("   "),
        QStringLiteral("Entered: ") + text("EnteredBY") + QStringLiteral(" - ")
            + Format::generalDate(DbValue::toDateTime(r->value(QStringLiteral("EnteredDate")))),
        QStringLiteral("Description:"),
        QString(),
        text("Description"),
    };
    notice.body = lines.join(QStringLiteral("\r\n"));
    notice.addNotifyEmail = text("AddNotifyEmail");
    return notice;
}

int TicketMailOutcome::sentCount() const
{
    int n = 0;
    for (const Attempt& a : attempts)
        n += a.result.sent ? 1 : 0;
    return n;
}

bool TicketMailOutcome::failed() const
{
    // Only attempts count. With no address at all the list is empty: nothing was sent, yet nothing
    // failed either, and the warning tells of it.
    for (const Attempt& a : attempts)
        if (!a.result.sent)
            return true;
    return false;
}

QString TicketMailOutcome::failureText() const
{
    for (const Attempt& a : attempts) {
        if (!a.result.sent) {
            // The three texts go in with one arg call, so a "%1" inside the address or the
            // server's error stays as it is instead of being replaced.
            return QStringLiteral("The notice of ticket %1 could not be sent to %2.\n\n%3")
                .arg(QString::number(ticketId), a.to.isEmpty() ? QStringLiteral("\"\"") : a.to, a.result.error);
        }
    }
    return {};
}

SmtpMail::Result SendEmail(const QString& to, const QString& subject, const QString& body)
{
    const CompanyRecord& company = MainMod::run().CompanySettings;
    SmtpMail::Message message;
    // The sender is trimmed here but the recipient is used as given; EmailNewTicket trims both of
    // its addresses before it calls.
    message.fromAddress = company.EmailFromAddress.trimmed();
    message.fromName = company.EmailFromName;
    message.to = to;
    message.subject = subject;
    message.body = body;
    message.date = MainMod::clock().now();
    return SmtpMail::send(company.EmailServer, message);
}

TicketMailOutcome EmailNewTicket(qint64 ticketId, bool send)
{
    TicketMailOutcome outcome;
    outcome.ticketId = ticketId;
    if (!send)
        return outcome;
    const std::optional<TicketNotice> notice = readTicketNotice(MainMod::db(), ticketId);
    // The outcome then has ticketFound false and no attempts, so failed() is false; a caller that
    // must notice a missing ticket has to test ticketFound.
    if (!notice)
        return outcome;
    outcome.ticketFound = true;

    const QString maintenance = MainMod::run().CompanySettings.MaintenanceEmail.trimmed();
    if (maintenance.isEmpty()) {
        outcome.warnings << QStringLiteral(
            "The company settings hold no maintenance e-mail address, so the notice of ticket %1 went to no "
            "maintenance address.").arg(ticketId);
    } else {
        // The attempt is recorded before its result is tested, so a failure is in the list for
        // failureText to find.
        outcome.attempts.append({maintenance, SendEmail(maintenance, notice->subject, notice->body)});
        if (!outcome.attempts.back().result.sent)
            return outcome;
    }
    // An address of spaces alone counts as none.
    const QString further = notice->addNotifyEmail.trimmed();
    if (!further.isEmpty())
        outcome.attempts.append({further, SendEmail(further, notice->subject, notice->body)});
    return outcome;
}

void ShowTicketMailOutcome(const TicketMailOutcome& outcome)
{
    // Both kinds can occur together: without a maintenance address and with a further address that
    // fails, the user sees the warning and then the error.
    for (const QString& warning : outcome.warnings)
        MainMod::ui().warn(TicketMailTitle, warning);
    if (outcome.failed())
        MainMod::ui().error(TicketMailTitle, outcome.failureText());
}

} // namespace Maintenance
