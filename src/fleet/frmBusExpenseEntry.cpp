/*
 * Shows one bus expense on a fixed-size form and saves or deletes it, as an EntryWindow with its
 * own steps. FillForm turns the ID in txtID into a filled form, or a blank one when nothing is
 * found; CheckRequired judges the boxes and WriteRecord copies them into a BusExpense. txtID
 * decides what Save and Delete act on: when it is empty, the record is written with ID 0 and
 * Delete does nothing. Closing the window reloads the expense navigator if that is open.
 */
#include "fleet/frmBusExpenseEntry.h"
#include "widgets/WaitCursor.h"
#include "fleet/frmBusExpenseNavigator.h"
#include "core/Numbers.h"
#include "widgets/FormattedBox.h"
#include "widgets/NotesBox.h"
#include "widgets/PickList.h"
#include "widgets/TypeAhead.h"
#include "shell/MDI.h"
#include "shell/MainMod.h"
#include "shell/Permissions.h"
#include "widgets/Controls.h"
#include "widgets/DateBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int FieldWidth = 300;

PickList* pickList(const char* name, QWidget* parent)
{
    auto* list = Controls::pickList(name, parent);
    list->setFixedWidth(FieldWidth);
    TypeAhead::EnableTypeAhead(list);
    return list;
}

// Keeps a second, invisible list in step with the visible one: each change of choice passes its
// index on, so both must hold the same rows in the same order.
QComboBox* hiddenList(const char* name, PickList* visible, QWidget* parent)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    list->setVisible(false);
    QObject::connect(visible, &PickList::choiceChanged, list, &QComboBox::setCurrentIndex);
    return list;
}

QLabel* valueLabel(const char* name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    label->setFixedWidth(FieldWidth);
    return label;
}

// Fills both lists from one sequence to keep their rows paired. With the IDs 7 and 12, choosing
// the second visible entry passes on index 1, and the hidden list then stands at "12".
void fill(PickList* visible, QComboBox* hidden, const QList<Fleet::NamedId>& entries)
{
    visible->clear();
    hidden->clear();
    visible->addEntries(entries);
    for (const auto& entry : entries)
        hidden->addItem(QString::number(entry.id));
    // A QComboBox chooses its first item by itself when an empty one is filled; this takes that
    // choice back, so that no ID is current before the user has chosen.
    hidden->setCurrentIndex(-1);
}

} // namespace

// The controls and the layout must be complete before open() at the end.
frmBusExpenseEntry::frmBusExpenseEntry(QWidget* parent) : EntryWindow(parent)
{
    setObjectName(QStringLiteral("frmBusExpenseEntry"));
    setWindowTitle(Caption);
    setEditPermission(BusExpense::EditPermission);

    txtID = new QLineEdit(this);
    txtID->setObjectName(QStringLiteral("txtID"));
    txtID->setEnabled(false);
    txtID->setFixedWidth(110);
    dtDate = new DateBox(this);
    dtDate->setObjectName(QStringLiteral("dtDate"));
    dtDate->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    dtDate->setCalendarPopup(true);
    dtDate->setFixedWidth(130);
    cmbBus = pickList("cmbBus", this);
    cmbBusID = hiddenList("cmbBusID", cmbBus, this);
    cmbCategory = pickList("cmbCategory", this);
    cmbCategoryID = hiddenList("cmbCategoryID", cmbCategory, this);
    txtDesc = new NotesBox(500, this);
    txtDesc->setObjectName(QStringLiteral("txtDesc"));
    // Tab moves on to the amount instead of putting a tab character in the description.
    txtDesc->setTabChangesFocus(true);
    txtDesc->setFixedSize(FieldWidth, 90);
    txtAmount = new FormattedBox(FormattedBox::Money, this);
    txtAmount->setObjectName(QStringLiteral("txtAmount"));
    txtAmount->setFixedWidth(130);
    txtAmount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    chkBillable = new QCheckBox(QStringLiteral("Billable"), this);
    chkBillable->setObjectName(QStringLiteral("chkBillable"));
    chkBillable->setLayoutDirection(Qt::RightToLeft);   // the caption left of the box
    lblEnteredBy = valueLabel("lblEnteredBy", this);
    lblEnteredDate = valueLabel("lblEnteredDate", this);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("ID"), txtID);
    form->addRow(QStringLiteral("Date"), dtDate);
    form->addRow(QStringLiteral("Bus"), cmbBus);
    form->addRow(QStringLiteral("Category"), cmbCategory);
    form->addRow(QStringLiteral("Description"), txtDesc);
    form->addRow(QStringLiteral("Amount"), txtAmount);
    form->addRow(QString(), chkBillable);
    form->addRow(QStringLiteral("Entered By"), lblEnteredBy);
    form->addRow(QStringLiteral("Entered Date"), lblEnteredDate);

    QHBoxLayout* buttons = makeButtons(Qt::AlignRight, 80);
    btnDelete = Controls::button("btnDelete", QStringLiteral("Delete"), this);
    btnDelete->setMinimumWidth(80);
    buttons->insertWidget(0, btnDelete);   // Delete at the left, the others at the right
    setTabOrder(chkBillable, btnDelete);    // and first of the four in the Tab order too
    setTabOrder(btnDelete, btnNew);
    connect(btnDelete, &QPushButton::clicked, this, &frmBusExpenseEntry::Delete);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    // Hidden widgets take no room in a layout, so the two ID lists do not change the size of the
    // form.
    layout->addWidget(cmbBusID);
    layout->addWidget(cmbCategoryID);

    // Fixes the size from the finished layout; a row added after this line would have to fit in
    // the old size.
    setFixedSize(sizeHint());
    open();
    // A window just opened holds no expense yet, with "Billable" unticked; New and a save tick it.
    chkBillable->setChecked(false);
}

// The date, because txtID above it is disabled and cannot take the focus.
QWidget* frmBusExpenseEntry::firstField() const
{
    return dtDate;
}

// The read is not guarded here, so a database error passes to the caller. It comes first, so in
// that case both lists keep their entries.
void frmBusExpenseEntry::LoadLists()
{
    const ExpenseLists lists = ExpenseLists::load(MainMod::db());
    fill(cmbCategory, cmbCategoryID, lists.categories);
    fill(cmbBus, cmbBusID, lists.units);
    dtDate->setDate(MainMod::clock().today());
}

// Also empties txtID, so what is typed next is saved as a record with ID 0 and not over the
// expense shown before.
void frmBusExpenseEntry::ClearForm()
{
    txtID->clear();
    dtDate->setDate(MainMod::clock().today());
    cmbBus->selectNone();
    cmbCategory->selectNone();
    txtDesc->clear();
    txtAmount->clear();
    chkBillable->setChecked(true);
    lblEnteredBy->clear();
    lblEnteredDate->clear();
}

void frmBusExpenseEntry::FillForm()
{
    const QString id = txtID->text().trimmed();
    bool isNumber = false;
    // The whole text must be a number: " 12 " is trimmed to 12, while "12a" and an empty box give
    // no number, skip the database and end in a blank form.
    const qint64 key = id.toLongLong(&isNumber);
    std::optional<BusExpense> expense;
    if (isNumber) {
        WaitCursor wait;
        MainMod::guarded([&] { expense = BusExpense::load(MainMod::db(), key); });
    }
    // Comes after the ID is read, because it empties txtID. It also runs before the result is
    // tested, so an expense that is not found, or a failed read, leaves nothing of the previous
    // one on screen.
    ClearForm();
    if (!expense)
        return;
    const BusExpense& e = *expense;
    txtID->setText(QString::number(e.ID));
    // Without a valid stored date the box keeps today's date, which ClearForm has just set.
    if (e.ExpenseDate.isValid())
        dtDate->setDate(e.ExpenseDate);
    // A unit or category that the lists no longer hold leaves that list without a choice: Save
    // then asks for one.
    cmbBus->selectById(e.BusID);
    cmbCategory->selectById(e.CategoryID);
    txtDesc->setPlainText(e.Description);
    txtAmount->setPlainText(Numbers::write(e.Amount));
    chkBillable->setChecked(e.Billable);
    lblEnteredBy->setText(e.EnteredBy);
    lblEnteredDate->setText(e.DateEntered.isValid() ? e.DateEntered.toString(QStringLiteral("MM/dd/yyyy h:mm:ss AP"))
                                                    : QString());
}

// Tests whether a bus and a category are chosen, not their IDs, and passes the amount as the text
// typed, since it has not been turned into a number yet.
bool frmBusExpenseEntry::CheckRequired()
{
    if (const auto refusal = BusExpense::checkRequired(cmbBus->hasChoice(), cmbCategory->hasChoice(),
                                                       txtDesc->toPlainText(), txtAmount->plainText())) {
        MainMod::ui().message(refusal->title, refusal->text);
        return false;
    }
    return true;
}

// Expects boxes that CheckRequired has accepted: the IDs are taken without asking whether the
// lists have a choice.
void frmBusExpenseEntry::WriteRecord()
{
    BusExpense e;
    e.ID = txtID->text().toLongLong();
    e.ExpenseDate = dtDate->date();
    e.BusID = cmbBus->currentId();
    e.CategoryID = cmbCategory->currentId();
    e.Description = txtDesc->toPlainText();
    e.Amount = BusExpense::readAmount(txtAmount->plainText()).value_or(0);
    e.Billable = chkBillable->isChecked();
    // Only Gone is handled here: keepForm gets the refusal to show when the expense no longer
    // exists. A database error is not caught and passes to the caller.
    if (e.save(MainMod::db(), MainMod::run().CurrentUserName, MainMod::clock().now()) == Fleet::SaveResult::Gone) {
        const auto refusal = BusExpense::goneRefusal();
        keepForm(refusal.title, refusal.text, Ui::Icon::Warning);
    }
}

// Asks in the order record, right, confirmation, so nobody is asked to confirm a deletion that
// could not be carried out for want of a record or the right.
void frmBusExpenseEntry::Delete()
{
    if (txtID->text().isEmpty())
        return;
    if (!MainMod::permitted(BusExpense::EditPermission, BusExpense::deleteRefusal().text))
        return;
    if (MainMod::ui().message(QStringLiteral("Delete Confirmation"), BusExpense::deleteQuestion(), Ui::Icon::None,
                              Ui::Buttons::YesNo)
        != Ui::Answer::Yes)
        return;
    // The form is emptied only when the removal went through; after an error the expense stays on
    // screen and can be tried again. Once emptied, a second click finds no ID and does nothing.
    if (MainMod::guarded([this] { BusExpense::remove(MainMod::db(), txtID->text().toLongLong()); }))
        ClearForm();
}

// The base class handles the closing first; the reload follows whether or not it accepted the
// event.
void frmBusExpenseEntry::closeEvent(QCloseEvent* event)
{
    EntryWindow::closeEvent(event);
    // The reload needs all three: the flag of an open navigator, an existing main frame and the
    // navigator found in it. If one is missing, there is no grid to bring up to date.
    if (!MainMod::run().ExpenseNavigatorOpen)
        return;
    if (MDI* frame = MDI::existing()) {
        if (auto* navigator = frame->child<frmBusExpenseNavigator>())
            navigator->ReloadGrid();
    }
}
