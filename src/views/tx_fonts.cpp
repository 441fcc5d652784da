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
