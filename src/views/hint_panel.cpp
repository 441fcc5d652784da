/*
 * Builds, places and retires the hint panels laid over controls and windows. Every public show
 * call goes through Show with a placement, a requested size and an interval (1500 ms for hints, 0
 * for waiting panels); Show finds or creates the host's single panel, sets its geometry, colour,
 * text, icon and timer, and shows it at once. A panel leaves either when its own timer fires or
 * through CloseHintPanel; both detach it from its parent before deleteLater, so FindHintPanel
 * never returns a dying panel. Icons come from the program's resources, else from the desktop
 * style or a drawn hourglass.
 */
#include "views/hint_panel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QTimer>
#include <QTreeView>

#include "util/tx_res.h"
#include "views/tx_fonts.h"

namespace {

// BorderWidth is the inner margin on every side of the panel; the image margins pad the icon
// column only while an icon is shown.
constexpr int BorderWidth = 5;
constexpr int ImageMarginLeft = 20;
constexpr int ImageMarginRight = 10;

// The waiting picture: an hourglass, drawn so that it needs no file.
QPixmap DrawHourglass(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // All sizes are fractions of size: for 32, m is 6.4, the glass is 19.2 wide, runs from y 3.2
    // to 28.8 and has its waist at 16.
    const qreal m = size * 0.2;
    const qreal w = size - 2 * m;
    const qreal top = size * 0.1;
    const qreal bottom = size * 0.9;
    const qreal mid = size / 2.0;
    QPen frame(QColor(90, 60, 20), size / 16.0);
    p.setPen(frame);
    p.drawLine(QPointF(m - 2, top), QPointF(m + w + 2, top));
    p.drawLine(QPointF(m - 2, bottom), QPointF(m + w + 2, bottom));
    QPolygonF glass;
    // The two waist points sit 1.5 px either side of the centre, leaving a narrow neck rather than
    // a single point.
    glass << QPointF(m, top) << QPointF(m + w, top) << QPointF(mid + 1.5, mid) << QPointF(m + w, bottom)
          << QPointF(m, bottom) << QPointF(mid - 1.5, mid);
    p.setBrush(QColor(235, 245, 255));
    p.drawPolygon(glass);
    QPolygonF sand;
    // The upper sand is a triangle from 45% down the upper bulb to the neck; the heap rises from
    // the bottom to half the lower bulb's height.
    sand << QPointF(m + w * 0.2, top + (mid - top) * 0.45) << QPointF(m + w * 0.8, top + (mid - top) * 0.45)
         << QPointF(mid, mid - 1);
    QPolygonF heap;
    heap << QPointF(mid, bottom - (bottom - mid) * 0.5) << QPointF(m + w * 0.9, bottom - 1)
         << QPointF(m + w * 0.1, bottom - 1);
    // The pen is cleared so the sand is filled without the frame's outline.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(220, 170, 60));
    p.drawPolygon(sand);
    p.drawPolygon(heap);
    return pm;
}

} // namespace

THintPanel::THintPanel(QWidget* AParent)
    : QFrame(AParent), FTimer(new QTimer(this)), FImage(new QLabel(this)), FLabel(new QLabel(this))
{
    // Hidden until Show has given it a geometry and contents.
    hide();
    setFrameShape(QFrame::NoFrame);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(BorderWidth, BorderWidth, BorderWidth, BorderWidth);
    layout->setSpacing(0);
    FImage->setObjectName(QStringLiteral("FImage"));
    FImage->setAlignment(Qt::AlignCenter);
    FImage->setAttribute(Qt::WA_TranslucentBackground);
    // Starts in the same no-icon state SetIconIndex uses: a 1 px image column and centred text.
    FImage->setFixedWidth(1);
    FLabel->setObjectName(QStringLiteral("FLabel"));
    FLabel->setTextFormat(Qt::PlainText);  // hints may quote a name, a path or an error as written
    FLabel->setAlignment(Qt::AlignCenter);
    FLabel->setWordWrap(true);
    QFont f = TxFonts::Song(9);
    f.setBold(true);
    FLabel->setFont(f);
    layout->addWidget(FImage);
    layout->addWidget(FLabel, 1);
    // The timer repeats, but OnTimer stops it at the first timeout, so the panel closes once.
    FTimer->setSingleShot(false);
    connect(FTimer, &QTimer::timeout, this, &THintPanel::OnTimer);
}

QString THintPanel::Text() const { return FLabel->text(); }

void THintPanel::SetText(const QString& AText) { FLabel->setText(AText); }

QFont THintPanel::LabelFont() const { return FLabel->font(); }

void THintPanel::SetLabelFont(const QFont& AFont) { FLabel->setFont(AFont); }

void THintPanel::SetIconIndex(int AIconFlag)
{
    FIconIndex = AIconFlag;
    // The pixmap decides whether an image shows; FIconIndex keeps the flag even when there is
    // none.
    const QPixmap pm = TxHintIcons::Pixmap(AIconFlag);
    if (pm.isNull()) {
        FImage->clear();
        FImage->setContentsMargins(0, 0, 0, 0);
        FImage->setFixedWidth(1);
        FLabel->setAlignment(Qt::AlignCenter);
        return;
    }
    FImage->setPixmap(pm);
    FImage->setContentsMargins(ImageMarginLeft, 0, ImageMarginRight, 0);
    // The column is the picture plus both margins, e.g. 32 + 20 + 10 = 62 px; the text then sits
    // left-aligned beside it.
    FImage->setFixedWidth(pm.width() + ImageMarginLeft + ImageMarginRight);
    FLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

int THintPanel::TimerInterval() const { return FTimer->isActive() || FTimer->interval() > 0 ? FTimer->interval() : 0; }

void THintPanel::SetTimerInterval(int AMilliseconds)
{
    FTimer->stop();
    // A negative interval is stored as 0; the timer runs only for a positive one, so 0 keeps the
    // panel until CloseHintPanel.
    FTimer->setInterval(qMax(0, AMilliseconds));
    if (AMilliseconds > 0)
        FTimer->start();
}

bool THintPanel::TimerActive() const { return FTimer->isActive(); }

void THintPanel::SetColor(const QColor& AColor)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, AColor);
    setPalette(pal);
    // Without auto-fill the frame would not paint the window colour set above.
    setAutoFillBackground(true);
}

QColor THintPanel::Color() const { return palette().color(QPalette::Window); }

bool THintPanel::HasImage() const { return !FImage->pixmap().isNull(); }

// setFixedWidth also sets the maximum, so this is the image column: 1 with no image, picture width
// plus 30 with one.
int THintPanel::ImageWidth() const { return FImage->maximumWidth(); }

Qt::Alignment THintPanel::TextAlignment() const { return FLabel->alignment(); }

QColor THintPanel::DefaultColor() { return ColorFromBgr(0x00F0CAA6); }

QColor THintPanel::ColorFromBgr(quint32 ABgr)
{
    // The low byte is red, the next green, the third blue: 0x00332211 gives red 0x11, green 0x22,
    // blue 0x33; the top byte is ignored.
    return QColor(int(ABgr & 0xFF), int((ABgr >> 8) & 0xFF), int((ABgr >> 16) & 0xFF));
}

void THintPanel::OnTimer()
{
    FTimer->stop();
    hide();
    // Detached first so that a hint asked for before the deletion runs gets a fresh panel.
    setParent(nullptr);
    deleteLater();
}

QString TxHintIcons::ResourceName(int AIconFlag)
{
    switch (AIconFlag) {
    case 16: return QStringLiteral("HINTPANEL_STOP_BMP");
    case 48: return QStringLiteral("HINTPANEL_WARNING_BMP");
    case 64: return QStringLiteral("HINTPANEL_INFORMATION_BMP");
    case TxHintPanel::WaitingIcon: return QStringLiteral("HINTPANEL_WAITING_BMP");
    default: return QString();
    }
}

QPixmap TxHintIcons::Pixmap(int AIconFlag)
{
    const QString name = ResourceName(AIconFlag);
    if (name.isEmpty())
        return QPixmap();
    // A picture shipped with the program wins; otherwise the desktop's own message icons.
    const QByteArray bytes = TxRes::ReadBytes(name);
    if (!bytes.isEmpty()) {
        QPixmap pm;
        if (pm.loadFromData(bytes))
            return pm;
    }
    // The fallback gives 32 px style icons for stop, warning and information; the waiting flag,
    // the only other one with a name, gets the drawn hourglass.
    constexpr int size = 32;
    QStyle* style = QApplication::style();
    switch (AIconFlag) {
    case 16: return style->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(size, size);
    case 48: return style->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(size, size);
    case 64: return style->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(size, size);
    default: return DrawHourglass(size);
    }
}

THintPanel* TxHintPanel::FindHintPanel(QWidget* AControl)
{
    if (!AControl)
        return nullptr;
    // Same host rule as Show: a window holds its own panel, any other control's panel lives in its
    // parent; only direct children are searched.
    QWidget* host = AControl->isWindow() ? AControl : AControl->parentWidget();
    if (!host)
        return nullptr;
    return host->findChild<THintPanel*>(QString(), Qt::FindDirectChildrenOnly);
}

QRect TxHintPanel::CenterOverControl(const QRect& AControl, int AWidth, int AHeight, int AColumnsWidth)
{
    int avail = AControl.width();
    // A tree whose visible columns are narrower than the control is centred over the columns
    // rather than over the empty space beside them.
    if (AColumnsWidth >= 0 && AColumnsWidth < avail)
        avail = AColumnsWidth;
    // Keeps 40 px of width and 20 px of height free, never below zero. Example: control (10, 20,
    // 300x200), request 400x70, no columns: w 260, h 70, left 10 + 20 - 5 = 25, top 20 + 65 = 85.
    const int w = qMax(0, qMin(AWidth, avail - 40));
    const int h = qMax(0, qMin(AHeight, AControl.height() - 20));
    const int left = AControl.left() + (avail - w) / 2 - 5;
    const int top = AControl.top() + (AControl.height() - h) / 2;
    return QRect(left, top, w, h);
}

QRect TxHintPanel::CenterOnForm(const QSize& AClient, int AOKCancelHeight, int AWidth, int AHeight)
{
    // The OK/Cancel height comes off the bottom before centring. Example: client 500x300,
    // OK/Cancel 40, request 400x70: availH 260, giving (45, 85, 400, 70).
    const int availH = AClient.height() - AOKCancelHeight;
    const int w = qMax(0, qMin(AWidth, AClient.width() - 40));
    const int h = qMax(0, qMin(AHeight, availH - 20));
    return QRect((AClient.width() - w) / 2 - 5, (availH - h) / 2 - 10, w, h);
}

THintPanel* TxHintPanel::Show(QWidget* AControl, TPlacement APlacement, const QRect& ARequest, const QString& AText,
                              int AIconFlag, int AInterval)
{
    if (!AControl)
        return nullptr;
    QWidget* host = AControl->isWindow() ? AControl : AControl->parentWidget();
    // A control without a parent hosts its own panel.
    if (!host)
        host = AControl;

    QRect r;
    switch (APlacement) {
    case hpAt:
        r = QRect(ARequest.left(), ARequest.top(), qMax(0, ARequest.width()), qMax(0, ARequest.height()));
        break;
    case hpCenter:
        // A child's geometry is in its parent's coordinates, the widget its panel lives in.
        if (!AControl->isWindow()) {
            int columns = -1;
            // The header length is the sum of the visible column widths; with a hidden header the
            // whole control width is used.
            if (auto* tree = qobject_cast<QTreeView*>(AControl); tree && !tree->isHeaderHidden())
                columns = tree->header()->length();
            r = CenterOverControl(AControl->geometry(), ARequest.width(), ARequest.height(), columns);
        } else {
            int okCancel = 0;
            // Only a child named pnlOKCancel that would be visible in the window is taken off.
            if (auto* pnl = AControl->findChild<QWidget*>(QStringLiteral("pnlOKCancel")); pnl && pnl->isVisibleTo(AControl))
                okCancel = pnl->height();
            r = CenterOnForm(AControl->size(), okCancel, ARequest.width(), ARequest.height());
        }
        break;
    case hpFullForm:
        host = AControl;
        r = AControl->rect();
        break;
    }

    THintPanel* panel = FindHintPanel(AControl);
    // A panel is reused only when it already lives in the chosen host; a full-form panel on a
    // child control does not match the one in the parent, so a new one is made inside the control.
    if (!panel || panel->parentWidget() != host)
        panel = new THintPanel(host);
    panel->setGeometry(r);
    panel->SetColor(THintPanel::DefaultColor());
    panel->SetText(AText);
    panel->SetIconIndex(AIconFlag);
    // Set after the contents, and it restarts the timer, so a reused panel gets its full time
    // again for the new text.
    panel->SetTimerInterval(AInterval);
    panel->show();
    panel->raise();
    // repaint paints at once instead of waiting for the event loop, so the panel is on screen even
    // before a long step that follows.
    panel->repaint();
    return panel;
}

THintPanel* TxHintPanel::ShowHintPanel_At(QWidget* AControl, int ALeft, int ATop, const QString& AText, int AIconFlag)
{
    // The panel keeps the size it has (a new one: the default of the frame) at the given place.
    THintPanel* existing = FindHintPanel(AControl);
    const QSize size = existing ? existing->size() : QSize(400, 70);
    return Show(AControl, hpAt, QRect(QPoint(ALeft, ATop), size), AText, AIconFlag, HintMilliseconds);
}

THintPanel* TxHintPanel::ShowHintPanel_Center(QWidget* AControl, int AWidth, int AHeight, const QString& AText,
                                              int AIconFlag, int)
{
    return Show(AControl, hpCenter, QRect(0, 0, AWidth, AHeight), AText, AIconFlag, HintMilliseconds);
}

THintPanel* TxHintPanel::ShowHintPanel_FullForm(QWidget* AForm, const QString& AText, int AIconFlag)
{
    return Show(AForm, hpFullForm, QRect(), AText, AIconFlag, HintMilliseconds);
}

THintPanel* TxHintPanel::ShowWaitingPanel_At(QWidget* AControl, int ALeft, int ATop, const QString& AText)
{
    THintPanel* existing = FindHintPanel(AControl);
    // Same size rule as ShowHintPanel_At, but with the waiting icon and interval 0, so it stays
    // until CloseHintPanel.
    const QSize size = existing ? existing->size() : QSize(400, 70);
    return Show(AControl, hpAt, QRect(QPoint(ALeft, ATop), size), AText, WaitingIcon, 0);
}

THintPanel* TxHintPanel::ShowWaitingPanel_Center(QWidget* AControl, int AWidth, int AHeight, const QString& AText)
{
    return Show(AControl, hpCenter, QRect(0, 0, AWidth, AHeight), AText, WaitingIcon, 0);
}

THintPanel* TxHintPanel::ShowWaitingPanel_FullForm(QWidget* AForm, const QString& AText)
{
    return Show(AForm, hpFullForm, QRect(), AText, WaitingIcon, 0);
}

bool TxHintPanel::CloseHintPanel(QWidget* AControl)
{
    THintPanel* panel = FindHintPanel(AControl);
    if (!panel)
        return false;
    panel->hide();
    // Detach now so a hint shown right after this one does not find the dying panel.
    panel->setParent(nullptr);
    panel->deleteLater();
    // Repaints the control's parent, or the control when it has none, so the area the panel
    // covered is redrawn at once.
    QWidget* area = AControl->parentWidget() ? AControl->parentWidget() : AControl;
    area->repaint();
    return true;
}
