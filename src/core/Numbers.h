#pragma once
#include <QString>

// Numbers read from text, written as text, and rounded.
namespace Numbers {

// The leading-number rule: the number that the text begins with, after leading blanks;
// "1500" is 1500, "12.5x" is 12.5, "-3" is -3; "", "abc" and "$5" are 0.
double read(const QString& text);

// Plain decimal with at most 15 significant digits, no exponent, no trailing zeros:
// 1.0/3 gives "0.333333333333333", 0.1*30000 gives "3000".
QString write(double value);

// Rounds the decimal value (the value as written with 15 significant digits, so 2.675 is
// 2.675 and not the binary number below it) to the given number of places.
double roundHalfEven(double value, int places);  // the program's rounding: 0.125 -> 0.12
double roundHalfAway(double value, int places);  // the database's rounding: 12.625 -> 12.63

} // namespace Numbers
