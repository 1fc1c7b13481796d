/*
 * Shows one report at a time as pages on screen, and prints it or saves it as a PDF. setReport()
 * makes a Paginator that the controls, the scale and the drawing share; later pages are laid out
 * bit by bit from a timer, so the page count can still grow while the user reads. Page changes go
 * through showPage(), size changes through PageView::refit(), and updatePageControls() brings
 * label and buttons in line with the page and the layout state. Printing and export start from the
 * report itself, not from the pages on screen.
 */
#include "reports/Viewer.h"
#include "reports/Paginator.h"
#include "shell/MDI.h"
#include "shell/MainMod.h"
#include "widgets/Controls.h"
#include "widgets/PrintedPages.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

// The current page, drawn at the viewer's scale on a white sheet.
class Viewer::PageView : public QWidget
{
public:
    explicit PageView(Viewer* viewer) : QWidget(viewer), m_viewer(viewer) {}

    // Has to run whenever the report, the zoom or the window size changes, as the widget's fixed
    // size follows from all three.
    void refit()
    {
        const Reports::Paginator* pages = m_viewer->m_pages.get();
        if (!pages) {
            resize(0, 0);
            return;
        }
        const QSizeF page = pages->pageSize() * m_viewer->scale();
        setFixedSize(int(page.width()) + 2 * Border, int(page.height()) + 2 * Border);
        update();
    }

    // Grey margin around the sheet in widget pixels, not scaled with the page; scale() subtracts
    // it from the room.
    static constexpr int Border = 8;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0x80, 0x80, 0x80));
        Reports::Paginator* pages = m_viewer->m_pages.get();
        if (!pages || !pages->hasPage(m_viewer->m_page))
            return;
        const double s = m_viewer->scale();
        const QSizeF page = pages->pageSize() * s;
        p.fillRect(QRectF(QPointF(Border, Border), page), Qt::white);
        // Shifting before scaling keeps the border at 8 pixels at every zoom; after both, the
        // painter works in page units.
        p.translate(Border, Border);
        p.scale(s, s);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        pages->paint(p, m_viewer->m_page);
    }

private:
    Viewer* m_viewer;
};

Viewer::Viewer(QWidget* parent) : QWidget(parent)
{
    using namespace Controls;
    setObjectName(QStringLiteral("Viewer"));
    setWindowTitle(QStringLiteral("Report Viewer"));
    // Closing the window deletes it, so a pointer to a viewer must not be used beyond that.
    setAttribute(Qt::WA_DeleteOnClose);
    // 11205 x 10245 twips.
    resize(747, 683);

    btnFirst = button("btnFirst", QStringLiteral("|<"), this);
    btnPrevious = button("btnPrevious", QStringLiteral("<"), this);
    btnNext = button("btnNext", QStringLiteral(">"), this);
    btnLast = button("btnLast", QStringLiteral(">|"), this);
    for (QPushButton* b : {btnFirst, btnPrevious, btnNext, btnLast})
        b->setFixedWidth(34);
    btnFirst->setToolTip(QStringLiteral("First page"));
    btnPrevious->setToolTip(QStringLiteral("Previous page"));
    btnNext->setToolTip(QStringLiteral("Next page"));
    btnLast->setToolTip(QStringLiteral("Last page"));
    lblPage = named(new QLabel(this), "lblPage");
    lblPage->setMinimumWidth(110);
    lblPage->setAlignment(Qt::AlignCenter);
    cmbZoom = named(new QComboBox(this), "cmbZoom");
    // Filled before the signal is connected, so the jump to the first entry on filling does not
    // call setZoom().
    cmbZoom->addItems({QStringLiteral("Page Width"), QStringLiteral("Whole Page"), QStringLiteral("50%"),
                       QStringLiteral("75%"), QStringLiteral("100%"), QStringLiteral("150%"), QStringLiteral("200%")});
    btnPrint = button("btnPrint", QStringLiteral("Print..."), this);
    btnExport = button("btnExport", QStringLiteral("Save as PDF..."), this);

    auto* bar = new QHBoxLayout;
    bar->setSpacing(4);
    bar->addWidget(btnFirst);
    bar->addWidget(btnPrevious);
    bar->addWidget(lblPage);
    bar->addWidget(btnNext);
    bar->addWidget(btnLast);
    bar->addSpacing(12);
    bar->addWidget(new QLabel(QStringLiteral("Zoom"), this));
    bar->addWidget(cmbZoom);
    bar->addStretch(1);
    bar->addWidget(btnPrint);
    bar->addWidget(btnExport);

    CRViewer = named(new QScrollArea(this), "CRViewer");
    CRViewer->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    CRViewer->setBackgroundRole(QPalette::Dark);
    m_view = new PageView(this);
    CRViewer->setWidget(m_view);
    CRViewer->setWidgetResizable(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(4);
    layout->addLayout(bar);
    layout->addWidget(CRViewer, 1);

    m_layoutTimer = new QTimer(this);
    // An interval of 0 fires whenever the event loop has no other events waiting, so layout goes
    // on between clicks and repaints.
    m_layoutTimer->setInterval(0);
    connect(m_layoutTimer, &QTimer::timeout, this, &Viewer::layoutSome);

    connect(btnFirst, &QPushButton::clicked, this, [this] { showPage(0); });
    connect(btnPrevious, &QPushButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(btnNext, &QPushButton::clicked, this, [this] { showPage(m_page + 1); });
    // pageCount() finishes the layout first, so the jump goes to the true last page.
    connect(btnLast, &QPushButton::clicked, this, [this] { showPage(pageCount() - 1); });
    // From the third entry on the text is the value: 150% loses its last character and gives 150.
    connect(cmbZoom, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index == 0)
            setZoom(Zoom::FitWidth);
        else if (index == 1)
            setZoom(Zoom::FitPage);
        else
            setZoom(Zoom::Percent, cmbZoom->itemText(index).chopped(1).toInt());
    });
    connect(btnPrint, &QPushButton::clicked, this, &Viewer::printReport);
    connect(btnExport, &QPushButton::clicked, this, &Viewer::exportReport);
    updatePageControls();
}

Viewer::~Viewer() = default;

Viewer* Viewer::existing()
{
    MDI* frame = MDI::existing();
    return frame ? frame->child<Viewer>() : nullptr;
}

Viewer* Viewer::ShowReport(std::shared_ptr<const Reports::Report> report)
{
    Viewer* viewer = MDI::instance().load<Viewer>();
    viewer->setReport(std::move(report));
    MDI::bringForward(viewer);
    return viewer;
}

// The documents folder may be unknown or not exist, in which case the home folder stands in.
QString Viewer::suggestedFile() const
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    return QDir(folder).filePath((m_report ? m_report->fileTitle() : QStringLiteral("Report")) + QStringLiteral(".pdf"));
}

void Viewer::placeInFrame()
{
    // 60, 345 twips; on a small screen it keeps within the frame's client area.
    const QPoint at(4, 23);
    MDI::place(this, at);
    QMdiSubWindow* sub = MDI::frameOf(this);
    MDI* frame = MDI::existing();
    if (!sub || !frame)
        return;
    const QSize room = frame->area()->viewport()->size();
    // In a room 700 wide a window 747 wide moves to 0 and shrinks to 700; in one 749 wide it moves
    // to 2 and keeps its width.
    const QPoint topLeft(std::min(at.x(), std::max(0, room.width() - sub->width())), std::min(at.y(), std::max(0, room.height() - sub->height())));
    sub->move(topLeft);
    sub->resize(std::min(sub->width(), room.width() - topLeft.x()), std::min(sub->height(), room.height() - topLeft.y()));
}

void Viewer::setReport(std::shared_ptr<const Reports::Report> report)
{
    // The timer stops before the paginator is replaced and restarts only if the new one is still
    // incomplete after its first page.
    m_layoutTimer->stop();
    m_report = std::move(report);
    m_pages = m_report ? std::make_unique<Reports::Paginator>(m_report) : nullptr;
    m_page = 0;
    if (m_pages) {
        // Called for its effect, as the result is dropped: the first page is asked for at once and
        // the rest is left to the timer.
        m_pages->hasPage(0);
        if (!m_pages->complete())
            m_layoutTimer->start();
    }
    m_view->refit();
    updatePageControls();
}

int Viewer::pagesKnown() const
{
    return m_pages ? m_pages->pagesReady() : 0;
}

bool Viewer::allPagesKnown() const
{
    return !m_pages || m_pages->complete();
}

// Not a plain getter: it needs the whole layout done, then stops the timer as nothing is left for
// it. pagesKnown() gives the count so far without that.
int Viewer::pageCount()
{
    if (!m_pages)
        return 0;
    const int n = m_pages->pageCount();
    m_layoutTimer->stop();
    updatePageControls();
    return n;
}

// An index below 0 or past the end is ignored, which covers the -1 that Last gives without a
// report. Asking hasPage() rather than the known count lets Next go on past the pages laid out so
// far.
void Viewer::showPage(int index)
{
    if (!m_pages || index < 0 || !m_pages->hasPage(index))
        return;
    m_page = index;
    m_view->update();
    CRViewer->verticalScrollBar()->setValue(0);
    updatePageControls();
}

// One slice per timer tick; the timer ends when layoutMore() reports nothing left.
void Viewer::layoutSome()
{
    if (!m_pages || !m_pages->layoutMore(25))
        m_layoutTimer->stop();
    updatePageControls();
}

// While layout runs, the third page of 12 known ones reads "Page 3 of 12+".
void Viewer::updatePageControls()
{
    const int known = pagesKnown();
    const bool all = allPagesKnown();
    lblPage->setText(m_pages ? QStringLiteral("Page %1 of %2%3").arg(m_page + 1).arg(known).arg(all ? QString() : QStringLiteral("+"))
                             : QString());
    btnFirst->setEnabled(m_page > 0);
    btnPrevious->setEnabled(m_page > 0);
    // On the last known page Next and Last stay enabled while layout is unfinished, as more pages
    // may follow.
    btnNext->setEnabled(m_pages && (m_page + 1 < known || !all));
    btnLast->setEnabled(m_pages && (m_page + 1 < known || !all));
    btnPrint->setEnabled(bool(m_pages));
    btnExport->setEnabled(bool(m_pages));
}

void Viewer::setZoom(Zoom zoom, int percent)
{
    m_zoom = zoom;
    m_percent = percent;
    m_view->refit();
}

// Screen pixels per page unit, a 72nd of an inch: at 96 dots per inch 100% gives 1.33 and 150%
// gives 2.0. The fit modes divide the free room by the page size instead and are held at 0.1 or
// more, which keeps the scale positive in a tiny window.
double Viewer::scale() const
{
    const double screen = logicalDpiX() / 72.0;
    if (!m_pages)
        return screen;
    const QSizeF page = m_pages->pageSize();
    // The room beside the scroll bar that a page taller than the window brings.
    const int bar = CRViewer->verticalScrollBar()->sizeHint().width();
    const QSize room = CRViewer->size() - QSize(2 * PageView::Border + 4 + bar, 2 * PageView::Border + 4);
    switch (m_zoom) {
    case Zoom::FitWidth: return std::max(0.1, room.width() / page.width());
    case Zoom::FitPage: return std::max(0.1, std::min(room.width() / page.width(), room.height() / page.height()));
    case Zoom::Percent: break;
    }
    return screen * m_percent / 100.0;
}

void Viewer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // m_view exists by now, though the constructor resizes before making it: Qt holds back the
    // resize event of a hidden widget until it is shown.
    m_view->refit();
}

void Viewer::printReport()
{
    if (!m_report)
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_report->layout().name);
    // Coordinates start at the paper's edge, not inside the printer's margins.
    printer.setFullPage(true);
    if (!MainMod::ui().choosePrinter(printer))
        return;
    printWhole(printer, MainMod::ui(), [this](QPrinter& p) { return Reports::render(m_report, p); });
}

void Viewer::exportReport()
{
    if (!m_report)
        return;
    const QString path = MainMod::ui().saveFile(QStringLiteral("Save Report"), QStringLiteral("PDF files (*.pdf)"), suggestedFile());
    if (path.isEmpty())
        return;
    QString failure;
    // Trouble comes back as a false result, and failure carries the reason into the message.
    if (!Reports::writePdf(m_report, path, &failure))
        MainMod::ui().warn(QStringLiteral("Save Report"),
                           QStringLiteral("The report could not be written to %1: %2. Nothing was saved.").arg(path, failure));
}
