/*
 * Edits the title and group of the dataset's current row and shows its creation and update times.
 * SetDataSet binds the three edits to the row and sets the group picker from the row's GroupID,
 * remembering the group the picker then shows. btnOKClick runs the base OK handling, puts the row
 * in edit mode, writes GroupID only when the picker's choice differs from that remembered group,
 * and posts the row. TDlg007ArticleProperty_UI::Show joins these steps into one modal call.
 */
#include "kiblets/007/dlg_007_article_property.h"

#include "data/dataset.h"
#include "data/field.h"
#include "views/db_edit.h"
#include "kiblets/007/group_picker_selection.h"
#include "views/group_combo_box.h"
#include "views/procedure_messages.h"

#include <QGridLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Category id handed to the group picker through SetCategoryID.
constexpr int kCategoryID = 1;
}

TDlg007ArticleProperty::TDlg007ArticleProperty(QWidget* AOwner) : TBaseDlgOKCancel(AOwner)
{
    setObjectName(QStringLiteral("Dlg007ArticleProperty"));
    setWindowTitle(QStringLiteral("属性"));

    FPageControl = new QTabWidget(pnlClient);
    FPageControl->setObjectName(QStringLiteral("PageControl1"));
    auto* page = new QWidget(FPageControl);
    page->setObjectName(QStringLiteral("TabSheetGeneral"));
    FPageControl->addTab(page, QStringLiteral("常规"));

    lblTitle = new QLabel(QStringLiteral("文档标题"), page);
    EditTitle = new TDBEdit(page);
    EditTitle->setObjectName(QStringLiteral("EditTitle"));
    EditTitle->SetDataField(QStringLiteral("TITLE"));
    lblGroupName = new QLabel(QStringLiteral("分组"), page);
    frmGroupComboBox = new TFrameGroupComboBox(page);
    frmGroupComboBox->setObjectName(QStringLiteral("frmGroupComboBox"));
    frmGroupComboBox->setStyleSheet(QStringLiteral("QComboBox { color: black; }"));
    frmGroupComboBox->SetCategoryID(kCategoryID);
    lblCreationDateTime = new QLabel(QStringLiteral("创建时间"), page);
    EditCreationDateTime = new TDBEdit(page);
    EditCreationDateTime->setObjectName(QStringLiteral("EditCreationDateTime"));
    EditCreationDateTime->DisplayFormat = QStringLiteral("yyyy-mm-dd hh:nn:ss");
    EditCreationDateTime->SetDataField(QStringLiteral("CREATIONDATETIME"));
    // Both time edits are read-only, so OK can only post changes to the title and the group.
    EditCreationDateTime->SetReadOnly(true);
    lblUpdateDateTime = new QLabel(QStringLiteral("更新时间"), page);
    EditUpdateDateTime = new TDBEdit(page);
    EditUpdateDateTime->setObjectName(QStringLiteral("EditUpdateDateTime"));
    EditUpdateDateTime->DisplayFormat = QStringLiteral("yyyy-mm-dd hh:nn:ss");
    EditUpdateDateTime->SetDataField(QStringLiteral("UPDATEDATETIME"));
    EditUpdateDateTime->SetReadOnly(true);

    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(10);
    grid->addWidget(lblTitle, 0, 0);
    grid->addWidget(EditTitle, 0, 1, 1, 2);
    grid->addWidget(lblGroupName, 1, 0);
    // The picker lines up with the creation-time edit.
    grid->addWidget(frmGroupComboBox, 1, 1, Qt::AlignLeft);
    grid->addWidget(lblCreationDateTime, 2, 0);
    grid->addWidget(EditCreationDateTime, 2, 1);
    grid->addWidget(lblUpdateDateTime, 3, 0);
    grid->addWidget(EditUpdateDateTime, 3, 1);
    // Column 2 takes the spare width, so only the title edit, which spans columns 1 and 2, grows
    // with the dialog.
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(4, 1);
    EditTitle->setMinimumWidth(360);
    EditCreationDateTime->setFixedWidth(213);
    EditUpdateDateTime->setFixedWidth(213);
    // The combo width leaves room for the picker's button and gap, so combo, gap and button
    // together span 213 pixels, the same as the fixed width of the time edits.
    frmGroupComboBox->SetComboWidth(213 - TFrameGroupComboBox::ButtonGap - TFrameGroupComboBox::ButtonWidth);

    auto* root = new QVBoxLayout(pnlClient);
    root->setContentsMargins(6, 6, 6, 0);
    root->addWidget(FPageControl, 1);
    resize(470, 260);
}

void TDlg007ArticleProperty::SetDataSet(TDataSet* ADataSet)
{
    FDataSet = ADataSet;
    for (TDBEdit* e : {EditTitle, EditCreationDateTime, EditUpdateDateTime})
        e->SetDataSource(ADataSet);
    const TField* group = ADataSet && ADataSet->Active() ? ADataSet->FindField(QStringLiteral("GroupID")) : nullptr;
    // With no dataset, an inactive one or no GroupID field, the picker is asked for group 0.
    SelectGroupOf(frmGroupComboBox, group ? group->AsInteger() : 0);
    // The group the picker actually shows is stored, not the row's value, so a group id the picker
    // cannot show does not count as a change at OK.
    FShownGroupID = frmGroupComboBox->CurrentGroupID();
}

void TDlg007ArticleProperty::btnOKClick()
{
    // The base handling runs first; the row is then written only if the dataset still exists
    // (FDataSet is a QPointer), is open and has a row.
    TBaseDlgOKCancel::btnOKClick();
    if (!FDataSet || !FDataSet->Active() || FDataSet->IsEmpty())
        return;
    // Edit puts the row into edit mode so the title typed in the bound edit and the group are
    // posted together.
    FDataSet->Edit();
    // Only a group the user picked is written: a note in no group, or in one deleted since, keeps
    // its group when only the title was changed.
    if (frmGroupComboBox->CurrentGroupID() != FShownGroupID)
        FDataSet->FieldByName(QStringLiteral("GroupID"))->SetAsInteger(frmGroupComboBox->CurrentGroupID());
    // Any failure of the post is shown in a box owned by this dialog.
    TProcedure::PostWithExceptionBox(FDataSet, this);
}

bool TDlg007ArticleProperty_UI::Show(QWidget* AOwner, TDataSet* ADataSet)
{
    // The dialog lives on the stack and is destroyed when Show returns.
    TDlg007ArticleProperty dlg(AOwner);
    dlg.SetDataSet(ADataSet);
    return dlg.exec() == QDialog::Accepted;
}
