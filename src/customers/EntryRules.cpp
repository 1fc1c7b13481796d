/*
 * Checks and cleans typed names: one test for blank text, and one pass that drops apostrophes
 * while keeping a cursor in place.
 */
#include "customers/EntryRules.h"

namespace EntryRules {

bool isMissing(const QString& text)
{
    return text.trimmed().isEmpty();
}

ApostropheFix removeApostrophes(const QString& text, int cursor)
{
    ApostropheFix fix;
    if (cursor < 0 || cursor > text.size())
        cursor = int(text.size());
    fix.text.reserve(text.size());
    fix.cursor = cursor;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('\'')) {
            fix.changed = true;
            // Only apostrophes left of the cursor shift it: O'Brien with cursor 3 becomes OBrien
            // with cursor 2.
            if (i < cursor)
                --fix.cursor;
        } else {
            fix.text.append(text.at(i));
        }
    }
    if (!fix.changed)
        fix.text = text;
    return fix;
}

} // namespace EntryRules
