/*
 * A dialog that asks for the title and remark a sum is saved under, with its total shown
 * read-only. UI_Show fills the three edits, runs the dialog modally and, on OK, hands back the
 * trimmed title and remark. btnOKClick keeps the dialog open while the title is blank or either
 * text is too long.
 */
#include "kiblets/001/dlg_input_sum_title.h"

#include "kiblets/001/sum_record.h"
#include "kiblets/001/sum_store.h"
#include "platform/user_prompt.h"
#include "util/tx_str.h"
#include "views/procedure_messages.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

TDlgInputSumTitle::TDlgInputSumTitle(QWidget* AOwner) : TBaseDlgOKCancel(AOwner)
{
    setObjectName(QStringLiteral("DlgInputSumTitle"));
    setWindowTitle(QStringLiteral("保存求和结果"));
    EditTitle = new QLineEdit(pnlClient);
    EditTitle->setObjectName(QStringLiteral("EditTitle"));
    EditSumText = new QLineEdit(pnlClient);
    EditSumText->setObjectName(QStringLiteral("EditSumText"));
    EditSumText->setReadOnly(true);
    EditSumText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    EditRemark = new QLineEdit(pnlClient);
    EditRemark->setObjectName(QStringLiteral("EditRemark"));

    auto* grid = new QGridLayout(pnlClient);
    grid->setContentsMargins(16, 16, 16, 8);
    grid->setVerticalSpacing(10);
    grid->addWidget(new QLabel(QStringLiteral("名称标题："), pnlClient), 0, 0);
    grid->addWidget(EditTitle, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("合计结果："), pnlClient), 1, 0);
    grid->addWidget(EditSumText, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("备注："), pnlClient), 2, 0);
    grid->addWidget(EditRemark, 2, 1);
    EditTitle->setMinimumWidth(300);
    resize(420, 190);
    EditTitle->setFocus();
}

void TDlgInputSumTitle::btnOKClick()
{
    // The base handler runs first, and each failed check after it sets mrNone so the dialog stays
    // open.
    TBaseDlgOKCancel::btnOKClick();
    // The title is trimmed first, so a title of only spaces counts as empty.
    if (xTrim(EditTitle->text()).isEmpty()) {
        TProcedure::MsgBox(this, QStringLiteral("名称标题不能为空，请输入名称标题！"), MsgFlags::IconStop);
        EditTitle->setFocus();
        EditTitle->selectAll();
        SetModalResult(mrNone);
        return;
    }
    // Said here, in words, rather than cut quietly or refused by the database.
    const QString refusal = T001SumStore::CheckTextLengths(xTrim(EditTitle->text()), xTrim(EditRemark->text()));
    if (!refusal.isEmpty()) {
        TProcedure::MsgBox(this, refusal, MsgFlags::IconStop);
        SetModalResult(mrNone);
    }
}

bool TDlgInputSumTitle::UI_Show(QWidget* AOwner, const QString& ASumText, QString& ARemark, QString& ATitle)
{
    TDlgInputSumTitle dlg(AOwner);
    dlg.EditSumText->setText(ASumText);
    dlg.EditRemark->setText(ARemark);
    // The caller's current title and remark are put in the edits, so the user can change them
    // instead of typing them again.
    dlg.EditTitle->setText(ATitle);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // The reference arguments are written only on OK; on cancel they keep the caller's values.
    ATitle = xTrim(dlg.EditTitle->text());
    ARemark = xTrim(dlg.EditRemark->text());
    return true;
}
