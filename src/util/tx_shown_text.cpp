/*
 * Escapes Qt caption markers: menus get '&' doubled and tabs turned into spaces, and window titles
 * get "[*]" doubled.
 */
#include "util/tx_shown_text.h"

QString TxShownText::Menu(const QString& AText)
{
    QString s = AText;
    s.replace(u'&', QLatin1String("&&"));
    s.replace(u'\t', u' ');
    return s;
}

QString TxShownText::WindowTitle(const QString& AText)
{
    QString s = AText;
    return s.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
}
