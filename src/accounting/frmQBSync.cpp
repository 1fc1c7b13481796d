#include "accounting/frmQBSync.h"

#include "accounting/AccountingRuns.h"
#include "accounting/BookSetting.h"
#include "accounting/GnuCashBook.h"
#include "accounting/SyncLists.h"
#include "billing/BillingHooks.h"
#include "shell/MDI.h"
#include "shell/MainMod.h"
#include "shell/MenuCommands.h"
#include "shell/Permissions.h"
#include "tours/ToursMenu.h"
#include "tours/frmRentalEntry.h"
#include "widgets/FlexGrid.h"
#include "widgets/WaitCursor.h"
#include "widgets/Controls.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>

using namespace Accounting;

namespace {

// The tab strip: controls inside a tab are placed below it. The buttons keep the row of the
// design, the narrower "Refresh Grid" leaving room for the "Dated Before:" picker in the
// window's width with the wider letters of today's screens.
constexpr int TabStripTwips = 360;
const QString MoneyFormat = QStringLiteral("$#,##0.00");
// The tick ("Transfer"), the first column of every list.
constexpr int TickCol = InvoiceCols::Transfer;

int px(int twips) { return twips / Twips; }

QPushButton* button(const char* name, const QString& caption, QWidget* parent, int left, int width)
{
    auto* b = Controls::button(name, caption, parent);
    b->setGeometry(px(left), px(480 - TabStripTwips), px(width), px(375));
    return b;
}

struct TabParts
{
    const char* caption;
    const char* grid;
    const char* selectAll;
    const char* selectNone;
    const char* refresh;
    const char* run;
    const char* runCaption;
    const char* remove;  // nullptr: no "Remove From List"
    int gridWidth;       // design width, twips
};

const TabParts Parts[LinkTabCount] = {
    {"Send New Invoices", "vsfgNew", "btnNewSelectAll", "btnNewSelectNone", "btnRefreshNew", "btnSendNewInvoices",
     "Send New Invoices To QB", "btnRemoveFromListInvoice", 14415},
    {"Update Invoices", "vsfgUpdate", "btnUpdateSelectAll", "btnUpdateSelectNone", "btnRefreshUpdate",
     "btnUpdateExistingInvoices", "Update Existing Invoices", "btnRemoveFromListUpdate", 14415},
    {"Delete Old Invoices", "vsfgDelete", "btnDeleteSelectAll", "btnDeleteSelectNone", "btnRefreshDeleteGrid",
     "btnDeleteOldInvoices", "Remove Old Invoices From QB", nullptr, 11295},
    {"Update/Send Payments", "vsfgNewPayment", "btnUpdatePaymentSelectAll", "btnUpdatePaymentSelectNone",
     "btnRefreshNewPaymentGrid", "btnUpdatePayments", "Update/Send Payments", nullptr, 11295},
    {"Delete Payments", "vsfgDeletePayments", "btnDeletePaymentSelectAll", "btnDeletePaymentSelectNone",
     "btnRefreshDeletePaymentGrid", "btnDeletePayments", "Remove Old Payments From QB", nullptr, 11295},
    {"Send New Checks", "vsfgNewCheck", "btnNewCheckSelectAll", "btnNewCheckSelectNone", "btnNewCheckRefresh",
     "btnNewCheckSentToQB", "Send New Checks To QB", "btnRemoveFromListCheck", 14415},
    {"Delete Checks", "vsfgDeleteChecks", "btnDeleteCheckSelectAll", "btnDeleteCheckSelectNone",
     "btnDeleteCheckRefreshGrid", "btnDeleteCheckQBSync", "Remove Old Checks From QB", nullptr, 14415},
};

QDateEdit* datePicker(const char* name, QWidget* parent, int labelLeft, int pickerLeft)
{
    auto* label = new QLabel(QStringLiteral("Dated Before:"), parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(px(labelLeft), px(480 - TabStripTwips), px(1395), px(375));
    auto* picker = Controls::datePicker(name, parent);
    picker->setGeometry(px(pickerLeft), px(480 - TabStripTwips), px(1815), px(375));
    return picker;
}

// The column whose cell must be empty for "Remove From List" to stamp a row.
int removeTestColumn(LinkTab tab) { return tab == LinkTab::NewChecks ? int(CheckCols::QBID) : int(InvoiceCols::Result); }

// "0:42", "12:05", "1:02:05".
QString elapsedText(qint64 ms)
{
    const qint64 s = ms / 1000;
    const QLatin1Char zero('0');
    if (s < 3600)
        return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, zero);
    return QStringLiteral("%1:%2:%3").arg(s / 3600).arg(s / 60 % 60, 2, 10, zero).arg(s % 60, 2, 10, zero);
}

// What the link says in the main frame's status bar while it works: the line of the step its
// book waits on (the opening of a book of many years) with the time since that began, counted
// each second, and for a few seconds the word of a command refused meanwhile, before it.
class LinkStatus : public QObject
{
public:
    static LinkStatus& of(MDI& frame)
    {
        for (QObject* child : frame.children())
            if (auto* status = dynamic_cast<LinkStatus*>(child))
                return *status;
        return *new LinkStatus(frame);
    }

    void progress(const QString& line)
    {
        if (line.isEmpty())
            m_line.clear();
        else if (std::exchange(m_line, line).isEmpty())
            m_since.start();
        show();
    }
    void refused()
    {
        m_note = LinkStillWorking;
        m_noteUntil.setRemainingTime(NoteMs);
        show();
    }
    // The run is over: its word goes with it.
    void runEnded()
    {
        m_note.clear();
        show();
    }

private:
    static constexpr int NoteMs = 6000;
    explicit LinkStatus(MDI& frame) : QObject(&frame), m_frame(frame)
    {
        m_tick.setInterval(250);
        m_tick.callOnTimeout(this, [this] { show(); });
    }
    void show()
    {
        if (!m_note.isEmpty() && m_noteUntil.hasExpired())
            m_note.clear();
        QStringList parts;
        if (!m_note.isEmpty())
            parts << m_note;
        if (!m_line.isEmpty())
            parts << m_line + QStringLiteral(" - ") + elapsedText(m_since.elapsed());
        const QString text = parts.join(QLatin1Char(' '));
        if (text.isEmpty()) {
            m_tick.stop();
            m_frame.statusBar()->clearMessage();
        } else {
            if (!m_tick.isActive())
                m_tick.start();
            if (m_frame.statusBar()->currentMessage() != text)
                m_frame.statusBar()->showMessage(text);
        }
    }

    MDI& m_frame;
    QTimer m_tick;
    QString m_line;
    QElapsedTimer m_since;
    QString m_note;
    QDeadlineTimer m_noteUntil;
};

} // namespace

frmQBSync::frmQBSync(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmQBSync"));
    setWindowTitle(Caption);

    tabMain = new QTabWidget(this);
    tabMain->setObjectName(QStringLiteral("tabMain"));
    tabMain->setGeometry(px(120), px(120), px(14655), px(6975));
    // The seven captions side by side within the window's width.
    tabMain->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 4px 7px; }"));

    std::array<TabControls, LinkTabCount> tabs{};
    for (int t = 0; t < LinkTabCount; ++t)
        tabs[t] = buildTab(LinkTab(t));
    nameTabControls(tabs);
    QWidget* newPage = tabMain->widget(int(LinkTab::NewInvoices));
    dtNewDate = datePicker("dtNewDate", newPage, 9720, 11220);
    QWidget* checkPage = tabMain->widget(int(LinkTab::NewChecks));
    dtNewCheckDate = datePicker("dtNewCheckDate", checkPage, 9720, 11220);
    vsfgJournal = new FlexGrid(newPage);
    vsfgJournal->setObjectName(QStringLiteral("vsfgJournal"));
    vsfgJournal->hide();
    vsfgJournal2 = new FlexGrid(tabMain->widget(int(LinkTab::UpdateInvoices)));
    vsfgJournal2->setObjectName(QStringLiteral("vsfgJournal2"));
    vsfgJournal2->hide();

    btnExit = Controls::button("btnExit", QStringLiteral("Exit"), this);
    btnExit->setGeometry(px(13320), px(7200), px(1455), px(375));
    connect(btnExit, &QPushButton::clicked, this, &QWidget::close);
    // A result can be longer than its cell shows (a busy book's message says what to do).
    txtResult = new QPlainTextEdit(this);
    txtResult->setObjectName(QStringLiteral("txtResult"));
    txtResult->setReadOnly(true);
    txtResult->setPlaceholderText(QStringLiteral("The chosen row's result"));
    txtResult->setGeometry(px(120), px(7200), px(13080), px(375));
    connect(tabMain, &QTabWidget::currentChanged, this, [this] { showChosenResult(); });
    for (FlexGrid* g : m_grids)
        connect(g, &FlexGrid::rowColChanged, this, [this] { showChosenResult(); });

    // accounting.txt is read again for each opening of the window: a book set up or mended
    // meanwhile is used without starting Quillory again.
    Books::reset();

    const QDate today = MainMod::clock().today();
    dtNewDate->setDate(today.addMonths(1));
    dtNewCheckDate->setDate(today);
    resize(sizeHint());

    FillUpdateGrid();
    FillNewGrid();
    FillDeleteGrid();
    FillNewPaymentGrid();
    FillDeletePaymentGrid();
    FillNewCheckGrid();
    FillDeleteCheckGrid();
}

// One tab of the seven: its buttons and grid, each button connected to its command for the tab.
frmQBSync::TabControls frmQBSync::buildTab(LinkTab tab)
{
    TabControls c;
    const TabParts& p = Parts[int(tab)];
    auto* page = new QWidget(tabMain);
    page->setObjectName(QStringLiteral("tab%1").arg(int(tab)));
    c.selectAll = button(p.selectAll, QStringLiteral("Select All"), page, 120, 1455);
    c.selectNone = button(p.selectNone, QStringLiteral("Select None"), page, 1680, 1455);
    c.refresh = button(p.refresh, QStringLiteral("Refresh Grid"), page, 3240, 1455);
    c.run = button(p.run, QString::fromUtf8(p.runCaption), page, 4800, 2985);
    c.remove = p.remove ? button(p.remove, QStringLiteral("Remove From List"), page, 7800, 1815) : nullptr;
    auto* g = new FlexGrid(page);
    g->setObjectName(QLatin1String(p.grid));
    g->setGeometry(px(120), px(960 - TabStripTwips), px(p.gridWidth), px(5895));
    m_grids[int(tab)] = g;
    tabMain->addTab(page, QString::fromUtf8(p.caption));

    connect(c.selectAll, &QPushButton::clicked, this, [this, tab] { SelectAll(tab); });
    connect(c.selectNone, &QPushButton::clicked, this, [this, tab] { SelectNone(tab); });
    connect(c.refresh, &QPushButton::clicked, this, [this, tab] {
        if (!refusedWhileRunning())
            Fill(tab);
    });
    connect(c.run, &QPushButton::clicked, this, [this, tab] { Run(tab); });
    if (c.remove)
        connect(c.remove, &QPushButton::clicked, this, [this, tab] { RemoveFromList(tab); });
    connect(g, &FlexGrid::doubleClicked, this, [this, tab](int row, int) { OpenRow(tab, row); });
    return c;
}

// The members that name the tabs' grids and buttons.
void frmQBSync::nameTabControls(const std::array<TabControls, LinkTabCount>& tabs)
{
    vsfgNew = m_grids[0];
    vsfgUpdate = m_grids[1];
    vsfgDelete = m_grids[2];
    vsfgNewPayment = m_grids[3];
    vsfgDeletePayments = m_grids[4];
    vsfgNewCheck = m_grids[5];
    vsfgDeleteChecks = m_grids[6];
    btnNewSelectAll = tabs[0].selectAll;
    btnNewSelectNone = tabs[0].selectNone;
    btnRefreshNew = tabs[0].refresh;
    btnSendNewInvoices = tabs[0].run;
    btnRemoveFromListInvoice = tabs[0].remove;
    btnUpdateSelectAll = tabs[1].selectAll;
    btnUpdateSelectNone = tabs[1].selectNone;
    btnRefreshUpdate = tabs[1].refresh;
    btnUpdateExistingInvoices = tabs[1].run;
    btnRemoveFromListUpdate = tabs[1].remove;
    btnDeleteSelectAll = tabs[2].selectAll;
    btnDeleteSelectNone = tabs[2].selectNone;
    btnRefreshDeleteGrid = tabs[2].refresh;
    btnDeleteOldInvoices = tabs[2].run;
    btnUpdatePaymentSelectAll = tabs[3].selectAll;
    btnUpdatePaymentSelectNone = tabs[3].selectNone;
    btnRefreshNewPaymentGrid = tabs[3].refresh;
    btnUpdatePayments = tabs[3].run;
    btnDeletePaymentSelectAll = tabs[4].selectAll;
    btnDeletePaymentSelectNone = tabs[4].selectNone;
    btnRefreshDeletePaymentGrid = tabs[4].refresh;
    btnDeletePayments = tabs[4].run;
    btnNewCheckSelectAll = tabs[5].selectAll;
    btnNewCheckSelectNone = tabs[5].selectNone;
    btnNewCheckRefresh = tabs[5].refresh;
    btnNewCheckSentToQB = tabs[5].run;
    btnRemoveFromListCheck = tabs[5].remove;
    btnDeleteCheckSelectAll = tabs[6].selectAll;
    btnDeleteCheckSelectNone = tabs[6].selectNone;
    btnDeleteCheckRefreshGrid = tabs[6].refresh;
    btnDeleteCheckQBSync = tabs[6].run;
}

QSize frmQBSync::sizeHint() const
{
    return {px(14000), px(8000)};
}

void frmQBSync::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QWidget* frame = parentWidget();
    if (isMinimized() || (frame && frame->isMinimized()))
        return;
    const int w = width() * Twips;
    const int h = height() * Twips;
    if (w > 340) {
        tabMain->resize(px(w - 340), tabMain->height());
        for (FlexGrid* g : m_grids)
            g->resize(px(w - 340 - 200), g->height());
    }
    if (h > 1200) {
        const int tabHeight = h - 1200;
        tabMain->resize(tabMain->width(), px(tabHeight));
        if (tabHeight > 1000)
            for (FlexGrid* g : m_grids)
                g->resize(g->width(), px(tabHeight - 1000));
    }
    btnExit->move(px(w - 1800), px(h - 1000));
    // The result box fills the room between the lists and the window's foot, left of Exit.
    const int top = tabMain->geometry().bottom() + 4;
    txtResult->setGeometry(tabMain->x(), top, std::max(0, btnExit->x() - 8 - tabMain->x()), std::max(0, height() - 4 - top));
    txtResult->setVisible(txtResult->height() >= txtResult->fontMetrics().height() + 8);
}

void frmQBSync::closeEvent(QCloseEvent* event)
{
    if (refusedWhileRunning()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

bool frmQBSync::refusedWhileRunning()
{
    if (!m_running)
        return false;
    if (MDI* frame = MDI::existing())
        LinkStatus::of(*frame).refused();
    return true;
}

void frmQBSync::showChosenResult()
{
    const LinkTab tab = LinkTab(tabMain->currentIndex());
    const FlexGrid* g = grid(tab);
    const int row = g->row();
    txtResult->setPlainText(row >= g->fixedRows() && row < g->rows() ? g->textMatrix(row, resultColumn(tab)) : QString());
}

void frmQBSync::Fill(LinkTab tab)
{
    FlexGrid* g = grid(tab);
    const QStringList captions = SyncLists::captions(tab);
    QList<SyncRow> rows;
    MainMod::guarded([&] { rows = SyncLists::forTab(MainMod::db(), tab, dtNewDate->date(), dtNewCheckDate->date()); });
    QList<QStringList> cells;
    QList<QVariant> keys;
    cells.reserve(rows.size());
    keys.reserve(rows.size());
    for (const SyncRow& r : rows) {
        cells.append(r.cells);
        keys.append(QVariant::fromValue(r.keys));
    }
    // Every column centred; only the ticks can be changed, every other cell is read-only.
    g->setCols(int(captions.size()));
    g->centreColumns();
    g->setEditable(true);
    for (int col = 0; col < g->cols(); ++col)
        g->setColEditable(col, col == TickCol);
    g->setColCheckBox(TickCol, true);
    for (int col : SyncLists::moneyColumns(tab))
        g->setColFormat(col, MoneyFormat);
    g->fill(captions, cells, keys);
    showChosenResult();
}

void frmQBSync::FillNewGrid() { Fill(LinkTab::NewInvoices); }
void frmQBSync::FillUpdateGrid() { Fill(LinkTab::UpdateInvoices); }
void frmQBSync::FillDeleteGrid() { Fill(LinkTab::DeleteInvoices); }
void frmQBSync::FillNewPaymentGrid() { Fill(LinkTab::NewPayments); }
void frmQBSync::FillDeletePaymentGrid() { Fill(LinkTab::DeletePayments); }
void frmQBSync::FillNewCheckGrid() { Fill(LinkTab::NewChecks); }
void frmQBSync::FillDeleteCheckGrid() { Fill(LinkTab::DeleteChecks); }

void frmQBSync::SelectAll(LinkTab tab)
{
    if (refusedWhileRunning())
        return;
    FlexGrid* g = grid(tab);
    for (int row = g->fixedRows(); row < g->rows(); ++row)
        g->setTextMatrix(row, TickCol, QStringLiteral("True"));
}

void frmQBSync::SelectNone(LinkTab tab)
{
    if (refusedWhileRunning())
        return;
    FlexGrid* g = grid(tab);
    for (int row = g->fixedRows(); row < g->rows(); ++row)
        g->setTextMatrix(row, TickCol, QStringLiteral("False"));
}

void frmQBSync::RemoveFromList(LinkTab tab)
{
    if (tab != LinkTab::NewInvoices && tab != LinkTab::UpdateInvoices && tab != LinkTab::NewChecks)
        return;
    if (refusedWhileRunning())
        return;
    WaitCursor wait;
    FlexGrid* g = grid(tab);
    const int rows = g->rows();
    const int testCol = removeTestColumn(tab);
    QList<int> picked;
    QList<qint64> ids;
    for (int row = g->fixedRows(); row < rows; ++row) {
        if (!isTicked(g->textMatrix(row, TickCol)) || !g->textMatrix(row, testCol).isEmpty())
            continue;
        picked << row;
        ids << rowKeys(*g, row).id;
    }
    // All the rows are stamped or none: a failure leaves every row as it was.
    const bool written = MainMod::guarded([&] {
        SyncLists::removeFromList(MainMod::db(), tab, ids,
                                  SyncLists::stamp(MainMod::run().CurrentUserName, MainMod::clock().now()));
    });
    if (written)
        for (int row : picked)
            g->setTextMatrix(row, resultColumn(tab), ResultRemoved);
    showResults(tab);
    showChosenResult();
}

void frmQBSync::showResults(LinkTab tab)
{
    FlexGrid* g = grid(tab);
    g->autoSize(0, g->cols() - 1);
    if (g->rows() <= g->fixedRows())
        return;
    // The results as far as they fit beside the record's number, which stays in sight: the
    // list is scrolled to the results, then back to the number if that went out of sight.
    g->showCell(g->topRow(), resultColumn(tab));
    g->showCell(g->topRow(), keyColumn(tab));
}

RunSummary frmQBSync::Run(LinkTab tab)
{
    if (refusedWhileRunning())
        return {};
    // Until the run ends, however it ends: the commands refused, no list takes a tick.
    struct Running
    {
        frmQBSync& w;
        explicit Running(frmQBSync& window) : w(window)
        {
            w.m_running = true;
            for (FlexGrid* g : w.m_grids)
                g->setEditable(false);
        }
        ~Running()
        {
            for (FlexGrid* g : w.m_grids)
                g->setEditable(true);
            w.m_running = false;
            if (MDI* frame = MDI::existing())
                LinkStatus::of(*frame).runEnded();
        }
    } running(*this);
    FlexGrid* g = grid(tab);
    RunSummary summary;
    {
        WaitCursor wait;
        summary = runRows(*g, tab, m_links, runOf(tab));
        showResults(tab);   // the columns widen to the results
        showChosenResult();
    }
    if (tab == LinkTab::NewInvoices)
        FillUpdateGrid();
    return summary;
}

void frmQBSync::OpenRow(LinkTab tab, int row)
{
    FlexGrid* g = grid(tab);
    if (row < g->fixedRows() || row >= g->rows())
        return;
    const qint64 id = rowKeys(*g, row).id;
    if (id == 0)
        return;
    switch (tab) {
    case LinkTab::NewInvoices:
    case LinkTab::UpdateInvoices:
    case LinkTab::DeleteInvoices: {
        qint64 tourId = 0;
        if (!MainMod::guarded([&] { tourId = SyncLists::tourOfInvoice(MainMod::db(), id); }))
            return;
        if (tourId == 0)
            return;  // a deleted invoice: nothing to open
        if (!MainMod::permittedEither(QStringLiteral("Tour Entry/Edit"), QStringLiteral("Tour View")))
            return;
        WaitCursor wait;
        frmRentalEntry* tour = Tours::OpenTourWindow();
        tour->FillForm(tourId);
        if (QMdiSubWindow* sub = MDI::frameOf(tour)) {
            sub->showNormal();
            sub->raise();
            if (sub->mdiArea())
                sub->mdiArea()->setActiveSubWindow(sub);
        }
        return;
    }
    case LinkTab::NewPayments: {
        if (!MainMod::permitted(QStringLiteral("Receive Payments")))
            return;
        if (const Billing::RecordHook open = Billing::openPayment()) {
            WaitCursor wait;
            open(id);
        }
        return;
    }
    default: return;  // the other lists open nothing
    }
}

namespace Accounting {

void ConnectMenuCommands()
{
    ConnectBookSetting();
    // (Before the bridge takes out what looks like a cut-off write, the office says which of
    // those records it was told were sent.)
    GnuCashBook::setToldLookup([](const QStringList& refIds) -> std::optional<QStringList> {
        return storedAsSent(MainMod::db(), refIds);
    });
    MenuCommands::setTarget(QStringLiteral("QBSync"), [] { MDI::instance().load<frmQBSync>(); });
    // What a run waits for meanwhile (the opening of a book of many years) stands in the main
    // frame's status bar with the time it has taken so far.
    Books::setProgressShown([](const QString& line) {
        if (MDI* frame = MDI::existing())
            LinkStatus::of(*frame).progress(line);
    });
}

} // namespace Accounting
