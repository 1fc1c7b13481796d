#pragma once
#include <QString>
#include <QVariant>

// Rules shared by the customer and referral company records and their windows.
namespace EntryRules {

// A refusal shown to the user: a message box with this title and text.
struct Refusal {
    QString title;
    QString text;
};

// One entry of a pick list: the record's ID and the name shown.
struct NamedId {
    qint64 id = 0;
    QString name;
};

// How a save ended.
enum class SaveResult {
    Added,    // a new row was written
    Changed,  // the loaded row was written again
    Gone,     // the loaded row no longer exists (another user deleted it); nothing was written
};

// A required name: blanks alone count as no name at all.
bool isMissing(const QString& text);

// Names never hold an apostrophe. The text without any, and where a cursor at `cursor`
// stands afterwards.
struct ApostropheFix {
    QString text;
    int cursor = 0;
    bool changed = false;
};
ApostropheFix removeApostrophes(const QString& text, int cursor = -1);

// A text column as it is written: an empty box is empty text, never NULL.
QVariant textValue(const QString& text);

// The refusal of a save of a row that another user deleted meanwhile.
Refusal goneRefusal(const QString& what);

} // namespace EntryRules
