/*
 * Builds the main window's bottom bar as one horizontal row: a fixed-width web-site panel with a
 * clickable address, a stretching middle panel for free text, any panels added from a width list,
 * and a clock panel at the right end. The constructor lays out the fixed panels and starts a timer
 * that rewrites the clock. AddStatusPanels parses a list such as "100,80" and inserts one panel
 * per width in front of the clock.
 */
#include "host/frame_status_bar.h"

#include "host/globals.h"
#include "host/site_links.h"
#include "host/ui_fonts.h"
#include "platform/tx_win.h"
#include "util/ini_document.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QMouseEvent>

namespace {

// A width of 0 or less leaves the panel without a fixed width, so the layout may stretch it; the
// middle panel relies on this.
QLabel* MakePanel(QWidget* parent, int width)
{
    auto* l = new QLabel(parent);
    // Panels show names and notes of the user (a pupil, a file): as written, never as markup.
    l->setTextFormat(Qt::PlainText);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    if (width > 0)
        l->setFixedWidth(width);
    return l;
}

// A label that opens its address when clicked and underlines itself under the mouse.
class TLinkLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    // Opens the label's own text as the address; other mouse buttons do nothing.
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton)
            TxWin::Shell_OpenUrl_WithDefaultBrowser(text());
    }
    // Underlining changes a copy of the font, which is then set back on the label; the leave
    // handler undoes it the same way.
    void enterEvent(QEnterEvent*) override
    {
        QFont f = font();
        f.setUnderline(true);
        setFont(f);
    }
    void leaveEvent(QEvent*) override
    {
        QFont f = font();
        f.setUnderline(false);
        setFont(f);
    }
};

} // namespace

TFrameStatusBar::TFrameStatusBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmStatusBar"));
    setFont(TxUiFonts::Song(9));
    FLayout = new QHBoxLayout(this);
    FLayout->setContentsMargins(2, 1, 2, 1);
    FLayout->setSpacing(2);

    auto* website = new QWidget(this);
    website->setObjectName(QStringLiteral("pnlWebsite"));
    website->setFixedWidth(329);
    auto* wl = new QHBoxLayout(website);
    wl->setContentsMargins(4, 0, 4, 0);
    wl->setSpacing(0);
    auto* label1 = new QLabel(QStringLiteral("更多软件，请访问Zanbu网站："), website);
    label1->setObjectName(QStringLiteral("Label1"));
    lblWebsite = new TLinkLabel(SiteLinks ? SiteLinks->CompanyWebsite : TCopyright().CompanyWebsite, website);
    lblWebsite->setObjectName(QStringLiteral("lblWebsite"));
    lblWebsite->setTextFormat(Qt::PlainText);  // the address comes from the site file
    lblWebsite->setStyleSheet(QStringLiteral("color: blue;"));
    lblWebsite->setCursor(Qt::PointingHandCursor);
    wl->addWidget(label1);
    wl->addWidget(lblWebsite, 1);
    FLayout->addWidget(website);

    MiddlePanel = MakePanel(this, 0);
    MiddlePanel->setObjectName(QStringLiteral("pnlMiddle"));
    FLayout->addWidget(MiddlePanel, 1);  // takes all remaining width

    lblDateTime = MakePanel(this, 233);
    lblDateTime->setObjectName(QStringLiteral("lblDateTime"));
    lblDateTime->setCursor(Qt::PointingHandCursor);
    lblDateTime->setAlignment(Qt::AlignCenter);
    FLayout->addWidget(lblDateTime);

    // The clock is filled once before the timer starts, so it is not blank for the first interval.
    // Only minutes are shown, so the 300 ms tick shows a new minute at most 0.3 s late.
    Display_CurrentDateTime();
    TimerClock.setInterval(300);
    connect(&TimerClock, &QTimer::timeout, this, &TFrameStatusBar::Display_CurrentDateTime);
    TimerClock.start();
}

// Example: " 100, ?80 ,abc,0,-5" gives "100" and "80". Question marks are dropped and each item is
// trimmed. Items that are not whole numbers above 0 are skipped. Kept widths are rewritten by
// QString::number, so "080" becomes "80".
QStringList TFrameStatusBar::ParsePanelWidths(const QString& AText)
{
    QStringList widths;
    const QString text = IniText::TrimControl(AText);
    if (text.isEmpty() || IniText::SameTextAscii(text, QStringLiteral("none")))
        return widths;
    for (QString item : text.split(u',')) {
        item = IniText::TrimControl(item.remove(u'?'));
        bool ok = false;
        const int w = item.toInt(&ok);
        if (ok && w > 0)
            widths << QString::number(w);
    }
    return widths;
}

void TFrameStatusBar::AddStatusPanels(const QString& AText)
{
    for (const QString& w : ParsePanelWidths(AText))
        AddStatusPanel(w.toInt());
}

QLabel* TFrameStatusBar::AddStatusPanel(int AWidth)
{
    QLabel* panel = MakePanel(this, AWidth);
    // Added panels sit between the middle panel and the clock.
    FLayout->insertWidget(FLayout->indexOf(lblDateTime), panel);
    // ExtraPanels keeps the added panels in the order they were added; the widgets have the bar as
    // their parent.
    ExtraPanels.push_back(panel);
    return panel;
}

void TFrameStatusBar::Display_Middle(const QString& AText) { MiddlePanel->setText(AText); }

QString TFrameStatusBar::DateTimeText(TDateTime ANow)
{
    static const char* const kWeekdays[] = {"星期一", "星期二", "星期三", "星期四", "星期五", "星期六", "星期天"};
    const QDateTime dt = TDateTimeToQDateTime(ANow);
    // dayOfWeek counts 1 for Monday to 7 for Sunday, hence the minus one: a Tuesday gives 2 and
    // index 1.
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm")) + u' '
        + QString::fromUtf8(kWeekdays[dt.date().dayOfWeek() - 1]);
}

void TFrameStatusBar::Display_CurrentDateTime() { lblDateTime->setText(DateTimeText(TxClock::Now())); }
