/*
 * Lists what falls due between two dates and opens the record behind a row. ReloadGrid turns the
 * dates, the category and the current user into a query and writes the result into the grid, with
 * the kind of each entry as its row's data. OpenRow reads the hidden ID and that kind back to pick
 * the window to open. The time entry window is reached through a function handed over with
 * setTimeEntryOpener, so this code does not depend on it.
 */
#include "employees/frmTaskNavigator.h"
#include "shell/ReferenceLists.h"
#include "employees/Task.h"
#include "employees/frmEmployeeTaskEdit.h"
#include "employees/frmTaskEntry.h"
#include "employees/frmUserEntry.h"
#include "core/Format.h"
#include "fleet/FleetMenu.h"
#include "fleet/frmDriverEntry.h"
#include "schedule/NavigatorMenu.h"
#include "shell/MDI.h"
#include "shell/MainMod.h"
#include "shell/Permissions.h"
#include "shell/SharedProcedures.h"
#include "tours/ToursMenu.h"
#include "tours/frmRentalEntry.h"
#include "widgets/Controls.h"
#include "widgets/FlexGrid.h"
#include "widgets/PickList.h"
#include "widgets/WaitCursor.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Controls;

namespace {

// The columns are known by position elsewhere: ReloadGrid appends its cells in this order, centres
// the first three and hides 4 and 5, and OpenRow takes the ID from column 4. A column put in or
// moved here has to be followed there.
const QStringList Headers{QStringLiteral("Category"), QStringLiteral("Action"),  QStringLiteral("Date"),
                          QStringLiteral("Description"), QStringLiteral("ID"), QStringLiteral("DateCalc")};

// The function-local static is built at the first call, so an opener can be set before any task
// list exists and whatever the order in which other statics are initialised.
frmTaskNavigator::TimeEntryOpener& timeEntryOpener()
{
    static frmTaskNavigator::TimeEntryOpener open;
    return open;
}

} // namespace

void frmTaskNavigator::setTimeEntryOpener(TimeEntryOpener open)
{
    timeEntryOpener() = std::move(open);
}

frmTaskNavigator::frmTaskNavigator(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmTaskNavigator"));
    setWindowTitle(QStringLiteral("Task List"));
    dtStart = datePicker("dtStart", this);
    dtEnd = datePicker("dtEnd", this);
    cmbType = pickList("cmbType", this);
    btnRefresh = button("btnRefresh", QStringLiteral("Refresh"), this);
    btnPrint = button("btnPrint", QStringLiteral("Print"), this);
    btnExit = button("btnExit", QStringLiteral("Exit"), this);
    vsfgSched = grid("vsfgSched", this);
    connect(btnRefresh, &QPushButton::clicked, this, &frmTaskNavigator::ReloadGrid);
    connect(btnPrint, &QPushButton::clicked, this, &frmTaskNavigator::Print);
    connect(btnExit, &QPushButton::clicked, this, [this] {
        // Inside the main frame the window sits in a subwindow, and that is what has to close;
        // standing alone it closes itself.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->close();
        else
            close();
    });
    connect(vsfgSched, &FlexGrid::doubleClicked, this, [this](int row, int) { OpenRow(row); });

    auto* top = new QGridLayout;
    auto label = [this](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    top->addWidget(label(QStringLiteral("Start"), dtStart), 0, 0);
    top->addWidget(dtStart, 0, 1);
    top->addWidget(label(QStringLiteral("End"), dtEnd), 0, 2);
    top->addWidget(dtEnd, 0, 3);
    top->addWidget(label(QStringLiteral("Category"), cmbType), 0, 4);
    top->addWidget(cmbType, 0, 5);
    top->setColumnStretch(5, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {btnRefresh, btnPrint, btnExit}) {
        b->setMinimumWidth(1215 / Twips);
        buttons->addWidget(b);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    layout->addWidget(vsfgSched, 1);

    // The categories once: an empty entry (every source), then the task types.
    cmbType->addEntry(QString());
    MainMod::guarded([this] { cmbType->addEntries(TaskTypes::list(MainMod::db())); });
    ReferenceLists::follow(this, {ReferenceLists::TaskType}, [this] {
        // The empty entry goes in front again, or the choice of every source would be lost with
        // the first new task type.
        MainMod::guarded([this] { cmbType->refill(QStringList{QString()} + TaskTypes::list(MainMod::db())); });
    });
    MainMod::run().TaskNavigatorOpen = true;
    const QDate today = MainMod::clock().today();
    dtStart->setDate(today);
    // The dates have to stand before ReloadGrid, which reads them: opened on 1 March, the list
    // runs to 29 March.
    dtEnd->setDate(today.addDays(28));
    ReloadGrid();
    resize(sizeHint());
}

frmTaskNavigator::~frmTaskNavigator()
{
    MainMod::run().TaskNavigatorOpen = false;
}

QSize frmTaskNavigator::sizeHint() const
{
    return {7665 / Twips, 9210 / Twips};
}

void frmTaskNavigator::ReloadGrid()
{
    WaitCursor wait;
    QList<TaskList::Row> rows;
    const TaskList::Query query{dtStart->date(), dtEnd->date(), cmbType->currentName(), MainMod::run().CurrentUserID,
                                MainMod::clock().today()};
    // If the read fails, rows stays empty and the grid shows its headers alone.
    MainMod::guarded([&] { rows = TaskList::rows(MainMod::db(), query); });
    QList<QStringList> cells;
    QList<QVariant> kinds;
    for (const TaskList::Row& r : rows) {
        cells.append({r.category, r.action, Format::date(r.date), r.description, QString::number(r.id),
                      QString::number(TaskList::dayNumber(r.date))});
        // One kind for each row of cells, in the same order; kindAt turns the number back into the
        // kind.
        kinds.append(int(r.kind));
    }
    vsfgSched->setColHidden(4, false);
    vsfgSched->setColHidden(5, false);
    vsfgSched->fill(Headers, cells, kinds);
    for (int c = 0; c < 3; ++c)
        vsfgSched->setColAlignment(c, Qt::AlignCenter);
    // Hidden but still filled, because OpenRow needs the ID of the row.
    vsfgSched->setColHidden(4, true);
    vsfgSched->setColHidden(5, true);
    // Row 0 is the header, so no task is the current row after a rebuild.
    vsfgSched->setRow(0);
    vsfgSched->setCol(0);
}

TaskList::Kind frmTaskNavigator::kindAt(int row) const
{
    // Only meaningful for a data row: a row without data reads as 0 and would pass for the kind
    // with that value. OpenRow therefore checks the range first.
    return TaskList::Kind(vsfgSched->rowData(row).toInt());
}

namespace {

void toFront(QWidget* window)
{
    Schedule::ShowInFront(window);
}

} // namespace

void frmTaskNavigator::OpenRow(int row)
{
    // Data rows start at 1 below the header: with three tasks rows() is 4, and rows 1 to 3 can be
    // opened.
    if (row < 1 || row >= vsfgSched->rows())
        return;
    const QString id = vsfgSched->textMatrix(row, 4);
    if (id.isEmpty() || id == QLatin1String("0"))
        return;
    WaitCursor wait;
    MDI& frame = MDI::instance();
    switch (kindAt(row)) {
    case TaskList::Kind::EmployeeTask: {
        auto* w = frame.load<frmEmployeeTaskEdit>();
        w->Loadtask(id);
        toFront(w);
        break;
    }
    case TaskList::Kind::InvoiceDue:
    case TaskList::Kind::TourStart:
    case TaskList::Kind::TourEnd: {
        // The permission is asked before the window is fetched, so a refused user gets no empty
        // tour window. Either permission will do, since the window serves viewing as well as
        // editing.
        if (!MainMod::permittedEither(QStringLiteral("Tour Entry/Edit"), QStringLiteral("Tour View")))
            return;
        frmRentalEntry* w = Tours::OpenTourWindow();
        w->FillForm(id.toLongLong());
        toFront(w);
        break;
    }
    case TaskList::Kind::GeneralTask: {
        if (!MainMod::permitted(QStringLiteral("Task Entry")))
            return;
        auto* w = frame.load<frmTaskEntry>();
        // FillForm takes the ID from this box, so the text has to be set first.
        w->txtID->setText(id);
        w->FillForm();
        toFront(w);
        break;
    }
    case TaskList::Kind::DriverReminder:
        if (!MainMod::permittedEither(QStringLiteral("Driver Entry/Edit"), QStringLiteral("Driver View")))
            return;
        toFront(Fleet::OpenDriver(id));
        break;
    case TaskList::Kind::Birthday: {
        if (!MainMod::permitted(QStringLiteral("Employee Entry/Edit")))
            return;
        auto* w = frame.load<frmUserEntry>();
        w->LoadUser(id);
        toFront(w);
        break;
    }
    case TaskList::Kind::TimeOff:
        if (!MainMod::permitted(QStringLiteral("Employee Time Entry/Edit")))
            return;
        // An opener that was not set is an empty function and tests false; the row then does
        // nothing.
        if (const TimeEntryOpener& open = timeEntryOpener())
            open(id);
        break;
    }
}

void frmTaskNavigator::Print()
{
    GridPrinter::Options options;
    // The span of the list names the print job, in the user's short date format, such as "3/1/24 -
    // 3/29/24" in a US locale.
    options.documentName = QLocale().toString(dtStart->date(), QLocale::ShortFormat) + QStringLiteral(" - ")
                           + QLocale().toString(dtEnd->date(), QLocale::ShortFormat);
    // At 1440 twips to the inch, 600 is a margin of about 0.42 inch on each side.
    options.marginsTwips = {600, 600, 600, 600};
    MainMod::PrintGrid(*vsfgSched, options);
}
