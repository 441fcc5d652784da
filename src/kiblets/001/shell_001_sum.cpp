/*
 * Implements the sum calculator's hook. Schema upgrades are handed to T001DatabaseUpdate. At
 * start-up the system record is loaded, Dm001Sum is told whether that worked, and the user is
 * warned on failure. The left frame gets a menu tree driven by Dm001Sum's popup menu.
 */
#include "kiblets/001/shell_001_sum.h"

#include "host/globals.h"
#include "host/main_form_instance.h"
#include "kiblets/001/dm_001_sum.h"
#include "kiblets/001/schema_001.h"
#include "data/sys_record.h"
#include "kiblets/001/sum_store.h"
#include "platform/user_prompt.h"
#include "views/general_menu_tree.h"
#include "views/procedure_messages.h"

#include <QBoxLayout>
#include <QWidget>

bool TShell_001_Sum::TryUpdateDatabaseStruct(TFbConnection* AConnection, TDbError& AError)
{
    return T001DatabaseUpdate::AlterStruct_All(AConnection, AError);
}

void TShell_001_Sum::InitGlobalData()
{
    TKibletInterface::InitGlobalData();
    TDbError error;
    // A null Sys short-circuits and counts as not loaded, just like a failed read.
    const bool loaded = Sys && T001SumStore(AnyDB).LoadSysRecord(*Sys, &error);
    // Stored even when false, so later code can tell a failed load from a successful one.
    if (Dm001Sum)
        Dm001Sum->SysRecordLoaded = loaded;
    if (!loaded) {
        // The tabs then start empty and write nothing over what the database may still hold.
        TProcedure::MsgBox(nullptr,
                           QStringLiteral("上次输入的内容读取失败，本次输入的内容不会保存。#13#10#13#10%1").arg(error.Text),
                           MsgFlags::IconWarning);
    }
}

void TShell_001_Sum::Sub_CreateLeftFrame()
{
    TKibletInterface::Sub_CreateLeftFrame();
    // A second call, or a call made before the menu module or the main form's left panel exists,
    // changes nothing.
    if (FLeftTree || !Dm001Sum || !MainFormInstance || !MainFormInstance->LayoutLeft)
        return;
    QWidget* left = MainFormInstance->LayoutLeft;
    FLeftTree = new TFrameGeneralMenuTree(left);
    FLeftTree->setObjectName(QStringLiteral("frmLeftTree"));
    FLeftTree->FAutoClearSelectionAfterMenuClick = true;
    FLeftTree->FMenu1 = Dm001Sum->PopupMenu_LeftTree;
    if (auto* box = qobject_cast<QBoxLayout*>(left->layout())) {
        // Below the panel at the top, in the room the stretch held.
        const int last = box->count() - 1;
        // Only a trailing spacer is removed; any other last item stays, and the tree is simply
        // appended after it.
        if (last >= 0 && box->itemAt(last)->spacerItem())
            delete box->takeAt(last);
        // Stretch 1 lets the tree take the remaining height of the panel.
        box->addWidget(FLeftTree, 1);
    }
    FLeftTree->BuildTree();
}
