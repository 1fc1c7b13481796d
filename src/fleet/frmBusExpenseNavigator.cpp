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

constexpr int Twips = 15;

QPushButton* button(const char* name, const QString& caption, QWidget* parent)
{
    auto* b = Controls::button(name, caption, parent);
    b->setMinimumWidth(90);
    return b;
}

// An empty first entry, then the names; the hidden list holds the IDs at the same positions.
void fill(PickList* visible, QComboBox* hidden, const QList<Fleet::NamedId>& entries)
{
    visible->clear();
    hidden->clear();
    visible->addEntry(QString());
    hidden->addItem(QString());
    for (const auto& entry : entries) {
        visible->addEntry(entry.name, entry.id);
        hidden->addItem(QString::number(entry.id));
    }
    hidden->setCurrentIndex(-1);
}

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
    top->addWidget(cmbBusID);
    top->addWidget(cmbCategoryID);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(75 / Twips, 75 / Twips, 75 / Twips, 75 / Twips);
    layout->addLayout(top);
    layout->addWidget(vsfgSched, 1);   // the list follows the window's size; the filters stay

    connect(btnRefresh, &QPushButton::clicked, this, &frmBusExpenseNavigator::ReloadGrid);
    connect(btnPrint, &QPushButton::clicked, this, [this] { Print(); });
    connect(btnExit, &QPushButton::clicked, this, &QWidget::close);
    connect(vsfgSched, &FlexGrid::doubleClicked, this, [this](int row, int) { OpenExpense(row); });

    MainMod::guarded([this] {
        const ExpenseLists lists = ExpenseLists::load(MainMod::db());
        fill(cmbBus, cmbBusID, lists.units);
        fill(cmbCategory, cmbCategoryID, lists.categories);
    });
    MainMod::run().ExpenseNavigatorOpen = true;
    const QDate today = MainMod::clock().today();
    dtStart->setDate(today);
    dtEnd->setDate(today.addDays(28));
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

void frmBusExpenseNavigator::ReloadGrid()
{
    InitGrid();
    FillGrid();
    FormatGrid();
}

void frmBusExpenseNavigator::InitGrid()
{
    vsfgSched->setRedraw(false);
    vsfgSched->setFixedRows(0);
    vsfgSched->setFixedCols(0);
    vsfgSched->setRows(0);
    vsfgSched->setCols(7);
    vsfgSched->addItem(QStringLiteral("ID\tDate\tBus\tCategory\tDescription\tAmount\tBillable"));
}

void frmBusExpenseNavigator::FillGrid()
{
    WaitCursor wait;
    QList<ExpenseListRow> lines;
    if (!MainMod::guarded([&] { lines = ExpenseListRow::query(MainMod::db(), filter()); }))
        return;
    for (const ExpenseListRow& line : lines) {
        const int row = vsfgSched->addItem(QString());
        const QStringList cells{QString::number(line.ID),
                                line.ExpenseDate.isValid() ? line.ExpenseDate.toString(Qt::ISODate) : QString(),
                                line.BusName,
                                line.CategoryName,
                                line.Description,
                                Numbers::write(line.Amount),
                                line.Billable ? QStringLiteral("Yes") : QStringLiteral("No")};
        // Cell by cell: a description may hold a tab or a line break.
        for (int col = 0; col < cells.size(); ++col)
            vsfgSched->setTextMatrix(row, col, cells.at(col));
    }
}

void frmBusExpenseNavigator::FormatGrid()
{
    const Qt::Alignment centre = Qt::AlignCenter;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const Qt::Alignment alignments[7] = {centre, centre, left, left, left, right, centre};
    for (int col = 0; col < 7; ++col)
        vsfgSched->setColAlignment(col, alignments[col]);
    vsfgSched->setColFormat(1, QStringLiteral("mm/dd/yyyy"));
    vsfgSched->setColFormat(5, QStringLiteral("$#,###.##"));
    if (vsfgSched->rows() > 0) {
        for (int col = 0; col < 7; ++col)
            vsfgSched->setCellAlignment(0, col, centre);
        vsfgSched->setFixedRows(1);
    }
    vsfgSched->setFixedCols(0);
    vsfgSched->autoSize(0, 6);
    vsfgSched->setRedraw(true);
}

void frmBusExpenseNavigator::OpenExpense(int row)
{
    if (row < vsfgSched->fixedRows() || row >= vsfgSched->rows())
        return;
    const QString id = vsfgSched->textMatrix(row, 0);
    if (id.isEmpty())
        return;
    // Opening a record tests the right that the menu's command for its window tests.
    const MenuCommands::Command* command = MenuCommands::find(QStringLiteral("ExpenseEntry"));
    if (!MainMod::permitted(BusExpense::EditPermission,
                            MenuCommands::refusalText(command ? command->refusal : MenuCommands::Refusal::Record)))
        return;
    WaitCursor wait;
    frmBusExpenseEntry* entry = MDI::instance().load<frmBusExpenseEntry>();
    entry->txtID->setText(id);
    entry->FillForm();
    if (QMdiSubWindow* frame = MDI::frameOf(entry)) {
        if (frame->isMinimized())
            frame->showNormal();
        MDI::instance().area()->setActiveSubWindow(frame);
        frame->raise();
    }
}

void frmBusExpenseNavigator::Print()
{
    QPrinter printer(QPrinter::HighResolution);
    Print(printer);
}

void frmBusExpenseNavigator::Print(QPrinter& printer)
{
    // Portrait and (almost) no margins, unlike the other list printouts.
    GridPrinter::Options options;
    options.documentName = Caption;
    options.orientation = QPageLayout::Portrait;
    options.marginsTwips = {0.5, 0.5, 0.5, 0.5};
    MainMod::PrintGrid(*vsfgSched, printer, options);
}
