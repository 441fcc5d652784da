/*
 * Wraps TxUiFonts::Song, falling back to 9 points or 12 pixels for non-positive sizes, and
 * enlarges a font in its own unit.
 */
#include "views/tx_fonts.h"

#include "host/ui_fonts.h"

QStringList TxFonts::SongFamilies() { return TxUiFonts::Song().families(); }

QFont TxFonts::Song(int pointSize) { return TxUiFonts::Song(pointSize > 0 ? pointSize : 9); }

QFont TxFonts::SongPixels(int pixelSize)
{
    QFont f = TxUiFonts::Song();
    f.setPixelSize(pixelSize > 0 ? pixelSize : 12);
    return f;
}

QFont TxFonts::Larger(const QFont& AFont, int APoints)
{
    QFont f = AFont;
    if (f.pixelSize() > 0)
        f.setPixelSize(f.pixelSize() + (APoints * 4 + 2) / 3);   // 96 dpi: 4 pixels for 3 points
    else
        f.setPointSizeF(f.pointSizeF() + APoints);
    return f;
}
