#pragma once
#include <QString>

class QTextDocument;

// The rich-text module of the agreements.
namespace RTFMod {

// Prints the document on the current printer (Printers::current()), page by page inside the
// margins (twips, from the paper's edges), one copy, without a dialog. Returns the number of
// pages printed; 0 when the printer failed, with the reason in error.
int PrintRTF(const QTextDocument& document, int leftMargin, double topMargin, double rightMargin,
             double bottomMargin, QString* error = nullptr);

} // namespace RTFMod
