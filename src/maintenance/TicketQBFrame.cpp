/*
 * Runs the accounting frame in two forms: one beside a ticket's own driver and tour lists, the
 * other for a single action, with money boxes. Choosing a sync target refills the vendor and
 * account lists, and choosing a billable kind refills Bill To, so a choice in a dependent list has
 * to be made after the one it depends on. FillLists comes before ShowAction, which selects among
 * the entries it loads. frame and action read the boxes back, for the check and for storing. Each
 * refill tells m_stored first, which also takes part in showing a stored action's choices.
 */
#include "maintenance/TicketQBFrame.h"
#include "shell/ReferenceLists.h"
#include "maintenance/WrenchbayAction.h"
#include "core/Numbers.h"
#include "shell/MainMod.h"
#include "widgets/BackspaceClears.h"
#include "widgets/FormattedBox.h"
#include "widgets/PickList.h"
#include "widgets/TextBox.h"
#include "widgets/WaitCursor.h"
#include "widgets/Controls.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

namespace {

using Controls::pickList;
using Controls::idList;
using Controls::textBox;

// The hidden list of IDs beside a pick list, always in step with it.
void fill(PickList* list, const QList<Records::NamedId>& entries)
{
    list->clear();
    list->addEntries(entries);
}

// A money box's text as typed; a plain box's text.
QString plainText(const TextBox* box)
{
    // The cast gives null for a box that is not a FormattedBox, so callers need not know which
    // form of the frame they are in.
    if (const auto* money = qobject_cast<const FormattedBox*>(box))
        return money->plainText();
    return box->text();
}

void setPlainText(TextBox* box, const QString& text)
{
    // The counterpart of plainText: what one writes to a money box the other reads, without going
    // through the box's ordinary text.
    if (auto* money = qobject_cast<FormattedBox*>(box))
        money->setPlainText(text);
    else
        box->setText(text);
}

} // namespace

TicketQBFrame::TicketQBFrame(PickList* ticketDriver, PickList* ticketTour, QWidget* parent)
    : QGroupBox(QStringLiteral("QB Data"), parent), m_ticketDriver(ticketDriver), m_ticketTour(ticketTour)
{
    // The boxes must exist before followLists, whose callback uses them.
    build();
    followLists();
}

TicketQBFrame::TicketQBFrame(QWidget* parent) : QGroupBox(QStringLiteral("QB Data"), parent), m_forAction(true)
{
    build();
    followLists();
}

void TicketQBFrame::build()
{
    setObjectName(QStringLiteral("fraQBData"));
    cmbQBSync = pickList("cmbQBSync", this);
    cmbQBSyncID = idList("cmbQBSyncID", cmbQBSync, this);
    cmbVendor = pickList("cmbVendor", this);
    cmbVendorID = idList("cmbVendorID", cmbVendor, this);
    cmbAccount = pickList("cmbAccount", this);
    cmbAccountID = idList("cmbAccountID", cmbAccount, this);
    txtRefNumber = textBox("txtRefNumber", FirstAction::MaxRefNumberLength, this);
    // Either kind is held as a TextBox, so the amounts are to be read through amountText and
    // billableAmountText, which take a money box's plain text.
    if (m_forAction) {
        txtAmount = Controls::named(new FormattedBox(FormattedBox::Money, this), "txtAmount");
        txtBillableAmount = Controls::named(new FormattedBox(FormattedBox::Money, this), "txtBillableAmount");
    } else {
        txtAmount = textBox("txtAmount", TextBox::NoLimit, this);
        txtBillableAmount = textBox("txtBillableAmount", TextBox::NoLimit, this);
    }
    cmbBillable = pickList("cmbBillable", this);
    cmbBillTo = pickList("cmbBillTo", this);
    cmbBillToID = idList("cmbBillToID", cmbBillTo, this);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 5, 8, 5);
    grid->setVerticalSpacing(3);
    Controls::addLabelledRows(grid, {{QStringLiteral("QB Sync"), cmbQBSync},
                                     {QStringLiteral("Vendor"), cmbVendor},
                                     {QStringLiteral("Account"), cmbAccount},
                                     {QStringLiteral("Ref. No."), txtRefNumber},
                                     {QStringLiteral("Amount"), txtAmount},
                                     {QStringLiteral("Billable"), cmbBillable},
                                     {QStringLiteral("Bill To"), cmbBillTo},
                                     {QStringLiteral("Billable Amount"), txtBillableAmount}});
    // Taken after the labelled rows are in, so it follows their number. This row takes the spare
    // height, which keeps the fields together at the top, and holds the ID lists.
    const int below = grid->rowCount();   // the row under the fields
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(below, 1);
    for (QComboBox* hidden : {cmbQBSyncID, cmbVendorID, cmbAccountID, cmbBillToID})
        grid->addWidget(hidden, below, 1);

    new BackspaceClears(cmbQBSync);
    connect(cmbQBSync, &PickList::choiceChanged, this, &TicketQBFrame::onSyncChosen);
    connect(cmbBillable, &PickList::choiceChanged, this, [this] {
        onBillableChosen();
        // "Driver" and "Tour" take over the ticket's driver or tour, when it shows one.
        const QString kind = cmbBillable->currentName();
        // Stays null for "Company" and "Investor", which have no matching list on the ticket. With
        // driver 12 on the ticket, choosing "Driver" selects ID 12 in Bill To; this works only
        // because onBillableChosen has just filled that list.
        PickList* source = kind == Maintenance::BillToDriver ? m_ticketDriver
                           : kind == Maintenance::BillToTour ? m_ticketTour
                                                            : nullptr;
        if (source && source->hasChoice())
            cmbBillTo->selectById(source->currentIdValue());
    });
}

QList<PickList*> TicketQBFrame::lists() const
{
    return {cmbQBSync, cmbVendor, cmbAccount, cmbBillable, cmbBillTo};
}

void TicketQBFrame::FillLists()
{
    cmbBillable->clear();
    cmbBillable->addEntries(Maintenance::billableKinds());
    // Not wrapped in MainMod::guarded as the other reads here are, so a database error goes on to
    // the caller. The three lists cleared below depend on a choice and are filled once it is made.
    fill(cmbQBSync, Maintenance::syncTargets(MainMod::db()));
    cmbVendor->clear();
    cmbAccount->clear();
    cmbBillTo->clear();
}

void TicketQBFrame::followLists()
{
    // Vendors and accounts added, renamed or deleted in their windows: the lists of the chosen
    // target are read again, their choices kept.
    ReferenceLists::follow(this, {ReferenceLists::WrenchbayVendor, ReferenceLists::WrenchbayQBAccount}, [this] {
        if (!cmbQBSync->hasChoice())
            return;
        // Copied before the reads, so both lists are read for the same target.
        const qint64 target = cmbQBSync->currentId();
        MainMod::guarded([&] {
            m_stored.forget({cmbVendor, cmbAccount});
            // refill and not fill, because the target is unchanged and its vendor and account
            // choices still apply. onSyncChosen uses fill, since another target has vendors and
            // accounts of its own.
            cmbVendor->refill(Maintenance::vendors(MainMod::db(), target));
            cmbAccount->refill(Maintenance::accounts(MainMod::db(), target));
        });
    });
}

void TicketQBFrame::onSyncChosen()
{
    // No choice (cleared, or Backspace): the vendor and account lists keep their entries.
    if (!cmbQBSync->hasChoice())
        return;
    const qint64 target = cmbQBSync->currentId();
    MainMod::guarded([&] {
        WaitCursor wait;
        m_stored.forget({cmbVendor, cmbAccount});
        fill(cmbVendor, Maintenance::vendors(MainMod::db(), target));
        fill(cmbAccount, Maintenance::accounts(MainMod::db(), target));
    });
}

void TicketQBFrame::onBillableChosen()
{
    // Runs before the test for an empty kind, so clearing Billable also empties Bill To. Clearing
    // and showing an action rely on that.
    m_stored.forget({cmbBillTo});
    cmbBillTo->clear();
    const QString kind = cmbBillable->currentName();
    if (kind.isEmpty())
        return;
    MainMod::guarded([&] { fill(cmbBillTo, Maintenance::billTo(MainMod::db(), kind)); });
    if (kind == Maintenance::BillToCompany) {
        // billTo returns exactly one entry for "Company", with ID 0, so the first index is that
        // entry and the user need not pick it. In the ticket form, an amount of "250" is then
        // copied as the billable amount.
        cmbBillTo->setCurrentIndex(0);
        // The amount of this moment; a later change of the amount is not copied.
        if (!m_forAction)
            txtBillableAmount->setText(txtAmount->text());
    }
}

void TicketQBFrame::Clear()
{
    // onSyncChosen does nothing without a target, so the vendor and account choices are taken off
    // by ClearForNew.
    cmbQBSync->selectNone();
    ClearForNew();
}

void TicketQBFrame::ClearForNew()
{
    // The sync target is left alone here, so its vendor and account lists stay filled for the next
    // entry; only the choices and texts go.
    m_stored.drop();
    cmbVendor->selectNone();
    cmbAccount->selectNone();
    cmbBillable->selectNone();   // empties Bill To
    txtRefNumber->clear();
    txtAmount->clear();
    txtBillableAmount->clear();
}

Maintenance::QBFrameValues TicketQBFrame::frame(const QString& action) const
{
    // Gathers the values without judging them; Maintenance::checkSync does that. The action text
    // comes from the caller because this frame has no box for it.
    Maintenance::QBFrameValues f;
    f.targetChosen = cmbQBSync->hasChoice();
    f.action = action;
    f.vendorChosen = cmbVendor->hasChoice();
    f.accountChosen = cmbAccount->hasChoice();
    f.refNumber = txtRefNumber->text();
    f.amount = amountText();
    f.billableChosen = cmbBillable->hasChoice();
    f.billToChosen = cmbBillTo->hasChoice();
    f.billableAmount = billableAmountText();
    return f;
}

std::optional<FirstAction> TicketQBFrame::action(const QString& description) const
{
    const auto amount = Maintenance::amountValue(amountText());
    const auto billable = Maintenance::amountValue(billableAmountText());
    // Fails only on text that is no number. Empty boxes read as 0, so an untouched frame still
    // gives an action; whether the fields are complete is not tested here.
    if (!amount || !billable)
        return std::nullopt;
    FirstAction a;
    a.Description = description;
    a.QBSync = cmbQBSync->currentId();
    a.VendorID = cmbVendor->currentId();
    a.AccountID = cmbAccount->currentId();
    a.RefNumber = txtRefNumber->text();
    a.Amount = *amount;
    // Billable is stored by its text, the other choices by their IDs. For "Company" the ID is 0,
    // so the text is what tells whom the cost is billed to.
    a.Billable = cmbBillable->currentName();
    a.BillToID = cmbBillTo->currentId();
    a.BillableAmount = *billable;
    return a;
}

QString TicketQBFrame::amountText() const
{
    return plainText(txtAmount);
}

QString TicketQBFrame::billableAmountText() const
{
    return plainText(txtBillableAmount);
}

void TicketQBFrame::ShowAction(const WrenchbayAction& action)
{
    const FirstAction& a = action.line;
    // Dropped first, so that nothing kept from the action shown before reaches the lists filled
    // below.
    m_stored.drop();
    if (a.QBSync < 1) {
        // No target: the vendor and account lists keep their entries, without a choice.
        cmbQBSync->selectNone();
        cmbVendor->selectNone();
        cmbAccount->selectNone();
    } else {
        // Choosing the target the stored one already is would refill nothing: choose it afresh.
        cmbQBSync->selectNone();
        // Selecting the target runs onSyncChosen, which makes m_stored forget both lists and fills
        // them. The stored vendor and account must therefore be chosen afterwards; chosen earlier,
        // they would be lost.
        cmbQBSync->selectById(a.QBSync);
        m_stored.choose(cmbVendor, a.VendorID, action.VendorName);
        m_stored.choose(cmbAccount, a.AccountID, action.AccountName);
    }
    txtRefNumber->setText(a.RefNumber);
    // A missing amount shows as blank and a missing billable amount as "0.00"; the two flags tell
    // a missing value from a stored 0.
    setPlainText(txtAmount, action.hasAmount ? Numbers::write(a.Amount) : QString());
    setPlainText(txtBillableAmount, action.hasBillableAmount ? Numbers::write(a.BillableAmount) : QStringLiteral("0.00"));
    cmbBillable->selectNone();   // empties Bill To
    if (a.Billable.isEmpty())
        return;
    // Selecting the kind runs onBillableChosen and so fills Bill To, which must happen before the
    // stored entry is chosen in it.
    if (!cmbBillable->selectText(a.Billable))
        return;   // a kind the list does not know: nobody is shown as billed
    // For "Company" onBillableChosen has already selected the only entry.
    if (cmbBillable->currentName() != Maintenance::BillToCompany)
        m_stored.choose(cmbBillTo, a.BillToID, action.BillToName);
}
