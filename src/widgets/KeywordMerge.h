#pragma once
#include <QString>

class QTextDocument;

// Replaces keywords of a rich-text document by plain text that takes the character format of the
// keyword's first letter. The search matches inside words; a line break of the value (CR LF, or a
// lone CR or LF) starts a new paragraph of the keyword's paragraph format, and tabs stay tabs.
// The search goes on behind each inserted value, so a value that holds its own keyword is
// inserted once, and the run always ends.
//
//   KeywordMerge::replaceAll(&doc, QStringLiteral("[CLIENT]"), customer.LegalName);
namespace KeywordMerge {

// The number of occurrences replaced; the whole run is one step of the document's undo.
int replaceAll(QTextDocument* document, const QString& keyword, const QString& value,
               Qt::CaseSensitivity sensitivity = Qt::CaseInsensitive);

} // namespace KeywordMerge
