// The rich-text reader's benchmark (--rtf): reads files of deeply nested groups that each set a tab
// stop, and files that add a tab stop to every paragraph, at growing sizes, and prints for each
// the file's size, the time of the read and the memory it took at its peak. Both should grow in
// step with the file.
//
// Needs a QApplication (QT_QPA_PLATFORM=offscreen does); no database.
#include "Ops.h"
#include "widgets/RtfReader.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTextDocument>
#include <QTextStream>

namespace Bench {

namespace {

QByteArray nested(int depth)
{
    QByteArray rtf = "{\\rtf1\\ansi ";
    for (int i = 1; i <= depth; ++i)
        rtf += "{\\tx" + QByteArray::number(i * 15);
    return rtf + " deep\\par" + QByteArray(depth, '}') + "}";
}

QByteArray growingStops(int paragraphs)
{
    QByteArray rtf = "{\\rtf1\\ansi ";
    for (int i = 1; i <= paragraphs; ++i)
        rtf += "\\tx" + QByteArray::number(i * 15) + " p\\par";
    return rtf + "}";
}

void measure(QTextStream& out, const QString& what, const QByteArray& rtf)
{
    QTextDocument doc;
    resetPeak();
    const qint64 before = statusKb("VmRSS");
    QElapsedTimer timer;
    timer.start();
    const bool read = RtfReader::read(rtf, &doc);
    const double ms = timer.nsecsElapsed() / 1e6;
    const qint64 peak = statusKb("VmHWM") - before;
    out << QStringLiteral("%1: %2 KB file, %3, %4 ms, %5 MB at the peak\n")
               .arg(what)
               .arg(rtf.size() / 1024)
               .arg(read ? QStringLiteral("read") : QStringLiteral("refused"))
               .arg(ms, 0, 'f', 1)
               .arg(peak / 1024.0, 0, 'f', 1);
    out.flush();
}

} // namespace

void runRichText(QTextStream& out)
{
    for (int depth : {5000, 10000, 20000, 40000})
        measure(out, QStringLiteral("%1 nested groups, a tab stop each").arg(depth), nested(depth));
    for (int paragraphs : {5000, 10000, 20000, 40000})
        measure(out, QStringLiteral("%1 paragraphs, a tab stop more each").arg(paragraphs), growingStops(paragraphs));
}

} // namespace Bench
