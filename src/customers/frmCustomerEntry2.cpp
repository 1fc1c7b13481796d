/*
 * Builds the customer window and moves one customer between the database and the fields. A choice
 * in cmbCustomer leads to LoadRecord, which clears the form and fills it through showCustomer; on
 * the way back customerFromFields gathers the fields into a new Customer for CheckRequired and
 * WriteRecord. In between, the controls are the only copy of the record, and txtID carries its ID.
 * An editable field therefore has to appear in ClearForm, showCustomer and customerFromFields
 * alike, or it keeps a former customer's value or is lost on the way to a save.
 */
#include "customers/frmCustomerEntry2.h"
#include "widgets/TabChain.h"
#include "widgets/WaitCursor.h"
#include "widgets/TextBox.h"
#include "customers/EntryRules.h"
#include "widgets/MaskedPhoneBox.h"
#include "widgets/NotesBox.h"
#include "widgets/PickList.h"
#include "shell/MainMod.h"
#include "shell/SharedProcedures.h"
#include "widgets/TypeAhead.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const int BoxWidth = 230;
// Replaces the narrower minimum that textBox() gives, for the long boxes of the role tabs.
const int RoleBoxWidth = 380;
const int PhoneWidth = 130;

// No box of this window selects its text when it gets the focus (a line edit would on Tab).
class KeepCursorOnFocus : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter runs before the line edit handles the event, so the selection does not exist
        // yet. The zero timer puts the check after that handling, and having the box as its
        // context cancels the check if the box is destroyed first.
        if (event->type() == QEvent::FocusIn) {
            if (auto* box = qobject_cast<QLineEdit*>(watched); box && !box->isReadOnly()) {
                QTimer::singleShot(0, box, [box] {
                    if (box->hasSelectedText() && box->selectedText() == box->text())
                        box->deselect();
                });
            }
        }
        // The event always goes on to the box, which still needs it to show its cursor and take
        // the focus.
        return false;
    }
};

} // namespace

frmCustomerEntry2::frmCustomerEntry2(QWidget* parent) : EntryWindow(parent)
{
    setObjectName(QStringLiteral("frmCustomerEntry2"));
    setWindowTitle(Caption);

    auto* pickLabel = new QLabel(QStringLiteral("Select Customer"), this);
    cmbCustomer = new PickList(this);
    cmbCustomer->setObjectName(QStringLiteral("cmbCustomer"));
    cmbCustomer->setMinimumWidth(320);
    pickLabel->setBuddy(cmbCustomer);
    // The customers' IDs as text, for a caller that chooses a customer by its ID's text; the
    // entries are cmbCustomer's own, so the two lists cannot differ.
    cmbCustomerID = new QComboBox(this);
    cmbCustomerID->setObjectName(QStringLiteral("cmbCustomerID"));
    // Both lists stand on the same entries, so a row number means the same customer in each and
    // can be passed from one to the other unchanged.
    cmbCustomerID->setModel(cmbCustomer->idModel());
    cmbCustomerID->setVisible(false);
    TypeAhead::EnableTypeAhead(cmbCustomer);
    // The hidden list follows every change of the choice, so that it never points at another
    // customer; then the base loads the customer chosen.
    connect(cmbCustomer, &PickList::choiceChanged, cmbCustomerID, &QComboBox::setCurrentIndex);
    // Stays below the connect above: Qt calls slots in the order they were connected, and the
    // hidden list has to be in step before the customer loads.
    setRecordList(cmbCustomer);
    setEditPermission(PermissionName);

    // Tab positions follow the order of the addTab calls: the artist at 0, role blocks 3 to 6 at 1
    // to 4, the notes at 5.
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->addTab(buildArtistTab(), QStringLiteral("Artist"));
    for (int block = Customer::FirstRole; block <= Customer::LastRole; ++block)
        SSTab1->addTab(buildRoleTab(block), Customer::roleCaption(block));
    txtNotes = new NotesBox(5000, this);
    txtNotes->setObjectName(QStringLiteral("txtNotes"));
    auto* notesPage = new QWidget(this);
    auto* notesLayout = new QVBoxLayout(notesPage);
    notesLayout->addWidget(txtNotes);
    SSTab1->addTab(notesPage, QStringLiteral("Notes"));
    SSTab1->setCurrentIndex(0);

    QHBoxLayout* buttons = makeButtons(Qt::AlignRight, 90);

    auto* top = new QHBoxLayout;
    top->addWidget(pickLabel);
    top->addWidget(cmbCustomer, 1);
    top->addWidget(cmbCustomerID);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(SSTab1, 1);
    layout->addLayout(buttons);

    // findChildren sees only the boxes that exist at this moment, so this comes after all tabs are
    // built. A line edit created later would need the filter installed on its own.
    auto* keepCursor = new KeepCursorOnFocus(this);
    for (QLineEdit* box : findChildren<QLineEdit*>())
        box->installEventFilter(keepCursor);

    // Only these two boxes refuse apostrophes; the names on the role tabs accept them.
    refuseApostrophes(txtName, QStringLiteral("You cannot use apostrophe in Artist names."));
    refuseApostrophes(txtLegalName, QStringLiteral("You cannot use apostrophe in Legal Names."));

    // The size hint is right only once every tab and button is in the layout.
    setFixedSize(sizeHint());
    // Comes last because the control pointers have no value until the builders above have set
    // them, and LoadLists and ClearForm use nearly all of them.
    open();
}

// The object name matches the member's name, with the block number added on role tabs. The length
// limit is handed to TextBox, and callers that want a narrow box override the width afterwards.
QLineEdit* frmCustomerEntry2::textBox(const QString& name, int maxLength)
{
    auto* box = new TextBox(maxLength, this);
    box->setObjectName(name);
    box->setMinimumWidth(BoxWidth);
    return box;
}

PickList* frmCustomerEntry2::stateList(const QString& name)
{
    auto* list = new PickList(this);
    list->setObjectName(name);
    list->setFixedWidth(90);
    return list;
}

QWidget* frmCustomerEntry2::buildArtistTab()
{
    txtID = textBox(QStringLiteral("txtID"), 20);
    // The ID is shown but cannot be typed over. customerFromFields reads it back from here, so an
    // edit would direct the save at another customer.
    txtID->setEnabled(false);
    txtID->setMinimumWidth(0);
    txtID->setFixedWidth(110);
    txtName = textBox(QStringLiteral("txtName"), 100);
    txtLegalName = textBox(QStringLiteral("txtLegalName"), 50);
    txtAddress1 = textBox(QStringLiteral("txtAddress1"), 50);
    txtAddress2 = textBox(QStringLiteral("txtAddress2"), 50);
    txtCity = textBox(QStringLiteral("txtCity"), 50);
    cmbState = stateList(QStringLiteral("cmbState"));
    TypeAhead::EnableTypeAhead(cmbState);
    txtZip = textBox(QStringLiteral("txtZip"), 50);
    txtZip->setMinimumWidth(0);
    txtZip->setFixedWidth(110);
    txtWebsite = textBox(QStringLiteral("txtWebsite"), 100);
    txtContact1 = textBox(QStringLiteral("txtContact1"), 100);
    txtPhone1 = textBox(QStringLiteral("txtPhone1"), 50);
    txtFax1 = textBox(QStringLiteral("txtFax1"), 50);
    txtEmail1 = textBox(QStringLiteral("txtEmail1"), 100);
    txtContact2 = textBox(QStringLiteral("txtContact2"), 100);
    txtPhone2 = textBox(QStringLiteral("txtPhone2"), 50);
    txtFax2 = textBox(QStringLiteral("txtFax2"), 50);
    txtEmail2 = textBox(QStringLiteral("txtEmail2"), 100);
    txtDOT = textBox(QStringLiteral("txtDOT"), 100);
    chkInactive = new QCheckBox(QStringLiteral("Inactive"), this);
    chkInactive->setObjectName(QStringLiteral("chkInactive"));
    lblEnteredBy = new QLabel(this);
    lblEnteredBy->setObjectName(QStringLiteral("lblEnteredBy"));
    lblEnteredBy->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    lblEnteredBy->setMinimumWidth(BoxWidth);

    auto* page = new QWidget(this);
    auto* left = new QFormLayout;
    left->addRow(QStringLiteral("ID"), txtID);
    left->addRow(QStringLiteral("Name"), txtName);
    left->addRow(QStringLiteral("Legal Name"), txtLegalName);
    left->addRow(QStringLiteral("Address 1"), txtAddress1);
    left->addRow(QStringLiteral("Address 2"), txtAddress2);
    left->addRow(QStringLiteral("City"), txtCity);
    left->addRow(QStringLiteral("State"), cmbState);
    left->addRow(QStringLiteral("Zip"), txtZip);
    left->addRow(QStringLiteral("Website"), txtWebsite);

    auto* right = new QFormLayout;
    right->addRow(QStringLiteral("Contact 1"), txtContact1);
    right->addRow(QStringLiteral("Phone"), txtPhone1);
    right->addRow(QStringLiteral("Fax"), txtFax1);
    right->addRow(QStringLiteral("E-Mail"), txtEmail1);
    right->addItem(new QSpacerItem(0, 12));
    right->addRow(QStringLiteral("Contact 2"), txtContact2);
    right->addRow(QStringLiteral("Phone"), txtPhone2);
    right->addRow(QStringLiteral("Fax"), txtFax2);
    right->addRow(QStringLiteral("E-Mail"), txtEmail2);
    right->addItem(new QSpacerItem(0, 12));
    right->addRow(QStringLiteral("DOT No."), txtDOT);
    right->addRow(QString(), chkInactive);
    right->addRow(QStringLiteral("Entered By:"), lblEnteredBy);

    auto* columns = new QHBoxLayout(page);
    columns->addLayout(left);
    columns->addSpacing(18);
    columns->addLayout(right);
    // Keeps both columns at the top of the page, as they have different numbers of rows and would
    // otherwise not start level.
    columns->setAlignment(left, Qt::AlignTop);
    columns->setAlignment(right, Qt::AlignTop);

    // Tab order follows the fields top to bottom, the left column first.
    chainTabOrder({txtName, txtLegalName, txtAddress1, txtAddress2, txtCity, cmbState, txtZip, txtWebsite,
                   txtContact1, txtPhone1, txtFax1, txtEmail1, txtContact2, txtPhone2, txtFax2, txtEmail2, txtDOT,
                   chkInactive});
    return page;
}

// Fills the RoleBlock of this number and returns its page. The block has to lie between FirstRole
// and LastRole: role() looks it up with at(), which throws for anything else.
QWidget* frmCustomerEntry2::buildRoleTab(int block)
{
    // The number keeps object names unique across the four tabs, such as txtName3 and txtName6,
    // next to the plain txtName of the artist.
    const QString n = QString::number(block);
    RoleBlock& r = role(block);
    r.txtName = textBox(QStringLiteral("txtName") + n, 100);
    r.txtContact = textBox(QStringLiteral("txtContact") + n, 50);
    r.txtAddress = textBox(QStringLiteral("txtAddress") + n, 50);
    r.txtCity = textBox(QStringLiteral("txtCity") + n, 50);
    r.cmbState = stateList(QStringLiteral("cmbState") + n);
    // The Tour Manager and Production Manager tabs keep the list's own keys.
    if (block == 3 || block == 4)
        TypeAhead::EnableTypeAhead(r.cmbState);
    r.txtZip = textBox(QStringLiteral("txtZip") + n, 50);
    r.txtZip->setMinimumWidth(0);
    r.txtZip->setFixedWidth(110);
    // The phones only as wide as their mask.
    auto phoneBox = [this](const QString& name) {
        auto* box = new MaskedPhoneBox(this);
        box->setObjectName(name);
        box->setFixedWidth(PhoneWidth);
        return box;
    };
    r.txtPhone = phoneBox(QStringLiteral("txtPhone") + n);
    r.txtCell = phoneBox(QStringLiteral("txtCell") + n);
    r.txtFax = phoneBox(QStringLiteral("txtFax") + n);
    r.txtEmail = textBox(QStringLiteral("txtEmail") + n, 100);
    r.txtWebsite = textBox(QStringLiteral("txtWebsite") + n, 100);

    // The eleven fields top to bottom.
    for (QLineEdit* box : {r.txtName, r.txtContact, r.txtAddress, r.txtCity, r.txtEmail, r.txtWebsite})
        box->setMinimumWidth(RoleBoxWidth);
    auto* page = new QWidget(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Company"), r.txtName);
    form->addRow(QStringLiteral("Contact"), r.txtContact);
    form->addRow(QStringLiteral("Address"), r.txtAddress);
    form->addRow(QStringLiteral("City"), r.txtCity);
    form->addRow(QStringLiteral("State"), r.cmbState);
    form->addRow(QStringLiteral("Zip"), r.txtZip);
    form->addRow(QStringLiteral("Phone"), r.txtPhone);
    form->addRow(QStringLiteral("Cell"), r.txtCell);
    form->addRow(QStringLiteral("Fax"), r.txtFax);
    form->addRow(QStringLiteral("E-Mail"), r.txtEmail);
    form->addRow(QStringLiteral("Website"), r.txtWebsite);
    auto* columns = new QHBoxLayout(page);
    columns->addLayout(form);
    columns->addStretch(1);
    columns->setAlignment(form, Qt::AlignTop);
    return page;
}

// Watches the box for its whole life. Because loading counts as a change too, a stored name with
// an apostrophe brings up the message when it is shown, and the box then holds the name without
// it.
void frmCustomerEntry2::refuseApostrophes(QLineEdit* box, const QString& message)
{
    // Typing, pasting and loading alike: one message for one change, however many apostrophes.
    connect(box, &QLineEdit::textChanged, this, [box, message](const QString& text) {
        // Also ends the second round: the setText below emits textChanged again, this time with no
        // apostrophe left.
        if (!text.contains(QLatin1Char('\'')))
            return;
        MainMod::ui().message(QStringLiteral("Invalid Input"), message, Ui::Icon::None, Ui::Buttons::Ok);
        // Taken from the box after the message has closed, so the text and the cursor belong
        // together. Typing an apostrophe after the O gives a cursor of 2, which becomes 1.
        const auto fix = EntryRules::removeApostrophes(box->text(), box->cursorPosition());
        box->setText(fix.text);
        // Has to follow setText, which moves the cursor to the end of the text.
        box->setCursorPosition(fix.cursor);
    });
}

// The artist's list first, then those of the role blocks. LoadLists and ClearForm both go through
// here, so a state list added to the window belongs in this one place.
QList<PickList*> frmCustomerEntry2::stateLists() const
{
    QList<PickList*> lists{cmbState};
    for (const RoleBlock& r : roles)
        lists << r.cmbState;
    return lists;
}

void frmCustomerEntry2::LoadLists()
{
    WaitCursor wait;
    MainMod::guarded([this] {
        MainMod::FillStateLists(stateLists());
        // Read before the old entries are cleared: if the query throws, cmbCustomer still has the
        // list it had.
        const auto customers = Customer::list(MainMod::db());
        cmbCustomer->clear();
        cmbCustomer->addEntries(customers);
    });
}

// Handles both outcomes of a choice: with no entry chosen the fields are emptied, otherwise the
// record of the chosen ID is read.
void frmCustomerEntry2::LoadCustomer()
{
    cmbCustomerID->setCurrentIndex(cmbCustomer->currentIndex());
    if (!cmbCustomer->hasChoice()) {
        ClearForm();
        return;
    }
    // Captured by value below, so the load works with the ID that was chosen at this point.
    const QVariant id = cmbCustomer->currentIdValue();
    MainMod::guarded([this, id] { LoadRecord(id); });
}

// The read comes before ClearForm, so a query that throws leaves the fields as they were. A
// customer whose row is gone ends in an empty form rather than in the fields of the one shown
// before.
void frmCustomerEntry2::LoadRecord(const QVariant& id)
{
    const auto customer = Customer::load(MainMod::db(), id.toLongLong());
    ClearForm();
    if (customer)
        showCustomer(*customer);
}

void frmCustomerEntry2::SelectCustomer(const QString& id)
{
    // A negative index means the ID is not in the list. The lists are refilled at most once, and
    // the index is looked up anew because the rows may have moved.
    int index = cmbCustomer->indexOfId(id);
    if (index < 0) {
        // Added by another user since the lists were filled.
        LoadLists();
        index = cmbCustomer->indexOfId(id);
    }
    // Still not found after the refill. Both lists and the fields are emptied, so that the former
    // customer does not stay on screen as if it were the one asked for.
    if (index < 0) {
        cmbCustomerID->setCurrentIndex(-1);
        cmbCustomer->selectNone();
        ClearForm();
        return;
    }
    // The change of choice does the loading, so no load is called here; a second call would read
    // the customer twice.
    cmbCustomer->setCurrentIndex(index);
}

// The counterpart of customerFromFields, field by field. It expects ClearForm to have run, as
// LoadRecord does. Who entered the customer and when go only into a label and are not read back.
void frmCustomerEntry2::showCustomer(const Customer& c)
{
    txtID->setText(QString::number(c.ID));
    txtName->setText(c.Name);
    txtLegalName->setText(c.LegalName);
    txtAddress1->setText(c.Address1);
    txtAddress2->setText(c.Address2);
    txtCity->setText(c.City);
    // Goes through selectStored rather than an index, since the record holds the state's text;
    // currentName gives that text back.
    cmbState->selectStored(c.State);
    txtZip->setText(c.Zip);
    txtWebsite->setText(c.Website);
    txtContact1->setText(c.Contact1);
    txtPhone1->setText(c.Phone1);
    txtFax1->setText(c.Fax1);
    txtEmail1->setText(c.Email1);
    txtContact2->setText(c.Contact2);
    txtPhone2->setText(c.Phone2);
    txtFax2->setText(c.Fax2);
    txtEmail2->setText(c.Email2);
    txtDOT->setText(c.DOT);
    chkInactive->setChecked(c.Inactive);
    for (int block = Customer::FirstRole; block <= Customer::LastRole; ++block) {
        const CustomerRole& from = c.role(block);
        RoleBlock& r = role(block);
        r.txtName->setText(from.Name);
        r.txtContact->setText(from.Contact);
        r.txtAddress->setText(from.Address);
        r.txtCity->setText(from.City);
        r.cmbState->selectStored(from.State);
        r.txtZip->setText(from.Zip);
        r.txtPhone->setPhoneText(from.Phone);
        r.txtCell->setPhoneText(from.Cell);
        r.txtFax->setPhoneText(from.Fax);
        r.txtEmail->setText(from.Email);
        r.txtWebsite->setText(from.Website);
    }
    txtNotes->setPlainText(c.Notes);
    // Without a valid date the label ends after the dash: a customer entered by Ann shows as "Ann
    // - ", and one with neither part shows the dash alone.
    const QString when =
        c.DateEntered.isValid() ? QLocale::system().toString(c.DateEntered, QLocale::ShortFormat) : QString();
    // A part that is not known shows as nothing.
    lblEnteredBy->setText(c.EnteredBy + QStringLiteral(" - ") + when);
}

// Starts from an empty Customer, so whatever is not copied here keeps its default value. The texts
// are taken as typed, without trimming.
Customer frmCustomerEntry2::customerFromFields() const
{
    Customer c;
    // A cleared box converts to 0, so a form that shows no customer yields ID 0.
    c.ID = txtID->text().toLongLong();
    c.Name = txtName->text();
    c.LegalName = txtLegalName->text();
    c.Address1 = txtAddress1->text();
    c.Address2 = txtAddress2->text();
    c.City = txtCity->text();
    c.State = cmbState->currentName();
    c.Zip = txtZip->text();
    c.Website = txtWebsite->text();
    c.Contact1 = txtContact1->text();
    c.Phone1 = txtPhone1->text();
    c.Fax1 = txtFax1->text();
    c.Email1 = txtEmail1->text();
    c.Contact2 = txtContact2->text();
    c.Phone2 = txtPhone2->text();
    c.Fax2 = txtFax2->text();
    c.Email2 = txtEmail2->text();
    c.DOT = txtDOT->text();
    c.Inactive = chkInactive->isChecked();
    for (int block = Customer::FirstRole; block <= Customer::LastRole; ++block) {
        // role() is not const and cannot be called from this const method, so the position is
        // worked out here: block 3 is entry 0 and block 6 is entry 3.
        const RoleBlock& r = roles.at(std::size_t(block - Customer::FirstRole));
        CustomerRole& to = c.role(block);
        to.Name = r.txtName->text();
        to.Contact = r.txtContact->text();
        to.Address = r.txtAddress->text();
        to.City = r.txtCity->text();
        to.State = r.cmbState->currentName();
        to.Zip = r.txtZip->text();
        to.Phone = r.txtPhone->phoneText();
        to.Cell = r.txtCell->phoneText();
        to.Fax = r.txtFax->phoneText();
        to.Email = r.txtEmail->text();
        to.Website = r.txtWebsite->text();
    }
    c.Notes = txtNotes->toPlainText();
    return c;
}

// Empties every field, the ID included, so that a following save cannot land on the customer shown
// before.
void frmCustomerEntry2::ClearForm()
{
    txtID->clear();
    for (QLineEdit* box : {txtName, txtLegalName, txtAddress1, txtAddress2, txtCity, txtZip, txtWebsite,
                           txtContact1, txtPhone1, txtFax1, txtEmail1, txtContact2, txtPhone2, txtFax2,
                           txtEmail2, txtDOT})
        box->clear();
    for (RoleBlock& r : roles) {
        for (QLineEdit* box : {r.txtName, r.txtContact, r.txtAddress, r.txtCity, r.txtZip, r.txtEmail,
                               r.txtWebsite})
            box->clear();
        // The masked boxes have their own way of being emptied, which is why they are not in the
        // loop above.
        for (MaskedPhoneBox* box : {r.txtPhone, r.txtCell, r.txtFax})
            box->clearPhone();
    }
    txtNotes->clear();
    lblEnteredBy->clear();
    for (PickList* list : stateLists())
        list->selectStored(QString());   // drops a state kept for the customer shown before
    chkInactive->setChecked(false);
}

// The first box that can take the focus, as txtID before it is disabled.
QWidget* frmCustomerEntry2::firstField() const
{
    return txtName;
}

// Checks a Customer built from the fields just as WriteRecord builds it, so the rule judges the
// values that would be written. A refusal is shown here, and the caller only learns that there was
// one.
bool frmCustomerEntry2::CheckRequired()
{
    if (const auto refusal = customerFromFields().checkRequired()) {
        MainMod::ui().message(refusal->title, refusal->text, Ui::Icon::None, Ui::Buttons::Ok);
        return false;
    }
    return true;
}

// Makes no check of its own; the required fields are the business of CheckRequired. The Customer
// is local, so anything save sets on it is dropped when this returns.
void frmCustomerEntry2::WriteRecord()
{
    Customer customer = customerFromFields();
    const auto result = customer.save(MainMod::db(), MainMod::run().CurrentUserName, MainMod::clock().now());
    // The only result handled here, for a row that no longer exists.
    if (result == EntryRules::SaveResult::Gone) {
        // Nothing was written; the window keeps what the user typed.
        const auto refusal = EntryRules::goneRefusal(QStringLiteral("customer"));
        keepForm(refusal.title, refusal.text, Ui::Icon::Warning);
    }
}
