/*
 * Manages pupil accounts: a grid of the student table with add, modify and delete, and a side
 * panel for editing one name. Add and modify put the query into insert or edit state and show the
 * panel. While the panel is shown, the grid and the top buttons are disabled. Post saves the
 * trimmed name; cancel, close and Escape all undo the pending edit. After a save or once the
 * dialog closes, the global student list is reloaded so a renamed pupil appears everywhere.
 */
#include "kiblets/004/psm_form_student.h"

#include "data/dataset.h"
#include "data/field.h"
#include "host/globals.h"
#include "kiblets/004/psm_exam.h"
#include "kiblets/004/psm_globals.h"
#include "kiblets/004/psm_store.h"
#include "kiblets/004/shell_004.h"
#include "platform/user_prompt.h"
#include "views/data_grid_view.h"
#include "views/dataset_translator.h"
#include "views/procedure_messages.h"
#include "views/tx_fonts.h"
#include "views/tool_glyphs.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TPsmFrameStudentGrid::TPsmFrameStudentGrid(QWidget* AParent) : TBaseFrameDataGrid(AParent)
{
    setObjectName(QStringLiteral("frmStudentGrid"));
    QueryStudent = new TDataSet(this);
    QueryStudent->setObjectName(QStringLiteral("QueryStudent"));
    QueryStudent->AddDataField(QStringLiteral("STUDENTID"));
    QueryStudent->AddDataField(QStringLiteral("STUDENTNAME"));
    FTranslator = new TDataSetTranslator(this);
    FTranslator->setObjectName(QStringLiteral("DataSetTranslator1"));
    FTranslator->LangStrings1 = QStringLiteral("StudentID,学生ID,10,center\n"
                                                      "StudentName,学生姓名,20,left\n");
    F_TableName = TPsmStore::StudentTable();
    F_KeyFieldName = QStringLiteral("StudentID");
    SetAllowRightMenu(false);
    Setup(QueryStudent);
    ToolBar_HidePanel();
    HideFooter();
}

TPsmFormStudent::TPsmFormStudent(QWidget* AOwner) : QDialog(AOwner)
{
    setObjectName(QStringLiteral("PsmFormStudent"));
    setWindowTitle(QStringLiteral("多学生账号"));
    setFont(TxFonts::SongPixels(12));
    resize(640, 460);

    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = lblTitle->font();
    titleFont.setPixelSize(16);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    btnAdd = new QPushButton(QStringLiteral("增 加"), this);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnModify = new QPushButton(QStringLiteral("修 改"), this);
    btnModify->setObjectName(QStringLiteral("btnModify"));
    btnDelete = new QPushButton(QStringLiteral("删 除"), this);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    for (QPushButton* b : {btnAdd, btnModify, btnDelete})
        b->setAutoDefault(false);
    TxToolGlyphs::Dress(btnAdd, TxToolGlyphs::Person, QStringLiteral("增加一个学生账号"));
    TxToolGlyphs::Dress(btnModify, TxToolGlyphs::Edit, QStringLiteral("修改选中学生的姓名"));
    TxToolGlyphs::Dress(btnDelete, TxToolGlyphs::Delete, QStringLiteral("删除选中的学生账号"));
    auto* top = new QHBoxLayout;
    top->addWidget(lblTitle, 1);
    top->addWidget(btnAdd);
    top->addWidget(btnModify);
    top->addWidget(btnDelete);

    frmGrid = new TPsmFrameStudentGrid(this);

    pnlDetail = new QWidget(this);
    pnlDetail->setObjectName(QStringLiteral("pnlDetail"));
    edtStudentName = new QLineEdit(pnlDetail);
    edtStudentName->setObjectName(QStringLiteral("edtStudentName"));
    // The same limit the student record uses caps the length of a typed name.
    edtStudentName->setMaxLength(TPsmStudent::NameMaxLength);
    edtStudentID = new QLineEdit(pnlDetail);
    edtStudentID->setObjectName(QStringLiteral("edtStudentID"));
    edtStudentID->setReadOnly(true);
    lblNote = new QLabel(QStringLiteral("可以为多名学生建立不同账号，\r\n建立多个学生账号后，打开软件时会提示选择学生账号。"),
                         pnlDetail);
    lblNote->setObjectName(QStringLiteral("lblNote"));
    lblNote->setWordWrap(true);
    btnPost = new QPushButton(QStringLiteral("确定"), pnlDetail);
    btnPost->setObjectName(QStringLiteral("btnPost"));
    btnCancelEdit = new QPushButton(QStringLiteral("取消"), pnlDetail);
    btnCancelEdit->setObjectName(QStringLiteral("btnCancelEdit"));
    // Enter posts the edit. The other buttons have auto-default off so Enter never triggers them.
    btnPost->setDefault(true);
    btnCancelEdit->setAutoDefault(false);
    auto* detail = new QGridLayout(pnlDetail);
    detail->addWidget(new QLabel(QStringLiteral("学生姓名："), pnlDetail), 0, 0);
    detail->addWidget(edtStudentName, 0, 1);
    detail->addWidget(new QLabel(QStringLiteral("学生编号："), pnlDetail), 1, 0);
    detail->addWidget(edtStudentID, 1, 1);
    detail->addWidget(lblNote, 2, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnPost);
    buttons->addWidget(btnCancelEdit);
    detail->addLayout(buttons, 3, 0, 1, 2);
    detail->setRowStretch(4, 1);
    pnlDetail->setFixedWidth(300);
    pnlDetail->hide();

    auto* middle = new QHBoxLayout;
    middle->addWidget(frmGrid, 1);
    middle->addWidget(pnlDetail);
    auto* root = new QVBoxLayout(this);
    root->addLayout(top);
    root->addLayout(middle, 1);

    // Wraps each handler through a member-function pointer so every button gets the same guarded
    // click.
    auto guarded = [this](QPushButton* AButton, void (TPsmFormStudent::*AHandler)()) {
        connect(AButton, &QPushButton::clicked, this,
                [this, AHandler] { TProcedure::Guarded(this, [this, AHandler] { (this->*AHandler)(); }); });
    };
    guarded(btnAdd, &TPsmFormStudent::btnAddClick);
    guarded(btnModify, &TPsmFormStudent::btnModifyClick);
    guarded(btnDelete, &TPsmFormStudent::btnDeleteClick);
    guarded(btnPost, &TPsmFormStudent::btnPostClick);
    guarded(btnCancelEdit, &TPsmFormStudent::btnCancelEditClick);
    frmGrid->F_DoubleClickButton = nullptr;
    LoadRecords();
}

// Leaves no half-done insert or edit on the query when the form goes away.
TPsmFormStudent::~TPsmFormStudent()
{
    if (IsEditing())
        Query()->Cancel();
}

bool TPsmFormStudent::LoadRecords()
{
    TAnyDB_Firedac listing = TPsmStore(AnyDB).List_Students();
    TDbError error;
    if (!TPsmStore::Open(listing, Query(), &error)) {
        TProcedure::ShowExceptionBox(error.Text, this, QStringLiteral("读取学生账号失败："));
        return false;
    }
    UpdateTitle();
    return true;
}

void TPsmFormStudent::UpdateTitle()
{
    lblTitle->setText(QStringLiteral("多学生账号") + QStringLiteral(" [共%1条记录]").arg(Query()->RecordCount()));
}

bool TPsmFormStudent::IsEditing() const
{
    return Query()->State() == dsEdit || Query()->State() == dsInsert;
}

void TPsmFormStudent::ShowDetail(bool AVisible)
{
    pnlDetail->setVisible(AVisible);
    // While a pupil is edited the list and its buttons wait.
    frmGrid->setEnabled(!AVisible);
    for (QPushButton* b : {btnAdd, btnModify, btnDelete})
        b->setEnabled(!AVisible);
    if (AVisible) {
        edtStudentName->setFocus();
        edtStudentName->selectAll();
    }
}

// The ID is fetched before appending, so a failure leaves the query untouched. The current row's
// key is remembered so that cancelling the new row can return to it.
void TPsmFormStudent::btnAddClick()
{
    if (IsEditing())
        return;
    TDbError error;
    const int id = TPsmStore(AnyDB).GetNextStudentID(&error);
    if (id <= 0) {
        TProcedure::ShowExceptionBox(error.Text, this, QStringLiteral("无法增加学生账号："));
        return;
    }
    FKeyBeforeAppend = frmGrid->GetCurrentInteger(QStringLiteral("StudentID"));
    if (!Query()->Append())
        return;
    Query()->FieldByName(QStringLiteral("StudentID"))->SetAsInteger(id);
    edtStudentID->setText(QString::number(id));
    edtStudentName->clear();
    ShowDetail(true);
}

void TPsmFormStudent::btnModifyClick()
{
    if (IsEditing())
        return;
    if (Query()->IsEmpty()) {
        TProcedure::ShowHintText(frmGrid->FGrid, QStringLiteral("一条记录也没有！"));
        return;
    }
    // A 0 key tells CancelEditing not to relocate, because a cancelled edit stays on its own row.
    FKeyBeforeAppend = 0;
    if (!Query()->Edit())
        return;
    edtStudentID->setText(Query()->FieldByName(QStringLiteral("StudentID"))->AsString());
    edtStudentName->setText(Query()->FieldByName(QStringLiteral("StudentName"))->AsString());
    ShowDetail(true);
}

void TPsmFormStudent::btnPostClick()
{
    if (!IsEditing())
        return;
    // Spaces alone count as an empty name.
    const QString name = edtStudentName->text().trimmed();
    if (name.isEmpty()) {
        TProcedure::MsgBox(this, QStringLiteral("学生姓名不能为空！"), MsgFlags::IconStop);
        edtStudentName->setFocus();
        return;
    }
    Query()->FieldByName(QStringLiteral("StudentName"))->SetAsString(name);
    if (!Query()->Post()) {
        TProcedure::MsgBox(this, QStringLiteral("保存失败，提示内容如下：\r\n") + Query()->LastError(), MsgFlags::IconStop,
                           QStringLiteral("保存失败"));
        return;
    }
    // On a failed post the panel stays open with the edit pending, so the user can correct it or
    // cancel.
    ShowDetail(false);
    UpdateTitle();
    // The pupil logged in may be the one renamed: the list and the status bar follow.
    if (PsmStudents)
        PsmStudents->LoadFromDB(AnyDB);
    TShell_004_PrimarySchoolMath::ShowCurrentStudent();
}

// After a cancelled insert the cursor is moved back to the row selected before Add. This is
// skipped when that row's key was 0 or less.
void TPsmFormStudent::CancelEditing()
{
    if (!IsEditing())
        return;
    const bool wasInsert = Query()->State() == dsInsert;
    Query()->Cancel();
    if (wasInsert && FKeyBeforeAppend > 0)
        Query()->Locate(QStringLiteral("StudentID"), FKeyBeforeAppend);
}

void TPsmFormStudent::btnCancelEditClick()
{
    CancelEditing();
    ShowDetail(false);
}

// Student 1 and the pupil now logged in can never be deleted. Both checks come before the
// confirmation question.
void TPsmFormStudent::btnDeleteClick()
{
    if (IsEditing())
        return;
    if (Query()->IsEmpty()) {
        TProcedure::ShowHintText(frmGrid->FGrid, QStringLiteral("一条记录也没有！"));
        return;
    }
    const int id = Query()->FieldByName(QStringLiteral("StudentID"))->AsInteger();
    if (id == 1) {
        TProcedure::MsgBox(this, QStringLiteral("编号为1的学生账号为默认账号，不能删除！"), MsgFlags::IconWarning);
        return;
    }
    if (PsmApp && id == PsmApp->StudentID) {
        TProcedure::MsgBox(this, QStringLiteral("不能删除当前的学生账号。#13#10#13#10请以1号学生账号登录，再删除其它学生账号！"),
                           MsgFlags::IconWarning);
        return;
    }
    if (TProcedure::MsgBox(this, QStringLiteral("真的要删除吗？"), MsgFlags::YesNo | MsgFlags::IconWarning) !=
        MsgAnswer::Yes)
        return;
    if (!Query()->Delete()) {
        TProcedure::ShowExceptionBox(Query()->LastError(), this, QStringLiteral("删除失败："));
        return;
    }
    UpdateTitle();
}

void TPsmFormStudent::closeEvent(QCloseEvent* AEvent)
{
    CancelEditing();
    ShowDetail(false);
    QDialog::closeEvent(AEvent);
}

// Escape and the dialog's cancel both come here, so a pending edit is undone before the dialog
// closes.
void TPsmFormStudent::reject()
{
    CancelEditing();
    ShowDetail(false);
    QDialog::reject();
}

void TPsmFormStudent::UI_Show(QWidget* AOwner)
{
    {
        TPsmFormStudent form(AOwner);
        form.exec();
    }
    if (PsmStudents)
        PsmStudents->LoadFromDB(AnyDB);
}
