/*
 * Shows unit expenses in a grid narrowed by unit, category and date range, prints that grid and
 * hands a double-clicked row to the expense window. The constructor builds the controls, fills
 * both filter lists, sets the dates and the column looks and then loads the grid; later loads come
 * through ReloadGrid, from Refresh or from outside. ReloadGrid takes its conditions from filter(),
 * which reads the controls at that moment. The Col enum ties titles, cells and formats together,
 * and OpenExpense reads the ID back out of the row's text.
 */
#include "fleet/frmBusExpenseNavigator.h"
#include "widgets/WaitCursor.h"
#include "fleet/frmBusExpenseEntry.h"
#include "core/Numbers.h"
#include "widgets/FlexGrid.h"
#include "widgets/PickList.h"
#include "shell/MDI.h"
#include "shell/MainMod.h"
#include "shell/MenuCommands.h"
#include "shell/Permissions.h"
#include "shell/SharedProcedures.h"
#include "widgets/Controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using Controls::datePicker;

QPushButton* button(const char* name, const QString& caption, QWidget* parent)
{
    auto* b = Controls::button(name, caption, parent);
    b->setMinimumWidth(90);
    return b;
}

// An empty first entry, then the names; the hidden list holds the IDs at the same positions.
void fill(PickList* visible, QComboBox* hidden, const QList<Fleet::NamedId>& entries)
{
    // Both lists are emptied and given the blank entry before the names, so entry n of the query
    // lands at position n + 1 in both. Entries with the IDs 7 and 12 give a hidden list of "",
    // "7", "12".
    visible->clear();
    hidden->clear();
    visible->addEntry(QString());
    hidden->addItem(QString());
    visible->addEntries(entries);
    for (const auto& entry : entries)
        hidden->addItem(QString::number(entry.id));
    // QComboBox selects its first item by itself when an empty list gets one, so the choice is set
    // back to none.
    hidden->setCurrentIndex(-1);
}

// The list's columns.
enum Col { ColID, ColDate, ColBus, ColCategory, ColDescription, ColAmount, ColBillable, ColCount };
// The titles go by position and the cells by Col, so the two orders must agree; a new column needs
// a title here and an enum value ahead of ColCount.
const QStringList Headers{QStringLiteral("ID"),          QStringLiteral("Date"),   QStringLiteral("Bus"),
                          QStringLiteral("Category"),    QStringLiteral("Description"), QStringLiteral("Amount"),
                          QStringLiteral("Billable")};

} // namespace

frmBusExpenseNavigator::frmBusExpenseNavigator(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmBusExpenseNavigator"));
    setWindowTitle(Caption);

    chkDate = new QCheckBox(QStringLiteral("Date"), this);
    chkDate->setObjectName(QStringLiteral("chkDate"));
    dtStart = datePicker("dtStart", this);
    dtEnd = datePicker("dtEnd", this);
    cmbBus = new PickList(this);
    cmbBus->setObjectName(QStringLiteral("cmbBus"));
    cmbBusID = new QComboBox(this);
    cmbBusID->setObjectName(QStringLiteral("cmbBusID"));
    cmbBusID->setVisible(false);
    cmbCategory = new PickList(this);
    cmbCategory->setObjectName(QStringLiteral("cmbCategory"));
    cmbCategoryID = new QComboBox(this);
    cmbCategoryID->setObjectName(QStringLiteral("cmbCategoryID"));
    cmbCategoryID->setVisible(false);
    // Passing the position across works only while the visible and the hidden list have the same
    // entries in the same order, which fill() sees to.
    connect(cmbBus, &PickList::choiceChanged, cmbBusID, &QComboBox::setCurrentIndex);
    connect(cmbCategory, &PickList::choiceChanged, cmbCategoryID, &QComboBox::setCurrentIndex);
    btnRefresh = button("btnRefresh", QStringLiteral("Refresh"), this);
    btnPrint = button("btnPrint", QStringLiteral("Print"), this);
    btnExit = button("btnExit", QStringLiteral("Exit"), this);
    vsfgSched = new FlexGrid(this);
    vsfgSched->setObjectName(QStringLiteral("vsfgSched"));

    auto* filters = new QGridLayout;
    filters->addWidget(chkDate, 0, 0);
    auto* range = new QHBoxLayout;
    range->addWidget(dtStart);
    range->addWidget(new QLabel(QStringLiteral("to"), this));
    range->addWidget(dtEnd);
    range->addStretch(1);
    filters->addLayout(range, 0, 1);
    filters->addWidget(new QLabel(QStringLiteral("Bus"), this), 1, 0);
    filters->addWidget(cmbBus, 1, 1);
    filters->addWidget(new QLabel(QStringLiteral("Category"), this), 2, 0);
    filters->addWidget(cmbCategory, 2, 1);
    cmbBus->setFixedWidth(4000 / Twips);
    cmbCategory->setFixedWidth(4000 / Twips);
    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(2);
    buttons->addWidget(btnRefresh);
    buttons->addWidget(btnPrint);
    buttons->addWidget(btnExit);
    auto* top = new QHBoxLayout;
    top->addLayout(filters);
    top->addSpacing(12);
    top->addLayout(buttons);
    top->addStretch(1);
    // Hidden widgets take no room in a layout, so these two leave no gap beside the buttons.
    top->addWidget(cmbBusID);
    top->addWidget(cmbCategoryID);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(75 / Twips, 75 / Twips, 75 / Twips, 75 / Twips);
    layout->addLayout(top);
    layout->addWidget(vsfgSched, 1);   // the list follows the window's size; the filters stay

    connect(btnRefresh, &QPushButton::clicked, this, &frmBusExpenseNavigator::ReloadGrid);
    // Print has two overloads, so a plain member pointer would be ambiguous; the lambda picks the
    // one without a printer.
    connect(btnPrint, &QPushButton::clicked, this, [this] { Print(); });
    connect(btnExit, &QPushButton::clicked, this, &QWidget::close);
    connect(vsfgSched, &FlexGrid::doubleClicked, this, [this](int row, int) { OpenExpense(row); });

    // All lists are read before the first one is filled, so a failed read leaves both filters
    // without even their blank entry, and filter() then sets neither unit nor category.
    MainMod::guarded([this] {
        const ExpenseLists lists = ExpenseLists::load(MainMod::db());
        fill(cmbBus, cmbBusID, lists.units);
        fill(cmbCategory, cmbCategoryID, lists.categories);
    });
    // The flag follows the life of the object: it is raised here and dropped in the destructor,
    // not when the window is merely hidden.
    MainMod::run().ExpenseNavigatorOpen = true;
    const QDate today = MainMod::clock().today();
    // The range runs from today to 28 days on, from 1 March to 29 March for example, but filters
    // nothing until chkDate is ticked.
    dtStart->setDate(today);
    dtEnd->setDate(today.addDays(28));
    SetupGrid();
    ReloadGrid();
}

frmBusExpenseNavigator::~frmBusExpenseNavigator()
{
    MainMod::run().ExpenseNavigatorOpen = false;
}

QSize frmBusExpenseNavigator::sizeHint() const
{
    return {11400 / Twips, 7200 / Twips};
}

ExpenseFilter frmBusExpenseNavigator::filter() const
{
    ExpenseFilter f;
    // Position 0 is the blank entry and -1 no choice; both leave the filter's field at its
    // default, so only a named unit or category narrows the list.
    if (cmbBus->currentIndex() > 0)
        f.busId = cmbBus->currentId();
    if (cmbCategory->currentIndex() > 0)
        f.categoryId = cmbCategory->currentId();
    if (chkDate->isChecked()) {
        f.from = dtStart->date();
        f.to = dtEnd->date();
    }
    return f;
}

void frmBusExpenseNavigator::SetupGrid()
{
    vsfgSched->setCols(ColCount);
    vsfgSched->centreColumns({ColBus, ColCategory, ColDescription});
    vsfgSched->setColAlignment(ColAmount, Qt::AlignRight | Qt::AlignVCenter);
    vsfgSched->setColFormat(ColDate, QStringLiteral("mm/dd/yyyy"));
    vsfgSched->setColFormat(ColAmount, QStringLiteral("$#,###.##"));
}

void frmBusExpenseNavigator::ReloadGrid()
{
    WaitCursor wait;
    QList<ExpenseListRow> lines;
    // A failed read leaves the list with its headers alone.
    MainMod::guarded([&] { lines = ExpenseListRow::query(MainMod::db(), filter()); });
    QList<QStringList> rows;
    QList<QVariant> keys;
    rows.reserve(lines.size());
    // One pass builds the cell texts and the keys together, so that entry n of rows and of keys is
    // the same expense.
    for (const ExpenseListRow& line : lines) {
        QStringList cells(ColCount);
        cells[ColID] = QString::number(line.ID);
        // The cell gets ISO text, year first, while the look on screen is left to the column
        // format from SetupGrid. An expense without a valid date gets an empty cell.
        cells[ColDate] = line.ExpenseDate.isValid() ? line.ExpenseDate.toString(Qt::ISODate) : QString();
        cells[ColBus] = line.BusName;
        cells[ColCategory] = line.CategoryName;
        cells[ColDescription] = line.Description;
        cells[ColAmount] = Numbers::write(line.Amount);
        cells[ColBillable] = line.Billable ? QStringLiteral("Yes") : QStringLiteral("No");
        rows << cells;
        keys << line.ID;
    }
    // This runs even when no line was read, and that is what takes the former rows off the grid.
    vsfgSched->fill(Headers, rows, keys);
}

void frmBusExpenseNavigator::OpenExpense(int row)
{
    // Header rows and positions past the end are ignored. With 1 fixed row and 3 rows in all, only
    // rows 1 and 2 open something.
    if (row < vsfgSched->fixedRows() || row >= vsfgSched->rows())
        return;
    const QString id = vsfgSched->textMatrix(row, ColID);
    if (id.isEmpty())
        return;
    // Opening a record tests the right that the menu's command for its window tests.
    const MenuCommands::Command* command = MenuCommands::find(QStringLiteral("ExpenseEntry"));
    // The test comes before the window is loaded, so a refused user gets no empty entry window. If
    // the menu has no such command, the refusal for records is used.
    if (!MainMod::permitted(BusExpense::EditPermission,
                            MenuCommands::refusalText(command ? command->refusal : MenuCommands::Refusal::Record)))
        return;
    WaitCursor wait;
    frmBusExpenseEntry* entry = MDI::instance().load<frmBusExpenseEntry>();
    entry->txtID->setText(id);
    entry->FillForm();
    if (QMdiSubWindow* frame = MDI::frameOf(entry)) {
        // A minimised frame is restored first, or the expense would be loaded where the user
        // cannot see it.
        if (frame->isMinimized())
            frame->showNormal();
        MDI::instance().area()->setActiveSubWindow(frame);
        frame->raise();
    }
}

void frmBusExpenseNavigator::Print()
{
    // The printer lives only for this call, so the overload must be done with it when it returns.
    QPrinter printer(QPrinter::HighResolution);
    Print(printer);
}

void frmBusExpenseNavigator::Print(QPrinter& printer)
{
    // Portrait and (almost) no margins, unlike the other list printouts.
    GridPrinter::Options options;
    options.documentName = Caption;
    options.orientation = QPageLayout::Portrait;
    // At 1440 twips to the inch, half a twip is less than a hundredth of a millimetre.
    options.marginsTwips = {0.5, 0.5, 0.5, 0.5};
    MainMod::PrintGrid(*vsfgSched, printer, options);
}
