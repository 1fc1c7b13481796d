#pragma once
#include "maintenance/PreventiveMaintenance.h"
#include "maintenance/TicketMail.h"

#include <QStringList>
#include <QVariant>
#include <QWidget>

class FlexGrid;
class QDateEdit;
class QPushButton;

// "Wrenchbay PM": the preventive-maintenance run. "Create Tickets" asks first, then opens a ticket
// for every service due on an active unit (PreventiveMaintenance), mails each ticket's notice to
// the maintenance address once the ticket is stored, and lists each ticket below the rows of the
// earlier runs since the window was opened ("Bus Name", "Action", "Ticket ID"). The date shows
// the day the run dates its tickets and compares due dates with: today.
class frmWrenchbayPM : public QWidget
{
    Q_OBJECT

public:
    static constexpr bool FixedBorder = true;
    static constexpr bool MinimizeButton = true;
    static inline const QString Caption = QStringLiteral("Wrenchbay PM");
    static inline const QString Permission = QStringLiteral("Wrenchbay PM");
    static inline const QString ConfirmTitle = QStringLiteral("Confirmation");
    static inline const QString ConfirmText = QStringLiteral(
        "This will generate Wrenchbay Tickets for each bus that needs maintenance. Are you sure you want to continue?");
    static inline const QString ProblemTitle = QStringLiteral("Wrenchbay PM");

    explicit frmWrenchbayPM(QWidget* parent = nullptr);
    QSize sizeHint() const override;

    // Create Tickets: the question, the run, the grid rows, the mail; then one message about the
    // values that could not be read and one about the notices that did not go out, if any.
    void RunPreventiveMaintenance();

    QDateEdit* dtDate;
    FlexGrid* vsfgTickets;
    QPushButton* btnExecute;
    QPushButton* btnExit;

private:
    // The opened ticket below the rows of the earlier runs, the whole list filled again in one
    // step (the columns centred and fitted to their contents).
    void addRow(const Maintenance::Opened& opened);
    QList<QStringList> m_rows;   // every ticket opened since the window was opened
    QList<QVariant> m_keys;      // their ticket IDs

    // The mail of one run.
    struct Mail {
        bool sending = true;                        // false after the first failure
        std::optional<Maintenance::TicketMailOutcome> failure;
        QList<qint64> notSent;                      // tickets after the failure
        QStringList warnings;
        QList<qint64> warned;                       // tickets whose notice was only partly sent
    };
    void mail(Mail& m, qint64 ticketId);
    // A ticket that an earlier run could not tell was stored, found stored after all: its row,
    // and its notice mailed.
    void ticketStoredAfterAll(const Maintenance::Opened& opened);
    static void showMailSummary(const Mail& m);
    static void showProblems(const QList<Maintenance::Problem>& problems);
};
