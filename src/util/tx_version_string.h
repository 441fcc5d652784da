#pragma once

#include <QString>

class TxVersionString {
public:
    // "1.0.5" -> 1.05, "1.0.12" -> 1.012, "V2.10" -> 2.1: the digits before the first "." are the
    // whole part, every later digit is the fraction, anything else is skipped; 0 without digits.
    // Read with "." whatever the user's decimal separator is.
    static double VersionStrToFloat(const QString& s);
};
