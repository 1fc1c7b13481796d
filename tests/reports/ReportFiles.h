#pragma once
#include "reports/Paginator.h"
#include "reports/Report.h"

#include <QDir>
#include <QFile>
#include <QProcess>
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

// The report written to a PDF file named `name`; empty when it could not be written.
inline QString pdfFile(const std::shared_ptr<const Reports::Report>& report, const QString& name)
{
    static QTemporaryDir dir;
    const QString file = dir.filePath(name + QStringLiteral(".pdf"));
    if (!Reports::writePdf(report, file))
        return QString();
    if (const QString shots = qEnvironmentVariable("QUILLORY_SHOT_DIR"); !shots.isEmpty()) {
        QDir().mkpath(shots);
        QFile::remove(shots + QLatin1Char('/') + name + QStringLiteral(".pdf"));
        QFile::copy(file, shots + QLatin1Char('/') + name + QStringLiteral(".pdf"));
    }
    return file;
}

inline QString pdfText(const std::shared_ptr<const Reports::Report>& report, const QString& name)
{
    const QString file = pdfFile(report, name);
    if (file.isEmpty())
        return QString();
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The words of a PDF file's first page with their boxes, in points from the page's top left.
struct PdfWord {
    QString text;
    QRectF box;
};
inline QList<PdfWord> pdfWords(const QString& file)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                          QStringLiteral("1"), file, QStringLiteral("-")});
    p.waitForFinished();
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<PdfWord> words;
    for (auto it = word.globalMatch(QString::fromUtf8(p.readAllStandardOutput())); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        words.append({m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                            QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return words;
}

} // namespace ReportFiles
