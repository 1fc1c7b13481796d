#pragma once
#include <QList>
#include <QString>
#include <QVariant>

// The record IDs a caller passes as text ("105,101", or one "105"), read into whole numbers so
// that a statement binds each one. The one reader of the report procedures' ID arguments.
namespace Reports::IdList {

// The IDs in the order given; blanks around each are ignored. Empty text gives an empty list.
// Anything else ("1;DROP TABLE x", "1,,2", "7.5") throws ReportError naming the text.
QList<qint64> parse(const QString& text);
// One record ID, blanks around it ignored; anything else, empty text too, throws ReportError:
// "\"x\" is not a <what> number, so the report was not run."
qint64 one(const QString& text, const QString& what);
// "?,?,?" for n values, to stand inside "IN (...)".
QString placeholders(int n);
QVariantList values(const QList<qint64>& ids);

} // namespace Reports::IdList
