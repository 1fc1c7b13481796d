#pragma once
#include "PdfFiles.h"
#include "reports/Paginator.h"
#include "reports/Report.h"

#include <QRectF>
#include <QRegularExpression>
#include <QTemporaryDir>

// The report tests' look at their output: a column of the bound rows as the report shows it, and
// the text of the report written to PDF (kept in QUILLORY_SHOT_DIR when it is set, to look at).
namespace ReportFiles {

inline QStringList column(const Reports::RowSet& rows, const QString& field, const QString& format = {})
{
    QStringList v;
    for (int r = 0; r < rows.size(); ++r)
        v << Reports::displayText(rows.value(r, field), format);
    return v;
}

// Writes the report to NAME.pdf in a folder of the test's (kept too, see PdfFiles::keep); its
// path, or an empty one when it could not be written.
inline QString pdfFile(const std::shared_ptr<const Reports::Report>& report, const QString& name)
{
    static QTemporaryDir dir;
    const QString file = dir.filePath(name + QStringLiteral(".pdf"));
    if (!report || !Reports::writePdf(report, file))
        return QString();
    PdfFiles::keep(file, name);
    return file;
}

// The laid-out text of the report written to NAME.pdf.
inline QString pdfText(const std::shared_ptr<const Reports::Report>& report, const QString& name)
{
    const QString file = pdfFile(report, name);
    return file.isEmpty() ? QString() : PdfFiles::text(file);
}

// The words of a PDF file's first page with their boxes, in points from the page's top left.
struct PdfWord {
    QString text;
    QRectF box;
};
inline QList<PdfWord> pdfWords(const QString& file)
{
    const QString boxes = PdfFiles::text(file, {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                                                QStringLiteral("-l"), QStringLiteral("1")});
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<PdfWord> words;
    for (auto it = word.globalMatch(boxes); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        words.append({m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                            QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return words;
}

} // namespace ReportFiles
