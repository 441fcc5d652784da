/*
 * Builds a dialog with start and end date and time pickers, a panel of preset range buttons and
 * three pop-up menus of years, months and days. A preset button or menu item works out a half-open
 * range, writes it into the pickers through SetS_DateTime and SetE_DateTime, stores its caption in
 * RangeName and clicks OK. Execute then reads the range back through S_DateTime and E_DateTime
 * once exec returns. Moments are day counts with the time of day as the fraction, and the
 * date-only flag changes how the end is shown and read.
 */
#include "views/dlg_select_date_time_range.h"

#include <QApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <cmath>

#include "views/procedure_messages.h"
#include "views/tx_fonts.h"

namespace {

// Milliseconds in a day, the divisor that turns a time of day into the fraction of a day count:
// 12:00 is 43,200,000 ms, or 0.5.
constexpr double MSecsPerDay = 86400000.0;

// One preset button: its object name (looked up by PresetButton and PresetRangeType), its caption,
// the range it stands for, the panel row it goes in (0 to 5) and whether it starts hidden.
struct TPreset {
    const char* Name;
    const char* Caption;
    TDateRangeType Range;
    int Row;
    bool Hidden;
};

// The preset buttons, row by row as the panel shows them.
const TPreset Presets[] = {
    {"btnDay0", "今天", dtToday, 0, false},
    {"btnDay1", "昨天", dtYesterday, 0, false},
    {"btnDay2", "前天", dtBeforeYesterday, 0, true},
    {"btnDay9", "最近10天", dtRecent10Days, 0, false},
    {"btnDay30", "最近30天", dtRecent30Days, 0, false},
    {"btnThisMonth", "本月", dtThisMonth, 1, false},
    {"btnPreMonth", "上月", dtPreMonth, 1, false},
    {"btnMonth1", "1月", dtMonth1, 2, false},
    {"btnMonth2", "2月", dtMonth2, 2, false},
    {"btnMonth3", "3月", dtMonth3, 2, false},
    {"btnMonth4", "4月", dtMonth4, 2, false},
    {"btnMonth5", "5月", dtMonth5, 2, false},
    {"btnMonth6", "6月", dtMonth6, 2, false},
    {"btnMonth7", "7月", dtMonth7, 3, false},
    {"btnMonth8", "8月", dtMonth8, 3, false},
    {"btnMonth9", "9月", dtMonth9, 3, false},
    {"btnMonth10", "10月", dtMonth10, 3, false},
    {"btnMonth11", "11月", dtMonth11, 3, false},
    {"btnMonth12", "12月", dtMonth12, 3, false},
    {"btnQuarter1", "1月-3月", dtQuarter1, 4, false},
    {"btnQuarter2", "4月-6月", dtQuarter2, 4, false},
    {"btnQuarter3", "7月-9月", dtQuarter3, 4, false},
    {"btnQuarter4", "10月-12月", dtQuarter4, 4, false},
    {"btnYear0", "今年", dtThisYear, 5, false},
    {"btnYear_1", "去年", dtPreYear, 5, false},
    {"btnYear_2", "前年", dtPreYear2, 5, false},
    {"btnAll", "全部", dtNull, 5, false},
};

// The whole-day count of a date, with no time-of-day part.
TDateTime DateOf(const QDate& d) { return EncodeDate(d.year(), d.month(), d.day()); }

// Date and time of day of a day count; the fraction is the time of day on either side of day 0.
void SplitDateTime(TDateTime AValue, QDate& ADate, QTime& ATime)
{
    ADate = TDateTimeToQDate(AValue);
    // The fraction is taken as an absolute value, so 45000.75 and -1.75 both give 0.75, that is
    // 64,800,000 ms or 18:00.
    const double frac = std::fabs(AValue - std::trunc(AValue));
    int ms = static_cast<int>(std::nearbyint(frac * MSecsPerDay));
    // A fraction within half a millisecond of 1 rounds to a full day, which is past the last time
    // of day; it is held at 23:59:59.999 on the same date instead.
    if (ms >= 86400000)
        ms = 86400000 - 1;
    ATime = QTime::fromMSecsSinceStartOfDay(ms);
}

} // namespace

TDlgSelectDateTimeRange::TDlgSelectDateTimeRange(QWidget* AOwner)
    : QDialog(AOwner), dtpStartDate(new QDateEdit(this)), dtpStartTime(new QTimeEdit(this)),
      dtpEndDate(new QDateEdit(this)), dtpEndTime(new QTimeEdit(this)),
      btnOK(new QPushButton(QStringLiteral("确定"), this)), btnCancel(new QPushButton(QStringLiteral("取消"), this)),
      btnYear_More(new QPushButton(QStringLiteral("20xx年"), this)),
      btnOneMonth(new QPushButton(QStringLiteral("某年某月"), this)),
      bntOneDay(new QPushButton(QStringLiteral("某月某日"), this)), pmYears(new QMenu(this)),
      pmOneMonth(new QMenu(this)), pmOneDay(new QMenu(this))
{
    setWindowTitle(QStringLiteral("选择起止时间范围"));
    setFont(TxFonts::SongPixels(12));

    // Object names let lookups by name, such as PresetButton's findChild, reach these widgets.
    const struct {
        QWidget* w;
        const char* name;
    } named[] = {{dtpStartDate, "dtpStartDate"}, {dtpStartTime, "dtpStartTime"}, {dtpEndDate, "dtpEndDate"},
                 {dtpEndTime, "dtpEndTime"},     {btnOK, "btnOK"},               {btnCancel, "btnCancel"},
                 {btnYear_More, "btnYear_More"}, {btnOneMonth, "btnOneMonth"},   {bntOneDay, "bntOneDay"},
                 {pmYears, "pmYears"},           {pmOneMonth, "pmOneMonth"},     {pmOneDay, "pmOneDay"}};
    for (const auto& n : named)
        n.w->setObjectName(QLatin1String(n.name));

    for (QDateEdit* d : {dtpStartDate, dtpEndDate}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
        d->setMinimumDate(QDate(1899, 12, 30));
    }
    for (QTimeEdit* t : {dtpStartTime, dtpEndTime})
        t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    // The date pickers get a fixed width of at least 110 px; SetIsDateOnly doubles it when the
    // time pickers are hidden.
    FDateWidth = qMax(dtpStartDate->sizeHint().width(), 110);
    dtpStartDate->setFixedWidth(FDateWidth);
    dtpEndDate->setFixedWidth(FDateWidth);

    auto* pickers = new QGridLayout;
    pickers->addWidget(new QLabel(QStringLiteral("开始时间："), this), 0, 0);
    pickers->addWidget(dtpStartDate, 0, 1);
    pickers->addWidget(dtpStartTime, 0, 2);
    pickers->addWidget(new QLabel(QStringLiteral("结束时间："), this), 1, 0);
    pickers->addWidget(dtpEndDate, 1, 1);
    pickers->addWidget(dtpEndTime, 1, 2);
    pickers->setColumnStretch(3, 1);

    auto* pnlPresets = new QWidget(this);
    pnlPresets->setObjectName(QStringLiteral("pnlPresets"));
    auto* presetRows = new QVBoxLayout(pnlPresets);
    presetRows->setContentsMargins(0, 0, 0, 0);
    // Rows 0 to 5 take the table's buttons by their Row field; row 6 holds only the month and day
    // menu buttons.
    QHBoxLayout* rows[7];
    for (auto& r : rows) {
        r = new QHBoxLayout;
        presetRows->addLayout(r);
    }
    for (const TPreset& p : Presets) {
        auto* b = new QPushButton(QString::fromUtf8(p.Caption), pnlPresets);
        b->setObjectName(QLatin1String(p.Name));
        // No preset button becomes the auto default, so Enter still goes to OK, the dialog's
        // default button.
        b->setAutoDefault(false);
        // A hidden preset is still created and connected, so PresetButton can find it and a caller
        // can show it.
        if (p.Hidden)
            b->setVisible(false);
        rows[p.Row]->addWidget(b);
        // The button is captured so the handler can read its name and caption when clicked.
        connect(b, &QPushButton::clicked, this, [this, b] { OnPresetClicked(b); });
    }
    // Index 3 puts the years-menu button after the three year presets and before the all button in
    // row 5.
    rows[5]->insertWidget(3, btnYear_More);
    rows[6]->addWidget(btnOneMonth);
    rows[6]->addWidget(bntOneDay);
    for (auto& r : rows)
        r->addStretch(1);
    for (QPushButton* b : {btnYear_More, btnOneMonth, bntOneDay})
        b->setAutoDefault(false);

    auto* okCancel = new QHBoxLayout;
    okCancel->addStretch(1);
    okCancel->addWidget(btnOK);
    okCancel->addWidget(btnCancel);

    auto* root = new QVBoxLayout(this);
    root->addLayout(pickers);
    root->addWidget(pnlPresets);
    root->addLayout(okCancel);

    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    connect(btnYear_More, &QPushButton::clicked, this, [this] { TProcedure::PopupUnderControl(pmYears, btnYear_More); });
    connect(btnOneMonth, &QPushButton::clicked, this, [this] {
        RebuildOneMonthMenu();
        TProcedure::PopupUnderControl(pmOneMonth, btnOneMonth);
    });
    connect(bntOneDay, &QPushButton::clicked, this, [this] {
        RebuildOneDayMenu();
        TProcedure::PopupUnderControl(pmOneDay, bntOneDay);
    });

    // Both ends start at today, and the years menu is filled once here from today's year; the
    // month and day menus are rebuilt on each pop-up instead.
    const TDateTime today = TxClock::Today();
    SetS_DateTime(today);
    SetE_DateTime(today);
    FillMenu(pmYears, TxDateRangeMenus::BuildYearMenu(TDateTimeToQDate(today).year()));
}

void TDlgSelectDateTimeRange::setVisible(bool AVisible)
{
    // Only the first show is sized and centred on the screen's free area; later shows keep
    // wherever the dialog was left.
    if (AVisible && !FPlaced) {
        FPlaced = true;
        adjustSize();
        if (QScreen* s = screen()) {
            const QRect area = s->availableGeometry();
            move(area.center() - QPoint(width() / 2, height() / 2));
        }
    }
    QDialog::setVisible(AVisible);
}

TDateTime TDlgSelectDateTimeRange::ReadPickers(const QDateEdit* ADate, const QTimeEdit* ATime)
{
    // Day count of the date plus the time of day as a fraction: day 45000 at 06:00 reads as
    // 45000.25.
    return DateOf(ADate->date()) + ATime->time().msecsSinceStartOfDay() / MSecsPerDay;
}

TDateTime TDlgSelectDateTimeRange::S_DateTime() const
{
    // In date-only mode the time picker is ignored and the start is the date at midnight.
    if (FIsDateOnley)
        return DateOf(dtpStartDate->date());
    return ReadPickers(dtpStartDate, dtpStartTime);
}

void TDlgSelectDateTimeRange::SetS_DateTime(TDateTime AValue)
{
    QDate d;
    QTime t;
    SplitDateTime(AValue, d, t);
    dtpStartDate->setDate(d);
    dtpStartTime->setTime(FIsDateOnley ? QTime(0, 0) : t);
}

TDateTime TDlgSelectDateTimeRange::E_DateTime() const
{
    if (FIsDateOnley)
        return DateOf(dtpEndDate->date()) + 1;
    return ReadPickers(dtpEndDate, dtpEndTime);
}

void TDlgSelectDateTimeRange::SetE_DateTime(TDateTime AValue)
{
    QDate d;
    QTime t;
    SplitDateTime(AValue, d, t);
    if (FIsDateOnley) {
        // The reverse of E_DateTime's step: an end of 45001 shows as day 45000, so a one-day range
        // shows the same date at both ends.
        dtpEndDate->setDate(d.addDays(-1));
        dtpEndTime->setTime(QTime(0, 0));
    } else {
        dtpEndDate->setDate(d);
        dtpEndTime->setTime(t);
    }
}

void TDlgSelectDateTimeRange::SetIsDateOnly(bool AValue)
{
    // Changing the mode does not rewrite the pickers, so call this before SetS_DateTime and
    // SetE_DateTime for the shown end date to follow the date-only rule.
    FIsDateOnley = AValue;
    dtpStartTime->setVisible(!AValue);
    dtpEndTime->setVisible(!AValue);
    const int w = AValue ? FDateWidth * 2 : FDateWidth;
    dtpStartDate->setFixedWidth(w);
    dtpEndDate->setFixedWidth(w);
}

QPushButton* TDlgSelectDateTimeRange::PresetButton(const QString& AName) const
{
    return findChild<QPushButton*>(AName);
}

TDateRangeType TDlgSelectDateTimeRange::PresetRangeType(const QString& AName, const QString& ACaption)
{
    // A month button's month is the number before "月" in its caption.
    if (AName.startsWith(QLatin1String("btnMonth"))) {
        const int pos = ACaption.indexOf(QStringLiteral("月"));
        bool ok = false;
        // For a caption "10月", pos is 2 and the text before it is "10", giving dtMonth1 + 9; a
        // caption without that character or without a number before it gives dtNull.
        const int month = ACaption.left(pos).trimmed().toInt(&ok);
        if (pos > 0 && ok && month >= 1 && month <= 12)
            return static_cast<TDateRangeType>(dtMonth1 + month - 1);
        return dtNull;
    }
    // Every other name is matched exactly against the table; the all button maps to dtNull there.
    for (const TPreset& p : Presets) {
        if (AName == QLatin1String(p.Name))
            return p.Range;
    }
    return dtNull;
}

void TDlgSelectDateTimeRange::OnPresetClicked(QPushButton* AButton)
{
    const QString name = AButton->objectName();
    // The all button is handled before PresetRangeType, which would give dtNull for it, and sets a
    // range from day 0 to a late end moment without MakeDateTimeRange.
    if (name == QLatin1String("btnAll")) {
        SetRangeAndClose(0, EncodeDateTime(2099, 12, 31, 23, 59, 59, 999), AButton->text());
        return;
    }
    const TDateRangeType range = PresetRangeType(name, AButton->text());
    if (range == dtNull)
        return;
    TDateTime s = 0;
    TDateTime e = 0;
    TxDateTime::MakeDateTimeRange(range, s, e);
    // Both ends are cut to whole days, so any time of day MakeDateTimeRange returned is dropped
    // before the pickers are set.
    SetRangeAndClose(std::trunc(s), std::trunc(e), AButton->text());
}

void TDlgSelectDateTimeRange::SetRangeAndClose(TDateTime AStart, TDateTime AEnd, const QString& AName)
{
    SetS_DateTime(AStart);
    SetE_DateTime(AEnd);
    RangeName = AName;
    // Clicking OK runs accept through its clicked connection, ending a modal run with Accepted
    // while the pickers already hold the range.
    btnOK->click();
}

void TDlgSelectDateTimeRange::ChooseAllYears()
{
    SetRangeAndClose(EncodeDate(1900, 1, 1), EncodeDate(2099, 1, 1), QStringLiteral("全部"));
}

void TDlgSelectDateTimeRange::ChooseYear(int AYear)
{
    // The end is the first day of the next year, so the whole year fits the half-open range.
    SetRangeAndClose(EncodeDate(AYear, 1, 1), EncodeDate(AYear + 1, 1, 1), QStringLiteral("%1年").arg(AYear));
}

void TDlgSelectDateTimeRange::ChooseMonth(int AYear, int AMonth)
{
    const QDate first(AYear, AMonth, 1);
    // addMonths carries December into January of the next year, so the end is the first day after
    // the month; no name is stored, leaving RangeName empty.
    SetRangeAndClose(DateOf(first), DateOf(first.addMonths(1)), QString());
}

void TDlgSelectDateTimeRange::ChooseDay(int AYear, int AMonth, int ADay)
{
    const TDateTime day = EncodeDate(AYear, AMonth, ADay);
    SetRangeAndClose(day, day + 1, QString());
}

void TDlgSelectDateTimeRange::RebuildOneMonthMenu()
{
    FillMenu(pmOneMonth, TxDateRangeMenus::BuildOneMonthMenu(TxClock::Now()));
}

void TDlgSelectDateTimeRange::RebuildOneDayMenu()
{
    FillMenu(pmOneDay, TxDateRangeMenus::BuildOneDayMenu(TxClock::Now()));
}

void TDlgSelectDateTimeRange::FillMenu(QMenu* AMenu, const QVector<TDateMenuEntry>& AEntries)
{
    // Cleared first, so a rebuild replaces the items instead of adding to them.
    AMenu->clear();
    for (const TDateMenuEntry& e : AEntries) {
        if (e.Separator) {
            AMenu->addSeparator();
        } else if (!e.Children.isEmpty()) {
            QMenu* sub = AMenu->addMenu(e.Caption);
            sub->setEnabled(e.Enabled);
            // Entries with children become submenus filled recursively; the submenu's enabled flag
            // covers all its items.
            FillMenu(sub, e.Children);
        } else {
            QAction* a = AMenu->addAction(e.Caption);
            a->setEnabled(e.Enabled);
            // The entry is captured by value, so the handler keeps its year, month and day after
            // AEntries is gone.
            connect(a, &QAction::triggered, this, [this, e] { OnMenuEntry(e); });
        }
    }
}

void TDlgSelectDateTimeRange::OnMenuEntry(const TDateMenuEntry& AEntry)
{
    // Checked from the most specific field outward: an entry with a day picks that day even when
    // its month and year are set too, and an entry with no all flag, day, month or year does
    // nothing.
    if (AEntry.All)
        ChooseAllYears();
    else if (AEntry.Day > 0)
        ChooseDay(AEntry.Year, AEntry.Month, AEntry.Day);
    else if (AEntry.Month > 0)
        ChooseMonth(AEntry.Year, AEntry.Month);
    else if (AEntry.Year > 0)
        ChooseYear(AEntry.Year);
}

bool TDlgSelectDateTimeRange::Execute(TDateTime& AStart, TDateTime& AEnd, QString& ARangeName)
{
    // The dialog lives on the stack with the active window as parent; date-only mode stays off
    // here, so times are shown and read. On cancel the arguments are left as they were.
    TDlgSelectDateTimeRange dlg(QApplication::activeWindow());
    dlg.SetS_DateTime(AStart);
    dlg.SetE_DateTime(AEnd);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    AStart = dlg.S_DateTime();
    AEnd = dlg.E_DateTime();
    ARangeName = dlg.RangeName;
    return true;
}
