/*
 * Lets the pupil pick how a rule is practised, by a number of questions or of minutes, and starts
 * the exam window with that choice. The offered choices live in FDataList for the dialog's whole
 * life. Each list row keeps the address of its TData in Qt::UserRole, which SelectedData turns
 * back into a pointer. The last choice is read from and written to PsmOptions, and UI_Show reads
 * the choice after the dialog closes and opens the matching exam.
 */
#include "kiblets/004/psm_dlg_exam_ask.h"

#include "kiblets/004/options_004.h"
#include "host/app_paths.h"
#include "host/globals.h"
#include "host/options.h"
#include "kiblets/004/psm_dlg_examing.h"
#include "kiblets/004/psm_globals.h"
#include "kiblets/004/psm_rule.h"
#include "views/procedure_messages.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

QString TData::Caption() const
{
    if (FLimitType == ltMinutes)
        return QStringLiteral("倒计时方式：%1分钟").arg(FLimitValue);
    return QStringLiteral("随机出题：%1题").arg(FLimitValue);
}

void TDataList::Init(bool ADevMode)
{
    FItems.clear();
    // The constructor relies on this order: all question counts come before the minutes, and it
    // inserts one blank row before the first minutes row.
    if (ADevMode)
        FItems.push_back(std::make_unique<TData>(ltCount, 5));
    for (int n : {10, 20, 50, 60, 80, 100, 120, 200})
        FItems.push_back(std::make_unique<TData>(ltCount, n));
    for (int m : {1, 3, 5, 6, 8, 10})
        FItems.push_back(std::make_unique<TData>(ltMinutes, m));
}

const TData* TDataList::Find(int AType, int AValue) const
{
    for (const auto& d : FItems)
        if (d->FLimitType == AType && d->FLimitValue == AValue)
            return d.get();
    return nullptr;
}

TPsmDlgExamAsk::TPsmDlgExamAsk(QWidget* AOwner, int ARuleID) : TBaseDlgOKCancel(AOwner), FRuleID(ARuleID)
{
    setObjectName(QStringLiteral("PsmDlgExamAsk"));
    setWindowTitle(QStringLiteral("选择练习方式"));
    btnOK->setText(QStringLiteral("确定，开始练习"));
    resize(420, 460);

    auto* grid = new QGridLayout(pnlClient);
    grid->setContentsMargins(20, 16, 20, 8);
    grid->addWidget(new QLabel(QStringLiteral("题目类型："), pnlClient), 0, 0);
    edtRuleName = new QLineEdit(pnlClient);
    edtRuleName->setObjectName(QStringLiteral("edtRuleName"));
    edtRuleName->setReadOnly(true);
    edtRuleName->setText(PsmRules ? PsmRules->GetRuleName_ByRuleID(ARuleID) : QString());
    grid->addWidget(edtRuleName, 0, 1);
    auto* label = new QLabel(QStringLiteral("训练方式："), pnlClient);
    label->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    grid->addWidget(label, 1, 0);
    lstLimits = new QListWidget(pnlClient);
    lstLimits->setObjectName(QStringLiteral("lstLimits"));
    grid->addWidget(lstLimits, 1, 1);
    grid->setRowStretch(1, 1);

    // With no App, the developer's five-question choice is left out.
    FDataList.Init(App && App->GetIsDevMode());
    bool separated = false;
    for (int i = 0; i < FDataList.Count(); ++i) {
        const TData* d = FDataList.Items(i);
        if (d->FLimitType == ltMinutes && !separated) {
            separated = true;
            // The separator row carries no data, so its pointer reads as null and choosing it
            // counts as no choice.
            lstLimits->addItem(new QListWidgetItem);
        }
        auto* item = new QListWidgetItem(d->Caption());
        item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(d)));
        lstLimits->addItem(item);
    }
    const TData* preselect = nullptr;
    if (PsmOptions)
        preselect = FDataList.Find(PsmOptions->LastLimitType, PsmOptions->LastLimitValue);
    // 50 questions is always in the list, so this fallback always finds a row and the loop below
    // selects one.
    if (!preselect)
        preselect = FDataList.Find(ltCount, 50);
    for (int i = 0; i < lstLimits->count(); ++i)
        if (reinterpret_cast<const TData*>(lstLimits->item(i)->data(Qt::UserRole).value<quintptr>()) == preselect)
            lstLimits->setCurrentRow(i);
    // A double-click goes through the OK button, so the same check and saving run.
    connect(lstLimits, &QListWidget::itemDoubleClicked, btnOK, [this] { btnOK->click(); });
}

const TData* TPsmDlgExamAsk::SelectedData() const
{
    const QListWidgetItem* item = lstLimits->currentItem();
    // A current item need not be selected; only a selected one counts.
    if (!item || !item->isSelected())
        return nullptr;
    return reinterpret_cast<const TData*>(item->data(Qt::UserRole).value<quintptr>());
}

void TPsmDlgExamAsk::btnOKClick()
{
    // The base handler runs first. When nothing is chosen, the modal result is reset to mrNone so
    // the dialog stays open and shows a hint.
    TBaseDlgOKCancel::btnOKClick();
    const TData* d = SelectedData();
    if (!d) {
        TProcedure::ShowHintText(lstLimits, QStringLiteral("请选择练习方式"));
        SetModalResult(mrNone);
        return;
    }
    if (PsmOptions) {
        PsmOptions->LastLimitType = d->FLimitType;
        PsmOptions->LastLimitValue = d->FLimitValue;
    }
    // Saved at once, so the choice is kept whatever happens in the exam window that follows.
    if (Options)
        Options->SaveToIni();
}

int TPsmDlgExamAsk::UI_Show(QWidget* AOwner, int ARuleID)
{
    TPsmDlgExamAsk dlg(AOwner, ARuleID);
    if (dlg.exec() != QDialog::Accepted)
        return mrCancel;
    const TData* d = dlg.SelectedData();
    if (!d)
        return mrCancel;
    // Copied out before the exam opens; the finished dialog still owns the TData until this
    // function returns.
    const TExamLimitType type = d->FLimitType;
    const int value = d->FLimitValue;
    if (type == ltMinutes)
        TPsmDlgExaming::UI_Show_ByMinutes(AOwner, ARuleID, value);
    else
        TPsmDlgExaming::UI_Show_ByQuestionCount(AOwner, ARuleID, value);
    return mrOk;
}
