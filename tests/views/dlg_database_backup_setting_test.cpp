/*
 * Tests that the database backup settings dialog shows a TOptions_DatabaseBackup and writes the
 * edited choices back. ReadFrom fills the controls and enables each group by its "used" flag.
 * WriteTo copies the controls into another object, so a value that was read but not touched, such
 * as ExitingBackupDisk2, passes through unchanged. A path is stored exactly as typed, spaces
 * included.
 */
#include "host/options.h"
#include "views/dlg_database_backup_setting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <gtest/gtest.h>

TEST(DlgDatabaseBackupSetting, ShowsAndStoresTheChoices)
{
    TOptions options(7);
    options.DatabaseBackup->TimerBackupUsed = true;
    options.DatabaseBackup->TimerBackupDisk1 = "/media/usb";
    options.DatabaseBackup->ExitingBackupDisk2 = "/mnt/b";
    TDlgDatabaseBackupSetting dlg;
    dlg.ReadFrom(*options.DatabaseBackup);
    EXPECT_TRUE(dlg.grpTimerBackup->isEnabled());
    EXPECT_FALSE(dlg.grpExitingBackup->isEnabled());
    EXPECT_EQ(dlg.cboTimerBackupDisk1->currentText(), "/media/usb");
    EXPECT_EQ(dlg.lblRightHours->text(), QString::fromUtf8("定时备份时间为：8点、12点、16点、20点"));
    EXPECT_EQ(dlg.lblExitKeep->text(), QString::fromUtf8("每天保留最新的10个退出时备份，更早的会被删除。"));
    EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8("数据库备份设置"));

    // Checking the box enables its group at once, before anything is written.
    dlg.cbxExitingBackupUsed->setChecked(true);
    EXPECT_TRUE(dlg.grpExitingBackup->isEnabled());
    dlg.cboExitingBackupDisk1->setEditText(" /home/u/备份 ");
    TOptions_DatabaseBackup out;
    dlg.WriteTo(out);
    EXPECT_TRUE(out.ExitingBackupUsed);
    EXPECT_EQ(out.ExitingBackupDisk1, QString::fromUtf8(" /home/u/备份 "));  // stored as typed
    EXPECT_EQ(out.ExitingBackupDisk2, "/mnt/b");
    EXPECT_TRUE(out.ForcedBackupDisk.isEmpty());
}
