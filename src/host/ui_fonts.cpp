/*
 * Answers a font at the given point size whose families are tried in order, so the first installed
 * one is used.
 */
#include "host/ui_fonts.h"

#include <QStringList>

QFont TxUiFonts::Song(int pointSize)
{
    QFont f;
    f.setFamilies({QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                   QStringLiteral("Sans Serif")});
    f.setPointSize(pointSize);
    return f;
}
