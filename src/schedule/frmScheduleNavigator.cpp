#include "schedule/frmScheduleNavigator.h"
#include "schedule/ScheduleBoard.h"
#include "widgets/CalendarGrid.h"
#include "shell/Lookups.h"
#include "shell/MDI.h"
#include "shell/MainMod.h"
#include "shell/MenuCommands.h"
#include "shell/Permissions.h"
#include "shell/PopupMenus.h"

#include <QApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int Twips = 15;

QPushButton* button(const QString& name, const QString& caption, int widthTwips, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setFixedWidth(widthTwips / Twips);
    return b;
}
} // namespace

frmScheduleNavigator::frmScheduleNavigator(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmScheduleNavigator"));
    setWindowTitle(QStringLiteral("Schedule Navigator"));

    btnBack = button(QStringLiteral("btnBack"), QStringLiteral("<<"), 855, this);
    btnForward = button(QStringLiteral("btnForward"), QStringLiteral(">>"), 855, this);
    dtJumpTo = new QDateEdit(this);
    dtJumpTo->setObjectName(QStringLiteral("dtJumpTo"));
    dtJumpTo->setCalendarPopup(true);
    dtJumpTo->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    dtJumpTo->setFixedWidth(1455 / Twips);
    btnJumpTo = button(QStringLiteral("btnJumpTo"), QStringLiteral("GO"), 975, this);
    btnPrint = button(QStringLiteral("btnPrint"), QStringLiteral("Print"), 975, this);
    btnExit = button(QStringLiteral("btnExit"), QStringLiteral("Exit"), 975, this);
    btnSave = button(QStringLiteral("btnSave"), QStringLiteral("Save"), 975, this);
    txtDriver = new QLineEdit(this);
    txtDriver->setObjectName(QStringLiteral("txtDriver"));
    txtDriver->setReadOnly(true);
    txtDriver->setMinimumWidth(2400 / Twips);
    txtCityState = new QLineEdit(this);
    txtCityState->setObjectName(QStringLiteral("txtCityState"));
    txtCityState->setReadOnly(true);
    txtCityState->setMinimumWidth(2400 / Twips);

    vsfgSched = new CalendarGrid(this);
    vsfgSched->setObjectName(QStringLiteral("vsfgSched"));
    vsfgSched->setFixedColumns({QStringLiteral("Status"), QStringLiteral("Type"), QStringLiteral("ID"),
                                QStringLiteral("Bus/Trailer")});
    vsfgSched->setColHidden(2, true);
    vsfgSched->setMergeDown(0, true);
    vsfgSched->setMergeDown(1, true);
    vsfgSched->setLayerCount(2);
    vsfgSched->setFiller([this](CalendarGrid& grid) { fillRows(grid); });

    auto* bar = new QHBoxLayout;
    bar->setSpacing(7);
    bar->addWidget(btnBack);
    bar->addWidget(btnForward);
    bar->addSpacing(6);
    bar->addWidget(new QLabel(QStringLiteral("Jump To"), this));
    bar->addWidget(dtJumpTo);
    bar->addWidget(btnJumpTo);
    bar->addSpacing(6);
    bar->addWidget(btnPrint);
    bar->addWidget(btnExit);
    bar->addWidget(btnSave);
    bar->addSpacing(6);
    bar->addWidget(new QLabel(QStringLiteral("Driver/Add. Driver"), this));
    bar->addWidget(txtDriver, 3);
    bar->addWidget(new QLabel(QStringLiteral("Route:"), this));
    bar->addWidget(txtCityState, 2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 0);
    layout->setSpacing(8);
    layout->addLayout(bar);
    layout->addWidget(vsfgSched, 1);

    connect(btnBack, &QPushButton::clicked, this, [this] {
        withWaitCursor([this] { JumpTo(CalendarSpan::addMonths(vsfgSched->currentDate(), -1)); });
    });
    connect(btnForward, &QPushButton::clicked, this, [this] {
        withWaitCursor([this] { JumpTo(CalendarSpan::addMonths(vsfgSched->currentDate(), 1)); });
    });
    connect(btnJumpTo, &QPushButton::clicked, this, [this] { withWaitCursor([this] { JumpTo(dtJumpTo->date()); }); });
    connect(btnExit, &QPushButton::clicked, this, &QWidget::close);
    connect(btnSave, &QPushButton::clicked, this, [this] { SaveOrder(); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { PrintBoard(); });
    connect(vsfgSched, &CalendarGrid::cellHovered, this, &frmScheduleNavigator::showPointer);
    connect(vsfgSched, &CalendarGrid::rowColChanged, this, &frmScheduleNavigator::showDrivers);
    connect(vsfgSched, &CalendarGrid::doubleClicked, this, &frmScheduleNavigator::openTourAt);

    // The view holds until the window closes.
    MainMod::guarded([this] { m_redacted = !MainMod::HasPermission(QStringLiteral("Schedule Navigator")); });
    MainMod::run().ScheduleNavigatorOpen = true;
    const QDate today = MainMod::clock().today();
    vsfgSched->setToday(today);
    JumpTo(today);
}

frmScheduleNavigator::~frmScheduleNavigator()
{
    MainMod::run().ScheduleNavigatorOpen = false;
}

QSize frmScheduleNavigator::sizeHint() const
{
    return QSize(15015 / Twips, 9345 / Twips);
}

void frmScheduleNavigator::withWaitCursor(const std::function<void()>& step)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    step();
    QApplication::restoreOverrideCursor();
}

void frmScheduleNavigator::JumpTo(const QDate& date)
{
    dtJumpTo->setDate(date);
    m_driversKey.clear();
    m_drivers.clear();
    vsfgSched->jumpTo(date);
}

void frmScheduleNavigator::Reload()
{
    JumpTo(dtJumpTo->date());
}

void frmScheduleNavigator::fillRows(CalendarGrid& grid)
{
    // A failed read leaves the header rows and tells the user; the window stays usable.
    MainMod::guarded([&] {
        const CalendarSpan& span = grid.span();
        const auto data = ScheduleBoard::read(MainMod::db(), span, MainMod::run().CurrentUserName);
        auto rows = ScheduleBoard::layOut(data, span, m_redacted);
        grid.reserveRows(int(rows.size()));
        for (ScheduleBoard::Row& row : rows) {
            const bool contracts = row.band == ScheduleBoard::Contracts;
            const int r = grid.addRow({row.band, row.unit.type, QString::number(row.unit.busId), row.unit.name},
                                      contracts ? 0 : 1);
            std::vector<std::vector<QString>> layers(2);
            layers[LayerKey] = std::move(row.days.key);
            layers[LayerCity] = std::move(row.days.city);
            grid.setRowDays(r, std::move(row.days.text), std::move(row.days.back), std::move(layers));
        }
    });
}

QString frmScheduleNavigator::driversOf(const QString& key)
{
    const int colon = int(key.indexOf(QLatin1Char(':')));
    if (colon < 0)
        return QString();
    const QString tour = key.left(colon);
    const QString item = key.mid(colon + 1);
    if (tour.isEmpty() || item.isEmpty())
        return QString();
    // Read once per booking the pointer enters, not at every move within it.
    if (key != m_driversKey) {
        QString drivers;
        if (!MainMod::guarded([&] { drivers = MainMod::GetTourItemDrivers(tour, item); }))
            return QString();
        m_driversKey = key;
        m_drivers = drivers;
    }
    return m_drivers;
}

void frmScheduleNavigator::showPointer(int row, int col)
{
    if (!vsfgSched->isDayCell(row, col)) {
        txtDriver->clear();
        txtCityState->clear();
        vsfgSched->viewport()->setToolTip(QString());
        return;
    }
    const QString city = vsfgSched->layerText(LayerCity, row, col);
    txtCityState->setText(city);
    vsfgSched->viewport()->setToolTip(city);
    txtDriver->setText(driversOf(vsfgSched->layerText(LayerKey, row, col)));
}

void frmScheduleNavigator::showDrivers(int row, int col)
{
    txtDriver->setText(vsfgSched->isDayCell(row, col) ? driversOf(vsfgSched->layerText(LayerKey, row, col))
                                                     : QString());
}

void frmScheduleNavigator::openTourAt(int row, int col)
{
    if (m_redacted || !vsfgSched->isDayCell(row, col))
        return;
    const QString key = vsfgSched->layerText(LayerKey, row, col);
    if (key.isEmpty())
        return;
    const QString tourId = key.left(key.indexOf(QLatin1Char(':')));
    withWaitCursor([&] {
        if (!PopupMenus::open(QStringLiteral("OpenTour"), tourId))
            return;
        // Bring the tour window to the front, restored.
        MDI* frame = MDI::existing();
        if (!frame)
            return;
        for (QMdiSubWindow* sub : frame->area()->subWindowList()) {
            if (sub->widget() && sub->widget()->inherits("frmRentalEntry")) {
                sub->showNormal();
                frame->area()->setActiveSubWindow(sub);
                sub->raise();
                break;
            }
        }
    });
}

void frmScheduleNavigator::SaveOrder()
{
    QList<qint64> units;
    for (int r = FirstDataRow; r < vsfgSched->rows() && vsfgSched->rowBand(r) == 0; ++r)
        units << vsfgSched->textMatrix(r, 2).toLongLong();
    if (!MainMod::guarded([&] {
            ScheduleBoard::saveOrder(MainMod::db(), MainMod::run().CurrentUserName, units, FirstDataRow);
        }))
        return;
    Reload();
}

void frmScheduleNavigator::PrintBoard(QPrinter* printer)
{
    bool holds = false;
    if (!MainMod::guarded([&] { holds = MainMod::HasPermission(QStringLiteral("Schedule Navigator Report")); }))
        return;
    if (!holds) {
        MainMod::ui().warn(MenuCommands::RefusalTitle, MenuCommands::refusalText(MenuCommands::Refusal::Record));
        return;
    }
    QPrinter own(QPrinter::HighResolution);
    vsfgSched->printWithDialog(printer ? *printer : own, MainMod::ui());
}
