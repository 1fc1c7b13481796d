#include "maintenance/frmWrenchbayPM.h"
#include "widgets/Controls.h"
#include "widgets/FlexGrid.h"
#include "widgets/WaitCursor.h"
#include "shell/MainMod.h"
#include "shell/MenuCommands.h"
#include "shell/Permissions.h"

#include <QCoreApplication>
#include <QPointer>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Maintenance;

namespace {

enum Col { ColBusName, ColAction, ColTicketID, ColCount };
const QStringList Headers{QStringLiteral("Bus Name"), QStringLiteral("Action"), QStringLiteral("Ticket ID")};

QString idList(const QList<qint64>& ids)
{
    QStringList texts;
    for (qint64 id : ids)
        texts << QString::number(id);
    return texts.join(QStringLiteral(", "));
}

} // namespace

frmWrenchbayPM::frmWrenchbayPM(QWidget* parent) : QWidget(parent)
{
    using namespace Controls;
    setObjectName(QStringLiteral("frmWrenchbayPM"));
    setWindowTitle(Caption);

    dtDate = datePicker("dtDate", this);
    // The run dates its tickets today, whatever the box shows: the box only shows that day.
    dtDate->setEnabled(false);
    vsfgTickets = grid("vsfgTickets", this);
    vsfgTickets->setSelectionMode(FlexGrid::SelectionMode::ByRow);
    btnExecute = button("btnExecute", QStringLiteral("Create Tickets"), this);
    btnExit = button("btnExit", QStringLiteral("Exit"), this);

    auto* top = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Date"), this);
    label->setBuddy(dtDate);
    top->addWidget(label);
    top->addWidget(dtDate);
    top->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnExecute);
    buttons->addWidget(btnExit);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(top);
    layout->addWidget(vsfgTickets, 1);
    layout->addLayout(buttons);

    connect(btnExecute, &QPushButton::clicked, this, &frmWrenchbayPM::RunPreventiveMaintenance);
    connect(btnExit, &QPushButton::clicked, this, &QWidget::close);

    dtDate->setDate(MainMod::clock().today());
    vsfgTickets->setCols(ColCount);
    vsfgTickets->centreColumns();
    vsfgTickets->fill(Headers, {});
}

QSize frmWrenchbayPM::sizeHint() const
{
    return {6600 / Twips, 6000 / Twips};
}

void frmWrenchbayPM::addRow(const Opened& opened)
{
    QStringList cells(ColCount);
    cells[ColBusName] = opened.busName;
    cells[ColAction] = serviceInfo(opened.service).action;
    cells[ColTicketID] = QString::number(opened.ticketId);
    m_rows << cells;
    m_keys << opened.ticketId;
    vsfgTickets->fill(Headers, m_rows, m_keys);
    const int row = vsfgTickets->rows() - 1;
    // The rows show as the tickets are opened: the run's progress while each notice goes out.
    vsfgTickets->showCell(row, 0);
    vsfgTickets->repaint();
}

void frmWrenchbayPM::mail(Mail& m, qint64 ticketId)
{
    if (!m.sending) {
        m.notSent << ticketId;
        return;
    }
    const Maintenance::TicketMailOutcome outcome = Maintenance::EmailNewTicket(ticketId, true);
    if (!outcome.warnings.isEmpty()) {
        if (m.warnings.isEmpty())
            m.warnings = outcome.warnings;
        m.warned << ticketId;
    }
    if (outcome.failed()) {
        // The server is down or refuses: the rest of the run would only wait on it again.
        m.failure = outcome;
        m.sending = false;
    }
}

void frmWrenchbayPM::showMailSummary(const Mail& m)
{
    if (!m.warnings.isEmpty()) {
        QString text = m.warnings.join(QStringLiteral("\n"));
        if (m.warned.size() > 1)
            text += QStringLiteral("\n\nThe same holds for the notices of tickets %1.").arg(idList(m.warned.mid(1)));
        MainMod::ui().warn(Maintenance::TicketMailTitle, text);
    }
    if (m.failure) {
        QString text = m.failure->failureText();
        if (!m.notSent.isEmpty())
            text += QStringLiteral("\n\nThe notices of the tickets opened after it were not sent: %1.").arg(idList(m.notSent));
        MainMod::ui().error(Maintenance::TicketMailTitle, text);
    }
}

void frmWrenchbayPM::showProblems(const QList<Problem>& problems)
{
    if (problems.isEmpty())
        return;
    QStringList lines;
    for (const Problem& p : problems)
        lines << p.busName + QStringLiteral(": ") + p.text;
    MainMod::ui().warn(ProblemTitle,
                       QStringLiteral("These values could not be read, so their services were not tested. Correct "
                                      "them on the unit's Wrenchbay tab and run again.\n\n")
                           + lines.join(QLatin1Char('\n')));
}

void frmWrenchbayPM::RunPreventiveMaintenance()
{
    // The run writes tickets: the right to it is tested again, as it may have been withdrawn
    // since the window was opened.
    if (!MainMod::permitted(Permission, MenuCommands::refusalText(MenuCommands::Refusal::Screen)))
        return;
    if (MainMod::ui().message(ConfirmTitle, ConfirmText, Ui::Icon::None, Ui::Buttons::YesNo) != Ui::Answer::Yes)
        return;

    PMRunResult result;
    Mail m;
    {
        WaitCursor wait;
        const QDateTime now = MainMod::clock().now();
        dtDate->setDate(now.date());
        MainMod::guarded([&] {
            runPreventiveMaintenance(MainMod::db(), now.date(), now, MainMod::run().CurrentUserName, result, [&](const Opened& opened) {
                addRow(opened);
                mail(m, opened.ticketId);
            }, [window = QPointer<frmWrenchbayPM>(this)](const Opened& opened) {
                // A ticket of an earlier run whose COMMIT went unanswered, found stored after all
                // by a later command: shown and its notice mailed once that command is done (the
                // window closed since, that command's message names it).
                if (window)
                    QMetaObject::invokeMethod(window.data(), [w = window.data(), opened] { w->ticketStoredAfterAll(opened); },
                                              Qt::QueuedConnection);
            });
        });
    }
    showProblems(result.problems);
    showMailSummary(m);
    // This run's first command may have found an earlier run's ticket stored after all.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void frmWrenchbayPM::ticketStoredAfterAll(const Opened& opened)
{
    addRow(opened);
    Mail m;
    mail(m, opened.ticketId);
    showMailSummary(m);
}
