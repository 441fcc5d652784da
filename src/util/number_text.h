#pragma once

#include <QChar>
#include <QString>

// Number <-> text, always with "." as the separator and never through the C library's or the
// user's locale, so a number written on one machine reads back the same on every other one.

// The general number format: 15 significant digits, trailing zeros and a trailing separator
// dropped. Fixed notation when the magnitude (after rounding to 15 digits) is at least 0.00001
// and the integer part has at most 15 digits, otherwise "1.5E-7" / "1E15" style (no "+", no
// leading exponent zeros). Minus only for negative values: -0 gives "0". NaN and infinities
// give "NAN", "INF" and "-INF".
QString FloatToStrGeneral(double value);

// The validity test of a typed number: optional blanks (code points <= 32), an optional "+" or
// "-", decimal digits with at most one "." (at least one digit in all), an optional exponent
// ("E" or "e", optional sign, at least one digit), optional blanks; nothing else. A value too
// large for a double is invalid; one too small to be told from zero reads as 0.
// On failure value is left as it was.
bool TryStrToFloat(const QString& text, double& value);

// Strict integers: optional blanks, optional sign, decimal digits, optional blanks; in range.
bool TryStrToInt64(const QString& text, qint64& value);
bool TryStrToInt(const QString& text, int& value);

// "%.Nf" as the classic formatter does it: exactly `decimals` decimals (clamped to 0..340),
// ties decided on the exact binary value and broken away from zero. 0.125 -> "0.13" (0.125 is
// exact), 2.675 -> "2.67" (it is really 2.67499999...). A result that rounds to zero has no
// minus sign ("0.00", never "-0.00"). NaN and infinities as in FloatToStrGeneral.
QString FormatFixed(double value, int decimals);

// "%[-][width][.N]f" (the texts TxMath builds, e.g. "%.2f" or "%8.2f") applied to one value:
// FormatFixed padded with blanks to width, on the left unless "-" asks for the right.
// N defaults to 6 as in printf. Any other text gives FormatFixed(value, 2).
QString FormatFloatSpec(const QString& spec, double value);

// The parsed value, or def when the text is empty or not a number.
double xStrToFloatDef(const QString& text, double def);
// The number test used throughout: parsing with the defaults 1 and 2 gives the same value.
bool xIsValidNumber(const QString& text);
// Every character is a digit, "." or "-", and the text parses.
bool xIsFloatString(const QString& text);
// False for "0", "F", "False"; true for "-1", "1", "T", "True" (ASCII case ignored, outer
// blanks ignored, false words tested first); else def.
bool xStrToBoolDef(const QString& text, bool def);
QString xBoolToStr(bool value);                       // "True" / "False"
// Decimal text of n with "0"s put in front up to width characters; the sign is one of the
// characters and stays where it is (-5 with width 3 gives "0-5", as the callers expect).
QString xIntToStrZeroPadded(qint64 n, int width);
bool xIsDigitChar(QChar c);                           // 0-9
bool xIsNumberChar(QChar c);                          // 0-9, "." or "-"
bool xIsDigitsOnly(const QString& text);              // true for ""
bool xIsNumberCharsOnly(const QString& text);         // true for ""
