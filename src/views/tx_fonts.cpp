#include "views/tx_fonts.h"

QStringList TxFonts::SongFamilies()
{
    return {QStringLiteral("SimSun"), QStringLiteral("宋体"), QStringLiteral("WenQuanYi Micro Hei"),
            QStringLiteral("Noto Sans CJK SC")};
}

QFont TxFonts::Song(int pointSize)
{
    QFont f;
    f.setFamilies(SongFamilies());
    f.setPointSize(pointSize > 0 ? pointSize : 9);
    return f;
}

QFont TxFonts::SongPixels(int pixelSize)
{
    QFont f;
    f.setFamilies(SongFamilies());
    f.setPixelSize(pixelSize > 0 ? pixelSize : 12);
    return f;
}
