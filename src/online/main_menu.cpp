/*
 * Builds the main menu bar and its actions, and handles their clicks. DataModuleCreate creates the
 * bar without a parent and fills the "系统", "工具箱", "数据库", "Zanbu其它软件" and "关于" menus through
 * AddItem. Some items stay hidden so they can still be found by name. Two lists are built at run
 * time between a hidden pair of marker items: backup folders, rebuilt each time the database menu
 * opens, and popular Kiblets, fetched once per run. SetupMenuBar gives the bar to the main window.
 * Update commands run the static OnUpdateManual hook, which another part of the program fills.
 */
#include "online/main_menu.h"

#include "data/database_backup.h"
#include "host/app_paths.h"
#include "host/globals.h"
#include "host/kiblet_config.h"
#include "host/main_form_instance.h"
#include "host/options.h"
#include "host/program_identity.h"
#include "host/site_links.h"
#include "online/about_dialog.h"
#include "online/popular_kiblets.h"
#include "online/web_site.h"
#include "platform/tx_link_file.h"
#include "platform/tx_win.h"
#include "platform/user_prompt.h"
#include "util/tx_shown_text.h"
#include "views/dlg_database_backup_setting.h"
#include "views/procedure_messages.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

TDmMainMenu::TDmMainMenu(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("DmMainMenu"));
    // The default fetch asks the service over HTTP. The member can be replaced before the menu
    // first opens, for example to give canned text.
    FetchPopularKibletsText = [this](std::function<void(const QString&)> ADone) {
        TMyHttpUtils::DoHttp_GetPopularKibletsString(this, std::move(ADone));
    };
    // The bar and its actions exist as soon as the object is built.
    DataModuleCreate();
}

TDmMainMenu::~TDmMainMenu()
{
    // A bar never handed to a window is still ours.
    if (FMainMenu && !FMainMenu->parent())
        delete FMainMenu.data();
}

std::function<void()>& TDmMainMenu::OnUpdateManual()
{
    // One hook shared by every menu and the banner. It is empty until assigned, so every caller
    // checks it before calling.
    static std::function<void()> hook;
    return hook;
}

// The first program that TxWin::FindProgram finds from the list is what the toolbox item starts. A
// desktop without any of them gets no item.
QStringList TDmMainMenu::CalculatorPrograms()
{
    return {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"), QStringLiteral("mate-calc"),
            QStringLiteral("galculator"), QStringLiteral("qalculate-gtk"), QStringLiteral("xcalc")};
}

QStringList TDmMainMenu::EditorPrograms()
{
    return {QStringLiteral("gnome-text-editor"), QStringLiteral("gedit"), QStringLiteral("kate"),
            QStringLiteral("kwrite"), QStringLiteral("mousepad"), QStringLiteral("pluma"),
            QStringLiteral("xed"), QStringLiteral("leafpad")};
}

QStringList TDmMainMenu::TerminalPrograms()
{
    return {QStringLiteral("x-terminal-emulator"), QStringLiteral("gnome-terminal"), QStringLiteral("konsole"),
            QStringLiteral("xfce4-terminal"), QStringLiteral("mate-terminal"), QStringLiteral("xterm")};
}

QAction* TDmMainMenu::AddItem(QMenu* AMenu, const QString& AName, const QString& ACaption,
                              std::function<void()> AOnClick)
{
    // The caption "-" makes a separator instead of an item. Either way the object name is set, so
    // hidden items and separators can be found by name.
    QAction* a = ACaption == QLatin1String("-") ? AMenu->addSeparator() : AMenu->addAction(ACaption);
    a->setObjectName(AName);
    // Items made without a handler do nothing when triggered; their code, if any, is connected
    // elsewhere.
    if (AOnClick)
        connect(a, &QAction::triggered, this, [f = std::move(AOnClick)] { f(); });
    return a;
}

void TDmMainMenu::DataModuleCreate()
{
    // Created without a parent: the destructor owns it until a window takes it.
    FMainMenu = new QMenuBar;
    FMainMenu->setObjectName(QStringLiteral("MainMenu1"));

    // These actions belong to this object and not to any menu. Action_OpenBackupFolder gets no
    // triggered handler here, because backup items call Action_OpenBackupFolderExecute with their
    // own folder.
    Action_OpenWorkFolder = new QAction(QStringLiteral("打开Zanbu文件夹"), this);
    Action_OpenWorkFolder->setObjectName(QStringLiteral("Action_OpenWorkFolder"));
    connect(Action_OpenWorkFolder, &QAction::triggered, this, [this] { Action_OpenWorkFolderExecute(); });
    Action_OpenBackupFolder = new QAction(BackupFolderCaptionPrefix(), this);
    Action_OpenBackupFolder->setObjectName(QStringLiteral("Action_OpenBackupFolder"));
    Action_DataBackupSetting = new QAction(QStringLiteral("数据库备份设置"), this);
    Action_DataBackupSetting->setObjectName(QStringLiteral("Action_DataBackupSetting"));
    connect(Action_DataBackupSetting, &QAction::triggered, this, [this] { Action_DataBackupSettingExecute(); });
    Action_UpdateManual = new QAction(UpdateCaption(), this);
    // Update is offered only when running portable or with no App, and the three update items
    // below follow the same rule.
    Action_UpdateManual->setEnabled(UpdateOffered());
    Action_UpdateManual->setObjectName(QStringLiteral("Action_UpdateManual"));
    connect(Action_UpdateManual, &QAction::triggered, this, [this] { Action_UpdateManualExecute(); });

    // Both come from the site file and go into captions only.
    const QString website = TxShownText::Menu(SiteLinks ? SiteLinks->CompanyWebsite
                                                        : QLatin1String(TCopyright::DefaultCompanyWebsite));
    // With no SiteLinks, the website falls back to the default one and the QQ caption is left
    // empty.
    const QString qq = TxShownText::Menu(SiteLinks ? SiteLinks->CompanyQQ : QString());

    // 系统
    menuSystem = FMainMenu->addMenu(QStringLiteral("系统"));
    menuSystem->setObjectName(QStringLiteral("menuSystem"));
    // Hidden but kept, so it can still be found by name.
    AddItem(menuSystem, QStringLiteral("menuSystemTopMost"), QStringLiteral("置顶，让本软件显示在最前方"))->setVisible(false);
    AddItem(menuSystem, QStringLiteral("menuSystemUpdate"), UpdateCaption(), [this] { Action_UpdateManualExecute(); })
        ->setEnabled(UpdateOffered());
    AddItem(menuSystem, QStringLiteral("N1"), QStringLiteral("-"));
    AddItem(menuSystem, QStringLiteral("menuCreateDesktopShortcut"), QStringLiteral("创建桌面快递方式"),
            [this] { menuCreateDesktopShortcutClick(); });
    AddItem(menuSystem, QStringLiteral("menuOpenWorkFolder"), QStringLiteral("打开Zanbu文件夹"),
            [this] { Action_OpenWorkFolderExecute(); });
    AddItem(menuSystem, QStringLiteral("menuOpenWorkFolder2"), QStringLiteral("打开Zanbu文件夹"))->setVisible(false);

    // 工具箱: the desktop's own calculator, editor and terminal, offered only when installed.
    menuToolbox = FMainMenu->addMenu(QStringLiteral("工具箱"));
    menuToolbox->setObjectName(QStringLiteral("menuToolbox"));
    menuWindowsCalc = AddItem(menuToolbox, QStringLiteral("menuWindowsCalc"), QStringLiteral("Windows 计算器"),
                              [this] { menuWindowsCalcClick(); });
    // Visibility is decided once, while the menu is built: a program installed later shows up only
    // in the next run.
    menuWindowsCalc->setVisible(!TxWin::FindProgram(CalculatorPrograms()).isEmpty());
    menuWindowsNotepad = AddItem(menuToolbox, QStringLiteral("menuWindowsNotepad"), QStringLiteral("Windows 记事本"),
                                 [this] { menuWindowsNotepadClick(); });
    menuWindowsNotepad->setVisible(!TxWin::FindProgram(EditorPrograms()).isEmpty());
    menuWindowsCmd = AddItem(menuToolbox, QStringLiteral("menuWindowsCmd"), QStringLiteral("Windows 命令行"),
                             [this] { menuWindowsCmdClick(); });
    menuWindowsCmd->setVisible(!TxWin::FindProgram(TerminalPrograms()).isEmpty());
    AddItem(menuToolbox, QStringLiteral("menuWindowsPaint"), QStringLiteral("Windows 画图"))->setVisible(false);
    AddItem(menuToolbox, QStringLiteral("N2"), QStringLiteral("-"));
    AddItem(menuToolbox, QStringLiteral("menuWindowsControlPanel"), QStringLiteral("打开 Windows 控制面板"))->setVisible(false);

    // 数据库
    menuDatabase = FMainMenu->addMenu(QStringLiteral("数据库"));
    menuDatabase->setObjectName(QStringLiteral("menuDatabase"));
    menuImportData = menuDatabase->addMenu(QStringLiteral("导入数据"));
    menuImportData->setObjectName(QStringLiteral("menuImportData"));
    AddItem(menuDatabase, QStringLiteral("N3"), QStringLiteral("-"));
    AddItem(menuDatabase, QStringLiteral("menuDataHelp001"), QStringLiteral("重装电脑怎么办？"), [this] { menuDataHelp001Click(); });
    AddItem(menuDatabase, QStringLiteral("menuDataHelp002"), QStringLiteral("换新电脑怎么办？"), [this] { menuDataHelp002Click(); });
    AddItem(menuDatabase, QStringLiteral("menuDataHelp003"), QStringLiteral("硬盘坏了怎么办？"))->setVisible(false);
    AddItem(menuDatabase, QStringLiteral("N4"), QStringLiteral("-"));
    AddItem(menuDatabase, QStringLiteral("menuDatabaseWorkFolder"), QStringLiteral("打开Zanbu文件夹"),
            [this] { Action_OpenWorkFolderExecute(); })->setVisible(false);
    // The pair of hidden markers bounds the generated backup items. _Mod also lends its icon to
    // each of them.
    menuOpenBackupFolder_Mod = AddItem(menuDatabase, QStringLiteral("menuOpenBackupFolder_Mod"), BackupFolderCaptionPrefix());
    menuOpenBackupFolder_Mod->setVisible(false);
    menuOpenBackupFolder_End = AddItem(menuDatabase, QStringLiteral("menuOpenBackupFolder_End"), BackupFolderCaptionPrefix());
    menuOpenBackupFolder_End->setVisible(false);
    AddItem(menuDatabase, QStringLiteral("N5"), QStringLiteral("-"));
    AddItem(menuDatabase, QStringLiteral("menuBackupDatabase"), QStringLiteral("备份数据库"))->setVisible(false);
    AddItem(menuDatabase, QStringLiteral("menuRestoreDatabase"), QStringLiteral("恢复数据库"))->setVisible(false);
    AddItem(menuDatabase, QStringLiteral("N6"), QStringLiteral("-"));
    AddItem(menuDatabase, QStringLiteral("menuDataBackupSetting"), QStringLiteral("数据库备份设置"),
            [this] { Action_DataBackupSettingExecute(); });
    // Rebuilt on every opening, so the list follows the current backup settings.
    connect(menuDatabase, &QMenu::aboutToShow, this, [this] { menuDatabaseFolderClick(); });

    // Zanbu其它软件
    menuOtherSoftware = FMainMenu->addMenu(QStringLiteral("Zanbu其它软件"));
    menuOtherSoftware->setObjectName(QStringLiteral("menuOtherSoftware"));
    // The same marker scheme, for the popular-Kiblet list.
    menuPopularKiblet_Mod = AddItem(menuOtherSoftware, QStringLiteral("menuPopularKiblet_Mod"), QStringLiteral("Zanbu"));
    menuPopularKiblet_Mod->setVisible(false);
    menuPopularKiblet_End = AddItem(menuOtherSoftware, QStringLiteral("menuPopularKiblet_End"), QStringLiteral("Zanbu"));
    menuPopularKiblet_End->setVisible(false);
    AddItem(menuOtherSoftware, QStringLiteral("N7"), QStringLiteral("-"));
    AddItem(menuOtherSoftware, QStringLiteral("menuMoreSoftware"), QStringLiteral("更多Zanbu软件..."),
            [] { TWebSite::OpenWebSite_ShortUrl(QStringLiteral("Home/ProductList")); });
    // The handler fetches only on the first opening; later openings return at once.
    connect(menuOtherSoftware, &QMenu::aboutToShow, this, [this] { menuPopularSoftwareFolderClick(); });

    // 关于
    menuAboutRoot = FMainMenu->addMenu(QStringLiteral("关于"));
    menuAboutRoot->setObjectName(QStringLiteral("menuAboutRoot"));
    AddItem(menuAboutRoot, QStringLiteral("menuOpenDefaultWebBrowser"),
            QStringLiteral("官方网站") + website + QStringLiteral("（默认浏览器）"), [this] { menuOpenDefaultWebBrowserClick(); });
    // There is no separate legacy browser on this desktop.
    AddItem(menuAboutRoot, QStringLiteral("menuOpenIE"), QStringLiteral("官方网站") + website + QStringLiteral("（IE浏览器）"),
            [this] { menuOpenIEClick(); })->setVisible(false);
    AddItem(menuAboutRoot, QStringLiteral("N8"), QStringLiteral("-"));
    AddItem(menuAboutRoot, QStringLiteral("menuContactWebsite"), QStringLiteral("联系Zanbu - 网站：%1").arg(website),
            [this] { menuContactWebsiteClick(); });
    AddItem(menuAboutRoot, QStringLiteral("menuContactQQ"), QStringLiteral("联系Zanbu - QQ号：%1").arg(qq),
            [this] { menuContactQQClick(); });
    AddItem(menuAboutRoot, QStringLiteral("menuContactTel"), QStringLiteral("联系Zanbu - 电话"))->setVisible(false);
    AddItem(menuAboutRoot, QStringLiteral("menuContactWeixin"), QStringLiteral("联系Zanbu - 微信"))->setVisible(false);
    AddItem(menuAboutRoot, QStringLiteral("N9"), QStringLiteral("-"));
    AddItem(menuAboutRoot, QStringLiteral("menuAboutUpdate"), UpdateCaption(), [this] { Action_UpdateManualExecute(); })
        ->setEnabled(UpdateOffered());
    AddItem(menuAboutRoot, QStringLiteral("N10"), QStringLiteral("-"));
    menuTopMost = AddItem(menuAboutRoot, QStringLiteral("menuTopMost"), QStringLiteral("软件置顶"));
    menuTopMost->setCheckable(true);
    connect(menuTopMost, &QAction::triggered, this, [this] { menuTopMostClick(); });
    AddItem(menuAboutRoot, QStringLiteral("N11"), QStringLiteral("-"));
    AddItem(menuAboutRoot, QStringLiteral("menuHelpDoc"), QStringLiteral("软件说明"))->setVisible(false);
    AddItem(menuAboutRoot, QStringLiteral("N12"), QStringLiteral("-"));
    AddItem(menuAboutRoot, QStringLiteral("menuAbout"), QStringLiteral("关于软件"), [this] { menuAboutClick(); });

    // Kept for the developers; nothing shows it.
    menuDeveloper = FMainMenu->addMenu(QStringLiteral("开发"));
    menuDeveloper->setObjectName(QStringLiteral("menuDeveloper"));
    menuDeveloper->menuAction()->setVisible(false);

    // The database menu is shown only for a Kiblet with UseFdb. The import submenu is shown only
    // if it holds a visible action that is not a separator.
    menuDatabase->menuAction()->setVisible(CurrentKiblet && CurrentKiblet->UseFdb);
    bool hasImport = false;
    for (QAction* a : menuImportData->actions())
        hasImport = hasImport || (a->isVisible() && !a->isSeparator());
    menuImportData->menuAction()->setVisible(hasImport);
    // Set here, so the first opening of "Zanbu其它软件" starts the fetch.
    IsFirstClickOtherSoftwareMenu = true;
}

void TDmMainMenu::SetupMenuBar(QWidget* AMainWindow)
{
    // Nothing happens for a widget that is not a QMainWindow, or after the bar is gone.
    if (auto* w = qobject_cast<QMainWindow*>(AMainWindow); w && FMainMenu)
        w->setMenuBar(FMainMenu);
}

// Null with no main form instance, so message boxes then have no owner.
QWidget* TDmMainMenu::MainWindow() const { return MainFormInstance ? MainFormInstance->Form : nullptr; }

void TDmMainMenu::ClearBetween(QMenu* AMenu, QAction* AStart, QAction* AEnd)
{
    const QList<QAction*> actions = AMenu->actions();
    // The indexes come from a snapshot of the menu's actions. When either marker is missing,
    // nothing is removed, because from < 0 stops the loop or to = -1 never lets it start. Example:
    // [A, Mod, x, y, End] gives from 1 and to 4, so x and y are removed.
    const qsizetype from = actions.indexOf(AStart), to = actions.indexOf(AEnd);
    for (qsizetype i = from + 1; from >= 0 && i < to; ++i) {
        AMenu->removeAction(actions[i]);
        // Removed from the menu at once, but deleted later, because a generated item may be the
        // one whose trigger is still being handled.
        actions[i]->deleteLater();
    }
}

QStringList TDmMainMenu::BackupBaseDirs(const TBackupSettings& S)
{
    // The closing backup's list always starts with the forced base folder.
    QStringList raw = TDatabaseBackupUtils::ExitDisks(S);
    // Timer-backup disks join the list only while timer backup is on.
    if (S.TimerBackupUsed)
        raw << TDatabaseBackupUtils::TimerDisks(S);
    QStringList result;
    for (const QString& d : raw) {
        const QString t = d.trimmed();
        // Entries are trimmed, empties are dropped and duplicates are kept once before sorting.
        // Example: [" D:/b", "C:/a", "D:/b"] gives ["C:/a", "D:/b"].
        if (!t.isEmpty() && !result.contains(t))
            result << t;
    }
    result.sort();
    return result;
}

void TDmMainMenu::BuildMenuItems_BackupDirs()
{
    ClearBetween(menuDatabase, menuOpenBackupFolder_Mod, menuOpenBackupFolder_End);
    // With no Options, default settings decide the list.
    const TBackupSettings s = Options ? Options->DatabaseBackup->ToBackupSettings() : TBackupSettings();
    for (const QString& disk : BackupBaseDirs(s)) {
        const QString dir = TDatabaseBackupUtils::GetCurrentAppBackupRootDir(disk);
        auto* item = new QAction(
            QStringLiteral("%1 %2").arg(BackupFolderCaptionPrefix(), TxShownText::Menu(dir)), menuDatabase);
        item->setObjectName(QStringLiteral("menuOpenBackupFolder_Item"));
        // The item's data holds the folder itself, and the click opens that.
        item->setData(dir);
        item->setIcon(menuOpenBackupFolder_Mod->icon());
        connect(item, &QAction::triggered, this, [this, item] { Action_OpenBackupFolderExecute(item); });
        // Each new item goes in just before the _End marker, so the items keep the sorted order.
        menuDatabase->insertAction(menuOpenBackupFolder_End, item);
    }
}

void TDmMainMenu::menuDatabaseFolderClick() { BuildMenuItems_BackupDirs(); }

void TDmMainMenu::Action_OpenBackupFolderExecute(QAction* AItem)
{
    if (!AItem)
        return;
    // The folder as it is, not its caption ('&' is doubled there).
    const QString dir = AItem->data().toString().trimmed();
    // An item with no folder does nothing.
    if (!dir.isEmpty())
        TxWin::Shell_OpenFolder_OrParent(dir);
}

void TDmMainMenu::BuildMenuItems_PopularKiblets(const QString& AListText)
{
    ClearBetween(menuOtherSoftware, menuPopularKiblet_Mod, menuPopularKiblet_End);
    TPopularKibletList list;
    list.ReadFromText(AListText);
    for (int i = 0; i < list.Count(); ++i) {
        const TPopularKiblet* k = list.Items(i);
        auto* item = new QAction(TxShownText::Menu(QStringLiteral("Zanbu·%1").arg(k->ChsName)), menuOtherSoftware);
        // The object name carries the prefix and the Kiblet's ID, and the click reads the ID back
        // from it.
        item->setObjectName(PopularItemNamePrefix() + k->GetAppIDName());
        item->setIcon(menuPopularKiblet_Mod->icon());
        connect(item, &QAction::triggered, this, [this, item] { menuPopularKiblet_ModClick(item); });
        menuOtherSoftware->insertAction(menuPopularKiblet_End, item);
    }
}

void TDmMainMenu::menuPopularSoftwareFolderClick()
{
    // Asked once per run: a failed request is not repeated on every opening.
    if (!IsFirstClickOtherSoftwareMenu)
        return;
    // The flag is cleared before the fetch, so a failed or slow request is never started again.
    IsFirstClickOtherSoftwareMenu = false;
    // The items join the menu when the answer is in (an open menu shows them at once).
    if (FetchPopularKibletsText)
        FetchPopularKibletsText([this](const QString& AText) { BuildMenuItems_PopularKiblets(AText); });
}

void TDmMainMenu::menuPopularKiblet_ModClick(QAction* AItem)
{
    // Only generated items pass: the markers and any other action are ignored.
    if (!AItem || !AItem->objectName().startsWith(PopularItemNamePrefix()))
        return;
    TWebSite::OpenWebSite_Kiblets(AItem->objectName().mid(PopularItemNamePrefix().size()));
}

void TDmMainMenu::menuCreateDesktopShortcutClick()
{
    if (!CurrentKiblet)
        return;
    // The program's own desktop entry, named after it, starting this program file with its icon.
    const QString program = CurrentKiblet->AppName;
    const QString name = program + QStringLiteral(".desktop");
    const QString entry = TProgramIdentity::DesktopEntryTemplate(program);
    const QString exe = QCoreApplication::applicationFilePath();
    const QString icon = TProgramIdentity::LauncherIcon(program, QCoreApplication::applicationDirPath());
    // An empty template fails without trying, and so does a failed write: both show the error box.
    // Without a launcher icon, the desktop ID is put in the icon's place.
    if (!entry.isEmpty()
        && TxLinkFile::CreateLinkAtDesktop(
            name, TxLinkFile::FillEntryTemplate(entry, exe, icon.isEmpty() ? TProgramIdentity::DesktopId(program) : icon)))
        TProcedure::MsgBox(MainWindow(), QStringLiteral("成功创建了桌面快捷方式【%1】").arg(name),
                           MsgFlags::IconInformation, QStringLiteral("创建成功"));
    else
        TProcedure::MsgBox(MainWindow(), QStringLiteral("创建桌面快捷方式【%1】失败").arg(name), MsgFlags::IconStop,
                           QStringLiteral("错误"));
}

void TDmMainMenu::Action_OpenWorkFolderExecute()
{
    // An installed program's own folder holds nothing of the user's: its data folder is opened.
    const bool portable = !App || App->GetIsPortable();
    const QString folder = portable ? QCoreApplication::applicationDirPath() : App->GetDataDir();
    const QString exe = QCoreApplication::applicationFilePath();
    // A portable program's file is selected when it exists; otherwise its folder, or the data
    // folder, is opened.
    const bool opened = portable && QFileInfo::exists(exe) ? TxWin::Shell_SelectFile_OrOpenParentDir(exe)
                                                           : TxWin::Shell_OpenFolder_OrParent(folder);
    // Without a file manager the folder is at least named, so the user can go there.
    if (!opened)
        TProcedure::MsgBox(MainWindow(), WorkFolderNotOpenedText(folder), MsgFlags::IconWarning,
                           QStringLiteral("文件夹无法打开"));
}

// Without App, the program is treated as portable, so update is offered.
bool TDmMainMenu::UpdateOffered() { return !App || App->GetIsPortable(); }

QString TDmMainMenu::UpdateCaption()
{
    return UpdateOffered() ? QStringLiteral("软件升级") : QStringLiteral("软件升级（由系统的软件包管理器提供）");
}

QString TDmMainMenu::WorkFolderNotOpenedText(const QString& ADir)
{
    return QStringLiteral("Zanbu文件夹无法打开：没有找到可以打开文件夹的程序。\n\n%1").arg(ADir);
}

void TDmMainMenu::menuDataHelp001Click()
{
    const QStringList lines = {QStringLiteral("重装电脑系统时，请只装C盘，其它盘不要去动。"),
                               QStringLiteral("Zanbu软件是绿色软件，Zanbu软件默认安装在D盘，重装C盘系统盘，对Zanbu没有影响。"),
                               QStringLiteral("如果你把Zanbu软件装在了C盘，请先将Zanbu软件移到D盘或者E盘，再重装电脑系统。"),
                               QStringLiteral("Zanbu默认安装位置为 D:\\Zanbu软件\\"),
                               QStringLiteral("点击【确定】之后，系统自动打开Zanbu软件文件夹。")};
    QString text;
    // Each line is followed by a blank line.
    for (const QString& line : lines)
        text += line + QStringLiteral("\n\n");
    TProcedure::MsgBox(MainWindow(), text, MsgFlags::IconInformation);
    // The work folder is opened once the message box call returns.
    Action_OpenWorkFolderExecute();
}

void TDmMainMenu::menuDataHelp002Click()
{
    TProcedure::MsgBox(MainWindow(),
                       QStringLiteral("Zanbu软件为绿色软件，换电脑时，请将整个Zanbu文件夹复制到新电脑上。\n\n"
                                      "点击【确定】之后，系统自动打开Zanbu软件文件夹。"),
                       MsgFlags::IconInformation);
    // The work folder is opened once the message box call returns, as in menuDataHelp001Click.
    Action_OpenWorkFolderExecute();
}

void TDmMainMenu::menuOpenDefaultWebBrowserClick()
{
    // With no SiteLinks the click does nothing.
    if (SiteLinks)
        TxWin::Shell_OpenUrl_WithDefaultBrowser(SiteLinks->CompanyWebsite);
}

void TDmMainMenu::menuOpenIEClick()
{
    if (SiteLinks)
        TxWin::Shell_OpenUrl_WithIE(SiteLinks->CompanyWebsite);
}

void TDmMainMenu::menuContactWebsiteClick() { TWebSite::OpenWebSite_ShortUrl(QStringLiteral("Home/Contact")); }

void TDmMainMenu::menuContactQQClick()
{
    const QString qq = SiteLinks ? SiteLinks->CompanyQQ : QString();
    // An empty number is copied too, when SiteLinks is missing.
    QApplication::clipboard()->setText(qq);
    // The box belongs to whatever window is active, falling back to the main window.
    QWidget* owner = QApplication::activeWindow() ? QApplication::activeWindow() : MainWindow();
    TProcedure::MsgBox(owner, QStringLiteral("QQ号 %1 已经复制到剪贴板！").arg(qq), MsgFlags::IconInformation,
                       QStringLiteral("复制成功"));
}

// The item's check state, already toggled by the click, is the state applied.
void TDmMainMenu::menuTopMostClick() { TxWnd::SetWindowTopMost(MainWindow(), menuTopMost->isChecked()); }

void TDmMainMenu::menuAboutClick() { TDlgAbout_UI::Show(MainWindow()); }

// The same lists as the visibility checks, searched again at click time.
void TDmMainMenu::menuWindowsCalcClick() { TxWin::StartProgram(TxWin::FindProgram(CalculatorPrograms())); }
void TDmMainMenu::menuWindowsNotepadClick() { TxWin::StartProgram(TxWin::FindProgram(EditorPrograms())); }
void TDmMainMenu::menuWindowsCmdClick() { TxWin::StartProgram(TxWin::FindProgram(TerminalPrograms())); }

void TDmMainMenu::Action_DataBackupSettingExecute() { TDlgDatabaseBackupSetting::UI_Show(MainWindow()); }

void TDmMainMenu::Action_UpdateManualExecute()
{
    // Does nothing until some other part of the program installs the hook.
    if (OnUpdateManual())
        OnUpdateManual()();
}
