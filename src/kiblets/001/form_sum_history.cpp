/*
 * Lists saved sum records in a grid and edits them in place. TFrameSumHistoryGrid binds the
 * dataset QuerySum to the sum table and its key, names the columns through a translator, and wires
 * four toolbar buttons and a right-click menu to delete the current row, modify its whole record,
 * or change its remark or title. Each action first refreshes the dataset so it works on the
 * current database rows. TFormSumHistory wraps the frame in a modal dialog that loads every record
 * on creation, places itself on its first show and refreshes on each later activation.
 */
#include "kiblets/001/form_sum_history.h"

#include "data/dataset.h"
#include "data/field.h"
#include "host/globals.h"
#include "kiblets/001/dlg_sum_review.h"
#include "kiblets/001/sum_dataset.h"
#include "kiblets/001/sum_store.h"
#include "platform/user_prompt.h"
#include "views/data_grid_view.h"
#include "views/dataset_translator.h"
#include "views/dialog_placement.h"
#include "views/procedure_messages.h"
#include "views/tool_glyphs.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

TFrameSumHistoryGrid::TFrameSumHistoryGrid(QWidget* AParent) : TBaseFrameDataGrid(AParent)
{
    setObjectName(QStringLiteral("frmGrid"));
    QuerySum = new TDataSet(this);
    QuerySum->setObjectName(QStringLiteral("QuerySum"));
    T001_Sum_DataSet::DeclareFields(QuerySum);
    // The update table and key let the dataset write edits and deletes back to the sum table by
    // key.
    QuerySum->SetUpdateTable(T001SumStore::TableName(), T001SumStore::KeyFieldName());

    FTranslator = new TDataSetTranslator(this);
    FTranslator->setObjectName(QStringLiteral("DataSetTranslator1"));
    // Each line gives a field name, its column caption, a number and an alignment.
    FTranslator->LangStrings1 = QStringLiteral("Calc_CreationDateTime,时间,26,left\n"
                                                      "Title,名称标题,20,left\n"
                                                      "InputValuesDesc,数据内容,40,left\n"
                                                      "Calc_SumValue,合计结果,15,right\n"
                                                      "Remark,备注,30,left\n");

    btnDelete = AddToolButton(QStringLiteral("btnDelete"), QStringLiteral("删除"));
    btnModify = AddToolButton(QStringLiteral("btnModify"), QStringLiteral("修改数据"));
    btnRemark = AddToolButton(QStringLiteral("btnRemark"), QStringLiteral("修改备注"));
    btnTitle = AddToolButton(QStringLiteral("btnTitle"), QStringLiteral("修改标题"));
    TxToolGlyphs::Dress(btnDelete, TxToolGlyphs::Delete, QStringLiteral("删除当前记录"));
    TxToolGlyphs::Dress(btnModify, TxToolGlyphs::Edit, QStringLiteral("修改当前记录的数据"));
    TxToolGlyphs::Dress(btnRemark, TxToolGlyphs::Note, QStringLiteral("修改当前记录的备注"));
    TxToolGlyphs::Dress(btnTitle, TxToolGlyphs::Edit, QStringLiteral("修改当前记录的名称标题"));
    btnBaseToolsBox->hide();

    // Turns a member-function pointer into a slot that runs the handler inside TProcedure::Guarded
    // with this frame as parent; the handler's bool result is dropped.
    auto guarded = [this](auto AWork) {
        return [this, AWork] { TProcedure::Guarded(this, [this, AWork] { (this->*AWork)(); }); };
    };
    connect(btnDelete, &QToolButton::clicked, this, guarded(&TFrameSumHistoryGrid::Sub_DeleteRecord));
    connect(btnModify, &QToolButton::clicked, this, guarded(&TFrameSumHistoryGrid::Sub_ModifyRecord));
    connect(btnRemark, &QToolButton::clicked, this, guarded(&TFrameSumHistoryGrid::Sub_ModifyRemark));
    connect(btnTitle, &QToolButton::clicked, this, guarded(&TFrameSumHistoryGrid::Sub_ModifyTitle));

    PopupMenuRight = new QMenu(this);
    PopupMenuRight->setObjectName(QStringLiteral("PopupMenuRight"));
    popDelete = PopupMenuRight->addAction(QStringLiteral("删除当前记录"));
    popModify = PopupMenuRight->addAction(QStringLiteral("修改当前记录"));
    popRemark = PopupMenuRight->addAction(QStringLiteral("备注当前记录"));
    PopupMenuRight->addSeparator();
    popRefresh = PopupMenuRight->addAction(QStringLiteral("刷新"));
    connect(popDelete, &QAction::triggered, this, guarded(&TFrameSumHistoryGrid::Sub_DeleteRecord));
    connect(popModify, &QAction::triggered, this, guarded(&TFrameSumHistoryGrid::Sub_ModifyRecord));
    connect(popRemark, &QAction::triggered, this, guarded(&TFrameSumHistoryGrid::Sub_ModifyRemark));
    connect(popRefresh, &QAction::triggered, this, guarded(&TFrameSumHistoryGrid::RefreshAllRecords_Manual));

    F_TableName = T001SumStore::TableName();
    F_KeyFieldName = T001SumStore::KeyFieldName();
    F_DoubleClickButton = btnModify;
    ExportModuleName = QStringLiteral("求和历史记录");
    Setup(QuerySum);
}

TFrameSumHistoryGrid::~TFrameSumHistoryGrid()
{
    // The calc-fields handler is cleared here, so the dataset, a child destroyed after this body,
    // cannot call it while the frame is being torn down.
    QuerySum->OnCalcFields = nullptr;
}

bool TFrameSumHistoryGrid::LoadRecords_All()
{
    // An empty TLastWhere means no filter; the string is the prefix shown if opening fails.
    return OpenListing(T001SumStore(AnyDB).List_All(), TLastWhere(), QStringLiteral("历史记录打开失败："));
}

// An open dataset is refreshed in place; a closed one is opened with the full listing.
void TFrameSumHistoryGrid::RefreshKeepingRow()
{
    if (QuerySum->Active())
        QuerySum->Refresh();
    else
        LoadRecords_All();
}

bool TFrameSumHistoryGrid::Sub_DeleteRecord()
{
    // The refresh comes first, so the question is asked about a row that still exists in the
    // database.
    RefreshKeepingRow();
    if (!HasRecords())
        return false;
    if (TProcedure::MsgBox(this, QStringLiteral("真的要删除当前记录吗？"), MsgFlags::YesNo | MsgFlags::IconQuestion,
                           QStringLiteral("删除"))
        != MsgAnswer::Yes)
        return false;
    // Delete removes the current row through the update table; on failure the dataset's last error
    // is shown.
    if (QuerySum->Delete())
        return true;
    TProcedure::ShowExceptionBox(QuerySum->LastError(), this, QStringLiteral("删除记录失败："));
    return false;
}

bool TFrameSumHistoryGrid::Sub_ModifyRecord()
{
    RefreshKeepingRow();
    // The key is read after the refresh; an id below 1 means there is no usable current row.
    const int id = GetCurrentInteger(T001SumStore::KeyFieldName());
    if (!HasRecords() || id < 1)
        return false;
    // The grid refreshes again only when the review dialog saved, so it shows the new values.
    if (!TDlgSumReview::UI_Show(this, id))
        return false;
    RefreshKeepingRow();
    return true;
}

bool TFrameSumHistoryGrid::Sub_ModifyRemark()
{
    return ModifyText(QStringLiteral("Remark"), QStringLiteral("备注"), QStringLiteral("请输入备注："));
}

bool TFrameSumHistoryGrid::Sub_ModifyTitle()
{
    return ModifyText(QStringLiteral("Title"), QStringLiteral("标题"), QStringLiteral("请输入标题："));
}

bool TFrameSumHistoryGrid::ModifyText(const QString& AFieldName, const QString& ACaption, const QString& APrompt)
{
    RefreshKeepingRow();
    if (!HasRecords())
        return false;
    QString value = GetCurrentString(AFieldName);
    if (!TxUserPrompt::Current().InputBox(this, ACaption, APrompt, value))
        return false;
    // Each field is checked alone, with the other passed empty; editing the title checks (value,
    // "").
    const QString refusal = AFieldName == QLatin1String("Title") ? T001SumStore::CheckTextLengths(value, QString())
                                                                 : T001SumStore::CheckTextLengths(QString(), value);
    if (!refusal.isEmpty()) {
        TProcedure::MsgBox(this, refusal, MsgFlags::IconStop, ACaption);
        return false;
    }
    TField* field = QuerySum->FindField(AFieldName);
    // A missing field, or an edit that cannot start, ends here without a message.
    if (!field || !QuerySum->Edit())
        return false;
    field->SetAsString(value);
    // The result of the post is this method's result, and a failed post is shown in a box.
    return TProcedure::PostWithExceptionBox(QuerySum, this);
}

TFormSumHistory::TFormSumHistory(QWidget* AOwner) : QDialog(AOwner)
{
    setObjectName(QStringLiteral("FormSumHistory"));
    setWindowTitle(QStringLiteral("求和历史记录"));
    // The system menu and the maximize button are added to the dialog's default flags.
    setWindowFlags(windowFlags() | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    frmGrid = new TFrameSumHistoryGrid(this);
    layout->addWidget(frmGrid);
    frmGrid->ToolBar_ShowCloseButton();
    resize(960, 560);
    // Records load in the constructor, so the grid is already filled when exec shows the dialog.
    frmGrid->LoadRecords_All();
}

void TFormSumHistory::showEvent(QShowEvent* AEvent)
{
    QDialog::showEvent(AEvent);
    // Placement happens only on the first show; later shows keep wherever the dialog then is.
    if (FPlaced)
        return;
    FPlaced = true;
    // DialogPosition is given the screen's available area and the dialog's size.
    if (QScreen* s = screen())
        move(TxDialogPlacement::DialogPosition(s->availableGeometry(), size()));
}

void TFormSumHistory::changeEvent(QEvent* AEvent)
{
    QDialog::changeEvent(AEvent);
    // Only gaining activation matters; losing it is ignored.
    if (AEvent->type() != QEvent::ActivationChange || !isActiveWindow())
        return;
    // The first activation comes right after the constructor's load, so it is skipped to avoid
    // loading twice. Later ones, such as returning from the review dialog, refresh so changes made
    // elsewhere appear.
    if (FIsFirstActive) {
        FIsFirstActive = false;
        return;
    }
    TProcedure::Guarded(this, [this] { frmGrid->RefreshKeepingRow(); });
}

void TFormSumHistory::UI_Show_AsDialog(QWidget* AOwner)
{
    // The form lives on the stack and is destroyed as soon as the modal exec returns.
    TFormSumHistory form(AOwner);
    form.exec();
}
