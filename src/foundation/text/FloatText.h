// Numbers as text: the program's decimal separator and the float-to-text and
// text-to-float conversions that every formatted value goes through.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The decimal separator in force: the user's locale at start-up; the program
// (and tests) may set another one.
char DecimalSeparator();
void SetDecimalSeparator(char c);

enum class TFloatFormat {
  ffGeneral,   // shortest of fixed and exponent form, trailing zeros removed
  ffExponent,  // d.dddE+dd with `precision` significant digits
  ffFixed,     // `digits` decimals; exponent form once the integer digits exceed `precision`
};

// Writes x in the given form with the given separator. For ffGeneral and
// ffExponent `digits` is the least number of exponent digits (0 to 4); for
// ffFixed it is the number of decimals (0 to 18). Precision is clamped to
// 1..17 significant digits. Halves round away from zero.
std::string FloatToStrF(double x, TFloatFormat format, int precision, int digits, char separator);
std::string FloatToStrF(double x, TFloatFormat format, int precision, int digits);
// The same text appended to out (texts made of many numbers need no string
// per number).
void AppendFloatF(std::string& out, double x, TFloatFormat format, int precision, int digits, char separator);
// The longest text of the three forms.
constexpr size_t kFloatTextMax = 48;
// The same text written at buffer (kFloatTextMax characters); its length.
size_t FloatToCharsF(char* buffer, double x, TFloatFormat format, int precision, int digits, char separator);

// Writes x by a picture of its digits: "0" a digit always shown, "#" a digit
// shown when significant, "." the decimal separator, "," digit groups,
// "E+", "E-" (or "e") an exponent with as many digits as "0"s follow, text
// in quotes and other characters as they stand; up to three sections split
// by ";" for positive, negative and zero values. An empty picture gives the
// general form with 15 significant digits. Halves round away from zero.
std::string FormatFloat(std::string_view picture, double x, char separator);
std::string FormatFloat(std::string_view picture, double x);

// Reads an optional sign, digits with at most one separator, and an optional
// exponent ("E" or "e", optional sign, digits); blanks around it are allowed.
// False for anything else and for a value beyond the range of a double.
bool TryStrToFloat(std::string_view s, double& value, char separator);
bool TryStrToFloat(std::string_view s, double& value);
double StrToFloatDef(std::string_view s, double def);
