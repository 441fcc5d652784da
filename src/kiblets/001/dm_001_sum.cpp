/*
 * Builds the sum calculator's left-tree menu: a history folder with one entry, and a help folder
 * holding a hidden demo-data entry and the help entry. The history and help actions run inside
 * TProcedure::Guarded. History opens the history dialog over the main form, and help opens the
 * calculator's page on the site. The menu has no parent, so the destructor deletes it.
 */
#include "kiblets/001/dm_001_sum.h"

#include "host/globals.h"
#include "host/kiblet_config.h"
#include "host/main_form_instance.h"
#include "host/site_links.h"
#include "kiblets/001/form_sum_history.h"
#include "online/web_site.h"
#include "views/procedure_messages.h"
#include "views/tool_glyphs.h"

#include <QAction>
#include <QMenu>

TDm001Sum::TDm001Sum(QObject* AParent) : QObject(AParent)
{
    setObjectName(QStringLiteral("Dm001Sum"));
    // Created without a parent because this object is a QObject, not a widget, and a QMenu's
    // parent must be a widget. Ownership stays here and ends in the destructor.
    PopupMenu_LeftTree = new QMenu;
    PopupMenu_LeftTree->setObjectName(QStringLiteral("PopupMenu_LeftTree"));

    QMenu* history = PopupMenu_LeftTree->addMenu(QStringLiteral("历史记录"));
    menuHistoryFolder = history->menuAction();
    menuHistoryFolder->setObjectName(QStringLiteral("menuHistoryFolder"));
    menuHistory = history->addAction(QStringLiteral("历史记录"));
    menuHistory->setObjectName(QStringLiteral("menuHistory"));

    QMenu* help = PopupMenu_LeftTree->addMenu(QStringLiteral("帮助说明"));
    menuHelpFolder = help->menuAction();
    menuHelpFolder->setObjectName(QStringLiteral("menuHelpFolder"));
    menuDemoData = help->addAction(QStringLiteral("填写演示数据"));
    menuDemoData->setObjectName(QStringLiteral("menuDemoData"));
    menuDemoData->setVisible(false);
    menuHelp = help->addAction(QStringLiteral("使用说明 "));
    menuHelp->setObjectName(QStringLiteral("menuHelp"));

    TxToolGlyphs::GiveImages(PopupMenu_LeftTree);
    TxToolGlyphs::SetGlyph(menuHistoryFolder, TxToolGlyphs::Folder);
    TxToolGlyphs::SetGlyph(menuHistory, TxToolGlyphs::History);
    TxToolGlyphs::SetGlyph(menuHelpFolder, TxToolGlyphs::Folder);
    TxToolGlyphs::SetGlyph(menuDemoData, TxToolGlyphs::Demo);
    TxToolGlyphs::SetGlyph(menuHelp, TxToolGlyphs::Help);

    // The handlers run inside TProcedure::Guarded with no parent widget.
    connect(menuHistory, &QAction::triggered, this,
            [this] { TProcedure::Guarded(nullptr, [this] { menuHistoryClick(); }); });
    connect(menuHelp, &QAction::triggered, this, [this] { TProcedure::Guarded(nullptr, [this] { menuHelpClick(); }); });
}

TDm001Sum::~TDm001Sum()
{
    delete PopupMenu_LeftTree;
}

void TDm001Sum::menuHistoryClick()
{
    // With no main form, the history dialog opens without an owner.
    TFormSumHistory::UI_Show_AsDialog(MainFormInstance ? MainFormInstance->Form : nullptr);
}

void TDm001Sum::menuHelpClick()
{
    // Without the site links or a current kiblet there is no URL to build, so the click does
    // nothing.
    if (SiteLinks && CurrentKiblet)
        TWebSite::OpenPage_OrSay(MainFormInstance ? MainFormInstance->Form : nullptr,
                                 SiteLinks->KibletPageUrl(CurrentKiblet->GetAppID_AppName()), QStringLiteral("使用说明"));
}
