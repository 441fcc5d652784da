#include "host/startup.h"

#include "data/database_warm_up.h"
#include "data/fb_client.h"
#include "host/app_paths.h"
#include "host/command_line.h"
#include "host/globals.h"
#include "host/kiblet_config.h"
#include "host/kiblet_module.h"
#include "host/main_form.h"
#include "host/options.h"
#include "host/program_closing.h"
#include "host/program_context.h"
#include "host/program_parts.h"
#include "host/program_identity.h"
#include "host/qt_translations.h"
#include "host/server_login.h"
#include "host/site_links.h"
#include "host/tab_modules.h"
#include "host/widget_probe.h"
#include "platform/instance_lock.h"
#include "platform/termination_signals.h"
#include "platform/utf8_locale.h"
#include "platform/tx_win.h"
#include "platform/user_prompt.h"
#include "util/ini_document.h"
#include "util/tx_secret_env.h"

#include <QApplication>
#include <QFileInfo>
#include <QSessionManager>
#include <QTimer>
#include <QWidget>

int TStartupCode::SingleMutexHandle = 0;

namespace {

// A desktop that logs out kills what still runs a few seconds after asking it to end. The
// program ends before that whatever waits: on the main thread when its loop still turns (the
// options written first), else from a thread of its own.
constexpr int kOptionsDeadlineMs = 4000;
constexpr int kExitDeadlineMs = 4600;

void ArmExitDeadlines(TMainForm* AForm)
{
    // A signal has armed the last one already (TxTerminationSignals); a logout arms it here.
    TxExitDeadline::Arm(kExitDeadlineMs);
    static bool armed = false;
    if (armed)
        return;
    armed = true;
    QTimer::singleShot(kOptionsDeadlineMs, AForm, [AForm] {
        qWarning("The program has not ended %d ms after it was asked to: it writes its options and ends now.",
                 kOptionsDeadlineMs);
        AForm->SaveOptionsAtEnd();
        TxExitDeadline::ExitNow(AForm->ClosingExitCode());
    });
}

// Creates and shows the main window, or answers null when start-up was abandoned (AExitCode then
// tells why). The caller owns the window and destroys it after the event loop ends.
TMainForm* CreateMainWindow(IProgramParts& AParts, TProgramContext& AContext, int& AExitCode)
{
    auto* form = new TMainForm(AParts, AContext);
    if (!form->StartUp()) {
        AExitCode = form->StartupExitCode();
        delete form;
        return nullptr;
    }
    form->show();
    return form;
}

} // namespace

QString TStartupCode::LockFolderMessage(const QString& AReason)
{
    return QStringLiteral("软件无法启动：锁文件夹不能使用。\n\n%1\n\n"
                          "这个文件夹属于其他用户，或者是一个链接。请删除它（或者设置 XDG_RUNTIME_DIR）后再启动软件。")
        .arg(AReason);
}

QString TCommonUtils::MakeMutexCode(const QString& S)
{
    QString s = S;
    for (QChar& c : s)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    s = IniText::TrimControl(s);
    qint32 code = 34223;
    for (qsizetype i = 0; i < s.size(); ++i) {
        // Signed 32-bit arithmetic as designed: compute wide, wrap to 32 bits, then take the
        // remainder with the sign of the dividend.
        const qint64 sum = static_cast<qint64>(code) + static_cast<qint64>(s.at(i).unicode()) * 777
            + static_cast<qint64>(i + 1) * 913;
        code = static_cast<qint32>(static_cast<qint32>(static_cast<quint32>(sum)) % 99997777);
    }
    return QString::number(code);
}

QString TStartupCode::MakeSingleMutexName(const QString& AExeDir, const QString& AAppIDName)
{
    QString dir = AExeDir;
    while (dir.size() > 1 && dir.endsWith(u'/'))
        dir.chop(1);
    return QStringLiteral("Kiblets_%1_%2").arg(TCommonUtils::MakeMutexCode(dir), AAppIDName);
}

QString TxFlashUpdateForCommon::MainExeName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("_Main.exe");
#else
    return QStringLiteral("_Main");
#endif
}

bool TxFlashUpdateForCommon::Is_MainExe(const QString& AExePath)
{
    QString p = AExePath;
    p.replace(u'\\', u'/');
    return p.endsWith(QStringLiteral("/_TempUpdate/") + MainExeName(), Qt::CaseInsensitive);
}

QString TxFlashUpdateForMain::GetMasterFileName(const QString& AFirstArgument)
{
    const QString key = QStringLiteral("MasterExeName=");
    const qsizetype at = AFirstArgument.indexOf(key, 0, Qt::CaseInsensitive);
    if (at < 0)
        return QString();
    const QString name = AFirstArgument.mid(at + key.size());
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.contains(QLatin1String(".."))
        || name.contains(QChar(0)))
        return QString();
    return name;
}

QString TStartupCode::MissingDllsMessage(const QString& AWebsite)
{
    return QStringList{QStringLiteral("Zanbu软件文件夹中缺少dll组件，Zanbu软件无法工作！"), QString(),
                       QStringLiteral("1、复制移动Zanbu软件必须是整个文件夹，不能只复制一个Zanbu软件图标"), QString(),
                       QStringLiteral("2、重新下载安装Zanbu软件，Zanbu官网 ") + AWebsite}
        .join(u'\n');
}

bool TStartupCode::Sub_CheckDlls()
{
    QString error;
    if (FbClientAvailable(&error))
        return false;
    TCopyright links;
    TxUserPrompt::Current().MessageBox(nullptr, MissingDllsMessage(links.CompanyWebsite), MsgFlags::IconStop,
                                       QString());
    TxWin::Shell_OpenUrl_WithDefaultBrowser(links.CompanyWebsite);
    return true;
}

int TStartupCode::Sub_Run(int argc, char** argv, IProgramParts& AParts)
{
    // --help, --version and a command line not understood answer before anything else.
    int answered = TStartupExit::Ok;
    if (TCommandLine::Answer(argc, argv, answered, AParts.MoreOptionsUsage()))
        return answered;
    TxTerminationSignals::BlockEarly();
    QApplication app(argc, argv);
    TxUtf8Locale::Ensure();
    // Without Qt's translations installed the standard dialogs stay in English, nothing more.
    TxQtTranslations::Install(&app);
    TWidgetProbe::StartFromEnvironment();
    // The team password leaves the environment before anything can start a child program.
    TxSecretEnvironment::Take(TServerLogin::PasswordVariable().toLatin1().constData());
    // Until the main window exists a termination request ends a waiting box (with its safe
    // answer); start-up then stops at its next step.
    TxTerminationSignals::Install([] { TxProgramClosing::BeginUnattended(); });
    TxTerminationSignals::EndAtLatestAfter(kExitDeadlineMs);

    // 1. Update installer run: only the replacement dialog, nothing else of the program.
    if (TxFlashUpdateForCommon::Is_MainExe(QCoreApplication::applicationFilePath())) {
        const QStringList args = QCoreApplication::arguments();
        const QString master = TxFlashUpdateForMain::GetMasterFileName(args.size() > 1 ? args.at(1) : QString());
        if (master.isEmpty())
            return 0;
        return AParts.RunInstaller(master);
    }
    AParts.RegisterClasses();

    // The program-wide objects of this run live in this context; it releases them (in the
    // reverse order of their making) when the run ends, whichever way it ends.
    TProgramContext context;

    // 2, 3. Which Kiblet runs.
    auto* configs = context.Add(&TProgramObjects::KibletConfigs, new TKibletConfigList);
    configs->LoadFromRes();
    context.Use(&TProgramObjects::CurrentKiblet, configs->Find_ByAppID(TKibletUtils::GetAppID_ByComplier()));
    context.Use(&TProgramObjects::CurrentModule, AParts.FindModule(TKibletUtils::GetAppID_ByComplier()));
    if (!CurrentKiblet) {
        TxUserPrompt::Current().MessageBox(
            nullptr,
            QStringLiteral("程序配置中没有找到编号为 %1 的小程序，无法启动。")
                .arg(TKibletUtils::MakeAppID00N(TKibletUtils::GetAppID_ByComplier())),
            MsgFlags::IconStop, QString());
        return TStartupExit::Configuration;
    }
    // A tab line naming a form nobody registered is a fault of the build: say so and stop,
    // rather than start with a tab missing.
    const QStringList unregistered = TTabModuleList::UnregisteredFormClasses(CurrentKiblet->FTabStrings);
    if (!unregistered.isEmpty()) {
        TxUserPrompt::Current().MessageBox(
            nullptr, QStringLiteral("程序配置中的窗体没有注册：%1").arg(unregistered.join(QStringLiteral("、"))),
            MsgFlags::IconStop, QString());
        return TStartupExit::Configuration;
    }
    // The program's name as boxes without a caption of their own show it. It is not made the
    // display name: the platform would append that to every window title, and the main window's
    // title, which names the program already, would end with it a second time.
    QApplication::setApplicationName(CurrentKiblet->GetSoftwareNameWithDot());
    // Every window shows the program's icon; the desktop matches them to the program's entry.
    TProgramIdentity::Apply(CurrentKiblet->AppName);

    // An installed program keeps its files in the user's data folder: it exists before anything
    // is read from it or written to it.
    {
        QString error;
        if (!TApp().PrepareDataDir(&error)) {
            TxUserPrompt::Current().MessageBox(
                nullptr, QStringLiteral("软件无法启动：数据文件夹不能使用。\n\n%1").arg(error), MsgFlags::IconStop,
                QString());
            return TStartupExit::DataFolder;
        }
    }

    // 4. One instance per program folder. A lock that cannot be taken means another instance
    //    runs (also when two start at the same moment): end without a word.
    //    A lock folder someone else controls is said, not taken for a running instance.
    if (CurrentKiblet->IsSingleMode) {
        const QString name =
            MakeSingleMutexName(QCoreApplication::applicationDirPath(), CurrentKiblet->GetAppID_AppName());
        QString lockError;
        SingleMutexHandle = TxInstanceLock::CreateMutex(name, &lockError);
        if (SingleMutexHandle == 0) {
            if (lockError.isEmpty())
                return TStartupExit::Ok;
            TxUserPrompt::Current().MessageBox(nullptr, LockFolderMessage(lockError), MsgFlags::IconStop, QString());
            return TStartupExit::LockFolder;
        }
    }
    if (CurrentKiblet->UseFdb) {
        QString lockError;
        if (!TFbClient::PrepareLockFolder(&lockError)) {
            TxUserPrompt::Current().MessageBox(nullptr, LockFolderMessage(lockError), MsgFlags::IconStop, QString());
            return TStartupExit::LockFolder;
        }
    }

    // 5. The database client must be loadable.
    if (Sub_CheckDlls())
        return TStartupExit::ClientLibrary;

    // The database engine starts on the side while the window is built; a notebook on a server
    // is not the file beside the program, so nothing is warmed up for it.
    if (CurrentKiblet->UseFdb) {
        TApp paths;
        paths.Init_FdbFilePath();
        if (!TOptions_Database::ReadFromFile(paths.GetOptionsIniFilePath()).IsServer())
            TDatabaseWarmUp::Start(paths.fdbFilePath);
    }

    // 6. Normal start.
    int rc = TStartupExit::Ok;
    if (TMainForm* mainWindow = CreateMainWindow(AParts, context, rc)) {
        // Until the options are written, a run the deadline cuts short did not write them.
        TxExitDeadline::SetExitCode(TStartupExit::OptionsNotSaved);
        // A signal or a logout closes the window the normal way, so everything is saved, with
        // nobody there to answer: no dialog or question waits, and the program ends in time.
        const auto endUnattended = [mainWindow] {
            ArmExitDeadlines(mainWindow);
            mainWindow->RequestClose();
        };
        TxTerminationSignals::Install(endUnattended);
#ifndef QT_NO_SESSIONMANAGER
        // The session is ending: the data is saved before the answer goes back.
        QObject::connect(&app, &QGuiApplication::commitDataRequest, mainWindow,
                         [endUnattended](QSessionManager&) { endUnattended(); });
#endif
        // The loop ends without the window having closed (the update's restart after a close the
        // user kept open, the session's end): it closes now, nobody answering.
        QObject::connect(&app, &QCoreApplication::aboutToQuit, mainWindow, [mainWindow, endUnattended] {
            if (!mainWindow->ClosingDone())
                endUnattended();
        });
        if (TxTerminationSignals::Requested() || TxProgramClosing::Unattended())
            QTimer::singleShot(0, mainWindow, endUnattended);
        rc = app.exec();
        // Saves the options unless the window's close did (an event loop ended another way).
        mainWindow->SaveOptionsAtEnd();
        const int closing = mainWindow->ClosingExitCode();
        delete mainWindow;
        if (rc == TStartupExit::Ok)
            rc = closing;
    }
    TDatabaseWarmUp::Release();
    context.Release();
    TxInstanceLock::DestroyMutex(SingleMutexHandle);
    SingleMutexHandle = 0;
    return rc;
}
