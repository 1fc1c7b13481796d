#pragma once
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

// The tests' look at the PDF files they print to: the text as poppler's pdftotext reads it, what
// another poppler program says of a file, and a copy to look at.
namespace PdfFiles {

// What `command` (a poppler program and its options) prints on its output for `arguments`; empty,
// with a warning, when it cannot be run or fails.
inline QString output(const QStringList& command, const QStringList& arguments)
{
    QProcess p;
    p.start(command.first(), command.mid(1) + arguments);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning() << command.first() << arguments << "failed:" << p.readAllStandardError();
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The file's text, pages apart by a form feed. By default laid out (-layout: the words of a line
// in their columns); `options` instead: -bbox for each word's place, none for the reading order.
inline QString text(const QString& file, const QStringList& options = {QStringLiteral("-layout")})
{
    return output(QStringList{QStringLiteral("pdftotext")} + options, {file, QStringLiteral("-")});
}

// The laid-out text of one page (from 1).
inline QString pageText(const QString& file, int page)
{
    const QString n = QString::number(page);
    return text(file, {QStringLiteral("-layout"), QStringLiteral("-f"), n, QStringLiteral("-l"), n});
}

// What another poppler program prints about the file: pdfimages -list, pdfinfo.
inline QString about(const QStringList& command, const QString& file)
{
    return output(command, {file});
}

// Keeps a copy of the file as NAME.pdf in the folder QUILLORY_SHOT_DIR names, when it is set, to
// look at.
inline void keep(const QString& file, const QString& name)
{
    const QString shots = qEnvironmentVariable("QUILLORY_SHOT_DIR");
    if (shots.isEmpty())
        return;
    QDir().mkpath(shots);
    const QString copy = shots + QLatin1Char('/') + name + QStringLiteral(".pdf");
    QFile::remove(copy);
    QFile::copy(file, copy);
}

} // namespace PdfFiles
