#pragma once

#include <functional>

#include "online/update_params.h"

#include <QString>

class QTimer;

// The update check of a running program: the automatic check (silent unless there is
// something to do), the manual check (every outcome is told), the download with unpacking and
// the start of the installer, and the removal of "_TempUpdate" after an update.
class TxFlashUpdateForMaster2019 {
public:
    // What the automatic check decides from the fetched text.
    enum class TAutoDecision { Nothing, Ask, Force };
    // What the manual check decides from the fetched text.
    enum class TManualOutcome { FetchFailed, Empty, BadVersion, Newest, Ask };

    // Pure decisions (no boxes). AVersion1 gets the server's Version1 text when there is one.
    static TAutoDecision DecideAuto(bool AFetched, const QString& AText, double ACurrentVersion, QString* AVersion1 = nullptr);
    static TManualOutcome DecideManual(bool AFetched, const QString& AText, double ACurrentVersion,
                                       QString* AVersion1 = nullptr);

    // The texts of the boxes, exactly as the Part gives them.
    static QString QuestionCaption(const QString& AVersion1);   // "发现新版本 V%s"
    static QString QuestionText(const QString& AVersion1);      // two lines
    static QString FetchFailedText(const QString& AError);      // "无法检测新版本，请重试！", "", error
    static QString NewestText(double ACurrentVersion);          // three lines
    static QString FailureCaption();                            // "升级失败"
    static QString EmptyText();                                 // "检测失败，升级信息为空"
    static QString BadVersionText();                            // "配置文件校验失败，..."
    static QString NewestCaption();                             // "升级"
    static QString DownloadFailedText();                        // "下载失败，..."
    static QString PackageIncompleteText();                     // "升级包下载不完整，请稍后再试！"
    static QString ManifestRefusedText();

    // The signed manifest of R (Manifest, Signature, PublicKey) must verify, name R.AppIDName and
    // give a version above R.CurrentVersion that is the one the information file offers
    // (AServerVersion). Then R.Package holds it; otherwise false and AError says why.
    static bool CheckManifest(TUpdateParamRecord& R, double AServerVersion, QString* AError = nullptr);

    // Both fetch the information file on the event loop and return at once; the rest (the boxes,
    // the download, the installer) follows when it has arrived, and ADone then hears true only
    // when an installer was started (the program is then ending).
    using TDone = std::function<void(bool AInstallerStarted)>;
    static void Update_Auto(const TUpdateParamRecord& R, TDone ADone = {});
    static void Update_Manual(const TUpdateParamRecord& R, TDone ADone = {});
    // What follows once the information file's GET has ended (AFetched, AText as it answered).
    static bool Update_Auto_WithText(TUpdateParamRecord& R, bool AFetched, const QString& AText);
    static bool Update_Manual_WithText(TUpdateParamRecord& R, bool AFetched, const QString& AText);

    // Download into <program>/_TempUpdate/update.zip, check it against the manifest, unpack, start
    // the installer. R.Package must hold the checked manifest (CheckManifest).
    static bool DownloadZip_UnZip_WinExec(TUpdateParamRecord& R);
    // Reads the downloaded package, deletes it, checks its size and hash against R.Package,
    // empties "_TempUpdate", unpacks the checked bytes there and starts "_TempUpdate/_Main" with
    // the argument "MasterExeName=<name>". Any failure: the warning box, "_TempUpdate" deleted,
    // false.
    static bool UnZipAndRunMain(const TUpdateParamRecord& R, const QString& AZipFilePath);

    // The cleaning step of the main window's 500 ms timer: the timer's tag (property "tag")
    // counts the calls; after the tenth the timer stops; "_TempUpdate" of the program folder is
    // deleted, and the timer stops once it is gone. Answers whether the folder is gone.
    static bool DeleteUpdateDir_WithTimer(QTimer* ATimer);
    static bool DeleteUpdateDir_WithTimer(QTimer* ATimer, const QString& AProgramDir);

    // <program>/_TempUpdate/ (with trailing "/").
    static QString UpdateDir(const QString& AProgramDir);
    // Makes "_TempUpdate" a new, empty folder of this user (mode 0700): whatever was there under
    // that name goes first, a link as a link.
    static bool PrepareUpdateDir(const QString& AProgramDir);
    // Removes "_TempUpdate" without ever following a link.
    static bool RemoveUpdateDir(const QString& AProgramDir);
    // The largest package read into memory.
    static qint64 MaxPackageBytes;
};

// The entry points used by the main window's version timer and the main menu: build the record
// of the running Kiblet (globals of the host) and run the check.
class TUpdate_UI {
public:
    static TUpdateParamRecord MakeUpdateParams();
    static void Update_Auto();
    static void Update_Manual();
};
