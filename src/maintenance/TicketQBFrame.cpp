#include "maintenance/TicketQBFrame.h"
#include "shell/MainMod.h"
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
    for (const Records::NamedId& e : entries)
        list->addEntry(e.name, e.id);
}

} // namespace

TicketQBFrame::TicketQBFrame(PickList* ticketDriver, PickList* ticketTour, QWidget* parent)
    : QGroupBox(QStringLiteral("QB Data"), parent)
{
    setObjectName(QStringLiteral("fraQBData"));
    cmbQBSync = pickList("cmbQBSync", this);
    cmbQBSyncID = idList("cmbQBSyncID", cmbQBSync, this);
    cmbVendor = pickList("cmbVendor", this);
    cmbVendorID = idList("cmbVendorID", cmbVendor, this);
    cmbAccount = pickList("cmbAccount", this);
    cmbAccountID = idList("cmbAccountID", cmbAccount, this);
    txtRefNumber = textBox("txtRefNumber", FirstAction::MaxRefNumberLength, this);
    txtAmount = textBox("txtAmount", TextBox::NoLimit, this);
    cmbBillable = pickList("cmbBillable", this);
    cmbBillTo = pickList("cmbBillTo", this);
    cmbBillToID = idList("cmbBillToID", cmbBillTo, this);
    txtBillableAmount = textBox("txtBillableAmount", TextBox::NoLimit, this);

    auto* grid = new QGridLayout(this);
    grid->setVerticalSpacing(3);
    const QList<std::pair<QString, QWidget*>> rows{
        {QStringLiteral("QB Sync"), cmbQBSync},        {QStringLiteral("Vendor"), cmbVendor},
        {QStringLiteral("Account"), cmbAccount},       {QStringLiteral("Ref. No."), txtRefNumber},
        {QStringLiteral("Amount"), txtAmount},         {QStringLiteral("Billable"), cmbBillable},
        {QStringLiteral("Bill To"), cmbBillTo},        {QStringLiteral("Billable Amount"), txtBillableAmount}};
    for (int i = 0; i < rows.size(); ++i) {
        auto* label = new QLabel(rows.at(i).first, this);
        label->setBuddy(rows.at(i).second);
        grid->addWidget(label, i, 0);
        grid->addWidget(rows.at(i).second, i, 1);
    }
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(rows.size(), 1);
    for (QComboBox* hidden : {cmbQBSyncID, cmbVendorID, cmbAccountID, cmbBillToID})
        grid->addWidget(hidden, rows.size(), 1);

    connect(cmbQBSync, &PickList::choiceChanged, this, &TicketQBFrame::onSyncChosen);
    connect(cmbBillable, &PickList::choiceChanged, this, [this, ticketDriver, ticketTour] {
        onBillableChosen();
        // "Driver" and "Tour" take over the ticket's driver or tour, when it shows one.
        const QString kind = cmbBillable->currentName();
        PickList* source = kind == TicketAccounting::Driver ? ticketDriver
                           : kind == TicketAccounting::Tour ? ticketTour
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
    cmbBillable->addEntries(TicketAccounting::billableKinds());
    fill(cmbQBSync, TicketAccounting::syncTargets(MainMod::db()));
    cmbVendor->clear();
    cmbAccount->clear();
    cmbBillTo->clear();
}

void TicketQBFrame::onSyncChosen()
{
    // No choice (cleared, or Backspace): the vendor and account lists keep their entries.
    if (!cmbQBSync->hasChoice())
        return;
    const qint64 target = cmbQBSync->currentId();
    MainMod::guarded([&] {
        WaitCursor wait;
        fill(cmbVendor, TicketAccounting::vendors(MainMod::db(), target));
        fill(cmbAccount, TicketAccounting::accounts(MainMod::db(), target));
    });
}

void TicketQBFrame::onBillableChosen()
{
    cmbBillTo->clear();
    const QString kind = cmbBillable->currentName();
    if (kind.isEmpty())
        return;
    MainMod::guarded([&] { fill(cmbBillTo, TicketAccounting::billTo(MainMod::db(), kind)); });
    if (kind == TicketAccounting::Company) {
        cmbBillTo->setCurrentIndex(0);
        // The amount of this moment; a later change of the amount is not copied.
        txtBillableAmount->setText(txtAmount->text());
    }
}

void TicketQBFrame::Clear()
{
    cmbQBSync->selectNone();
    ClearForNew();
}

void TicketQBFrame::ClearForNew()
{
    cmbVendor->selectNone();
    cmbAccount->selectNone();
    cmbBillable->selectNone();   // empties Bill To
    txtRefNumber->clear();
    txtAmount->clear();
    txtBillableAmount->clear();
}

TicketAccounting::Frame TicketQBFrame::frame(const QString& action) const
{
    TicketAccounting::Frame f;
    f.targetChosen = cmbQBSync->hasChoice();
    f.action = action;
    f.vendorChosen = cmbVendor->hasChoice();
    f.accountChosen = cmbAccount->hasChoice();
    f.refNumber = txtRefNumber->text();
    f.amount = txtAmount->text();
    f.billableChosen = cmbBillable->hasChoice();
    f.billToChosen = cmbBillTo->hasChoice();
    f.billableAmount = txtBillableAmount->text();
    return f;
}

std::optional<FirstAction> TicketQBFrame::action(const QString& description) const
{
    const auto amount = TicketAccounting::amountValue(txtAmount->text());
    const auto billable = TicketAccounting::amountValue(txtBillableAmount->text());
    if (!amount || !billable)
        return std::nullopt;
    FirstAction a;
    a.Description = description;
    a.QBSync = cmbQBSync->currentId();
    a.VendorID = cmbVendor->currentId();
    a.AccountID = cmbAccount->currentId();
    a.RefNumber = txtRefNumber->text();
    a.Amount = *amount;
    a.Billable = cmbBillable->currentName();
    a.BillToID = cmbBillTo->currentId();
    a.BillableAmount = *billable;
    return a;
}
