#include "shell/SharedProcedures.h"
#include "platform/Desktop.h"
#include "widgets/PickList.h"
#include "core/DbValue.h"
#include "shell/MainMod.h"

#include <QPrinter>
#include <QRegularExpression>

namespace MainMod {

QStringList StateCodes()
{
    QStringList codes;
    for (const QSqlRecord& r : db().rows(QStringLiteral("SELECT State FROM State ORDER BY State")))
        codes << DbValue::toText(r.value(0));
    return codes;
}

void FillStateLists(const QList<PickList*>& lists)
{
    const QStringList codes = StateCodes();
    for (PickList* list : lists) {
        list->clear();
        list->addEntries(codes);
    }
}

bool FileExists(const QString& path)
{
    return Desktop::fileExists(path);
}

void DropTable(const QString& name)
{
    static const QRegularExpression scratch(QStringLiteral("^tmp[A-Za-z0-9_]*$"), QRegularExpression::CaseInsensitiveOption);
    if (!scratch.match(name).hasMatch())
        return;
    // The name is checked above to be a plain identifier; unquoted, it names the table as it
    // was created (PostgreSQL folds both to lower case).
    try {
        db().exec(QStringLiteral("DROP TABLE IF EXISTS ") + name);
    } catch (const DbError&) {
        // A scratch table that cannot be dropped is left as it is.
    }
}

bool PrintGrid(FlexGrid& grid, const GridPrinter::Options& options)
{
    QPrinter printer(QPrinter::HighResolution);
    return PrintGrid(grid, printer, options);
}

bool PrintGrid(FlexGrid& grid, QPrinter& printer, const GridPrinter::Options& options)
{
    return GridPrinter::printWithDialog(grid, printer, options, ui());
}

} // namespace MainMod
