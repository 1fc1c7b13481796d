#pragma once
#include <QList>
#include <QString>
#include <QVariant>

// The record IDs a caller passes as one text ("105,101"), read into whole numbers so that a
// statement binds each one.
namespace Reports::IdList {

// The IDs in the order given; blanks around each are ignored. Empty text gives an empty list.
// Anything else ("1;DROP TABLE x", "1,,2", "7.5") throws ReportError naming the text.
QList<qint64> parse(const QString& text);
// "?,?,?" for n values, to stand inside "IN (...)".
QString placeholders(int n);
QVariantList values(const QList<qint64>& ids);

} // namespace Reports::IdList
