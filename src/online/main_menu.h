#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;
struct TBackupSettings;

// The main window's menu bar and the program-level actions behind it. The window takes the bar
// with SetupMenuBar; the module keeps the actions and builds the changing items (backup
// folders, popular Kiblets) when their menus open.
class TDmMainMenu : public QObject {
    Q_OBJECT
public:
    explicit TDmMainMenu(QObject* parent = nullptr);
    ~TDmMainMenu() override;

    // Set by the update check once it is built in; the menu items call it.
    static std::function<void()>& OnUpdateManual();
    // Updates come from the site only to a portable program; an installed one gets them from the
    // system's package manager, and its menu says so.
    static bool UpdateOffered();
    static QString UpdateCaption();
    // Where the popular list comes from (the client service unless a test says otherwise).
    // Returns at once; ADone gets the list text (empty on any failure) from the event loop.
    std::function<void(std::function<void(const QString& AText)> ADone)> FetchPopularKibletsText;

    QPointer<QMenuBar> FMainMenu;
    QMenu* menuSystem = nullptr;
    QMenu* menuToolbox = nullptr;
    QMenu* menuDatabase = nullptr;
    QMenu* menuImportData = nullptr;
    QMenu* menuOtherSoftware = nullptr;
    QMenu* menuAboutRoot = nullptr;
    QMenu* menuDeveloper = nullptr;
    QAction* menuWindowsCalc = nullptr;
    QAction* menuWindowsNotepad = nullptr;
    QAction* menuWindowsCmd = nullptr;
    QAction* menuOpenBackupFolder_Mod = nullptr;
    QAction* menuOpenBackupFolder_End = nullptr;
    QAction* menuPopularKiblet_Mod = nullptr;
    QAction* menuPopularKiblet_End = nullptr;
    QAction* menuTopMost = nullptr;

    QAction* Action_OpenWorkFolder = nullptr;
    QAction* Action_OpenBackupFolder = nullptr;
    QAction* Action_DataBackupSetting = nullptr;
    QAction* Action_UpdateManual = nullptr;

    bool IsFirstClickOtherSoftwareMenu = true;

    // Puts the bar on the window (which then owns it).
    void SetupMenuBar(QWidget* AMainWindow);

    // The base folders whose backup folders the menu offers: the forced one and the timer and
    // closing disks that are in use; trimmed, without empties and repeats, sorted.
    static QStringList BackupBaseDirs(const TBackupSettings& S);
    void BuildMenuItems_BackupDirs();
    void BuildMenuItems_PopularKiblets(const QString& AListText);

    void menuDatabaseFolderClick();
    void menuPopularSoftwareFolderClick();
    void menuPopularKiblet_ModClick(QAction* AItem);
    void menuCreateDesktopShortcutClick();
    void menuDataHelp001Click();
    void menuDataHelp002Click();
    void menuOpenDefaultWebBrowserClick();
    void menuOpenIEClick();
    void menuContactWebsiteClick();
    void menuContactQQClick();
    void menuTopMostClick();
    void menuAboutClick();
    void menuWindowsCalcClick();
    void menuWindowsNotepadClick();
    void menuWindowsCmdClick();
    // Opens the program's folder; when it cannot be opened, a box names it.
    void Action_OpenWorkFolderExecute();
    static QString WorkFolderNotOpenedText(const QString& ADir);
    void Action_OpenBackupFolderExecute(QAction* AItem);
    void Action_DataBackupSettingExecute();
    void Action_UpdateManualExecute();

    // The desktop programs standing in for the classic calculator, editor and command line.
    static QStringList CalculatorPrograms();
    static QStringList EditorPrograms();
    static QStringList TerminalPrograms();

    static QString BackupFolderCaptionPrefix() { return QStringLiteral("打开备份文件夹"); }
    static QString PopularItemNamePrefix() { return QStringLiteral("menuPopularKiblet__"); }

private:
    void DataModuleCreate();
    QAction* AddItem(QMenu* AMenu, const QString& AName, const QString& ACaption, std::function<void()> AOnClick = {});
    static void ClearBetween(QMenu* AMenu, QAction* AStart, QAction* AEnd);
    QWidget* MainWindow() const;
};
