#pragma once
#include "platform/SmtpMail.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Database;

// The mail notice of a new maintenance ticket: sent by the preventive-maintenance run right after
// it stores each ticket, to the company's maintenance address and, when the ticket names one, to
// the ticket's further notify address. Sender and server come from the company settings.
namespace Maintenance {

// The notice of one stored ticket as it is mailed.
struct TicketNotice {
    QString subject;          // "New Wrenchbay Ticket - " and the unit's name
    QString body;             // thirteen lines separated by CR LF
    QString addNotifyEmail;   // the ticket's further address, as stored
};

// Reads the ticket with its unit and driver names (one statement); nothing when there is no
// ticket of that ID.
std::optional<TicketNotice> readTicketNotice(Database& db, qint64 ticketId);

// What became of the notice of one ticket.
struct TicketMailOutcome {
    struct Attempt {
        QString to;
        SmtpMail::Result result;
    };
    qint64 ticketId = 0;
    bool ticketFound = false;
    QList<Attempt> attempts;   // in the order sent; a failure ends the list
    QStringList warnings;      // a recipient left out, and why

    int sentCount() const;
    bool failed() const;
    // The failure as the user reads it; empty when nothing failed.
    QString failureText() const;
};

inline const QString TicketMailTitle = QStringLiteral("Wrenchbay Ticket Mail");

// Sends one plain-text message to one recipient, from the company's sender through the company's
// mail server. The result says whether the server took it, and why not.
SmtpMail::Result SendEmail(const QString& to, const QString& subject, const QString& body);

// Mails the notice of the stored ticket; with send false it does nothing. The first message goes
// to the company's maintenance address; an empty one is left out with a warning. Then, when the
// ticket holds a further address, the same message goes there, unless the first failed. Database
// errors go to the caller (DbError) with nothing sent. Shows nothing: the caller reports the
// outcome (ShowTicketMailOutcome, or its own list).
TicketMailOutcome EmailNewTicket(qint64 ticketId, bool send = true);

// Shows the outcome's warnings and its failure to the user, each under TicketMailTitle; nothing
// when all went out.
void ShowTicketMailOutcome(const TicketMailOutcome& outcome);

} // namespace Maintenance
