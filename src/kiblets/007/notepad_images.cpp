/*
 * Paints the notepad's pictures at 16 by 16 pixels with QPainter instead of loading image files.
 * Draw gives each painting lambda a transparent, antialiased pixmap and wraps the result in a
 * QIcon. The flag and tree image lists are filled from these pictures at fixed indexes that menus
 * refer to by number. Tool-bar glyphs prefer the desktop theme's icon and fall back either to a
 * drawing here or to TxToolGlyphs.
 */
#include "kiblets/007/notepad_images.h"

#include "views/menu_images.h"
#include "views/tool_glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QtMath>

namespace {

// Every drawing below uses coordinates between 0 and 16, the size of the square pixmap.
constexpr int kSize = 16;

template <class F>
QIcon Draw(F APaint)
{
    QPixmap pixmap(kSize, kSize);
    // A new QPixmap's content is undefined, so it is cleared to transparent before anything is
    // painted.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    APaint(p);
    // The painter is ended before the pixmap goes into the icon, so all the painting is finished
    // by then.
    p.end();
    return QIcon(pixmap);
}

} // namespace

QIcon TxNotepadImages::Star()
{
    return Draw([](QPainter& p) {
        QPolygonF star;
        // Ten points alternate between the outer radius 7.5 and the inner radius 3.2, 36 degrees
        // apart, around (8, 8.3). The first angle is straight up: i = 0 gives the tip (8, 0.8),
        // and i = 1 at -54 degrees gives the inner point (9.9, 5.7).
        for (int i = 0; i < 10; ++i) {
            const double r = (i % 2 == 0) ? 7.5 : 3.2;
            const double a = -M_PI / 2 + i * M_PI / 5;
            star << QPointF(8 + r * std::cos(a), 8.3 + r * std::sin(a));
        }
        p.setPen(QPen(QColor(190, 120, 0), 1));
        p.setBrush(QColor(255, 200, 30));
        p.drawPolygon(star);
    });
}

QIcon TxNotepadImages::ToDo()
{
    return Draw([](QPainter& p) {
        // A red flag on a pole: still to be done.
        p.setPen(QPen(QColor(90, 90, 90), 1.4));
        p.drawLine(QPointF(3.5, 1.5), QPointF(3.5, 15));
        QPainterPath flag;
        flag.moveTo(4, 2);
        flag.lineTo(14, 5);
        flag.lineTo(4, 9);
        flag.closeSubpath();
        p.setPen(QPen(QColor(170, 20, 20), 1));
        p.setBrush(QColor(230, 50, 40));
        p.drawPath(flag);
    });
}

QIcon TxNotepadImages::Done()
{
    return Draw([](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 160, 60));
        p.drawEllipse(QRectF(1, 1, 14, 14));
        p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The white tick is one open polyline of three points over the green disk.
        p.drawPolyline(QPolygonF({QPointF(4.5, 8.5), QPointF(7, 11), QPointF(11.5, 5)}));
    });
}

QIcon TxNotepadImages::Folder(const QColor& AColor)
{
    return Draw([AColor](QPainter& p) {
        p.setPen(QPen(AColor.darker(150), 1));
        p.setBrush(AColor.lighter(115));
        // The lighter tab is drawn first. The body is drawn after it and covers the tab's lower
        // part (y 5.5 to 6.5), so only the tab's top shows above the folder.
        p.drawRect(QRectF(1.5, 3.5, 6, 3));
        p.setBrush(AColor);
        p.drawRect(QRectF(1.5, 5.5, 13, 9));
    });
}

QIcon TxNotepadImages::Documents()
{
    return Draw([](QPainter& p) {
        p.setPen(QPen(QColor(70, 90, 130), 1));
        p.setBrush(QColor(235, 240, 250));
        p.drawRect(QRectF(4.5, 1.5, 10, 12));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 3.5, 10, 12));
        // Four text lines at y 6.5, 8.5, 10.5 and 12.5 on the front sheet.
        for (int y = 6; y <= 13; y += 2)
            p.drawLine(QPointF(3.5, y + 0.5), QPointF(9.5, y + 0.5));
    });
}

QIcon TxNotepadImages::Clock()
{
    return Draw([](QPainter& p) {
        p.setPen(QPen(QColor(40, 90, 160), 1.2));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        p.drawLine(QPointF(8, 8), QPointF(8, 4));
        p.drawLine(QPointF(8, 8), QPointF(11, 9.5));
    });
}

QIcon TxNotepadImages::FlagFolder()
{
    return Draw([](QPainter& p) {
        p.setPen(QPen(QColor(120, 90, 20), 1));
        p.setBrush(QColor(250, 215, 110));
        p.drawRect(QRectF(1.5, 5.5, 13, 9));
        p.setPen(QPen(QColor(170, 20, 20), 1));
        p.setBrush(QColor(230, 50, 40));
        p.drawPolygon(QPolygonF({QPointF(6, 1), QPointF(12, 3), QPointF(6, 5)}));
    });
}

void TxNotepadImages::FillFlagImages(TImageList* AImages)
{
    if (!AImages)
        return;
    // The list is cleared first, so filling it twice does not append a second set. Index 0 is an
    // empty icon; 1 to 3 follow.
    AImages->Clear();
    AImages->Add(QIcon());
    AImages->Add(Star());
    AImages->Add(ToDo());
    AImages->Add(Done());
}

void TxNotepadImages::FillTreeImages(TImageList* AImages)
{
    if (!AImages)
        return;
    AImages->Clear();
    // Nineteen entries, indexes 0 to 18. Every index not named in the switch (0, 3 to 13) gets the
    // same yellow folder, which keeps the named indexes at their fixed places.
    for (int i = 0; i < 19; ++i) {
        switch (i) {
        case 1: AImages->Add(Documents()); break;
        case 2: AImages->Add(Clock()); break;
        // The second-level group folder is the same shape in light blue.
        case 14: AImages->Add(Folder(QColor(150, 200, 240))); break;
        case 15: AImages->Add(Star()); break;
        case 16: AImages->Add(ToDo()); break;
        case 17: AImages->Add(Done()); break;
        case 18: AImages->Add(FlagFolder()); break;
        default: AImages->Add(Folder(QColor(250, 205, 90))); break;
        }
    }
}

namespace {

// A sheet of paper with a folded corner: the base of the note glyphs.
void Page(QPainter& p)
{
    p.setPen(QPen(QColor(80, 95, 125), 1));
    p.setBrush(Qt::white);
    // The outline cuts off the top-right corner from (10, 1.5) to (13.5, 5); the polyline below
    // draws the fold inside it.
    p.drawPolygon(
        QPolygonF({QPointF(2.5, 1.5), QPointF(10, 1.5), QPointF(13.5, 5), QPointF(13.5, 14.5), QPointF(2.5, 14.5)}));
    p.drawPolyline(QPolygonF({QPointF(10, 1.5), QPointF(10, 5), QPointF(13.5, 5)}));
}

void Lines(QPainter& p, double AFrom, double ATo)
{
    p.setPen(QPen(QColor(140, 150, 170), 1));
    // Three lines, at y 7.5, 10 and 12.5, between AFrom and ATo.
    for (double y = 7.5; y <= 12.5; y += 2.5)
        p.drawLine(QPointF(AFrom, y), QPointF(ATo, y));
}

// Two pages, one over the other.
void TwoPages(QPainter& p)
{
    p.setPen(QPen(QColor(80, 95, 125), 1));
    p.setBrush(QColor(230, 235, 245));
    // The back page sits up and to the right and is painted first, so the white front page covers
    // its lower-left part.
    p.drawRect(QRectF(5.5, 1.5, 9, 10));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 4.5, 9, 10));
}

} // namespace

QIcon Tx007Glyphs::Drawn(TGlyph AGlyph)
{
    // Some glyphs are drawn here; Save, Edit, Delete, Refresh, Find, ClearSearch and Copy come
    // from TxToolGlyphs, and Flag reuses the to-do flag.
    switch (AGlyph) {
    case NewNote:
        return Draw([](QPainter& p) {
            Page(p);
            p.setPen(QPen(QColor(30, 150, 50), 2.2));
            p.drawLine(QPointF(8, 8), QPointF(8, 14));
            p.drawLine(QPointF(5, 11), QPointF(11, 11));
        });
    case Save:
        return TxToolGlyphs::Drawn(TxToolGlyphs::Save);
    case Undo:
        return Draw([](QPainter& p) {
            p.setPen(QPen(QColor(160, 60, 30), 2, Qt::SolidLine, Qt::RoundCap));
            p.setBrush(Qt::NoBrush);
            QPainterPath arc;
            arc.moveTo(4, 7);
            // The curved shaft runs from (4, 7) over the top and round to (8, 13.5); the filled
            // triangle at its left end is the arrowhead.
            arc.cubicTo(7, 3, 14, 4, 13, 10);
            arc.cubicTo(12.5, 12.5, 10, 13.5, 8, 13.5);
            p.drawPath(arc);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(160, 60, 30));
            p.drawPolygon(QPolygonF({QPointF(1, 6), QPointF(7, 3.5), QPointF(6, 10)}));
        });
    case Edit:
        return TxToolGlyphs::Drawn(TxToolGlyphs::Edit);
    case Delete:
        return TxToolGlyphs::Drawn(TxToolGlyphs::Delete);
    case Flag:
        return TxNotepadImages::ToDo();
    case Properties:
        return Draw([](QPainter& p) {
            Page(p);
            Lines(p, 4.5, 11.5);
        });
    case Refresh:
        return TxToolGlyphs::Drawn(TxToolGlyphs::Refresh);
    case Find:
        return TxToolGlyphs::Drawn(TxToolGlyphs::Find);
    case ClearSearch:
        return TxToolGlyphs::Drawn(TxToolGlyphs::ClearSearch);
    case Insert:
        return Draw([](QPainter& p) {
            Page(p);
            p.setPen(QPen(QColor(40, 90, 170), 1.6));
            p.drawLine(QPointF(5, 8), QPointF(11, 8));
            p.drawLine(QPointF(8, 8), QPointF(8, 13));
        });
    case Copy:
        return TxToolGlyphs::Drawn(TxToolGlyphs::Copy);
    case CopyAll:
        return Draw([](QPainter& p) {
            TwoPages(p);
            Lines(p, 3, 9);
        });
    }
    // Reached only for a value outside the enum; it gives an empty icon.
    return QIcon();
}

QIcon Tx007Glyphs::Icon(TGlyph AGlyph)
{
    // The names are in enum order, so a TGlyph value is its own index here. A new glyph needs its
    // name added at the same position.
    static const char* const themeNames[] = {"document-new", "document-save", "edit-undo", "document-edit",
                                             "edit-delete", "mail-mark-important", "document-properties",
                                             "view-refresh", "edit-find", "edit-clear", "insert-text", "edit-copy",
                                             "edit-select-all"};
    const QIcon themed = QIcon::fromTheme(QLatin1String(themeNames[AGlyph]));
    // QIcon::fromTheme gives a null icon when the theme has no icon of that name; the drawn one is
    // used then.
    return themed.isNull() ? Drawn(AGlyph) : themed;
}
