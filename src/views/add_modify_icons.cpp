/*
 * Paints the add and modify icons in code. Make puts a 16- and a 32-pixel pixmap into one QIcon,
 * drawn by DrawAdd for index 0 and by DrawModify for any other index. Icon checks the index
 * against Count before calling Make.
 */
#include "views/add_modify_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

QPixmap DrawAdd(int size)
{
    QPixmap pm(size, size);
    // The transparent fill keeps the pixels outside the circle and the pencil see-through.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Line widths scale with the size: the outline is 1 pixel at 16 and 2 pixels at 32.
    p.setPen(QPen(QColor(30, 120, 40), size / 16.0));
    p.setBrush(QColor(70, 180, 80));
    p.drawEllipse(QRectF(1, 1, size - 2, size - 2));
    p.setPen(QPen(Qt::white, size / 6.0, Qt::SolidLine, Qt::RoundCap));
    const qreal c = size / 2.0;
    // Each arm reaches 0.28 of the size from the centre. At 32, c is 16 and a is 8.96, so both
    // bars run from 7.04 to 24.96.
    const qreal a = size * 0.28;
    p.drawLine(QPointF(c - a, c), QPointF(c + a, c));
    p.drawLine(QPointF(c, c - a), QPointF(c, c + a));
    return pm;
}

QPixmap DrawModify(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Shapes are drawn along the x axis around the centre; the 45-degree rotation turns them
    // diagonal.
    p.translate(size / 2.0, size / 2.0);
    p.rotate(45);
    const qreal len = size * 0.9;
    const qreal w = size * 0.22;
    // Body, then the wooden tip and its lead, pointing to the lower left.
    p.setPen(QPen(QColor(120, 80, 10), size / 20.0));
    p.setBrush(QColor(245, 190, 40));
    // At size 32, len is 28.8 and w is 7.04, so the body spans x -7.36 to 10.176, and the pink end
    // then spans 10.176 to 14.4. The body begins where the tip triangle ends.
    p.drawRect(QRectF(-len / 2 + w, -w / 2, len - w * 1.6, w));
    p.setBrush(QColor(230, 120, 120));
    p.drawRect(QRectF(len / 2 - w * 0.6, -w / 2, w * 0.6, w));
    QPainterPath tip;
    tip.moveTo(-len / 2 + w, -w / 2);
    tip.lineTo(-len / 2, 0);
    tip.lineTo(-len / 2 + w, w / 2);
    tip.closeSubpath();
    p.setBrush(QColor(240, 215, 170));
    p.drawPath(tip);
    return pm;
}

QIcon Make(int index)
{
    QIcon icon;
    // Two sizes let Qt choose the nearer pixmap for the title bar or the task bar.
    for (int size : {16, 32}) {
        if (index == 0)
            icon.addPixmap(DrawAdd(size));
        else
            icon.addPixmap(DrawModify(size));
    }
    return icon;
}

} // namespace

QIcon TxAddModifyIcons::Icon(int AIndex)
{
    if (AIndex < 0 || AIndex >= Count())
        return QIcon();
    // Drawn on each call: a static icon would outlive the application object.
    return Make(AIndex);
}
