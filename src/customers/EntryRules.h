#pragma once
#include <QString>
#include <QVariant>

#include "core/DbValue.h"
#include "core/RecordTypes.h"

// Rules shared by the customer and referral company records and their windows.
namespace EntryRules {

using Records::NamedId;
using Records::Refusal;
using Records::SaveResult;
using Records::goneRefusal;
using DbValue::textValue;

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

} // namespace EntryRules
