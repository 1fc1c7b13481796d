/*
 * Prints a rich-text document by opening the current printer and handing the caller's margins on
 * unchanged to RichTextPrinter, whose result goes straight back.
 */
#include "documents/RTFMod.h"
#include "widgets/Printers.h"
#include "widgets/RichTextPrinter.h"

#include <QPrinter>

namespace RTFMod {

int PrintRTF(const QTextDocument& document, int leftMargin, double topMargin, double rightMargin,
             double bottomMargin, QString* error)
{
    const QString name = Printers::current();
    // An empty name alone is no failure; printing stops here only when no printer is installed
    // either.
    if (name.isEmpty() && Printers::installed().isEmpty()) {
        if (error)
            *error = QStringLiteral("No printer is installed.");
        return 0;
    }
    const std::unique_ptr<QPrinter> printer = Printers::open(name);
    printer->setCopyCount(1);
    RichTextPrinter::Layout layout;
    layout.left = leftMargin;
    layout.top = topMargin;
    layout.right = rightMargin;
    layout.bottom = bottomMargin;
    return RichTextPrinter::print(document, *printer, layout, error);
}

} // namespace RTFMod
