/*
 * Folds text to lowercase and compares or pattern-matches it by code point, both for C++ callers
 * and inside SQLite. lower() folds through ICU, and its result is widened to UTF-32 for
 * matchLike(). installOnSqlite() hands SQLite compareNoCase() as a collation and likeFunction() as
 * its LIKE, so queries and likeMatches() share one matcher. The ASCII shortcuts must give the same
 * answer as the ICU path, or the order would depend on which path a pair took.
 */
#include "core/TextFolding.h"

#include <sqlite3.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace TextFolding {

namespace {

// UTF-8 in, lowercase UTF-32 out (the patterns are matched character by character).
std::u32string lowerCodePoints(const char* utf8, int length)
{
    std::u32string out;
    if (length <= 0)
        return out;
    // Plain ASCII needs no library call, and most names are plain ASCII.
    bool ascii = true;
    for (int i = 0; i < length && ascii; ++i)
        ascii = static_cast<unsigned char>(utf8[i]) < 0x80;
    if (ascii) {
        out.resize(std::size_t(length));
        for (int i = 0; i < length; ++i) {
            const char c = utf8[i];
            // Only bytes below 0x80 get here, so c is not negative even where char is signed, and
            // it widens to its own code point.
            out[std::size_t(i)] = char32_t(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
        }
        return out;
    }
    const QString lowered = lower(QString::fromUtf8(utf8, length));
    const QList<uint> ucs4 = lowered.toUcs4();
    out.reserve(std::size_t(ucs4.size()));
    for (uint c : ucs4)
        out.push_back(char32_t(c));
    return out;
}

std::u32string codePoints(const QString& text)
{
    std::u32string out;
    for (uint c : text.toUcs4())
        out.push_back(char32_t(c));
    return out;
}

// '%' and '_' wildcards over code points; escape 0 for none. The usual two-pointer walk that
// remembers the last '%' and retries from one character further on a mismatch.
bool matchLike(const std::u32string& p, const std::u32string& s, char32_t escape)
{
    // With pattern "%ab" and text "aab", '%' is remembered at 0 and 'a' matches; 'b' against the
    // second 'a' fails, so the walk returns to pattern 1 and text 1, where "ab" matches to the
    // end.
    std::size_t pi = 0, si = 0;
    std::size_t starP = std::u32string::npos, starS = 0;
    while (si < s.size()) {
        if (pi < p.size()) {
            const char32_t c = p[pi];
            // An escape as the pattern's last character has nothing to protect and falls through
            // to the ordinary tests. An escaped character that differs from the text skips them
            // and goes to the retry below.
            if (escape && c == escape && pi + 1 < p.size()) {
                if (p[pi + 1] == s[si]) {
                    pi += 2;
                    ++si;
                    continue;
                }
            } else if (c == U'%') {
                starP = pi++;
                starS = si;
                continue;
            } else if (c == U'_' || c == s[si]) {
                ++pi;
                ++si;
                continue;
            }
        }
        if (starP == std::u32string::npos)
            return false;
        pi = starP + 1;
        si = ++starS;
    }
    while (pi < p.size() && p[pi] == U'%')
        ++pi;
    return pi == p.size();
}

// Settles the order from the leading ASCII where it can: "Abc" and "abD" differ at 'c' against
// 'd', giving -1. At the first byte beyond ASCII on either side, both texts are folded whole from
// their start. Indexes built with NOCASE are stored in this order, so changing it would leave
// existing ones out of step.
int compareNoCase(void*, int length1, const void* text1, int length2, const void* text2)
{
    // Plain ASCII, by far the most common, is compared in place, as SQLite's own NOCASE does.
    const auto* p1 = static_cast<const unsigned char*>(text1);
    const auto* p2 = static_cast<const unsigned char*>(text2);
    const int common = std::min(length1, length2);
    int i = 0;
    for (; i < common; ++i) {
        unsigned char c1 = p1[i];
        unsigned char c2 = p2[i];
        if (c1 >= 0x80 || c2 >= 0x80)
            break;
        if (c1 >= 'A' && c1 <= 'Z')
            c1 += 'a' - 'A';
        if (c2 >= 'A' && c2 <= 'Z')
            c2 += 'a' - 'A';
        if (c1 != c2)
            return c1 < c2 ? -1 : 1;
    }
    if (i == common) {
        // One runs out: the shorter comes first, unless a rest beyond ASCII lowers to nothing,
        // which no letter does.
        if (length1 == length2)
            return 0;
        return length1 < length2 ? -1 : 1;
    }
    const std::u32string a = lowerCodePoints(static_cast<const char*>(text1), length1);
    const std::u32string b = lowerCodePoints(static_cast<const char*>(text2), length2);
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

void likeFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(context);
            return;
        }
    }
    char32_t escape = 0;
    if (argc == 3) {
        const auto* e = reinterpret_cast<const char*>(sqlite3_value_text(argv[2]));
        const std::u32string esc = codePoints(QString::fromUtf8(e, sqlite3_value_bytes(argv[2])));
        if (esc.size() != 1) {
            sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = esc.front();
    }
    // like(pattern, text): the pattern comes first.
    const auto* pattern = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    // The byte count is asked for after the text, because fetching the text may convert the value
    // to UTF-8 and change its length.
    const int patternLength = sqlite3_value_bytes(argv[0]);
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    const int textLength = sqlite3_value_bytes(argv[1]);
    sqlite3_result_int(context, matchLike(lowerCodePoints(pattern, patternLength),
                                          lowerCodePoints(text, textLength), escape) ? 1 : 0);
}

} // namespace

QString lower(const QString& text)
{
    if (text.isEmpty())
        return text;
    const auto* source = reinterpret_cast<const UChar*>(text.utf16());
    const int32_t sourceLength = int32_t(text.size());
    // Lowercasing can lengthen a text (one letter becomes two), rarely by much.
    QString out(text.size() + 8, Qt::Uninitialized);
    UErrorCode status = U_ZERO_ERROR;
    // On overflow ICU returns the length it needed. Nine U+0130 letters become 18 UTF-16 units,
    // more than the 17 reserved, so the second call gets a buffer of exactly 18.
    int32_t length = u_strToLower(reinterpret_cast<UChar*>(out.data()), int32_t(out.size()),
                                  source, sourceLength, "", &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        out.resize(length);
        // ICU calls return at once when handed a failed status, so it must be cleared before the
        // retry.
        status = U_ZERO_ERROR;
        length = u_strToLower(reinterpret_cast<UChar*>(out.data()), int32_t(out.size()), source,
                              sourceLength, "", &status);
    }
    if (U_FAILURE(status))
        return text.toLower();
    out.resize(length);
    return out;
}

bool likeMatches(const QString& pattern, const QString& text, QChar escape)
{
    return matchLike(codePoints(lower(pattern)), codePoints(lower(text)),
                     escape.isNull() ? char32_t(0) : char32_t(escape.unicode()));
}

bool installOnSqlite(void* sqliteHandle)
{
    auto* db = static_cast<sqlite3*>(sqliteHandle);
    if (!db)
        return false;
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    // SQLite passes two arguments for a plain LIKE and a third for ESCAPE, so both forms are
    // replaced. The chain stops at the first refusal, leaving earlier registrations in place. They
    // hold for this connection alone.
    return sqlite3_create_collation(db, "NOCASE", SQLITE_UTF8, nullptr, compareNoCase) == SQLITE_OK
        && sqlite3_create_function(db, "like", 2, flags, nullptr, likeFunction, nullptr, nullptr) == SQLITE_OK
        && sqlite3_create_function(db, "like", 3, flags, nullptr, likeFunction, nullptr, nullptr) == SQLITE_OK;
}

} // namespace TextFolding
