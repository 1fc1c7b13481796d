// The company documents' benchmark (--documents): seeds a library of 2,000 entries in 50
// categories, then times opening the library window (its lists and the outline) and printing a
// document of 200 pages to a PDF file, and prints the median times and the statements of one run.
//
// Needs: a connected Database with the schema (any engine) set as the run state's connection,
// a logged-in user, and a QApplication (QT_QPA_PLATFORM=offscreen does).
#include "Ops.h"
#include "core/Database.h"
#include "documents/frmCompanyDocManager.h"
#include "shell/MainMod.h"
#include "widgets/RichTextPrinter.h"

#include <QElapsedTimer>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextStream>
#include <algorithm>

namespace Bench {

namespace {

double median(QList<double> times)
{
    std::sort(times.begin(), times.end());
    return times.isEmpty() ? 0 : times.at(times.size() / 2);
}

void seedLibrary(Database& db, int entries, int categories)
{
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM PolicyBook")).toInt() >= entries)
        return;
    Transaction tx(db);
    QList<QVariantList> rows;
    for (int c = 1; c <= categories; ++c)
        rows << QVariantList{c, QStringLiteral("Category %1").arg(c, 2, 10, QLatin1Char('0'))};
    insertMany(db, QStringLiteral("PolicyBookCategory"), {QStringLiteral("ID"), QStringLiteral("Name")}, rows);
    rows.clear();
    for (int e = 1; e <= entries; ++e)
        rows << QVariantList{e, QStringLiteral("Document %1").arg(e, 4, 10, QLatin1Char('0')), 1 + e % categories,
                             e % 3 == 0 ? QStringLiteral("doc") : QStringLiteral("pdf"), e % 3 == 0 ? 1 : 0, 0};
    insertMany(db, QStringLiteral("PolicyBook"),
               {QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("CategoryID"), QStringLiteral("FileType"),
                QStringLiteral("EmployeeDoc"), QStringLiteral("Deleted")},
               rows);
    if (db.isPostgres())
        for (const char* table : {"PolicyBookCategory", "PolicyBook"})
            db.execute(QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', 'id'), (SELECT MAX(ID) FROM %1))")
                           .arg(QLatin1String(table)));
    tx.commit();
}

} // namespace

void runDocuments(Database& db, QTextStream& out, int runs)
{
    seedLibrary(db, 2000, 50);
    QList<double> times;
    quint64 statements = 0;
    for (int i = 0; i <= runs; ++i) {
        db.resetStatementCount();
        QElapsedTimer timer;
        timer.start();
        {
            frmCompanyDocManager window;
            if (i > 0)
                times << timer.nsecsElapsed() / 1e6;
        }
        statements = db.statementCount();
    }
    out << QStringLiteral("Opening the library window (2,000 entries, 50 categories): %1 ms median, %2 statements\n")
               .arg(median(times), 0, 'f', 1)
               .arg(statements);

    QTextDocument doc;
    QTextCursor cursor(&doc);
    for (int page = 1; page <= 200; ++page) {
        QTextBlockFormat block;
        if (page > 1)
            block.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        cursor.insertBlock(block);
        cursor.insertText(QStringLiteral("Page %1 of the agreement, with a line of text on it.").arg(page));
    }
    QTemporaryDir folder;
    times.clear();
    int pages = 0;
    for (int i = 0; i < std::max(1, runs / 3); ++i) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(folder.filePath(QStringLiteral("long.pdf")));
        QElapsedTimer timer;
        timer.start();
        pages = RichTextPrinter::print(doc, printer, RichTextPrinter::Layout{});
        times << timer.nsecsElapsed() / 1e6;
    }
    out << QStringLiteral("Printing a document of %1 pages to PDF: %2 ms median\n").arg(pages).arg(median(times), 0, 'f', 1);
}

} // namespace Bench
