#pragma once

#include "views/base_dlg_ok_cancel.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class TOptions_DatabaseBackup;

// Edits the backup choices. A "disk" here is a base folder: the combo boxes offer the mounted
// volumes and take any typed folder.
class TDlgDatabaseBackupSetting : public TBaseDlgOKCancel {
    Q_OBJECT
public:
    explicit TDlgDatabaseBackupSetting(QWidget* AOwner = nullptr);

    // Shows the dialog; true when closed with OK (the options file has then been written).
    static bool UI_Show(QWidget* AOwner);

    // Controls into/out of the settings.
    void ReadFrom(const TOptions_DatabaseBackup& AOptions);
    void WriteTo(TOptions_DatabaseBackup& AOptions) const;
    void UpdateGroupStates();
    // The mounted volumes offered in the lists (root paths).
    static QStringList MountedVolumes();

    QCheckBox* cbxTimerBackupUsed;
    QGroupBox* grpTimerBackup;
    QComboBox* cboTimerBackupDisk1;
    QComboBox* cboTimerBackupDisk2;
    QCheckBox* cbxExitingBackupUsed;
    QGroupBox* grpExitingBackup;
    QComboBox* cboExitingBackupDisk1;
    QComboBox* cboExitingBackupDisk2;
    QComboBox* cboForcedBackupDisk;
    QLabel* lblExitKeep = nullptr;  // how many exit backups a day keeps
    QLabel* lblRightHours;
    QLabel* lblFdbFilePath;
    QLabel* lblDataDir = nullptr;  // the user's data folder of an installed program

protected:
    void btnOKClick() override;
};
