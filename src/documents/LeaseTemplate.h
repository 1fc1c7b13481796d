#pragma once
#include "core/RecordTypes.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

class Database;

// An agreement template (table LeaseTemplate): a name for the lists and the name of its rich-text
// file in the agreement folder. Names are stored without surrounding blanks; the file name as
// typed. The file name must be a plain name of a file in the folder, and never the name of a
// saved agreement (a tour's "57.rtf", a unit's "BUS_12.rtf"), which saving would overwrite.
struct LeaseTemplate
{
    qint64 ID = 0;   // 0 for a template not saved yet
    QString Name;
    QString LeaseFileName;

    static constexpr int MaxNameLength = 100;
    static constexpr int MaxFileNameLength = 500;

    static std::optional<LeaseTemplate> load(Database& db, qint64 id);
    // Every template in name order: ID and name.
    static QList<Records::NamedId> list(Database& db);
    // Every template in name order with its file name (the agreement windows' two lists).
    static QList<LeaseTemplate> listWithFiles(Database& db);

    // "Lease Name and File Name are required before saving." under "Required Fields"; then the
    // refusal of a file name that is not a plain name in the folder or names a saved agreement.
    std::optional<Records::Refusal> checkRequired() const;
    // Writes the name (trimmed) and file name: a new row (ID 0) with who entered it and when, or
    // the row of ID, whose entry stamp stays.
    Records::SaveResult save(Database& db, const QString& userName, const QDateTime& now);
    static void remove(Database& db, qint64 id);

    // Whether the name is one a template may have (see above).
    static bool isTemplateFileName(const QString& fileName);
    static Records::Refusal goneRefusal();
};
