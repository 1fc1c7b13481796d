#include "shell/MDI.h"
#include "shell/Artwork.h"
#include "shell/MainMod.h"
#include "shell/MdiClientArea.h"
#include "widgets/FlexGrid.h"
#include "shell/HomeScreenFigures.h"
#include "shell/MenuCommands.h"
#include "shell/PopupMenus.h"
#include "shell/frmAbout.h"
#include "shell/frmCompanyInfo.h"

#include <QApplication>
#include <QLayout>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>

namespace {

// Captions are shown as written: "&" is a letter here, not an access-key marker.
QString literal(const char* caption)
{
    return QString::fromUtf8(caption).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// Panel widths in pixels (2000, 2130 and 1440 twips).
constexpr int panelWidths[7] = {133, 133, 133, 133, 142, 96, 96};

// A window that closes itself (close(), the one way every Exit and Cancel closes a window) takes
// its child window frame with it, as a window closed by its frame's close box does; its own
// closing handling runs once either way.
class CloseWithFrame : public QObject
{
public:
    CloseWithFrame(QMdiSubWindow* frame, QWidget* window) : QObject(frame), m_frame(frame)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Close) {
            m_closing = true;
            QTimer::singleShot(0, this, [this, window] {
                // Closed while the frame was not on the screen: the window was never hidden
                // from view, so no hide event told.
                if (m_closing && window->isHidden() && !m_frame->isHidden())
                    m_frame->close();
                m_closing = false;
            });
        } else if (event->type() == QEvent::Hide && m_closing && window->isHidden() && !m_frame->isHidden()
                   && !m_frame->isMinimized() && !m_frame->isShaded()) {
            m_closing = false;
            m_frame->close();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QMdiSubWindow* m_frame;
    bool m_closing = false;
};

// The status bar's panels side by side at their own widths, the empty fifth one taking up or
// giving away the difference; a frame narrower still cuts off the last ones. A panel whose
// text needs more room than its width gets it, so that no figure is cut off.
class StatusPanels : public QWidget
{
public:
    explicit StatusPanels(QWidget* parent) : QWidget(parent) { setMinimumWidth(1); }
    void add(QLabel* panel, int width)
    {
        panel->setParent(this);
        m_panels.append({panel, width});
    }
    QSize sizeHint() const override
    {
        int width = 0;
        int height = 0;
        for (const auto& p : m_panels) {
            width += widthOf(p) + Gap;
            height = qMax(height, p.label->sizeHint().height());
        }
        return {width, height};
    }
    QSize minimumSizeHint() const override { return {1, sizeHint().height()}; }

protected:
    bool event(QEvent* event) override
    {
        // A panel's new text asks for a new layout.
        if (event->type() == QEvent::LayoutRequest)
            layoutPanels();
        return QWidget::event(event);
    }
    void resizeEvent(QResizeEvent*) override { layoutPanels(); }

private:
    static constexpr int Gap = 2;
    struct Panel {
        QLabel* label;
        int width;
    };
    static int widthOf(const Panel& p) { return qMax(p.width, p.label->sizeHint().width()); }
    void layoutPanels()
    {
        int fixed = 0;
        for (const auto& p : m_panels)
            fixed += widthOf(p) + Gap;
        int x = 0;
        for (int i = 0; i < m_panels.size(); ++i) {
            int w = widthOf(m_panels[i]);
            if (i == 4)
                w = qMax(0, w + width() - fixed); // the empty panel gives way first
            m_panels[i].label->setGeometry(x, 0, w, height());
            x += w + Gap;
        }
    }
    QList<Panel> m_panels;
};

// The frame's size when it is first shown: wide and high enough for the windows opened most,
// the tour window (the widest) and the unit and driver windows (the highest), each whole; never
// more than the screen's free room less a title bar.
QSize firstSize(const QScreen* screen)
{
    QSize size(1030, 698);
    if (screen)
        size = size.boundedTo(screen->availableGeometry().size() - QSize(0, 30));
    return size;
}

} // namespace

MDI& MDI::instance()
{
    auto& frame = MainMod::run().frame;
    if (!frame)
        frame = std::make_unique<MDI>();
    return static_cast<MDI&>(*frame);
}

MDI* MDI::existing()
{
    return static_cast<MDI*>(MainMod::run().frame.get());
}

MDI::MDI()
{
    setObjectName(QStringLiteral("MDI"));
    setWindowTitle(QStringLiteral("Quillory"));
    setWindowIcon(Artwork::windowIcon());
    m_area = new MdiClientArea(this);
    // Closing a window (or a dialog, or the report viewer) activates the one the user came from,
    // not the next one opened.
    m_area->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    setCentralWidget(m_area);
    buildMenus();
    buildStatusBar();
    resize(firstSize(screen()));

    MenuCommands::setTarget(QStringLiteral("CompanyInfo"), [] { MDI::instance().ShowCompanySettings(); });
    MenuCommands::setTarget(QStringLiteral("Exit"), [] {
        if (MDI* frame = existing(); frame && frame->heldByAWindow())
            return;
        MainMod::ExitApplication();
    });
    MenuCommands::setTarget(QStringLiteral("About"), [] { MDI::instance().ShowAbout(); });
    if (auto* qt = dynamic_cast<QtUi*>(&MainMod::ui()))
        qt->setParent(this);
}

MDI::~MDI()
{
    if (auto* qt = dynamic_cast<QtUi*>(&MainMod::ui()))
        qt->setParent(nullptr);
}

QMdiArea* MDI::area() const
{
    return m_area;
}

QMdiSubWindow* MDI::addChild(QWidget* window, bool fixedBorder)
{
    QMdiSubWindow* sub = m_area->addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    new CloseWithFrame(sub, window);
    sub->setWindowIcon(window->windowIcon().isNull() ? Artwork::windowIcon() : window->windowIcon());
    if (fixedBorder) {
        sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                            | Qt::WindowCloseButtonHint);
        // No size grip and no resizing: the window keeps the size its layout gives it.
        sub->setOption(QMdiSubWindow::RubberBandResize, false);
        sub->layout()->setSizeConstraint(QLayout::SetFixedSize);
        QMenu* systemMenu = sub->systemMenu();
        if (systemMenu) {
            for (QAction* action : systemMenu->actions()) {
                const QString text = action->text().remove(QLatin1Char('&'));
                if (text != QLatin1String("Move") && text != QLatin1String("Close"))
                    action->setVisible(false);
            }
        }
    }
    // A window that gave itself a size when it loaded (the search navigator, the tour contacts)
    // keeps it, with the frame's title bar and border around it; the others take the size their
    // layout asks for.
    const bool sized = !fixedBorder && window->testAttribute(Qt::WA_Resized);
    const QSize own = window->size();
    sub->adjustSize();
    if (sized) {
        // The frame asks for its title bar and border around what the window asks for (and is
        // never narrower than its title bar needs).
        QSize around = sub->sizeHint();
        if (window->sizeHint().isValid())
            around -= window->sizeHint();
        sub->resize(own + around);
    }
    // A window that can be resized and would reach past the client area of the shown frame
    // opens no larger than the client area (its lists scroll), so that it is seen whole.
    if (!fixedBorder && isVisible()) {
        const QSize room = m_area->viewport()->size();
        if (sub->width() > room.width() || sub->height() > room.height())
            sub->resize(sub->size().boundedTo(room).expandedTo(sub->minimumSizeHint()));
    }
    sub->move(0, 0);
    return sub;
}

namespace {
// Shows or hides the entries of a child window's system menu named in `texts`.
void showSystemMenuEntries(QMdiSubWindow* sub, const QStringList& texts, bool visible)
{
    if (QMenu* systemMenu = sub->systemMenu()) {
        for (QAction* action : systemMenu->actions())
            if (texts.contains(action->text().remove(QLatin1Char('&'))))
                action->setVisible(visible);
    }
}
} // namespace

void MDI::withoutMinimizeButton(QMdiSubWindow* sub)
{
    sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                        | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    showSystemMenuEntries(sub, {QStringLiteral("Minimize")}, false);
}

void MDI::withMinimizeButton(QMdiSubWindow* sub)
{
    sub->setWindowFlags(sub->windowFlags() | Qt::WindowMinimizeButtonHint);
    showSystemMenuEntries(sub, {QStringLiteral("Minimize"), QStringLiteral("Restore")}, true);
}

QMdiSubWindow* MDI::frameOf(const QWidget* window)
{
    for (QWidget* w = window ? window->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w))
            return sub;
    return nullptr;
}

void MDI::bringForward(QWidget* window)
{
    QMdiSubWindow* sub = frameOf(window);
    if (!sub)
        return;
    if (sub->isMinimized())
        sub->showNormal();
    sub->raise();
    if (QMdiArea* area = sub->mdiArea())
        area->setActiveSubWindow(sub);
    const auto usable = [window](QWidget* w) {
        return w && w != window && window->isAncestorOf(w) && w->isVisible() && w->isEnabled()
            && (w->focusPolicy() & Qt::TabFocus);
    };
    if (QWidget* focused = QApplication::focusWidget(); focused && window->isAncestorOf(focused))
        return;
    QWidget* target = usable(window->focusWidget()) ? window->focusWidget() : nullptr;
    for (QWidget* w = window->nextInFocusChain(); !target && w && w != window; w = w->nextInFocusChain())
        if (usable(w))
            target = w;
    if (target)
        target->setFocus(Qt::OtherFocusReason);
    else
        sub->setFocus(Qt::OtherFocusReason);
}

void MDI::place(QWidget* window, const QPoint& topLeft)
{
    if (QMdiSubWindow* sub = frameOf(window))
        sub->move(topLeft);
}

void MDI::placeLoginWindow(QWidget* window)
{
    QMdiSubWindow* sub = frameOf(window);
    if (!sub)
        return;
    sub->adjustSize();
    // 600 twips are 40 pixels.
    QPoint topLeft(width() / 2 - sub->width() / 2, (height() - 40) / 2 - sub->height() / 2);
    if (auto* settings = child<frmCompanyInfo>()) {
        const QRect beside = frameOf(settings)->geometry();
        if (beside.intersects(QRect(topLeft, sub->size()))) {
            const int gap = 12;
            const int extras = width() - m_area->viewport()->width();
            const int needed = beside.right() + 1 + gap + sub->width() + gap + extras;
            const QRect available = screen() ? screen()->availableGeometry() : QRect();
            if (width() < needed && needed <= available.width())
                resize(needed, height());
            if (width() >= needed)
                topLeft = QPoint(beside.right() + 1 + gap, beside.top() + (beside.height() - sub->height()) / 3);
        }
    }
    sub->move(topLeft);
}

void MDI::buildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MenuBar"));
    auto makeMenu = [this](const MenuCommands::Menu& def) {
        auto* m = new QMenu(literal(def.caption), this);
        m->setObjectName(QString::fromUtf8(def.name));
        m->menuAction()->setObjectName(QString::fromUtf8(def.name));
        m_menus << m;
        return m;
    };
    // The menus of the menu bar first, in order; a submenu where its first item comes, so that
    // a command standing directly in a menu keeps its place between the submenus.
    for (const MenuCommands::Menu& def : MenuCommands::menus()) {
        if (def.parent)
            continue;
        QMenu* m = makeMenu(def);
        bar->addMenu(m);
        m->menuAction()->setVisible(!def.hidden);
    }
    for (const MenuCommands::Command& command : MenuCommands::commands()) {
        const QString menuName = QString::fromUtf8(command.menu);
        QMenu* m = menu(menuName);
        if (!m) {
            for (const MenuCommands::Menu& def : MenuCommands::menus()) {
                if (menuName == QLatin1String(def.name)) {
                    m = makeMenu(def);
                    menu(QString::fromUtf8(def.parent))->addMenu(m);
                }
            }
        }
        QAction* action = m->addAction(literal(command.caption));
        const QString name = QString::fromUtf8(command.name);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, [name] { MenuCommands::run(name); });
    }

    // The two pop-up menus belong to the frame but never show on its menu bar.
    for (const QString& popupName : {PopupMenus::Popup, PopupMenus::WBNavPopup}) {
        auto* m = new QMenu(popupName, this);
        m->setObjectName(popupName);
        m->menuAction()->setObjectName(popupName);
        m->menuAction()->setVisible(false);
        m_menus << m;
    }
    for (const PopupMenus::Item& popupItem : PopupMenus::items()) {
        QAction* action = menu(QString::fromUtf8(popupItem.menu))->addAction(literal(popupItem.caption));
        const QString name = QString::fromUtf8(popupItem.name);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, [this, name] {
            if (m_popupGrid)
                PopupMenus::run(name, *m_popupGrid);
        });
    }
}

void MDI::ShowPopup(const QString& menuName, FlexGrid* grid, const QPoint& globalPos)
{
    QMenu* m = menu(menuName);
    if (!m || !grid)
        return;
    m_popupGrid = grid;
    m->popup(globalPos);
}

void MDI::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    auto* panels = new StatusPanels(bar);
    panels->setObjectName(QStringLiteral("StatusBar1Panels"));
    for (int i = 0; i < 7; ++i) {
        auto* label = new QLabel;
        label->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setIndent(3);
        if (i >= 5)
            label->setAlignment(Qt::AlignCenter);
        panels->add(label, panelWidths[i]);
        m_panels << label;
    }
    bar->addWidget(panels, 1);
    m_clockTimer = new QTimer(this);
    m_clockTimer->setInterval(1000);
    connect(m_clockTimer, &QTimer::timeout, this, &MDI::showClock);
    m_clockTimer->start();
    showClock();
}

void MDI::showClock()
{
    const QDateTime now = MainMod::clock().now();
    m_panels.at(5)->setText(QLocale::c().toString(now.time(), QStringLiteral("h:mm AP")));
    m_panels.at(6)->setText(QLocale::c().toString(now.date(), QStringLiteral("M/d/yyyy")));
}

QMenu* MDI::menu(const QString& name) const
{
    for (QMenu* m : m_menus)
        if (m->objectName() == name)
            return m;
    return nullptr;
}

QAction* MDI::item(const QString& name) const
{
    for (QAction* action : allActions())
        if (action->objectName() == name)
            return action;
    return nullptr;
}

QLabel* MDI::panel(int number) const
{
    return number >= 1 && number <= m_panels.size() ? m_panels.at(number - 1) : nullptr;
}

QList<QAction*> MDI::allActions() const
{
    QList<QAction*> list;
    for (QMenu* m : m_menus) {
        list << m->menuAction();
        for (QAction* action : m->actions())
            if (!action->menu())
                list << action;
    }
    return list;
}

void MDI::DisableAllButExit()
{
    for (QAction* action : allActions())
        action->setEnabled(false);
    statusBar()->setEnabled(false);
    menu(QStringLiteral("File"))->menuAction()->setEnabled(true);
    item(QStringLiteral("Exit"))->setEnabled(true);
}

void MDI::EnableAll()
{
    for (QAction* action : allActions())
        action->setEnabled(true);
    statusBar()->setEnabled(true);
}

void MDI::LoadUtil()
{
    // Panels 1 to 4: today's utilization and average rates, for a user who may see them.
    HomeScreenFigures::fill(*this);
}

void MDI::ShowCompanySettings()
{
    load<frmCompanyInfo>();
}

void MDI::ShowAbout()
{
    load<frmAbout>();
}

bool MDI::heldByAWindow() const
{
    for (QMdiSubWindow* sub : m_area->subWindowList())
        if (auto* holder = dynamic_cast<HoldsTheProgram*>(sub->widget()); holder && holder->refusesToEnd())
            return true;
    return false;
}

void MDI::closeEvent(QCloseEvent* event)
{
    // A window whose work goes on keeps every window open.
    if (heldByAWindow()) {
        event->ignore();
        return;
    }
    // Each open child window closes first, with its own closing handling; one that stays open
    // keeps the program running.
    m_area->closeAllSubWindows();
    if (!m_area->subWindowList().isEmpty()) {
        event->ignore();
        return;
    }
    event->accept();
    MainMod::ExitApplication();
}
