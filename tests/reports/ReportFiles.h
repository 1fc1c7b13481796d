#pragma once
#include "reports/Paginator.h"
#include "reports/Report.h"

#include <QDir>
#include <QFile>
#include <QProcess>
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

inline QString pdfText(const std::shared_ptr<const Reports::Report>& report, const QString& name)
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
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace ReportFiles
