/*
 * Prints a rich-text document by laying out a copy in 96-dpi pixels, cut into pages of the paper's
 * size less the margins, and painting one page-high slice of it per sheet. Counting and printing
 * share paginate(), so both break pages by the same rules. Margins come in 1/1440 inch and are
 * converted to layout pixels for the page size and to printer dots for the painting.
 */
#include "widgets/RichTextPrinter.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTextDocument>
#include <memory>

namespace {

// The document is laid out at 96 dots an inch (its lengths are pixels of that size) and drawn on
// the printer scaled to the printer's resolution.
constexpr double LayoutDpi = 96.0;

struct Pages {
    std::unique_ptr<QTextDocument> doc;
    QImage device;
    QSizeF body;   // one page's text area, in layout pixels
};

Pages paginate(const QTextDocument& document, QPrinter& printer, const RichTextPrinter::Layout& layout)
{
    Pages pages;
    // A copy, so the page size, margin and paint device set below leave the caller's document as
    // it was.
    pages.doc.reset(document.clone());
    pages.device = QImage(8, 8, QImage::Format_ARGB32);
    // Images take their resolution per metre: 96 / 0.0254 rounds to 3780 dots.
    pages.device.setDotsPerMeterX(qRound(LayoutDpi / 0.0254));
    pages.device.setDotsPerMeterY(qRound(LayoutDpi / 0.0254));
    pages.doc->documentLayout()->setPaintDevice(&pages.device);
    const QSizeF paper = printer.pageLayout().fullRect(QPageLayout::Inch).size();
    // Paper 8.5 inches wide with side margins of 1440 each leaves 6.5 inches, or 624 pixels.
    // Margins wider than the paper still leave 1 pixel, as a page size must be positive to give
    // pages.
    const double width = qMax(1.0, (paper.width() - (layout.left + layout.right) / 1440.0) * LayoutDpi);
    const double height = qMax(1.0, (paper.height() - (layout.top + layout.bottom) / 1440.0) * LayoutDpi);
    pages.body = QSizeF(width, height);
    pages.doc->setDocumentMargin(0);
    pages.doc->setPageSize(pages.body);
    return pages;
}

} // namespace

int RichTextPrinter::pageCount(const QTextDocument& document, QPrinter& printer, const Layout& layout)
{
    return qMax(1, paginate(document, printer, layout).doc->pageCount());
}

int RichTextPrinter::print(const QTextDocument& document, QPrinter& printer, const Layout& layout, QString* error)
{
    printer.setFullPage(true);   // the painter's origin is the paper's corner
    Pages pages = paginate(document, printer, layout);
    // Known before the first page is painted, because each footer may show the total.
    const int count = qMax(1, pages.doc->pageCount());
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (error)
            *error = QStringLiteral("The printer %1 could not print.").arg(printer.printerName().isEmpty()
                                                                               ? printer.outputFileName()
                                                                               : printer.printerName());
        return 0;
    }
    // At 600 dpi the scale is 6.25, and a left margin of 1440 puts the origin 600 dots in.
    const double scale = printer.resolution() / LayoutDpi;
    const QPointF origin(layout.left / 1440.0 * printer.resolution(), layout.top / 1440.0 * printer.resolution());
    QFont footerFont = document.defaultFont();
    footerFont.setPointSizeF(layout.footerPoints);
    for (int page = 0; page < count; ++page) {
        // The first page needs no call, since begin() opened it. A failure here returns 0 even
        // though earlier pages were painted: callers get the full count or none.
        if (page > 0 && !printer.newPage()) {
            if (error)
                *error = QStringLiteral("The printer stopped after page %1.").arg(page);
            painter.end();
            return 0;
        }
        painter.save();
        // The order matters: the origin is in printer dots, so it is applied before scaling, while
        // the shift to the page's slice is in layout pixels and comes after. With a body height of
        // 864, the second page is moved up by 864 so its first line lands at the top margin.
        painter.translate(origin);
        painter.scale(scale, scale);
        const QRectF clip(0, page * pages.body.height(), pages.body.width(), pages.body.height());
        painter.translate(0, -clip.top());
        painter.setClipRect(clip);
        QAbstractTextDocumentLayout::PaintContext context;
        // The layout draws what touches the clip: a line that begins on the next page's first
        // pixel must stay off this page (also from the PDF's text).
        context.clip = clip.adjusted(0, 0, 0, -1);
        // Text without a colour of its own takes this one, not the application's palette.
        context.palette.setColor(QPalette::Text, Qt::black);
        pages.doc->documentLayout()->draw(&painter, context);
        painter.restore();
        if (!layout.footer.isEmpty()) {
            QString text = layout.footer;
            text.replace(QStringLiteral("{PageNum}"), QString::number(page + 1));
            text.replace(QStringLiteral("{TotalPages}"), QString::number(count));
            painter.save();
            // Sized for the printer's resolution, because the scale was undone by restore().
            painter.setFont(QFont(footerFont, &printer));
            const double dpi = printer.resolution();
            const QSizeF paper = printer.pageLayout().fullRect(QPageLayout::Inch).size();
            // The upper half of the bottom margin, across the whole paper, in printer dots: on
            // 11-inch paper at 600 dpi with a margin of 1440 it starts at 6000 and is 300 high.
            const QRectF band(0, (paper.height() - layout.bottom / 1440.0) * dpi, paper.width() * dpi,
                              layout.bottom / 1440.0 * dpi / 2);
            painter.drawText(band, Qt::AlignCenter, text);
            painter.restore();
        }
    }
    // Ending the job can fail as well, and then no page counts as printed.
    if (!painter.end()) {
        if (error)
            *error = QStringLiteral("The print job could not be finished.");
        return 0;
    }
    return count;
}
