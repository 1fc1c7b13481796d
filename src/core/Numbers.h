#pragma once
#include <QString>
#include <optional>

// Numbers read from text, written as text, and rounded.
namespace Numbers {

// The leading-number rule: the number that the text begins with, after leading blanks;
// "1500" is 1500, "12.5x" is 12.5, "-3" is -3; "", "abc" and "$5" are 0.
double read(const QString& text);

// What the database's number columns hold: money columns keep 15 digits before the point, and
// neither engine keeps "NaN" or an infinity (SQLite turns NaN into NULL, PostgreSQL refuses a
// number over its column's size).
inline constexpr double StorableLimit = 1e15;
inline constexpr double WholeLimit = 2147483647.0;   // an INTEGER column
// A finite number under StorableLimit in size (or at most WholeLimit for a whole-number column).
bool storable(double value, bool whole = false);
// A number typed into a box or cell that is about to be stored: read by the leading-number rule,
// but nothing when the text spells no finite number ("NaN", "inf") or one the columns cannot
// hold ("1e20").
std::optional<double> readStorable(const QString& text, bool whole = false);
// A typed amount, as the office writes one: blanks around it, a leading "$", thousands
// separators (","), and a "-" or parentheses for a negative amount: "$1,234.50" is 1234.5,
// "(12.00)" is -12, "" is 0. Nothing when the text is not such a number ("12abc", "NaN", "inf")
// or one the money columns cannot hold ("1e20", "1e15").
std::optional<double> readAmount(const QString& text);
// The whole text (blanks around it aside) is one plain number: a sign, digits, a point, an
// exponent, no currency sign or separators; within what the columns hold. With whole, a whole
// number that an INTEGER column holds. Nothing otherwise, also for an empty text.
std::optional<double> readStrict(const QString& text, bool whole = false);
// The number a money or percentage box shows for its text, and the number every calculation,
// save and later run reads from that box: blanks, a "$", thousands separators (",") and
// parentheses (a negative amount) aside, and a trailing "%" meaning hundredths, then the
// leading-number rule: "$1,500" and "1,500" are 1500, "(5.00)" is -5, "5%" is 0.05,
// "12.5 per day" is 12.5, "abc" and "" are 0.
double readShown(const QString& text);
// Whether such a text holds a number at all (what a box shows formatted); "abc", "$" and ""
// hold none.
bool showsNumber(const QString& text);
// The text as the plain number it shows, for every later reader: "1,500" and "$1,500.00" are
// "1500", "5%" "0.05", "2 days" "2", "abc" "0"; an empty text stays empty, one beyond a double
// ("1e999") as it is. What a box hands on to a grid cell or a column.
QString shownAsPlain(const QString& text);
// Words typed where a number belongs: the text holds no digit and spells no special value
// ("NaN", "inf"). A window that has always treated such text as 0 or as missing input keeps
// doing so; any other text that the readers refuse is refused naming its box.
bool holdsNoNumber(const QString& text);
// The refusal of such a number, naming the field.
QString unstorableText(const QString& field, bool whole = false);

// Plain decimal with at most 15 significant digits, no exponent, no trailing zeros:
// 1.0/3 gives "0.333333333333333", 0.1*30000 gives "3000".
QString write(double value);

// Rounds the decimal value (the value as written with 15 significant digits, so 2.675 is
// 2.675 and not the binary number below it) to the given number of places.
double roundHalfEven(double value, int places);  // the program's rounding: 0.125 -> 0.12
double roundHalfAway(double value, int places);  // the database's rounding: 12.625 -> 12.63

} // namespace Numbers
