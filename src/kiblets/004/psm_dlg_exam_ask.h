#pragma once

#include "kiblets/004/psm_question.h"
#include "views/base_dlg_ok_cancel.h"

#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;

// One way of practising: so many questions, or so many minutes.
class TData {
public:
    TData(TExamLimitType AType, int AValue) : FLimitType(AType), FLimitValue(AValue) {}
    TExamLimitType FLimitType;
    int FLimitValue;
    QString Caption() const;   // "随机出题：%d题" or "倒计时方式：%d分钟"
};

class TDataList {
public:
    // The offered ways: questions (5 first in the developer mode), then minutes.
    void Init(bool ADevMode);
    int Count() const { return static_cast<int>(FItems.size()); }
    const TData* Items(int i) const { return FItems.at(static_cast<size_t>(i)).get(); }
    const TData* Find(int AType, int AValue) const;

private:
    std::vector<std::unique_ptr<TData>> FItems;
};

// Chooses how to practise a rule; OK stores the choice in the options and starts the exam.
class TPsmDlgExamAsk : public TBaseDlgOKCancel {
    Q_OBJECT
public:
    TPsmDlgExamAsk(QWidget* AOwner, int ARuleID);

    // OK or Cancel (mrOk / mrCancel); on OK the exam window has run.
    static int UI_Show(QWidget* AOwner, int ARuleID);

    QLineEdit* edtRuleName;
    QListWidget* lstLimits;
    TDataList FDataList;
    int FRuleID;

    // The choice of the selected row; null for none or the empty row.
    const TData* SelectedData() const;
    void btnOKClick() override;
};
