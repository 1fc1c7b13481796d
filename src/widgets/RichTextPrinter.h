#pragma once
#include <QString>

class QPrinter;
class QTextDocument;

// Prints a rich-text document page by page on a printer: the text inside margins measured from
// the paper's edges, a paragraph that begins a new page (a page break) on a new page, and an
// optional footer line in the bottom margin, centred, in which "{PageNum}" and "{TotalPages}"
// stand for the page's number and the number of pages. The document is paginated once, before
// the first page, so the job always ends; an empty document prints one blank page. The document
// itself is not changed.
//
//   RichTextPrinter::Layout layout;                  // 1 inch all round, no footer
//   layout.footer = QStringLiteral("Page {PageNum} of {TotalPages}");
//   QString error;
//   const int pages = RichTextPrinter::print(doc, printer, layout, &error);   // 0: error says why
class RichTextPrinter
{
public:
    struct Layout {
        double left = 1440, top = 1440, right = 1440, bottom = 1440;   // twips
        QString footer;
        double footerPoints = 10;
    };

    static int print(const QTextDocument& document, QPrinter& printer, const Layout& layout, QString* error = nullptr);
    // The number of pages the document takes on that printer's paper.
    static int pageCount(const QTextDocument& document, QPrinter& printer, const Layout& layout);
};
