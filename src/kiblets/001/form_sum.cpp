/*
 * The sum calculator's three tab forms, sharing a base that holds an input frame chosen by kind.
 * The kind also picks which of the system record's three kept-input fields in Sys is read and
 * written. The kept input is loaded once, and only after Dm001Sum reports the system record read:
 * TFormSum1 loads it in its constructor, the others on activation. CloseQuery writes the input
 * back only if it was loaded and has changed.
 */
#include "kiblets/001/form_sum.h"

#include "data/sys_record.h"
#include "host/globals.h"
#include "kiblets/001/dm_001_sum.h"
#include "kiblets/001/frame_input_control_1_memo.h"
#include "kiblets/001/frame_input_control_2_grid.h"
#include "kiblets/001/frame_input_control_3_money.h"
#include "kiblets/001/sum_store.h"
#include "platform/user_prompt.h"
#include "views/procedure_messages.h"

#include <QVBoxLayout>

namespace {

// Kinds 2 and 3 have their own frames; every other value gets the memo frame.
TFrameInputControl_0_Base* CreateFrame(int AKind, QWidget* AParent)
{
    switch (AKind) {
    case 2: return new TFrameInputControl_2_Grid(AParent);
    case 3: return new TFrameInputControl_3_Money(AParent);
    default: return new TFrameInputControl_1_Memo(AParent);
    }
}

} // namespace

// FFrame is built in the initializer list with this as parent, so it exists before the layout
// takes it.
TFormSum_Base::TFormSum_Base(int AKind, QWidget* AParent) : TBaseChildForm(AParent), FFrame(CreateFrame(AKind, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FFrame);
}

int TFormSum_Base::Kind() const
{
    return FFrame->GetKind();
}

QString TFormSum_Base::SavedInputText() const
{
    if (!Sys)
        return QString();
    switch (Kind()) {
    case 2: return Sys->Sum2_InputValuesText;
    case 3: return Sys->Sum3_InputValuesText;
    default: return Sys->Sum1_InputValuesText;
    }
}

void TFormSum_Base::LoadSavedInput()
{
    // Loads at most once. While the system record is unread nothing loads and the flag stays
    // false, so a later activation tries again.
    if (FInputLoaded || !Dm001Sum || !Dm001Sum->SysRecordLoaded)
        return;
    FFrame->SetInputValuesText(SavedInputText());
    FInputLoaded = true;
}

void TFormSum_Base::FormActivate()
{
    LoadSavedInput();
    FFrame->FocusEditor();
    FFrame->CalcAndDisplay();
}

bool TFormSum_Base::CloseQuery()
{
    // A form that never loaded its kept input closes without writing, so its editor cannot
    // overwrite the kept record.
    if (!FInputLoaded)
        return true;
    FFrame->EndEditing();
    const QString text = FFrame->GetInputValuesText();
    // Input that matches the kept text needs no write.
    if (text == SavedInputText())
        return true;
    TDbError error;
    // Without Sys no write is attempted, and the user is asked the same question as after a failed
    // write.
    if (Sys && T001SumStore(AnyDB).SaveSysInput(*Sys, Kind(), text, &error))
        return true;
    const int answer = TProcedure::MsgBox(
        this,
        QStringLiteral("输入的内容没有保存到数据库：%1#13#10#13#10仍然关闭吗？选“否”留下，内容还在。").arg(error.Text),
        MsgFlags::YesNo | MsgFlags::IconStop, QStringLiteral("保存"));
    // Yes closes the form without the input being stored; No keeps the form open with the text
    // still in the editor.
    return answer == MsgAnswer::Yes;
}

TFormSum1::TFormSum1(QWidget* AParent) : TFormSum_Base(1, AParent)
{
    setObjectName(QStringLiteral("FormSum1"));
    // Only the memo form loads at construction; forms 2 and 3 wait for FormActivate.
    LoadSavedInput();
}

TFrameInputControl_1_Memo* TFormSum1::frmInput() const
{
    return static_cast<TFrameInputControl_1_Memo*>(Frame());
}

TFormSum2::TFormSum2(QWidget* AParent) : TFormSum_Base(2, AParent)
{
    setObjectName(QStringLiteral("FormSum2"));
}

TFrameInputControl_2_Grid* TFormSum2::frmInput() const
{
    return static_cast<TFrameInputControl_2_Grid*>(Frame());
}

TFormSum3::TFormSum3(QWidget* AParent) : TFormSum_Base(3, AParent)
{
    setObjectName(QStringLiteral("FormSum3"));
}

TFrameInputControl_3_Money* TFormSum3::frmInput() const
{
    return static_cast<TFrameInputControl_3_Money*>(Frame());
}
