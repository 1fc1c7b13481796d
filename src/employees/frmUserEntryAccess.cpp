// The "User Info" tab of the employee window: type, login, owners, permissions and web access.
#include "employees/frmUserEntry.h"
#include "shell/MainMod.h"
#include "widgets/Controls.h"
#include "widgets/PickList.h"
#include "widgets/TextBox.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Controls;

namespace {

// Builds a list in which several rows can be highlighted at once, as the permission buttons need.
// lstOwner is made without it, because owners are chosen by tick and not by highlight.
QListWidget* listBox(const char* name, QWidget* parent)
{
    auto* list = named(new QListWidget(parent), name);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    return list;
}

// Moves entries from one list to the end of the other, from the last position to the first, so
// that several arrive in the reverse order of their old places.
void moveEntries(QListWidget* from, QListWidget* to, bool selectedOnly)
{
    // Counting down matters because takeItem shifts the later rows up by one; counting up would
    // skip the row after each one taken. With A, B, C and A and C highlighted, C goes first, B is
    // passed over, A follows, and the other list gains C, A.
    for (int i = from->count() - 1; i >= 0; --i) {
        if (selectedOnly && !from->item(i)->isSelected())
            continue;
        // takeItem hands ownership to this code and addItem passes it on to the other list. The
        // same item object travels, so the ID it holds under Qt::UserRole arrives with it for
        // gatheredAccess to read.
        QListWidgetItem* item = from->takeItem(i);
        item->setSelected(false);
        to->addItem(item);
    }
}

// Moves the entry that carries the focus mark, alone, to the end of the other list.
void moveCurrent(QListWidget* from, QListWidget* to)
{
    // The current row counts here, not the highlighted ones: with three customers highlighted, one
    // click still moves one. There is no current item in an empty list, and then the click does
    // nothing, as it does for an entry without text.
    QListWidgetItem* current = from->currentItem();
    if (!current || current->text().isEmpty())
        return;
    QListWidgetItem* item = from->takeItem(from->row(current));
    item->setSelected(false);
    to->addItem(item);
}

} // namespace

// Creates the tab's widgets and lays them out, with the lists still empty. The other methods here
// use these pointers unchecked, so this has to run before any of them.
QWidget* frmUserEntry::buildUserTab()
{
    auto* tab = new QWidget(this);
    cmbType = pickList("cmbType", tab);
    txtUsername = textBox("txtUsername", 50, tab);
    txtPassword = passwordBox("txtPassword", tab);
    lstOwner = named(new QListWidget(tab), "lstOwner");

    SSTab1 = named(new QTabWidget(tab), "SSTab1");
    SSTab1->addTab(buildLocalTab(), QStringLiteral("Local Software Interface"));
    SSTab1->addTab(buildWebTab(), QStringLiteral("Web Software Interface"));

    auto* login = new QGridLayout;
    login->setVerticalSpacing(4);
    login->addWidget(caption(QStringLiteral("Type"), cmbType, tab), 0, 0);
    login->addWidget(cmbType, 0, 1);
    login->addWidget(caption(QStringLiteral("Username"), txtUsername, tab), 1, 0);
    login->addWidget(txtUsername, 1, 1);
    login->addWidget(caption(QStringLiteral("Password"), txtPassword, tab), 2, 0);
    login->addWidget(txtPassword, 2, 1);
    // The empty fourth row takes the spare height, which keeps the three login rows together at
    // the top.
    login->setRowStretch(3, 1);
    auto* owners = new QVBoxLayout;
    owners->addWidget(caption(QStringLiteral("Owner"), lstOwner, tab));
    owners->addWidget(lstOwner, 1);
    auto* upper = new QHBoxLayout;
    upper->addLayout(login, 1);
    upper->addSpacing(12);
    upper->addLayout(owners, 1);

    auto* layout = new QVBoxLayout(tab);
    // The stretch factors share the height 2 to 5: of 700 pixels, about 200 go to login and owners
    // and 500 to the inner tabs, as far as the minimum sizes allow.
    layout->addLayout(upper, 2);
    layout->addWidget(SSTab1, 5);
    return tab;
}

// The buttons only move entries between the two lists on screen. What counts as granted is
// whatever stands in lstUserPermissions when gatheredAccess reads it.
QWidget* frmUserEntry::buildLocalTab()
{
    auto* tab = new QWidget(this);
    lstAllPermissions = listBox("lstAllPermissions", tab);
    lstUserPermissions = listBox("lstUserPermissions", tab);
    btnAdd = button("btnAdd", QStringLiteral("Add >"), tab);
    btnRemove = button("btnRemove", QStringLiteral("< Rem"), tab);
    btnAddAll = button("btnAddAll", QStringLiteral("Add >>"), tab);
    btnRemoveAll = button("btnRemoveAll", QStringLiteral("<< Rem"), tab);
    // The last argument separates the buttons: true moves the highlighted entries, false moves the
    // whole list.
    connect(btnAdd, &QPushButton::clicked, this, [this] { moveEntries(lstAllPermissions, lstUserPermissions, true); });
    connect(btnRemove, &QPushButton::clicked, this, [this] { moveEntries(lstUserPermissions, lstAllPermissions, true); });
    connect(btnAddAll, &QPushButton::clicked, this, [this] { moveEntries(lstAllPermissions, lstUserPermissions, false); });
    connect(btnRemoveAll, &QPushButton::clicked, this,
            [this] { moveEntries(lstUserPermissions, lstAllPermissions, false); });

    auto* buttons = new QVBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {btnAdd, btnRemove, btnAddAll, btnRemoveAll})
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto* grid = new QGridLayout(tab);
    grid->addWidget(new QLabel(QStringLiteral("All Permissions"), tab), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("User Permissions"), tab), 0, 2);
    grid->addWidget(lstAllPermissions, 1, 0);
    grid->addLayout(buttons, 1, 1);
    grid->addWidget(lstUserPermissions, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    return tab;
}

QWidget* frmUserEntry::buildWebTab()
{
    auto* tab = new QWidget(this);
    optNoWeb = named(new QRadioButton(QStringLiteral("No Web Access"), tab), "optNoWeb");
    optWebAdmin = named(new QRadioButton(QStringLiteral("Web Admin"), tab), "optWebAdmin");
    optWebSalesRep = named(new QRadioButton(QStringLiteral("Web Sales Rep"), tab), "optWebSalesRep");
    optWebCustomer = named(new QRadioButton(QStringLiteral("Web Customer"), tab), "optWebCustomer");
    auto* group = new QButtonGroup(tab);
    for (QRadioButton* option : {optNoWeb, optWebAdmin, optWebSalesRep, optWebCustomer}) {
        group->addButton(option);
        // clicked comes from the user's action and not from setChecked, so showWebLevel has to
        // call EnableWebCustomerLists itself.
        connect(option, &QRadioButton::clicked, this, &frmUserEntry::EnableWebCustomerLists);
    }
    lstAllCustomers = listBox("lstAllCustomers", tab);
    lstUserCustomers = listBox("lstUserCustomers", tab);
    btnAddCustomer = button("btnAddCustomer", QStringLiteral("Add >"), tab);
    btnRemoveCustomer = button("btnRemoveCustomer", QStringLiteral("< Rem"), tab);
    connect(btnAddCustomer, &QPushButton::clicked, this, [this] { moveCurrent(lstAllCustomers, lstUserCustomers); });
    connect(btnRemoveCustomer, &QPushButton::clicked, this,
            [this] { moveCurrent(lstUserCustomers, lstAllCustomers); });

    auto* options = new QVBoxLayout;
    for (QRadioButton* option : {optNoWeb, optWebAdmin, optWebSalesRep, optWebCustomer})
        options->addWidget(option);
    options->addStretch(1);
    auto* buttons = new QVBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnAddCustomer);
    buttons->addWidget(btnRemoveCustomer);
    buttons->addStretch(1);
    auto* grid = new QGridLayout(tab);
    // The options span both rows, beside the headings as well as the lists.
    grid->addLayout(options, 0, 0, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("All Customers"), tab), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("User Customers"), tab), 0, 3);
    grid->addWidget(lstAllCustomers, 1, 1);
    grid->addLayout(buttons, 1, 2);
    grid->addWidget(lstUserCustomers, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return tab;
}

// An owner gets the owner list and the permission lists, a user the permission lists alone, and
// any other type neither. Only the enabled state changes: ticks and entries stay as they are, and
// gatheredAccess reads them without looking at the type.
void frmUserEntry::applyTypeRule()
{
    const QString type = cmbType->currentName();
    lstOwner->setEnabled(type == Employee::OwnerType);
    if (type == Employee::UserType || type == Employee::OwnerType)
        EnablePermissionLists();
    else
        DisablePermissionLists();
}

void frmUserEntry::setPermissionListsEnabled(bool on)
{
    for (QListWidget* list : {lstAllPermissions, lstUserPermissions}) {
        list->setEnabled(on);
        QPalette palette = list->palette();
        // A disabled list takes the button colour as its background, so that it looks closed. The
        // Button role itself is never changed, so repeated calls give the same result.
        palette.setColor(QPalette::Base, on ? QColor(Qt::white) : palette.color(QPalette::Button));
        list->setPalette(palette);
    }
    for (QPushButton* b : {btnAdd, btnRemove, btnAddAll, btnRemoveAll})
        b->setEnabled(on);
}

void frmUserEntry::EnablePermissionLists()
{
    setPermissionListsEnabled(true);
}

void frmUserEntry::DisablePermissionLists()
{
    setPermissionListsEnabled(false);
}

// Follows the radio buttons as they stand now, so it must run after the level has changed. The
// entries stay in their lists when these are disabled.
void frmUserEntry::EnableWebCustomerLists()
{
    const bool on = WebAccess::listsCustomers(webLevel());
    for (QWidget* w : std::initializer_list<QWidget*>{lstAllCustomers, lstUserCustomers, btnAddCustomer,
                                                      btnRemoveCustomer})
        w->setEnabled(on);
}

// Asks with ID 0, for no employee, and uses only the available entries. Both lists are emptied
// first, or a permission moved to the right earlier would show on both sides.
void frmUserEntry::FillAllPermissions()
{
    lstAllPermissions->clear();
    lstUserPermissions->clear();
    Controls::addEntries(lstAllPermissions, AccessLists::permissions(MainMod::db(), 0).available);
}

// Customers are plain text entries without an ID, unlike permissions, so the text alone identifies
// them later.
void frmUserEntry::FillAllCustomers()
{
    lstAllCustomers->clear();
    lstUserCustomers->clear();
    lstAllCustomers->addItems(AccessLists::customers(MainMod::db(), 0).available);
}

// Shows the stored access of the employee. Permissions and customers are replaced, but owners are
// only ticked, never unticked, so lstOwner must come in without ticks or those of the employee
// shown before would remain.
void frmUserEntry::loadAccess(const Employee& e)
{
    const QList<qint64> owners = AccessLists::owners(MainMod::db(), e.ID);
    for (qint64 owner : owners) {
        // Finds the row by its ID. With owners 4 and 9 and rows 2, 4 and 7, the row of 4 is ticked
        // and 9 is passed over.
        for (int i = 0; i < lstOwner->count(); ++i) {
            if (lstOwner->item(i)->data(Qt::UserRole).toLongLong() == owner) {
                lstOwner->item(i)->setCheckState(Qt::Checked);
                break;
            }
        }
    }
    const AccessLists::Permissions permissions = AccessLists::permissions(MainMod::db(), e.ID);
    lstAllPermissions->clear();
    lstUserPermissions->clear();
    Controls::addEntries(lstAllPermissions, permissions.available);
    Controls::addEntries(lstUserPermissions, permissions.granted);
    showWebLevel(WebAccess::fromStored(e.WebPermission));
    const AccessLists::Customers customers = AccessLists::customers(MainMod::db(), e.ID);
    lstAllCustomers->clear();
    lstUserCustomers->clear();
    lstAllCustomers->addItems(customers.available);
    lstUserCustomers->addItems(customers.granted);
}

// Checking one button unchecks the others, since they share an exclusive group.
void frmUserEntry::showWebLevel(WebAccess::Level level)
{
    switch (level) {
    case WebAccess::Level::Admin: optWebAdmin->setChecked(true); break;
    case WebAccess::Level::SalesRep: optWebSalesRep->setChecked(true); break;
    case WebAccess::Level::Customer: optWebCustomer->setChecked(true); break;
    case WebAccess::Level::None: optNoWeb->setChecked(true); break;
    }
    // Comes after the switch because it reads the level back from the buttons.
    EnableWebCustomerLists();
}

// The buttons themselves hold the level. optNoWeb needs no test: with none of the other three
// checked, the answer is None.
WebAccess::Level frmUserEntry::webLevel() const
{
    if (optWebAdmin->isChecked())
        return WebAccess::Level::Admin;
    if (optWebSalesRep->isChecked())
        return WebAccess::Level::SalesRep;
    if (optWebCustomer->isChecked())
        return WebAccess::Level::Customer;
    return WebAccess::Level::None;
}

// Collects the access from the widgets alone, without asking the database, so it returns the moves
// and ticks not yet saved. The left-hand lists are ignored.
EmployeeAccess frmUserEntry::gatheredAccess() const
{
    EmployeeAccess access;
    for (int i = 0; i < lstOwner->count(); ++i)
        if (lstOwner->item(i)->checkState() == Qt::Checked)
            access.ownerIds << lstOwner->item(i)->data(Qt::UserRole).toLongLong();
    for (int i = 0; i < lstUserPermissions->count(); ++i)
        access.permissionIds << lstUserPermissions->item(i)->data(Qt::UserRole).toLongLong();
    // Customers go by their displayed text, so a change to how the entries are worded would also
    // change what is gathered here.
    for (int i = 0; i < lstUserCustomers->count(); ++i)
        access.customers << lstUserCustomers->item(i)->text();
    return access;
}
