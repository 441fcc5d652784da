/*
 * Dialog for adding a group to a category, optionally under a parent group, or for renaming a
 * group. Callers go through TDlgGroup_UI: PrepareForAdd or PrepareForModify sets the category, the
 * parent and the group being changed, and then the dialog runs. On OK, btnOKClick trims the name,
 * rejects an empty name or a duplicate under the same parent in the category, and saves through a
 * TGroup. The global Groups cache is updated alongside the table. After a successful save the UI
 * functions tell GroupNotices so that other views refresh.
 */
#include "views/dlg_group.h"

#include "data/db_error.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <memory>

#include "host/globals.h"
#include "platform/user_prompt.h"
#include "util/tx_str.h"
#include "views/group.h"
#include "views/group_category.h"
#include "views/group_notice.h"
#include "views/group_utils.h"
#include "views/procedure_messages.h"

namespace {

QString CategoryNameOf(int ACategoryID)
{
    // With no categories cache the name is empty, and the titles read without it.
    return GroupCategories ? GroupCategories->GetCategoryName_ByCategoryID(ACategoryID) : QString();
}

} // namespace

TDlgGroup::TDlgGroup(QWidget* AOwner)
    : TBaseDlgOKCancel(AOwner), lblGroupName(new QLabel(QStringLiteral("分组名称："), pnlClient)),
      edtGroupName(new QLineEdit(pnlClient)), lblParentGroupName(new QLabel(QStringLiteral("上级分组名称："), pnlClient)),
      edtParentGroupName(new QLineEdit(pnlClient)), lblNote(new QLabel(QStringLiteral("注：分组名称不能重复"), pnlClient))
{
    setObjectName(QStringLiteral("DlgGroup"));
    edtGroupName->setObjectName(QStringLiteral("edtGroupName"));
    edtParentGroupName->setObjectName(QStringLiteral("edtParentGroupName"));
    edtGroupName->setMaxLength(MaxGroupNameLength);
    edtParentGroupName->setReadOnly(true);
    QPalette green = lblNote->palette();
    green.setColor(QPalette::WindowText, QColor(0, 128, 0));
    lblNote->setPalette(green);

    auto* grid = new QGridLayout(pnlClient);
    grid->setContentsMargins(20, 20, 20, 10);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(10);
    grid->addWidget(lblParentGroupName, 0, 0, Qt::AlignRight);
    grid->addWidget(edtParentGroupName, 0, 1);
    grid->addWidget(lblGroupName, 1, 0, Qt::AlignRight);
    grid->addWidget(edtGroupName, 1, 1);
    grid->addWidget(lblNote, 2, 1);
    edtGroupName->setMinimumWidth(240);
    // Starts as a top-level group with the parent row hidden until a prepare call names a parent.
    ShowParentName(0);
    edtGroupName->setFocus();
}

void TDlgGroup::ShowParentName(int AParentGroupID)
{
    // Only a positive id counts as a parent; 0 or less hides the row.
    const bool shown = AParentGroupID > 0;
    lblParentGroupName->setVisible(shown);
    edtParentGroupName->setVisible(shown);
    edtParentGroupName->setText(shown && Groups ? Groups->GetGroupName_ByGroupID(AParentGroupID) : QString());
}

void TDlgGroup::PrepareForAdd(int ACategoryID, int AParentGroupID)
{
    FCategoryID = ACategoryID;
    FParentGroupID = AParentGroupID;
    // Cleared, so no group from an earlier modify is carried into an add.
    FModifyingGroupID = 0;
    const QString category = CategoryNameOf(ACategoryID);
    setWindowTitle(AParentGroupID > 0 ? QStringLiteral("增加%1分组（二级分组）").arg(category)
                                      : QStringLiteral("增加%1分组").arg(category));
    ShowParentName(AParentGroupID);
}

bool TDlgGroup::PrepareForModify(int AGroupID)
{
    const TGroup* group = Groups ? Groups->Find_ByGroupID(AGroupID) : nullptr;
    // An unknown id, or no cache, returns false, and Show_ForModify then returns without showing
    // the dialog.
    if (!group)
        return false;
    FCategoryID = group->CategoryID;
    FParentGroupID = group->ParentGroupID;
    FModifyingGroupID = AGroupID;
    setWindowTitle(QStringLiteral("修改%1分组 (分组编号：%2)").arg(CategoryNameOf(group->CategoryID)).arg(AGroupID));
    ShowParentName(group->ParentGroupID);
    edtGroupName->setText(group->GroupName);
    return true;
}

void TDlgGroup::btnOKClick()
{
    TBaseDlgOKCancel::btnOKClick();
    const QString name = xTrim(edtGroupName->text());
    // The trimmed name is written back, so the user sees exactly what will be checked and saved.
    edtGroupName->setText(name);
    if (name.isEmpty()) {
        TProcedure::MsgBox(this, QStringLiteral("分组名称不能为空！"), MsgFlags::IconStop);
        edtGroupName->setFocus();
        SetModalResult(mrNone);
        return;
    }
    // Without the Groups cache no duplicate check is made. A rename leaves the group itself out,
    // so keeping group 7's own name is not a duplicate.
    const bool exists =
        Groups && (IsAdd() ? Groups->IsExist_ByGroupName(FCategoryID, name, FParentGroupID)
                           : Groups->IsExist_ByGroupName_ExcludeSelf(FCategoryID, name, FModifyingGroupID,
                                                                     FParentGroupID));
    if (exists) {
        TProcedure::MsgBox(this,
                           QStringLiteral("系统中已经存在分组名称<%1>，不能重复，请输入其它分组名称！").arg(name),
                           MsgFlags::IconStop, QStringLiteral("名称重复"));
        edtGroupName->setFocus();
        edtGroupName->selectAll();
        SetModalResult(mrNone);
        return;
    }
    // A failed save keeps the dialog open with the name, so the user can try again.
    if (!(IsAdd() ? SaveAdd(name) : SaveModify(name)))
        SetModalResult(mrNone);
}

bool TDlgGroup::SaveAdd(const QString& AName)
{
    auto group = std::make_unique<TGroup>();
    group->CategoryID = FCategoryID;
    group->ParentGroupID = FParentGroupID;
    group->GroupName = AName;
    TDbError error;
    // An insert that leaves GroupID at zero or below also counts as a failure.
    if (!group->DB_Insert(&error) || group->GroupID <= 0) {
        TGroupUtils::ShowFailure(this, QStringLiteral("添加分组失败，请重试！"), error);
        return false;
    }
    FResultGroupID = group->GroupID;
    // Ownership passes to the cache through release. Without a cache the unique_ptr deletes the
    // group on return, but FResultGroupID keeps its id.
    if (Groups)
        Groups->Add(group.release());
    return true;
}

bool TDlgGroup::SaveModify(const QString& AName)
{
    TGroup* group = Groups ? Groups->Find_ByGroupID(FModifyingGroupID) : nullptr;
    if (!group) {
        TProcedure::MsgBox(this, QStringLiteral("修改分组失败，请重试！"), MsgFlags::IconStop);
        return false;
    }
    // The cached object is changed in place before DB_Update, and the old name is kept to put back
    // if the update fails.
    const QString oldName = group->GroupName;
    group->GroupName = AName;
    TDbError error;
    if (!group->DB_Update(&error)) {
        // The cache keeps what the table holds, so no view shows a name that was not stored.
        group->GroupName = oldName;
        TGroupUtils::ShowFailure(this, QStringLiteral("修改分组失败，请重试！"), error);
        return false;
    }
    return true;
}

int TDlgGroup_UI::Show_ForAdd(QWidget* AOwner, int ACategoryID, int AParentGroupID)
{
    TDlgGroup dlg(AOwner);
    dlg.PrepareForAdd(ACategoryID, AParentGroupID);
    // Cancel, or no new id, returns 0, and nothing is notified.
    if (dlg.exec() != QDialog::Accepted || dlg.FResultGroupID <= 0)
        return 0;
    if (GroupNotices)
        GroupNotices->Notify_AddGroup(dlg.FResultGroupID);
    return dlg.FResultGroupID;
}

bool TDlgGroup_UI::Show_ForModify(QWidget* AOwner, int AGroupID)
{
    TDlgGroup dlg(AOwner);
    if (!dlg.PrepareForModify(AGroupID))
        return false;
    if (dlg.exec() != QDialog::Accepted)
        return false;
    if (GroupNotices)
        GroupNotices->Notify_RefreshAllGroups();
    return true;
}
