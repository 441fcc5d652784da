/*
 * Builds the 16×16 glyphs for buttons, menus and menu trees. Icon looks up the desktop theme's
 * icon under a per-glyph name and falls back to Drawn, which paints the glyph with QPainter
 * through the Draw wrapper and a handful of shared shape helpers. Dress and SetGlyph put an icon
 * on a button or on a menu action. GiveImages fills a TImageList in enum order, so list index
 * equals glyph value, and SetGlyph records that same index through TxMenuImages. The theme-name
 * table in Icon must stay in enum order and length, because it is indexed by the glyph's value.
 */
#include "views/tool_glyphs.h"

#include "views/menu_images.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QToolButton>

namespace {

// Side of every drawn pixmap in pixels. All helper coordinates are laid out for 16, and Cross
// mirrors its insets against it, so changing it moves only Cross's far ends and nothing else.
constexpr int kSize = 16;

// Shared hues keep glyphs consistent with each other: kInk for outlines, kGreen for add and go
// marks, kRed for delete and alerts, kBlue for figures and arrows, and kGold for seals and
// folders.
const QColor kInk(60, 75, 105);
const QColor kGreen(30, 140, 60);
const QColor kRed(200, 40, 40);
const QColor kBlue(40, 100, 180);
const QColor kGold(250, 205, 90);

// Paints one glyph. The pixmap is cleared to transparent so unpainted pixels show the button
// behind it, and antialiasing is switched on. The lambda then draws in pixel coordinates 0 to 16.
// The painter is ended before the QIcon is made, so the pixmap is no longer being painted when the
// icon takes it.
template <class F>
QIcon Draw(F APaint)
{
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    APaint(p);
    p.end();
    return QIcon(pixmap);
}

// A sheet with a folded corner.
void Page(QPainter& p)
{
    // Outlines of width 1 sit on .5 coordinates so each line falls on a pixel centre and stays one
    // pixel sharp under antialiasing, instead of smearing over two pixel rows.
    p.setPen(QPen(kInk, 1));
    p.setBrush(Qt::white);
    p.drawPolygon(
        QPolygonF({QPointF(2.5, 1.5), QPointF(10, 1.5), QPointF(13.5, 5), QPointF(13.5, 14.5), QPointF(2.5, 14.5)}));
    // Redraws the fold as a crease: down from the cut at x 10, then across to the right edge at y
    // 5, closing the dog-ear the polygon's diagonal began.
    p.drawPolyline(QPolygonF({QPointF(10, 1.5), QPointF(10, 5), QPointF(13.5, 5)}));
}

void Lines(QPainter& p, double AFrom, double ATo, double ATop = 7.5)
{
    p.setPen(QPen(QColor(140, 150, 170), 1));
    for (double y = ATop; y <= 12.5; y += 2.5)
        p.drawLine(QPointF(AFrom, y), QPointF(ATo, y));
}

// FlatCap keeps each arm exactly AHalf long on either side of ACenter. With the default square cap
// the arms would overshoot by half the pen width. For example, Add's half of 6 spans x from 2 to
// 14.
void Plus(QPainter& p, const QColor& AColor, const QPointF& ACenter, double AHalf, double AWidth)
{
    p.setPen(QPen(AColor, AWidth, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(ACenter - QPointF(AHalf, 0), ACenter + QPointF(AHalf, 0));
    p.drawLine(ACenter - QPointF(0, AHalf), ACenter + QPointF(0, AHalf));
}

// Two diagonals from AInset to kSize minus AInset. Delete's inset of 3.5 runs from (3.5, 3.5) to
// (12.5, 12.5); ClearSearch's 4.5 gives a smaller cross.
void Cross(QPainter& p, const QColor& AColor, double AWidth, double AInset)
{
    p.setPen(QPen(AColor, AWidth, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(AInset, AInset), QPointF(kSize - AInset, kSize - AInset));
    p.drawLine(QPointF(kSize - AInset, AInset), QPointF(AInset, kSize - AInset));
}

// The tinted back sheet is drawn first so the white front sheet, offset down and left, covers it.
// Swapping the two calls would put the back sheet on top.
void TwoPages(QPainter& p)
{
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(230, 235, 245));
    p.drawRect(QRectF(5.5, 1.5, 9, 10));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 4.5, 9, 10));
}

// The yellow body is a parallelogram. The dark tip triangle shares its lower edge from (3, 11) to
// (5, 13) and points to (1.5, 14.5).
void Pencil(QPainter& p)
{
    p.setPen(QPen(QColor(120, 80, 20), 1));
    p.setBrush(QColor(250, 200, 70));
    p.drawPolygon(QPolygonF({QPointF(3, 11), QPointF(11, 3), QPointF(13, 5), QPointF(5, 13)}));
    p.setBrush(QColor(60, 60, 60));
    p.drawPolygon(QPolygonF({QPointF(3, 11), QPointF(5, 13), QPointF(1.5, 14.5)}));
}

// A filled lens circle with a thicker round-capped handle running from its lower right rim to the
// corner.
void Magnifier(QPainter& p)
{
    p.setPen(QPen(kInk, 1.6));
    p.setBrush(QColor(220, 235, 250));
    p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
    p.setPen(QPen(kInk, 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
}

// AAt is the top centre of the figure, and all sizes scale with AScale. For Person at (6.5, 2)
// with scale 1.1, the head spans x 3.75 to 9.25 and y 2 to 7.5. The body starts 6.05 lower, at y
// 8.05, and is 6.6 tall, so it ends at 14.65.
void Head(QPainter& p, const QPointF& AAt, double AScale, const QColor& AColor)
{
    p.setPen(Qt::NoPen);
    p.setBrush(AColor);
    p.drawEllipse(QRectF(AAt.x() - 2.5 * AScale, AAt.y(), 5 * AScale, 5 * AScale));
    p.drawRoundedRect(QRectF(AAt.x() - 4.5 * AScale, AAt.y() + 5.5 * AScale, 9 * AScale, 6 * AScale), 3 * AScale,
                      3 * AScale);
}

// A red envelope with a gold seal, and an arrow in (down) or out (up).
void Envelope(QPainter& p, bool AIn)
{
    // The body and seal sit left of x 11.5, leaving the right column free for the arrow. The shaft
    // at x 13.5 runs from 1.5 to 9, and its head is added below for in and above for out.
    p.setPen(QPen(QColor(150, 20, 20), 1));
    p.setBrush(QColor(215, 40, 35));
    p.drawRoundedRect(QRectF(2.5, 3.5, 9, 11.5), 1, 1);
    p.setBrush(kGold);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(5, 6, 4, 4));
    // Green marks money coming in, blue money going out, for both the shaft and its head.
    const QColor arrow = AIn ? kGreen : kBlue;
    p.setPen(QPen(arrow, 1.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(13.5, 1.5), QPointF(13.5, 9));
    p.setPen(Qt::NoPen);
    p.setBrush(arrow);
    if (AIn)
        p.drawPolygon(QPolygonF({QPointF(10.5, 8), QPointF(16, 8), QPointF(13.5, 12)}));
    else
        p.drawPolygon(QPolygonF({QPointF(10.5, 3), QPointF(16, 3), QPointF(13.5, -0.5)}));
}

// The front face is drawn first, then the lighter lid on top of it, then the darker tape line down
// from the lid's edge.
void Box(QPainter& p)
{
    p.setPen(QPen(QColor(130, 90, 40), 1));
    p.setBrush(QColor(215, 170, 110));
    p.drawRect(QRectF(1.5, 5.5, 13, 9));
    p.setBrush(QColor(235, 195, 135));
    p.drawPolygon(QPolygonF({QPointF(1.5, 5.5), QPointF(4, 2), QPointF(12, 2), QPointF(14.5, 5.5)}));
    p.setPen(QPen(QColor(130, 90, 40), 1.4));
    p.drawLine(QPointF(8, 5.5), QPointF(8, 9));
}

// Fills a right-pointing triangle inside AIn, with its apex at the middle of the right edge.
// Start's rect (3, 1.5, 11, 13) gives corners (3, 1.5), (14, 8) and (3, 14.5).
void PlayTriangle(QPainter& p, const QRectF& AIn, const QColor& AColor)
{
    p.setPen(Qt::NoPen);
    p.setBrush(AColor);
    p.drawPolygon(QPolygonF({AIn.topLeft(), QPointF(AIn.right(), AIn.center().y()), AIn.bottomLeft()}));
}

} // namespace

// Draws each glyph with its own case. GlyphCount, and any value outside the enum, breaks out of
// the switch and returns a null QIcon.
QIcon TxToolGlyphs::Drawn(TGlyph AGlyph)
{
    switch (AGlyph) {
    case Add:
        return Draw([](QPainter& p) { Plus(p, kGreen, QPointF(8, 8), 6, 3); });
    case Edit:
        return Draw([](QPainter& p) { Pencil(p); });
    case Delete:
        return Draw([](QPainter& p) { Cross(p, kRed, 2.6, 3.5); });
    case Refresh:
        return Draw([](QPainter& p) {
            p.setPen(QPen(kGreen, 2, Qt::SolidLine, Qt::RoundCap));
            p.setBrush(Qt::NoBrush);
            // Angles are in sixteenths of a degree. The arc starts at 60° and sweeps 270°
            // counter-clockwise, ending at 330°, so the gap on the right side is where the
            // arrowhead polygon sits.
            p.drawArc(QRectF(2.5, 2.5, 11, 11), 60 * 16, 270 * 16);
            p.setPen(Qt::NoPen);
            p.setBrush(kGreen);
            p.drawPolygon(QPolygonF({QPointF(9, 0.5), QPointF(14, 3), QPointF(9.5, 6.5)}));
        });
    case Find:
        return Draw([](QPainter& p) { Magnifier(p); });
    case ClearSearch:
        return Draw([](QPainter& p) { Cross(p, QColor(110, 110, 110), 2, 4.5); });
    case ToolsBox:
        return Draw([](QPainter& p) {
            p.setPen(QPen(QColor(120, 40, 30), 1));
            p.setBrush(QColor(200, 70, 50));
            p.drawRect(QRectF(1.5, 6.5, 13, 8));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(5.5, 3.5, 5, 3));
            p.setPen(QPen(QColor(120, 40, 30), 1.2));
            p.drawLine(QPointF(1.5, 10), QPointF(14.5, 10));
        });
    case Copy:
        return Draw([](QPainter& p) { TwoPages(p); });
    case Clear:
        return Draw([](QPainter& p) {
            // An eraser.
            p.setPen(QPen(QColor(120, 60, 90), 1));
            p.setBrush(QColor(240, 150, 180));
            p.drawPolygon(QPolygonF({QPointF(1.5, 10), QPointF(9, 2.5), QPointF(14.5, 8), QPointF(7, 15.5)}));
            p.setBrush(Qt::white);
            p.drawPolygon(QPolygonF({QPointF(1.5, 10), QPointF(4.5, 7), QPointF(10, 12.5), QPointF(7, 15.5)}));
        });
    case Align:
        return Draw([](QPainter& p) {
            p.setPen(QPen(kInk, 1.6));
            // Four rows 3.5 apart, at y 2.5, 6, 9.5 and 13. Odd rows start at x 6 and even rows at
            // x 2, while all end at 14, giving a ragged left edge.
            for (int i = 0; i < 4; ++i) {
                const double y = 2.5 + i * 3.5;
                p.drawLine(QPointF(i % 2 ? 6 : 2, y), QPointF(14, y));
            }
        });
    case More:
        return Draw([](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(kInk);
            // Three 3-pixel dots at x 1.5, 6.5 and 11.5, centred on the middle row.
            for (int i = 0; i < 3; ++i)
                p.drawEllipse(QRectF(1.5 + i * 5, 6.5, 3, 3));
        });
    case Demo:
        return Draw([](QPainter& p) {
            Page(p);
            PlayTriangle(p, QRectF(5.5, 6, 6, 7), kGreen);
        });
    case Save:
        return Draw([](QPainter& p) {
            p.setPen(QPen(QColor(30, 60, 120), 1));
            p.setBrush(QColor(60, 110, 190));
            p.drawRect(QRectF(1.5, 1.5, 13, 13));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(4.5, 1.5, 7, 5));
            p.setBrush(QColor(220, 225, 235));
            p.drawRect(QRectF(3.5, 9.5, 9, 5));
        });
    case View:
        return Draw([](QPainter& p) {
            // An eye.
            QPainterPath eye;
            eye.moveTo(1, 8);
            eye.quadTo(8, 0.5, 15, 8);
            eye.quadTo(8, 15.5, 1, 8);
            p.setPen(QPen(kInk, 1.2));
            p.setBrush(Qt::white);
            p.drawPath(eye);
            p.setPen(Qt::NoPen);
            p.setBrush(kBlue);
            p.drawEllipse(QRectF(5, 5, 6, 6));
        });
    case Duplicate:
        return Draw([](QPainter& p) {
            TwoPages(p);
            Plus(p, kGreen, QPointF(6, 9.5), 2.8, 1.8);
        });
    case Parcel:
        return Draw([](QPainter& p) { Box(p); });
    case MoneyIn:
        return Draw([](QPainter& p) { Envelope(p, true); });
    case MoneyOut:
        return Draw([](QPainter& p) { Envelope(p, false); });
    case Person:
        return Draw([](QPainter& p) {
            Head(p, QPointF(6.5, 2), 1.1, kBlue);
            Plus(p, kGreen, QPointF(12.5, 4), 3, 2);
        });
    case People:
        return Draw([](QPainter& p) {
            Head(p, QPointF(10.5, 2), 0.9, QColor(120, 160, 210));
            Head(p, QPointF(6, 3.5), 1.0, kBlue);
        });
    case Folder:
        return Draw([](QPainter& p) {
            // The outline and the tab are derived from kGold with darker(150) and lighter(115), so
            // the folder keeps its shading if kGold changes.
            p.setPen(QPen(kGold.darker(150), 1));
            p.setBrush(kGold.lighter(115));
            p.drawRect(QRectF(1.5, 3.5, 6, 3));
            p.setBrush(kGold);
            p.drawRect(QRectF(1.5, 5.5, 13, 9));
        });
    case Calendar:
        return Draw([](QPainter& p) {
            p.setPen(QPen(kInk, 1));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(1.5, 2.5, 13, 12));
            p.setBrush(kRed);
            p.drawRect(QRectF(1.5, 2.5, 13, 3));
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(120, 130, 150));
            // A grid of 2 rows by 3 columns of 2-pixel squares, 3.5 apart, below the red header
            // band.
            for (int r = 0; r < 2; ++r)
                for (int c = 0; c < 3; ++c)
                    p.drawRect(QRectF(3.5 + c * 3.5, 7.5 + r * 3.5, 2, 2));
        });
    case History:
        return Draw([](QPainter& p) {
            p.setPen(QPen(kBlue, 1.2));
            p.setBrush(Qt::white);
            p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
            p.drawLine(QPointF(8, 8), QPointF(8, 4));
            p.drawLine(QPointF(8, 8), QPointF(11, 9.5));
        });
    case Help:
        return Draw([](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(kBlue);
            p.drawEllipse(QRectF(1, 1, 14, 14));
            p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
            p.setBrush(Qt::NoBrush);
            QPainterPath q;
            q.moveTo(5.5, 6);
            q.cubicTo(5.5, 2.5, 10.5, 2.5, 10.5, 6);
            q.cubicTo(10.5, 8, 8, 8, 8, 10);
            p.drawPath(q);
            p.drawPoint(QPointF(8, 12.5));
        });
    case Start:
        return Draw([](QPainter& p) { PlayTriangle(p, QRectF(3, 1.5, 11, 13), kGreen); });
    case Records:
        return Draw([](QPainter& p) {
            Page(p);
            Lines(p, 4.5, 11.5, 5);
        });
    case Speed:
        return Draw([](QPainter& p) {
            // A dial with its needle.
            p.setPen(QPen(kInk, 1.4));
            p.setBrush(Qt::NoBrush);
            // Angle 0 with a 180° span draws the upper half of the circle; the straight line
            // closes the dial at y 10.
            p.drawArc(QRectF(1.5, 3.5, 13, 13), 0, 180 * 16);
            p.drawLine(QPointF(1.5, 10), QPointF(14.5, 10));
            p.setPen(QPen(kRed, 1.8, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(8, 10), QPointF(12, 5.5));
        });
    case Make:
        return Draw([](QPainter& p) {
            Page(p);
            Plus(p, kGreen, QPointF(8, 10), 3, 2);
        });
    case Review:
        return Draw([](QPainter& p) {
            Page(p);
            p.setPen(QPen(kRed, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPolyline(QPolygonF({QPointF(4.5, 9.5), QPointF(7, 12), QPointF(11.5, 6.5)}));
        });
    case Note:
        return Draw([](QPainter& p) {
            p.setPen(QPen(QColor(150, 120, 30), 1));
            p.setBrush(QColor(255, 235, 130));
            p.drawRect(QRectF(1.5, 1.5, 13, 13));
            Lines(p, 4, 12, 5);
        });
    case Back:
        return Draw([](QPainter& p) {
            p.setPen(QPen(kBlue, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            QPainterPath arrow;
            arrow.moveTo(14, 13);
            arrow.cubicTo(14, 7, 10, 5.5, 4, 5.5);
            p.drawPath(arrow);
            p.setPen(Qt::NoPen);
            p.setBrush(kBlue);
            p.drawPolygon(QPolygonF({QPointF(1, 5.5), QPointF(6, 1.5), QPointF(6, 9.5)}));
        });
    // Not a glyph; it falls through to the null icon after the switch.
    case GlyphCount:
        break;
    }
    return QIcon();
}

// The name table has exactly one entry per glyph, in enum order, including the glyphs that are
// always drawn, so every later glyph keeps its position.
QIcon TxToolGlyphs::Icon(TGlyph AGlyph)
{
    static const char* const themeNames[GlyphCount] = {
        "list-add",        "document-edit",  "edit-delete",       "view-refresh",        "edit-find",
        "edit-clear",      "applications-utilities", "edit-copy", "edit-clear-all",      "format-justify-left",
        "view-more",       "media-playback-start", "document-save", "document-preview",  "edit-duplicate",
        "package-x-generic", "go-down",      "go-up",             "contact-new",         "system-users",
        "folder",          "x-office-calendar", "document-open-recent", "help-contents", "media-playback-start",
        "x-office-document", "speedometer",  "document-new",      "view-refresh",        "accessories-text-editor",
        "go-previous"};
    // Some glyphs say what no theme name says for us (a red envelope, a parcel, a dial): those
    // are always our own.
    switch (AGlyph) {
    // These glyphs skip the theme lookup and always use their own drawing, even though their table
    // slots hold names. GlyphCount also lands here, so the table is never indexed with it.
    case MoneyIn:
    case MoneyOut:
    case Parcel:
    case Speed:
    case Start:
    case Review:
    case Demo:
    case GlyphCount:
        return Drawn(AGlyph);
    default:
        break;
    }
    // fromTheme answers a null icon when the desktop theme has no icon of that name, and the drawn
    // glyph is used instead.
    const QIcon themed = QIcon::fromTheme(QLatin1String(themeNames[AGlyph]));
    return themed.isNull() ? Drawn(AGlyph) : themed;
}

// A null button is ignored. A tool button set to text only would never show the icon, so it is
// switched to text beside icon; any other style is left as it is.
void TxToolGlyphs::Dress(QAbstractButton* AButton, TGlyph AGlyph, const QString& AToolTip)
{
    if (!AButton)
        return;
    AButton->setIcon(Icon(AGlyph));
    AButton->setToolTip(AToolTip);
    if (auto* tool = qobject_cast<QToolButton*>(AButton); tool && tool->toolButtonStyle() == Qt::ToolButtonTextOnly)
        tool->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

// Builds a new list on each call and adds one icon per glyph in enum order, so index i holds glyph
// i. The theme is consulted at call time, and the list is handed to the menu through TxMenuImages
// as well as returned to the caller.
TImageList* TxToolGlyphs::GiveImages(QMenu* AMenu)
{
    auto* images = new TImageList(AMenu);
    images->setObjectName(QStringLiteral("ImageList_Glyphs"));
    for (int i = 0; i < GlyphCount; ++i)
        images->Add(Icon(static_cast<TGlyph>(i)));
    TxMenuImages::SetImageList(AMenu, images);
    return images;
}

// A null action is ignored. The image index only matches the right picture when the menu's list
// was built by GiveImages, whose order is the enum's. The icon is also set on the action itself,
// for where the action shows without the list.
void TxToolGlyphs::SetGlyph(QAction* AItem, TGlyph AGlyph)
{
    if (!AItem)
        return;
    TxMenuImages::SetImageIndex(AItem, AGlyph);
    AItem->setIcon(Icon(AGlyph));
}
