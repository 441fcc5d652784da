#pragma once

#include <QString>

class TxMathString {
public:
    // "600x500" -> 600, 500. The separators "x", "X", "*" and "," are tried in this order; the
    // first one found splits the trimmed text once; each side is trimmed and read as an integer
    // (0 when it is not one). True when a separator was found; width and height are 0 otherwise.
    static bool GetWidthHeight(const QString& s, int& width, int& height);
};
