#pragma once
#include <QString>

// How names compare without regard to case, the same way on both engines: both sides are
// lowercased by Unicode's rules for every letter (ICU's root casing, as PostgreSQL's "und-x-icu"
// collation does), whatever locale the server or this machine was set up with.
namespace TextFolding {

// The Unicode lowercase of a text.
QString lower(const QString& text);

// Whether text matches a LIKE pattern with both lowercased: '%' any run of characters, '_' one
// character, every other character (a backslash too) itself; escape, when not null, makes the
// character after it stand for itself.
bool likeMatches(const QString& pattern, const QString& text, QChar escape = QChar());

// On an embedded database connection (its sqlite3 handle): NOCASE compares by the Unicode
// lowercase (code point order, so plain ASCII names keep the order they had), and LIKE matches
// by it. Returns false when SQLite refused the functions.
bool installOnSqlite(void* sqliteHandle);

} // namespace TextFolding
