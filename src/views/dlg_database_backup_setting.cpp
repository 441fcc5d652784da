/*
 * Builds and runs the backup settings dialog. It has three sections: a forced backup on close, a
 * timer backup and an exit backup. Each section has folder combo boxes that list the writable
 * mounted volumes and also take a typed folder. Below them a row names either the current data
 * file or the server connection. ReadFrom and WriteTo move values between the controls and a
 * TOptions_DatabaseBackup, and UpdateGroupStates enables the timer and exit groups only while
 * their check boxes are ticked. OK writes the settings into the global Options and saves its file,
 * and the dialog stays open when saving fails.
 */
#include "views/dlg_database_backup_setting.h"

#include "data/any_db.h"
#include "data/database_backup.h"
#include "host/app_paths.h"
#include "host/globals.h"
#include "host/options.h"
#include "platform/tx_win.h"
#include "platform/user_prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStorageInfo>
#include <QVBoxLayout>

namespace {

QComboBox* MakeDiskCombo(QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    // Editable, so any folder can be typed, not only a volume root.
    combo->setEditable(true);
    combo->setMinimumWidth(300);
    // The empty first item lets the user pick "no folder" ahead of the volumes.
    combo->addItem(QString());
    combo->addItems(TDlgDatabaseBackupSetting::MountedVolumes());
    return combo;
}

// Sets the edit text instead of choosing an item, so a stored folder that is not among the volumes
// still shows exactly as stored.
void SetComboText(QComboBox* combo, const QString& text) { combo->setEditText(text); }

// A small button beside a folder list that opens that folder's backups in the file manager.
QPushButton* MakeOpenButton(QWidget* parent, QComboBox* combo)
{
    auto* button = new QPushButton(QStringLiteral("..."), parent);
    button->setFixedWidth(32);
    button->setToolTip(QStringLiteral("查看目录"));
    // The combo's text is read at click time, so a typed folder counts; the folder opened is the
    // backup root that TDatabaseBackupUtils derives from that text.
    QObject::connect(button, &QPushButton::clicked, parent, [combo] {
        TxWin::Shell_OpenFolder_OrParent(TDatabaseBackupUtils::GetCurrentAppBackupRootDir(combo->currentText()));
    });
    return button;
}

// A group of the two base-folder lists ("本地磁盘盘符", "移动硬盘盘符"), each with its open button.
QGroupBox* MakeDiskGroup(QWidget* parent, const QString& title, QComboBox*& disk1, QComboBox*& disk2)
{
    auto* group = new QGroupBox(title, parent);
    auto* layout = new QGridLayout(group);
    disk1 = MakeDiskCombo(group);
    disk2 = MakeDiskCombo(group);
    // The grid has three columns: label, folder list and open button. Rows 0 and 1 hold the two
    // folders, and row 2 is left for the caller.
    layout->addWidget(new QLabel(QStringLiteral("本地磁盘盘符"), group), 0, 0);
    layout->addWidget(disk1, 0, 1);
    layout->addWidget(MakeOpenButton(group, disk1), 0, 2);
    layout->addWidget(new QLabel(QStringLiteral("移动硬盘盘符"), group), 1, 0);
    layout->addWidget(disk2, 1, 1);
    layout->addWidget(MakeOpenButton(group, disk2), 1, 2);
    return group;
}

} // namespace

QStringList TDlgDatabaseBackupSetting::MountedVolumes()
{
    QStringList roots;
    // Skips invalid volumes, volumes that are not ready (such as an empty removable drive),
    // read-only volumes, and any root path already listed.
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes())
        if (v.isValid() && v.isReady() && !v.isReadOnly() && !roots.contains(v.rootPath()))
            roots << v.rootPath();
    return roots;
}

TDlgDatabaseBackupSetting::TDlgDatabaseBackupSetting(QWidget* AOwner) : TBaseDlgOKCancel(AOwner)
{
    setObjectName(QStringLiteral("DlgDatabaseBackupSetting"));
    setWindowTitle(QStringLiteral("数据库备份设置"));
    auto* root = new QVBoxLayout(pnlClient);

    auto* grpForced = new QGroupBox(QStringLiteral("1、强制备份"), pnlClient);
    auto* forcedLayout = new QGridLayout(grpForced);
    forcedLayout->addWidget(new QLabel(QStringLiteral("软件关闭时，系统会强制在下面的文件夹创建一个备份！此功能无法关闭！"), grpForced), 0, 0, 1, 3);
    cboForcedBackupDisk = MakeDiskCombo(grpForced);
    cboForcedBackupDisk->setItemText(0, QString());
    // An empty entry shows DefaultBaseDir as a placeholder only; WriteTo then stores an empty
    // string, not that folder.
    cboForcedBackupDisk->lineEdit()->setPlaceholderText(TDatabaseBackupUtils::DefaultBaseDir());
    forcedLayout->addWidget(cboForcedBackupDisk, 1, 0, 1, 2);
    auto* btnOpenForced = new QPushButton(QStringLiteral("查看目录"), grpForced);
    connect(btnOpenForced, &QPushButton::clicked, this, [this] {
        TxWin::Shell_OpenFolder_OrParent(
            TDatabaseBackupUtils::GetCurrentAppBackupRootDir(cboForcedBackupDisk->currentText()));
    });
    forcedLayout->addWidget(btnOpenForced, 1, 2);
    lblExitKeep = new QLabel(TDatabaseBackupUtils::ExitKeepText(), grpForced);
    lblExitKeep->setObjectName(QStringLiteral("lblExitKeep"));
    forcedLayout->addWidget(lblExitKeep, 2, 0, 1, 3);
    root->addWidget(grpForced);

    cbxTimerBackupUsed = new QCheckBox(QStringLiteral("定时备份"), pnlClient);
    root->addWidget(cbxTimerBackupUsed);
    // The group titles carry only the section number; the check box above each group supplies its
    // name.
    grpTimerBackup = MakeDiskGroup(pnlClient, QStringLiteral("2、 "), cboTimerBackupDisk1, cboTimerBackupDisk2);
    lblRightHours = new QLabel(TDatabaseBackupUtils::RightHoursText(), grpTimerBackup);
    lblRightHours->setObjectName(QStringLiteral("lblRightHours"));
    // The layout is the grid built by MakeDiskGroup, so the cast holds; the label fills row 2
    // across all three columns.
    static_cast<QGridLayout*>(grpTimerBackup->layout())->addWidget(lblRightHours, 2, 0, 1, 3);
    root->addWidget(grpTimerBackup);

    cbxExitingBackupUsed = new QCheckBox(QStringLiteral("退出备份"), pnlClient);
    root->addWidget(cbxExitingBackupUsed);
    grpExitingBackup = MakeDiskGroup(pnlClient, QStringLiteral("3、   "), cboExitingBackupDisk1, cboExitingBackupDisk2);
    static_cast<QGridLayout*>(grpExitingBackup->layout())
        ->addWidget(new QLabel(QStringLiteral("软件关闭时，自动备份数据到上述盘符"), grpExitingBackup), 2, 0, 1, 3);
    root->addWidget(grpExitingBackup);

    root->addWidget(new QLabel(
        QStringLiteral("电脑硬盘坏掉时，所有数据都会丢失！！   强烈建议您准备一个移动硬盘用于数据备份。"), pnlClient));
    auto* fileRow = new QHBoxLayout;
    // A missing AnyDB is treated like a local data file.
    if (AnyDB && AnyDB->IsRemote()) {
        // No file of this program holds the notebook: say where it is and what a backup is then.
        fileRow->addWidget(new QLabel(QStringLiteral("当前数据库（服务器）："), pnlClient));
        lblFdbFilePath = new QLabel(AnyDB->ConnectionDescription(), pnlClient);
        lblFdbFilePath->setObjectName(QStringLiteral("lblFdbFilePath"));
        // Plain text, so a connection description is never read as markup.
        lblFdbFilePath->setTextFormat(Qt::PlainText);
        lblFdbFilePath->setTextInteractionFlags(Qt::TextSelectableByMouse);
        fileRow->addWidget(lblFdbFilePath, 1);
        root->addLayout(fileRow);
        auto* serverNote = new QLabel(
            QStringLiteral("数据保存在数据库服务器上。备份时由服务器的数据库引擎生成备份，传到本机后恢复成上述文件夹中的备份文件，"
                           "并检查备份可以打开。服务器管理员也应在服务器上定期备份。"),
            pnlClient);
        serverNote->setObjectName(QStringLiteral("lblServerBackupNote"));
        serverNote->setWordWrap(true);
        root->addWidget(serverNote);
    } else {
        fileRow->addWidget(new QLabel(QStringLiteral("当前数据文件："), pnlClient));
        lblFdbFilePath = new QLabel(App ? App->fdbFilePath : QString(), pnlClient);
        lblFdbFilePath->setObjectName(QStringLiteral("lblFdbFilePath"));
        lblFdbFilePath->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
        lblFdbFilePath->setCursor(Qt::PointingHandCursor);
        lblFdbFilePath->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
        // The path is HTML-escaped before it is wrapped in the link, so characters such as < or &
        // show literally. The href is a fixed word; the click handler opens App->fdbFilePath
        // itself.
        lblFdbFilePath->setText(QStringLiteral("<a href=\"file\">%1</a>").arg(lblFdbFilePath->text().toHtmlEscaped()));
        // App is read at click time, not when the label is built.
        connect(lblFdbFilePath, &QLabel::linkActivated, this, [] {
            if (App)
                TxWin::Shell_SelectFile(App->fdbFilePath);
        });
        fileRow->addWidget(lblFdbFilePath, 1);
        root->addLayout(fileRow);
        // An installed program keeps its notebook in the user's data folder: named here, as the
        // folder to back up or to move to another computer.
        if (App && !App->GetIsPortable()) {
            lblDataDir = new QLabel(QStringLiteral("数据文件夹：%1").arg(App->GetDataDir()), pnlClient);
            lblDataDir->setObjectName(QStringLiteral("lblDataDir"));
            lblDataDir->setTextFormat(Qt::PlainText);
            lblDataDir->setTextInteractionFlags(Qt::TextSelectableByMouse);
            root->addWidget(lblDataDir);
        }
    }

    // Each toggle re-evaluates which groups are enabled.
    connect(cbxTimerBackupUsed, &QCheckBox::toggled, this, &TDlgDatabaseBackupSetting::UpdateGroupStates);
    connect(cbxExitingBackupUsed, &QCheckBox::toggled, this, &TDlgDatabaseBackupSetting::UpdateGroupStates);
    resize(554, 454);
    // Without Options, the controls keep the states they were built with.
    if (Options)
        ReadFrom(*Options->DatabaseBackup);
    // ReadFrom already calls this; the call here covers the case with no Options.
    UpdateGroupStates();
}

void TDlgDatabaseBackupSetting::ReadFrom(const TOptions_DatabaseBackup& o)
{
    cbxTimerBackupUsed->setChecked(o.TimerBackupUsed);
    SetComboText(cboTimerBackupDisk1, o.TimerBackupDisk1);
    SetComboText(cboTimerBackupDisk2, o.TimerBackupDisk2);
    cbxExitingBackupUsed->setChecked(o.ExitingBackupUsed);
    SetComboText(cboExitingBackupDisk1, o.ExitingBackupDisk1);
    SetComboText(cboExitingBackupDisk2, o.ExitingBackupDisk2);
    SetComboText(cboForcedBackupDisk, o.ForcedBackupDisk);
    UpdateGroupStates();
}

void TDlgDatabaseBackupSetting::WriteTo(TOptions_DatabaseBackup& o) const
{
    o.TimerBackupUsed = cbxTimerBackupUsed->isChecked();
    o.TimerBackupDisk1 = cboTimerBackupDisk1->currentText();
    o.TimerBackupDisk2 = cboTimerBackupDisk2->currentText();
    o.ExitingBackupUsed = cbxExitingBackupUsed->isChecked();
    o.ExitingBackupDisk1 = cboExitingBackupDisk1->currentText();
    o.ExitingBackupDisk2 = cboExitingBackupDisk2->currentText();
    // Only the forced folder is trimmed; the other four folders are stored as typed.
    o.ForcedBackupDisk = cboForcedBackupDisk->currentText().trimmed();
}

void TDlgDatabaseBackupSetting::UpdateGroupStates()
{
    grpTimerBackup->setEnabled(cbxTimerBackupUsed->isChecked());
    grpExitingBackup->setEnabled(cbxExitingBackupUsed->isChecked());
}

void TDlgDatabaseBackupSetting::btnOKClick()
{
    // The base handler runs first; setting mrNone afterwards keeps the dialog open.
    TBaseDlgOKCancel::btnOKClick();
    // With no Options the dialog closes with OK and nothing is written.
    if (!Options)
        return;
    WriteTo(*Options->DatabaseBackup);
    // WriteTo has already changed the options in memory, so they keep the edited values even when
    // the file cannot be saved.
    if (!Options->SaveToIni()) {
        TxUserPrompt::Current().MessageBox(
            this, QStringLiteral("无法保存设置文件！") + QStringLiteral("\n\n") + Options->LastSaveError(),
            MsgFlags::IconStop, QStringLiteral("错误"));
        SetModalResult(mrNone);
    }
}

bool TDlgDatabaseBackupSetting::UI_Show(QWidget* AOwner)
{
    // The dialog lives on the stack and is gone once this returns; the settings stay in Options.
    TDlgDatabaseBackupSetting dlg(AOwner);
    return dlg.exec() == QDialog::Accepted;
}
