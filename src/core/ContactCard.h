#pragma once
#include "core/RecordTypes.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

class Database;
class QSqlRecord;

// What the small address books keep of every entry (the fleet's owners, the referral companies):
// a name, an address, three phones, notes and the inactive flag, in columns of these names.
// A record of such a book derives from it and adds its own columns. Entries are never deleted;
// one no longer used is marked inactive.
class ContactCard
{
public:
    qint64 ID = 0;   // 0 for an entry not saved yet
    QString Name;
    QString Address1;
    QString Address2;
    QString City;
    QString State;   // empty when none is chosen
    QString Zip;
    QString Phone1;
    QString Phone2;
    QString Phone3;
    QString Notes;
    bool Inactive = false;

protected:
    // Fills the card from a row read by column name; NULL columns give empty text.
    void readCard(const QSqlRecord& row);

    // Writes the card and the record's own `columns` after it (see Records::writeRow): the name
    // trimmed, every other text as it stands (empty, never NULL), the flag as 0 or 1. Once
    // written, the card's name is trimmed too.
    Records::SaveResult writeCard(Database& db, const QString& table, QStringList columns, QVariantList values,
                                  const QStringList& addedColumns, const QVariantList& addedValues);
};
