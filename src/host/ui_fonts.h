#pragma once

#include <QFont>

// The program's one text face: SimSun where installed, else a CJK face that has every Chinese
// character (WenQuanYi Micro Hei on Debian).
class TxUiFonts {
public:
    static QFont Song(int pointSize = 9);
};
