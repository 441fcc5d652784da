/*
 * Checks the main menu's visible structure and behaviour: the captions of each menu, the database
 * menu hidden without a database, and menu-bar ownership under both orders of destruction. It also
 * checks backup-folder items rebuilt between their markers from the backup options, the popular
 * list fetched once through a replaceable hook, the top-most toggle and the manual-update hook,
 * the QQ copy box, and the box naming a folder that cannot be opened. The helpers reduce menus to
 * the captions a user sees, and InstalledMainMenuTest redirects HOME, XDG folders and PATH around
 * an installed-program layout.
 */
#include "online_fixture.h"

#include "data/database_backup.h"
#include "host/app_paths.h"
#include "online/main_menu.h"
#include "platform/tx_win.h"
#include "platform/user_prompt.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace {

// Hidden actions are skipped and separators appear as "-", so the list matches what a user sees.
QStringList VisibleCaptions(QMenu* AMenu)
{
    QStringList result;
    for (QAction* a : AMenu->actions())
        if (a->isVisible())
            result << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return result;
}

QStringList BackupItemCaptions(QMenu* AMenu)
{
    QStringList result;
    for (QAction* a : AMenu->actions())
        if (a->isVisible() && a->text().startsWith(TDmMainMenu::BackupFolderCaptionPrefix()))
            result << a->text();
    return result;
}

// A caption is the prefix, a space, and the backup root directory computed for the disk.
QString BackupCaption(const QString& ADisk)
{
    return TDmMainMenu::BackupFolderCaptionPrefix() + u' ' + TDatabaseBackupUtils::GetCurrentAppBackupRootDir(ADisk);
}

} // namespace

class MainMenuTest : public OnlineFixture {};

TEST_F(MainMenuTest, MenuTreeShowsTheDesignedCaptions)
{
    TDmMainMenu menu;
    QStringList top;
    for (QAction* a : menu.FMainMenu->actions())
        if (a->isVisible())
            top << a->text();
    EXPECT_EQ(top, (QStringList{"系统", "工具箱", "数据库", "Zanbu其它软件", "关于"}));

    EXPECT_EQ(VisibleCaptions(menu.menuSystem),
              (QStringList{"软件升级", "-", "创建桌面快递方式", "打开Zanbu文件夹"}));
    // Only what is started through the fixed items is visible; no import entries, no markers.
    EXPECT_EQ(VisibleCaptions(menu.menuDatabase),
              (QStringList{"-", "重装电脑怎么办？", "换新电脑怎么办？", "-", "-", "-", "数据库备份设置"}));
    EXPECT_EQ(VisibleCaptions(menu.menuOtherSoftware), (QStringList{"-", "更多Zanbu软件..."}));
    const QString site = FLinks.CompanyWebsite;
    EXPECT_EQ(VisibleCaptions(menu.menuAboutRoot),
              (QStringList{"官方网站" + site + "（默认浏览器）", "-", "联系Zanbu - 网站：" + site,
                           "联系Zanbu - QQ号：" + FLinks.CompanyQQ, "-", "软件升级", "-", "软件置顶", "-", "-",
                           "关于软件"}));
    // Desktop tools are offered exactly when such a program is installed.
    EXPECT_EQ(menu.menuWindowsCalc->isVisible(), !TxWin::FindProgram(TDmMainMenu::CalculatorPrograms()).isEmpty());
    EXPECT_EQ(menu.menuWindowsCmd->isVisible(), !TxWin::FindProgram(TDmMainMenu::TerminalPrograms()).isEmpty());
    // Still set, because the other-software menu has not been opened yet.
    EXPECT_TRUE(menu.IsFirstClickOtherSoftwareMenu);
}

TEST_F(MainMenuTest, DatabaseMenuHiddenWithoutDatabase)
{
    FKiblet.UseFdb = false;
    TDmMainMenu menu;
    EXPECT_FALSE(menu.menuDatabase->menuAction()->isVisible());
}

TEST_F(MainMenuTest, WindowTakesTheBarAndBothOrdersOfDestructionAreSafe)
{
    {
        // The menu is deleted while the window lives; the window keeps the bar it was given.
        auto* menu = new TDmMainMenu;
        QMainWindow window;
        menu->SetupMenuBar(&window);
        EXPECT_EQ(window.menuBar(), menu->FMainMenu.data());
        delete menu;  // the window still owns its bar
    }
    {
        TDmMainMenu menu;
        { QMainWindow window; menu.SetupMenuBar(&window); }
        EXPECT_TRUE(menu.FMainMenu.isNull());
    }
}

TEST_F(MainMenuTest, BackupFolderItems)
{
    // The default base from an empty disk is always listed. Disks of an unused option are ignored,
    // surrounding spaces are trimmed (" /b1 " gives "/b1"), blank entries are dropped, and repeats
    // give one item.
    const QString base = TDatabaseBackupUtils::ResolveDisk(QString());
    struct Case {
        const char* name;
        bool timerUsed;
        QString timer1, timer2;
        bool exitUsed;
        QString exit1, exit2;
        QStringList disks;
    };
    const std::vector<Case> cases = {
        {"both off: the default base only", false, "/b1", "/b2", false, "/b3", "/b4", {base}},
        {"timer disks when used", true, " /b1 ", "/b2", false, "/b3", "", {base, "/b1", "/b2"}},
        {"repeats and blanks give one item", true, "/b1", "", true, "/b1", "  ", {base, "/b1"}},
        {"closing disks when used", false, "/b1", "", true, "/b4", "/b3", {base, "/b3", "/b4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& o = *FOptions.DatabaseBackup;
        o.TimerBackupUsed = c.timerUsed;
        o.TimerBackupDisk1 = c.timer1;
        o.TimerBackupDisk2 = c.timer2;
        o.ExitingBackupUsed = c.exitUsed;
        o.ExitingBackupDisk1 = c.exit1;
        o.ExitingBackupDisk2 = c.exit2;
        // Cleared so that only the four option disks decide the items.
        o.ForcedBackupDisk.clear();
        TDmMainMenu menu;
        // Built on every opening; a second opening replaces the items rather than adding more.
        menu.menuDatabaseFolderClick();
        menu.menuDatabaseFolderClick();
        QStringList expected;
        // The items appear in sorted disk order, one per distinct disk.
        QStringList sorted = c.disks;
        sorted.sort();
        for (const QString& d : sorted)
            expected << BackupCaption(d);
        EXPECT_EQ(BackupItemCaptions(menu.menuDatabase), expected);
        // The items sit between the two markers.
        const QList<QAction*> all = menu.menuDatabase->actions();
        // The count of actions strictly between the Mod and End markers equals the number of
        // expected items.
        EXPECT_EQ(all.indexOf(menu.menuOpenBackupFolder_End) - all.indexOf(menu.menuOpenBackupFolder_Mod) - 1,
                  expected.size());
    }
}

TEST_F(MainMenuTest, PopularListIsFetchedOnceAndFillsBetweenTheMarkers)
{
    TDmMainMenu menu;
    int fetches = 0;
    menu.FetchPopularKibletsText = [&](std::function<void(const QString&)> ADone) {
        ++fetches;
        // Of these lines, only the first two become items. The repeated id 1, id 0, and the
        // two-part line give none.
        ADone(QStringLiteral("[1_Sum_计算器]\n[2_SayMoney_大写]\n[1_sum_again]\n[0_Bad_x]\n[3_OnlyTwo]\n"));
    };
    menu.menuPopularSoftwareFolderClick();
    menu.menuPopularSoftwareFolderClick();
    // The second opening reuses the first answer instead of fetching again.
    EXPECT_EQ(fetches, 1);
    EXPECT_EQ(VisibleCaptions(menu.menuOtherSoftware),
              (QStringList{"Zanbu·计算器", "Zanbu·大写", "-", "更多Zanbu软件..."}));
    const QList<QAction*> all = menu.menuOtherSoftware->actions();
    // The first item follows the Mod marker, and its object name pads id 1 to "001".
    EXPECT_EQ(all[all.indexOf(menu.menuPopularKiblet_Mod) + 1]->objectName(), "menuPopularKiblet__001_Sum");
}

TEST_F(MainMenuTest, FailedPopularRequestLeavesFixedItemsAndIsNotRepeated)
{
    TDmMainMenu menu;
    int fetches = 0;
    menu.FetchPopularKibletsText = [&](std::function<void(const QString&)> ADone) {
        ++fetches;
        // An empty text counts as a failed request; the fixed items stay, and the request is not
        // retried.
        ADone(QString());
    };
    menu.menuPopularSoftwareFolderClick();
    menu.menuPopularSoftwareFolderClick();
    EXPECT_EQ(fetches, 1);
    EXPECT_EQ(VisibleCaptions(menu.menuOtherSoftware), (QStringList{"-", "更多Zanbu软件..."}));
}

TEST_F(MainMenuTest, TopMostTogglesAndUpdateGoesThroughTheHook)
{
    TDmMainMenu menu;
    int updates = 0;
    // The hook is static, so it is cleared before the test ends; a later trigger would otherwise
    // call a lambda holding a dead local.
    TDmMainMenu::OnUpdateManual() = [&] { ++updates; };
    menu.Action_UpdateManual->trigger();
    TDmMainMenu::OnUpdateManual() = nullptr;
    menu.Action_UpdateManual->trigger();  // nothing installed: nothing happens
    EXPECT_EQ(updates, 1);

    menu.menuTopMost->trigger();
    EXPECT_TRUE(menu.menuTopMost->isChecked());
    menu.menuTopMost->trigger();
    EXPECT_FALSE(menu.menuTopMost->isChecked());
}

TEST_F(MainMenuTest, QQItemCopiesAndSaysSo)
{
    TScopedPrompt prompt;
    TDmMainMenu menu;
    menu.menuContactQQClick();
    ASSERT_EQ(prompt.Prompt.History.size(), 1u);
    EXPECT_EQ(prompt.Prompt.History[0].text, "QQ号 " + FLinks.CompanyQQ + " 已经复制到剪贴板！");
    EXPECT_EQ(prompt.Prompt.History[0].caption, "复制成功");
}

// Without a file manager the program's folder is named in a box instead of nothing happening.
TEST_F(MainMenuTest, AFolderThatCannotBeOpenedIsNamed)
{
    TScopedPrompt prompt;
    QTemporaryDir emptyPath;
    const QByteArray oldPath = qgetenv("PATH");
    // PATH points to an empty folder, so no file manager can be found; it is restored before the
    // check.
    qputenv("PATH", QFile::encodeName(emptyPath.path()));
    TDmMainMenu menu;
    for (QAction* a : menu.menuSystem->actions())
        if (a->objectName() == QStringLiteral("menuOpenWorkFolder"))
            a->trigger();
    qputenv("PATH", oldPath);
    EXPECT_EQ(prompt.Prompt.Texts(),
              QStringList{TDmMainMenu::WorkFolderNotOpenedText(QCoreApplication::applicationDirPath())});
}

// An installed program: its data in the user's folder, updates left to the package manager.
class InstalledMainMenuTest : public MainMenuTest {
protected:
    void SetUp() override
    {
        MainMenuTest::SetUp();
        // Saved before any change, and TearDown restores each one, unsetting those that were
        // unset. PATH is saved here but changed only by the tests.
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "PATH"})
            FSaved.append({name, qgetenv(name)});
        qputenv("HOME", QFile::encodeName(FHome.path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(FHome.path() + "/.local/share"));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(FHome.path() + "/.config"));
        // Program folder /usr/bin, data folder under the redirected XDG data home; FContext.Use
        // makes this the App object for the test.
        FApp = std::make_unique<TApp>("/usr/bin", FHome.path() + "/.local/share/Kiblets/Quillet");
        FContext.Use(&TProgramObjects::App, FApp.get());
    }
    void TearDown() override
    {
        for (const auto& [name, value] : FSaved)
            value.isNull() ? qunsetenv(name) : qputenv(name, value);
        MainMenuTest::TearDown();
    }
    // Finds a System item by object name; returns nullptr when none matches.
    QAction* SystemItem(TDmMainMenu& AMenu, const char* AName)
    {
        for (QAction* a : AMenu.menuSystem->actions())
            if (a->objectName() == QLatin1String(AName))
                return a;
        return nullptr;
    }

    QTemporaryDir FHome;
    std::unique_ptr<TApp> FApp;
    QList<QPair<const char*, QByteArray>> FSaved;
};

TEST_F(InstalledMainMenuTest, UpdatesAreLeftToThePackageManagerAndTheDataFolderIsOpened)
{
    TScopedPrompt prompt;
    TDmMainMenu menu;
    QAction* update = SystemItem(menu, "menuSystemUpdate");
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(update->text(), "软件升级（由系统的软件包管理器提供）");
    // Both the menu item and the manual-update action are disabled.
    EXPECT_FALSE(update->isEnabled());
    EXPECT_FALSE(menu.Action_UpdateManual->isEnabled());

    // With no file manager, the box names the data folder, not the program folder.
    qputenv("PATH", QFile::encodeName(FHome.path()));  // no file manager
    SystemItem(menu, "menuOpenWorkFolder")->trigger();
    EXPECT_EQ(prompt.Prompt.Texts(), QStringList{TDmMainMenu::WorkFolderNotOpenedText(FApp->GetDataDir())});
}

TEST_F(InstalledMainMenuTest, DesktopShortcutIsTheProgramsOwnEntryWithItsIcon)
{
    TScopedPrompt prompt;
    TDmMainMenu menu;
    SystemItem(menu, "menuCreateDesktopShortcut")->trigger();
    ASSERT_EQ(prompt.Prompt.Texts(), QStringList{"成功创建了桌面快捷方式【Quillet.desktop】"});

    const QString link = FHome.path() + "/Desktop/Quillet.desktop";
    QFile f(link);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
    EXPECT_TRUE(lines.contains("Name=Quillet"));
    EXPECT_TRUE(lines.contains("StartupWMClass=Quillet"));
    // Exec quotes the running program's full path.
    EXPECT_TRUE(lines.contains("Exec=\"" + QCoreApplication::applicationFilePath() + "\""));
    const QStringList icon = lines.filter(QRegularExpression("^Icon="));
    ASSERT_EQ(icon.size(), 1);
    // Not installed beside the test program: the icon was written into the user's icon folder.
    EXPECT_EQ(icon[0].mid(5), FHome.path() + "/.local/share/icons/hicolor/256x256/apps/example.zanbu.Quillet.png");
    // The icon file was written and is not empty.
    EXPECT_TRUE(QFileInfo(icon[0].mid(5)).size() > 0);

    const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
    // Validation runs only where the tool exists; the checks above have already run either way.
    if (validator.isEmpty())
        GTEST_SKIP() << "desktop-file-validate is not installed";
    QProcess p;
    p.start(validator, {link});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardOutput().toStdString();
}
