#pragma once

#include <QDialog>
#include <QString>
#include <QVector>

#include "util/tdatetime.h"
#include "util/tx_date_time.h"
#include "views/date_range_menus.h"

class QDateEdit;
class QLabel;
class QMenu;
class QPushButton;
class QTimeEdit;

// Picks a start and an end moment, by hand or with one of the preset ranges (which close the
// dialog at once with OK). Every preset range is half-open: the end is the first moment after it.
class TDlgSelectDateTimeRange : public QDialog {
    Q_OBJECT
public:
    explicit TDlgSelectDateTimeRange(QWidget* AOwner = nullptr);

    QDateEdit* dtpStartDate;
    QTimeEdit* dtpStartTime;
    QDateEdit* dtpEndDate;
    QTimeEdit* dtpEndTime;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QPushButton* btnYear_More;
    QPushButton* btnOneMonth;
    QPushButton* bntOneDay;
    QMenu* pmYears;
    QMenu* pmOneMonth;
    QMenu* pmOneDay;

    // The caption of the preset that closed the dialog; empty after a choice by hand or from the
    // day and month menus.
    QString RangeName;

    TDateTime S_DateTime() const;
    void SetS_DateTime(TDateTime AValue);
    // In date-only mode the end shown is the last day inside the range, one before the value.
    TDateTime E_DateTime() const;
    void SetE_DateTime(TDateTime AValue);
    bool IsDateOnly() const { return FIsDateOnley; }
    void SetIsDateOnly(bool AValue);

    // A preset button by its name ("btnDay0", "btnMonth3", ...).
    QPushButton* PresetButton(const QString& AName) const;
    // The range type of a preset button; dtNull for the "全部" button and unknown names.
    static TDateRangeType PresetRangeType(const QString& AName, const QString& ACaption);

    // What the menus' items do.
    void ChooseAllYears();
    void ChooseYear(int AYear);
    void ChooseMonth(int AYear, int AMonth);
    void ChooseDay(int AYear, int AMonth, int ADay);

    // Rebuilt from the clock before each pop-up.
    void RebuildOneMonthMenu();
    void RebuildOneDayMenu();

    // Runs the dialog over start and end; on OK true with the dialog's values and range name.
    static bool Execute(TDateTime& AStart, TDateTime& AEnd, QString& ARangeName);

    void setVisible(bool AVisible) override;

private:
    void OnPresetClicked(QPushButton* AButton);
    void SetRangeAndClose(TDateTime AStart, TDateTime AEnd, const QString& AName);
    void FillMenu(QMenu* AMenu, const QVector<TDateMenuEntry>& AEntries);
    void OnMenuEntry(const TDateMenuEntry& AEntry);
    static TDateTime ReadPickers(const QDateEdit* ADate, const QTimeEdit* ATime);

    bool FIsDateOnley = false;
    bool FPlaced = false;
    int FDateWidth = 0;
};
