/*
 * Builds the contact form in steps and moves its values to and from a ContactCard. The make steps
 * create the widgets and append them to m_rows in display order; finishCard turns those rows into
 * the framed form and opens the window. Because opening runs LoadLists and ClearForm, and
 * ClearForm uses the fields without null tests, both make steps have to come before finishCard.
 * showCard and readFields mirror each other, so a field added to one belongs in the other too.
 */
#include "shell/ContactEntryWindow.h"
#include "core/ContactCard.h"
#include "widgets/NotesBox.h"
#include "widgets/PickList.h"
#include "widgets/TextBox.h"
#include "widgets/TypeAhead.h"
#include "shell/SharedProcedures.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>

ContactEntryWindow::ContactEntryWindow(QWidget* parent) : ListEntryWindow(parent) {}

QLineEdit* ContactEntryWindow::textBox(const QString& name, int limit)
{
    QLineEdit* box = new TextBox(limit, this);
    box->setObjectName(name);
    box->setMinimumWidth(260);
    return box;
}

QLineEdit* ContactEntryWindow::addTextField(const QString& caption, const QString& name, int limit)
{
    QLineEdit* box = textBox(name, limit);
    // m_rows gives the box its place in the frame, and m_texts has it selected on focus and
    // emptied by ClearForm. Neither list carries its value to or from a card: a derived window
    // does that itself for its own boxes.
    m_rows.append({caption, box});
    m_texts.append(box);
    return box;
}

void ContactEntryWindow::makeAddressFields()
{
    // Made with textBox rather than addTextField, so the ID stays out of m_texts: it needs its own
    // row here and its own clear in ClearForm.
    txtID = textBox(QStringLiteral("txtID"), 20);
    txtID->setEnabled(false);
    txtID->setMinimumWidth(0);
    txtID->setFixedWidth(110);
    m_rows.append({QStringLiteral("ID"), txtID});
    txtName = addTextField(QStringLiteral("Name"), QStringLiteral("txtName"), 100);
    txtAddress1 = addTextField(QStringLiteral("Address 1"), QStringLiteral("txtAddress1"), 50);
    txtAddress2 = addTextField(QStringLiteral("Address 2"), QStringLiteral("txtAddress2"), 50);
    txtCity = addTextField(QStringLiteral("City"), QStringLiteral("txtCity"), 50);
    cmbState = new PickList(this);
    cmbState->setObjectName(QStringLiteral("cmbState"));
    cmbState->setFixedWidth(90);
    TypeAhead::EnableTypeAhead(cmbState);
    m_rows.append({QStringLiteral("State"), cmbState});
    txtZip = addTextField(QStringLiteral("Zip"), QStringLiteral("txtZip"), 50);
    txtZip->setMinimumWidth(0);
    txtZip->setFixedWidth(110);
}

void ContactEntryWindow::makePhoneFields()
{
    txtPhone1 = addTextField(QStringLiteral("Phone 1"), QStringLiteral("txtPhone1"), 50);
    txtPhone2 = addTextField(QStringLiteral("Phone 2"), QStringLiteral("txtPhone2"), 50);
    txtPhone3 = addTextField(QStringLiteral("Phone 3"), QStringLiteral("txtPhone3"), 50);
    txtNote = new NotesBox(500, this);
    txtNote->setObjectName(QStringLiteral("txtNote"));
    txtNote->setFixedHeight(90);
    m_rows.append({QStringLiteral("Notes"), txtNote});
    chkInactive = new QCheckBox(QStringLiteral("Inactive"), this);
    chkInactive->setObjectName(QStringLiteral("chkInactive"));
    // The caption is empty because the check box carries its own text.
    m_rows.append({QString(), chkInactive});
}

void ContactEntryWindow::finishCard()
{
    auto* frame = new QGroupBox(QStringLiteral("Contact Info"), this);
    auto* form = new QFormLayout(frame);
    for (const auto& row : std::as_const(m_rows))
        form->addRow(row.first, row.second);
    QHBoxLayout* buttons = makeButtons(Qt::AlignLeft, 90);
    selectAllOnFocus(m_texts);
    // This must stay last: finish lays out the window, fixes its size to what the layout holds by
    // then, and calls open.
    finish(frame, buttons);
}

void ContactEntryWindow::loadStates()
{
    MainMod::FillStateLists({cmbState});
}

void ContactEntryWindow::showCard(const ContactCard& card)
{
    txtID->setText(QString::number(card.ID));
    txtName->setText(card.Name);
    txtAddress1->setText(card.Address1);
    txtAddress2->setText(card.Address2);
    txtCity->setText(card.City);
    cmbState->selectStored(card.State);
    txtZip->setText(card.Zip);
    txtPhone1->setText(card.Phone1);
    txtPhone2->setText(card.Phone2);
    txtPhone3->setText(card.Phone3);
    txtNote->setPlainText(card.Notes);
    chkInactive->setChecked(card.Inactive);
}

void ContactEntryWindow::readFields(ContactCard& card) const
{
    // After ClearForm the box is empty and toLongLong gives 0, so a card never loaded is read with
    // ID 0; a loaded "57" is read back as 57.
    card.ID = txtID->text().toLongLong();
    card.Name = txtName->text();
    card.Address1 = txtAddress1->text();
    card.Address2 = txtAddress2->text();
    card.City = txtCity->text();
    card.State = cmbState->currentName();
    card.Zip = txtZip->text();
    card.Phone1 = txtPhone1->text();
    card.Phone2 = txtPhone2->text();
    card.Phone3 = txtPhone3->text();
    card.Notes = txtNote->toPlainText();
    card.Inactive = chkInactive->isChecked();
}

void ContactEntryWindow::ClearForm()
{
    txtID->clear();
    // Takes in the boxes a derived window made with addTextField; a field of another kind has to
    // be emptied in that window's own override.
    for (QLineEdit* box : std::as_const(m_texts))
        box->clear();
    txtNote->clear();
    cmbState->selectStored(QString());
    chkInactive->setChecked(false);
}

QWidget* ContactEntryWindow::firstField() const
{
    return txtName;
}
