#pragma once
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

class FlexGrid;
class MdiClientArea;
class QLabel;
class QMenu;
class QTimer;

// A child window whose work must not be cut short by the program's end: a run that waits on
// another program while the windows go on painting. The frame's Exit and its closing ask it
// first, and leave every window open while it refuses.
class HoldsTheProgram
{
public:
    // True while the work goes on; the window then tells the user why.
    virtual bool refusesToEnd() = 0;

protected:
    ~HoldsTheProgram() = default;
};

// The main frame: the menu bar, the status bar and the client area in which every other window
// of the program opens as a child window, each at most once. A window that closes hands the
// front to the window that was active before it.
class MDI : public QMainWindow
{
    Q_OBJECT
public:
    // The one frame of the run, created when first needed.
    static MDI& instance();
    // The frame when it exists, without creating it.
    static MDI* existing();

    MDI();
    ~MDI() override;

    QMdiArea* area() const;

    // The open instance of a child window, or nullptr.
    template <class W>
    W* child() const
    {
        for (QMdiSubWindow* sub : area()->subWindowList())
            if (W* window = qobject_cast<W*>(sub->widget()))
                return window;
        return nullptr;
    }

    // Loads a child window: creates and shows it in front of the others, with the focus in it,
    // when it is not open. A window that is open is not loaded again: it keeps what it shows,
    // its place and its size, and comes to the front (restored when minimised), with the focus
    // on the control that last had it.
    // A window class may declare `static constexpr bool FixedBorder = true;` (no minimise and
    // maximise buttons, no resizing) and `void placeInFrame();` (its own place; else top left).
    template <class W>
    W* load()
    {
        if (W* open = child<W>()) {
            bringForward(open);
            return open;
        }
        W* window = new W;
        bool fixed = false;
        if constexpr (requires { W::FixedBorder; })
            fixed = W::FixedBorder;
        QMdiSubWindow* sub = addChild(window, fixed);
        if constexpr (requires { W::MinimizeButton; })
            if (fixed && W::MinimizeButton)
                withMinimizeButton(sub);
        if constexpr (requires { W::NoMinimizeButton; })
            if (W::NoMinimizeButton)
                withoutMinimizeButton(sub);
        if constexpr (requires(W& w) { w.placeInFrame(); })
            window->placeInFrame();
        sub->show();
        bringForward(window);
        return window;
    }

    // Loads the child window (as load, which brings it forward): the way a command opens a
    // record in another window, whichever window asked.
    template <class W>
    W* loadInFront()
    {
        return load<W>();
    }

    // Puts a child window in front of the others, restored when minimised, active, with the
    // focus on the control that last had it or else on its first control.
    static void bringForward(QWidget* window);

    // A resizable child window without the minimise button (a window class may declare
    // `static constexpr bool NoMinimizeButton = true;`); it keeps maximise and close.
    static void withoutMinimizeButton(QMdiSubWindow* sub);
    // A child window of fixed size that can be minimised all the same (a window class with
    // FixedBorder may declare `static constexpr bool MinimizeButton = true;`).
    static void withMinimizeButton(QMdiSubWindow* sub);
    // Puts a window into the client area as a child window (hidden until shown).
    QMdiSubWindow* addChild(QWidget* window, bool fixedBorder);
    // The child window frame around a window of the client area.
    static QMdiSubWindow* frameOf(const QWidget* window);
    // Places a child window with its top left corner at this point of the client area.
    static void place(QWidget* window, const QPoint& topLeft);
    // The login's place: in the middle, a little above the centre. While the company settings
    // window is open (a first start) it goes beside that window, the frame widened for it when
    // the screen has room.
    void placeLoginWindow(QWidget* window);

    // Menus and items by control name (the pop-up menus included; they are never on the
    // menu bar).
    QMenu* menu(const QString& name) const;
    QAction* item(const QString& name) const;
    // Status bar panel 1 to 7.
    QLabel* panel(int number) const;

    // Whether a child window holds the program (HoldsTheProgram): it has told the user so.
    bool heldByAWindow() const;

    // Start-up: every control disabled but the File menu and its Exit item.
    void DisableAllButExit();
    // Login: every control enabled; hidden menus stay hidden.
    void EnableAll();
    // The home-screen figures of panels 1 to 4.
    void LoadUtil();

    void ShowCompanySettings();
    void ShowAbout();
    // Shows one of the pop-up menus ("Popup", "WBNavPopup") over a navigator's grid; its items
    // act on that grid's current row (PopupMenus).
    void ShowPopup(const QString& menuName, FlexGrid* grid, const QPoint& globalPos);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void buildStatusBar();
    void showClock();
    QList<QAction*> allActions() const;

    MdiClientArea* m_area = nullptr;
    QList<QMenu*> m_menus;
    QList<QLabel*> m_panels;
    QTimer* m_clockTimer = nullptr;
    QPointer<FlexGrid> m_popupGrid;
};
