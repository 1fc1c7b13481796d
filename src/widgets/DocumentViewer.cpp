/*
 * Shows one page of a picture or PDF at a time inside a frame, prints its pages, and turns a
 * dropped local file into a signal. A show call first empties the viewer, then sets the file, page
 * count and content kind that paging, painting and printing all read. Painting goes through one
 * routine that returns a page scaled to a given box: pictures come from the decoded current page,
 * PDF pages are rendered on demand and the current one is cached with its box size. Printing
 * shares that routine for PDF pages but takes pictures at their full size.
 */
#include "widgets/DocumentViewer.h"
#include "widgets/PrintedPages.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeData>
#include <QPainter>
#include <QPrinter>
#include <QUrl>

#ifdef QUILLORY_HAVE_QTPDF
#include <QPdfDocument>
#endif

namespace {

// The size of source scaled to fit box, keeping its proportions; smaller pictures keep their
// own size unless enlarge is set.
QSize fitted(const QSizeF& source, const QSize& box, bool enlarge)
{
    // An unreadable page has an empty size, so it ends here as an invalid size.
    if (source.isEmpty() || box.isEmpty())
        return {};
    // A 400x200 source in a 200x200 box gives 200x100. A 100x50 one would grow to 200x100, so
    // without enlarge it goes back to 100x50.
    QSizeF s = source.scaled(QSizeF(box), Qt::KeepAspectRatio);
    if (!enlarge && s.width() > source.width())
        s = source;
    // A very thin picture can round to nothing: 1000x1 in a 100x100 box is 0.1 high, and is kept
    // at 1.
    return s.toSize().expandedTo(QSize(1, 1));
}

// Printing resolution above which pages are rendered at this resolution and scaled.
constexpr int MaxPrintDpi = 300;

} // namespace

DocumentViewer::DocumentViewer(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    setAcceptDrops(true);
    setMinimumSize(80, 80);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

DocumentViewer::~DocumentViewer() = default;

QStringList DocumentViewer::pictureFormats()
{
    QStringList out;
    for (const QByteArray& f : QImageReader::supportedImageFormats())
        out << QString::fromLatin1(f).toLower();
    return out;
}

bool DocumentViewer::canShowPdf()
{
#ifdef QUILLORY_HAVE_QTPDF
    return true;
#else
    return false;
#endif
}

// Decodes a page from the file anew with its own reader, so it changes no state; m_file must be
// set before the call.
QImage DocumentViewer::picturePage(int index) const
{
    QImageReader reader(m_file);
    reader.setAutoTransform(true);
    // Wireless bitmaps also come as .wbm, a suffix no reader claims.
    if (!reader.canRead() && QFileInfo(m_file).suffix().compare(QLatin1String("wbm"), Qt::CaseInsensitive) == 0)
        reader.setFormat("wbmp");
    // Where the format cannot jump, the earlier pages are read and thrown away: for index 2, pages
    // 0 and 1 go, and the final read returns page 2.
    if (index > 0 && !reader.jumpToImage(index)) {
        for (int i = 0; i < index; ++i)
            if (reader.read().isNull())
                return {};
    }
    return reader.read();
}

bool DocumentViewer::showPicture(const QString& path)
{
    clear();
    m_file = path;
    m_picture = picturePage(0);
    if (m_picture.isNull()) {
        clear();
        return false;
    }
    QImageReader counter(path);
    // The count is 0 for formats that do not report one, though a first page has just been read.
    m_pages = qMax(1, counter.imageCount());
    m_content = Content::Picture;
    update();
    return true;
}

bool DocumentViewer::showPdf(const QString& path)
{
    clear();
#ifdef QUILLORY_HAVE_QTPDF
    if (!m_pdf)
        m_pdf = new QPdfDocument(this);
    // A document without pages counts as a failure too. The viewer is already empty by then, and
    // m_file is set only after the load succeeds.
    if (m_pdf->load(path) != QPdfDocument::Error::None || m_pdf->pageCount() <= 0) {
        m_pdf->close();
        return false;
    }
    m_file = path;
    m_pages = m_pdf->pageCount();
    m_content = Content::Pdf;
    update();
    return true;
#else
    Q_UNUSED(path)
    return false;
#endif
}

void DocumentViewer::clear()
{
    m_content = Content::Empty;
    m_file.clear();
    m_pages = 0;
    m_page = 0;
    m_picture = QImage();
    m_rendered = QImage();
    // No page has index -1, so a page rendered from the previous file cannot be returned for the
    // next one.
    m_renderedPage = -1;
#ifdef QUILLORY_HAVE_QTPDF
    if (m_pdf)
        m_pdf->close();
#endif
    update();
}

bool DocumentViewer::nextPage()
{
    // With three pages this stops at index 2; an empty viewer, with no pages, stops here as well.
    if (m_page + 1 >= m_pages)
        return false;
    ++m_page;
    // Pictures are decoded when the page changes, PDF pages only when they are next drawn.
    if (m_content == Content::Picture)
        m_picture = picturePage(m_page);
    update();
    return true;
}

bool DocumentViewer::previousPage()
{
    if (m_page <= 0)
        return false;
    --m_page;
    if (m_content == Content::Picture)
        m_picture = picturePage(m_page);
    update();
    return true;
}

QImage DocumentViewer::page(int index, const QSize& fitInto) const
{
    switch (m_content) {
    case Content::Empty:
        return {};
    case Content::Picture: {
        const QImage source = index == m_page ? m_picture : picturePage(index);
        const QSize size = fitted(source.size(), fitInto, false);
        return size == source.size() ? source : source.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    case Content::Pdf:
#ifdef QUILLORY_HAVE_QTPDF
        if (index == m_renderedPage && fitInto == m_renderedFor)
            return m_rendered;
        {
            // PDF sizes are in points and the page is rendered at the target size, so it may grow
            // to fill the box.
            const QSize size = fitted(m_pdf->pagePointSize(index), fitInto, true);
            if (size.isEmpty())
                return {};
            QImage image(size, QImage::Format_ARGB32_Premultiplied);
            // White stands for the paper wherever the rendered page is transparent.
            image.fill(Qt::white);
            QPainter p(&image);
            p.drawImage(0, 0, m_pdf->render(index, size));
            p.end();
            // Only the current page is cached, so printing the other pages leaves it in place. A
            // request with another box size replaces it.
            if (index == m_page) {
                m_rendered = image;
                m_renderedFor = fitInto;
                m_renderedPage = index;
            }
            return image;
        }
#else
        return {};
#endif
    }
    return {};
}

QImage DocumentViewer::pageImage() const
{
    return page(m_page, contentsRect().size());
}

void DocumentViewer::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect area = contentsRect();
    painter.fillRect(area, palette().color(QPalette::Mid));
    if (m_content == Content::Empty)
        return;
    const qreal ratio = devicePixelRatioF();
    // The box is in device pixels, with 4 logical pixels free on each side: a 400x300 area at
    // ratio 2 gives 784x584. Setting the same ratio on the image brings it back to logical size
    // without a second scaling.
    const QSize box = (QSizeF(area.size() - QSize(8, 8)) * ratio).toSize();
    QImage image = page(m_page, box);
    if (image.isNull())
        return;
    image.setDevicePixelRatio(ratio);
    const QSizeF shown = QSizeF(image.size()) / ratio;
    const QPointF at(area.left() + (area.width() - shown.width()) / 2, area.top() + (area.height() - shown.height()) / 2);
    painter.drawImage(at, image);
    if (m_pages > 1) {
        const QString text = tr("Page %1 of %2").arg(m_page + 1).arg(m_pages);
        QRect label = painter.fontMetrics().boundingRect(text).adjusted(-6, -3, 6, 3);
        label.moveBottomRight(area.bottomRight() - QPoint(6, 6));
        painter.fillRect(label, QColor(0, 0, 0, 150));
        painter.setPen(Qt::white);
        painter.drawText(label, Qt::AlignCenter, text);
    }
}

int DocumentViewer::print(QPrinter& printer)
{
    if (m_content == Content::Empty)
        return 0;
    QPainter painter;
    if (!painter.begin(&printer))
        return 0;
    const QRect area = painter.viewport();
    // At 1200 dpi the scale is 0.25, so a page is rendered at a quarter of the width and height
    // and stretched when drawn; at 300 dpi or less it is 1. The lower bound on the resolution
    // avoids a division by zero.
    const qreal scale = qMin<qreal>(1.0, qreal(MaxPrintDpi) / qMax(1, printer.resolution()));
    const QSize renderBox = (QSizeF(area.size()) * scale).toSize();
    PrintedPages sheets(printer);
    for (int i = 0; i < m_pages; ++i) {
        // Sheets are numbered from 1; a page that is not started is skipped before the cost of
        // rendering it.
        if (!sheets.start(i + 1))
            continue;
        // Pictures bypass the fitting, which would shrink them to the render box and lose detail.
        QImage image = m_content == Content::Pdf ? page(i, renderBox)
                                                 : (i == m_page ? m_picture : picturePage(i));
        if (image.isNull())
            continue;
        const QSize target = fitted(image.size(), area.size(), true);
        // Centred across the sheet, but set at its top.
        const QRect rect(area.left() + (area.width() - target.width()) / 2, area.top(), target.width(), target.height());
        painter.drawImage(rect, image);
    }
    painter.end();
    return m_pages;
}

QString DocumentViewer::droppedFile(const QMimeData* data)
{
    if (!data || !data->hasUrls() || data->urls().isEmpty())
        return {};
    // Of several files dropped together only the first counts; a web address gives an empty path,
    // which the drag handlers do not accept.
    const QUrl url = data->urls().constFirst();
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

void DocumentViewer::dragEnterEvent(QDragEnterEvent* event)
{
    if (!droppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void DocumentViewer::dragMoveEvent(QDragMoveEvent* event)
{
    if (!droppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void DocumentViewer::dropEvent(QDropEvent* event)
{
    const QString path = droppedFile(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    // The viewer does not open the file itself: what it shows stays until a receiver of the signal
    // calls a show method.
    Q_EMIT fileDropped(path);
}
