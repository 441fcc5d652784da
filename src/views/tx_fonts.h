#pragma once

#include <QFont>
#include <QStringList>

// The program's "宋体" text: SimSun where it exists, else a CJK font that is installed on the
// desktops we build for. Every dialog and panel takes its font from here so the look stays one;
// the families themselves are the host's (TxUiFonts), so the main window matches.
class TxFonts {
public:
    static QStringList SongFamilies();
    static QFont Song(int pointSize);
    // Dialog bases are designed in pixels rather than points.
    static QFont SongPixels(int pixelSize);
    // AFont made APoints points larger, in the unit it is sized in: a pixel-sized font answers -1
    // for its point size, so adding points to that would give a font of about 3 points.
    static QFont Larger(const QFont& AFont, int APoints);
};
