#include "host/main_form.h"

#include "data/any_db.h"
#include "data/database_backup.h"
#include "data/database_file.h"
#include "data/database_warm_up.h"
#include "data/dm_db.h"
#include "host/app_paths.h"
#include "host/child_form_host.h"
#include "host/frame_status_bar.h"
#include "host/frame_tabs.h"
#include "host/globals.h"
#include "host/kiblet_module.h"
#include "host/kiblet_config.h"
#include "host/kiblet_interface.h"
#include "host/layout_utils.h"
#include "host/main_form_instance.h"
#include "host/options.h"
#include "host/program_closing.h"
#include "host/program_context.h"
#include "host/program_parts.h"
#include "host/right_timer.h"
#include "host/server_login.h"
#include "host/site_links.h"
#include "host/startup.h"
#include "host/tab_modules.h"
#include "host/ui_fonts.h"
#include "platform/termination_signals.h"
#include "platform/user_prompt.h"
#include "util/ini_document.h"
#include "util/tx_math.h"
#include "util/tx_math_string.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScreen>
#include <QSplitter>
#include <QThread>
#include <QVBoxLayout>
#include <cmath>

TMainForm::TMainForm(IProgramParts& AParts, TProgramContext& AContext, QWidget* parent)
    : QMainWindow(parent), FParts(AParts), FContext(AContext)
{
    setObjectName(QStringLiteral("MainForm"));
    setFont(TxUiFonts::Song(9));
    setMinimumSize(500, 500);
    BuildLayout();

    RightTimer1 = new TRightTimer(this);
    connect(RightTimer1, &TRightTimer::OnRightTimer, this, &TMainForm::RightTimer1RightTimer);

    tmrDeleteUpdateTempFiles.setInterval(500);
    connect(&tmrDeleteUpdateTempFiles, &QTimer::timeout, this,
            [this] { FParts.DeleteUpdateTempFiles(&tmrDeleteUpdateTempFiles); });

    TimerCheckNewVersion.setSingleShot(true);
    TimerCheckNewVersion.setInterval(2000);
    connect(&TimerCheckNewVersion, &QTimer::timeout, this, [this] { FParts.CheckNewVersion(); });
}

TMainForm::~TMainForm()
{
    // The options (unless the close wrote them, with what the forms keep), then the tab forms
    // (last to first); the program-wide objects go with the context that holds them.
    SaveOptionsAtEnd();
    if (FChildForms)
        FChildForms->FreeAll();
}

void TMainForm::BuildLayout()
{
    auto* central = new QWidget(this);
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    layoutTopWeb = new QWidget(central);
    layoutTopWeb->setObjectName(QStringLiteral("layoutTopWeb"));
    // As high as the banner strip while it is shown, no room at all while it is not.
    layoutTopWeb->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    new QVBoxLayout(layoutTopWeb);
    layoutTopWeb->layout()->setContentsMargins(0, 0, 0, 0);
    v->addWidget(layoutTopWeb);

    layoutTabs = new QWidget(central);
    layoutTabs->setObjectName(QStringLiteral("layoutTabs"));
    layoutTabs->setFixedHeight(28);
    new QVBoxLayout(layoutTabs);
    layoutTabs->layout()->setContentsMargins(0, 2, 0, 0);
    v->addWidget(layoutTabs);

    SplitterLeft = TLayoutUtils::NewSplitter(Qt::Horizontal, central, QStringLiteral("SplitterLeft"));
    layoutLeft = new QWidget(SplitterLeft);
    layoutLeft->setObjectName(QStringLiteral("layoutLeft"));
    layoutLeft->setMinimumWidth(130);
    auto* leftLayout = new QVBoxLayout(layoutLeft);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(0);
    pnlBack = new QWidget(layoutLeft);
    pnlBack->setObjectName(QStringLiteral("pnlBack"));
    pnlBack->setFixedHeight(41);
    leftLayout->addWidget(pnlBack);
    leftLayout->addStretch(1);
    layoutLeft->hide();
    FChildForms = new TChildFormHost(SplitterLeft);
    FChildForms->setObjectName(QStringLiteral("ChildForms"));
    SplitterLeft->addWidget(layoutLeft);
    SplitterLeft->addWidget(FChildForms);
    SplitterLeft->setStretchFactor(1, 1);
    SplitterLeft->setSizes({145, 1000});
    v->addWidget(SplitterLeft, 1);

    frmStatusBar = nullptr;  // created with the other frames
    setCentralWidget(central);
}

QString TMainForm::MakeCaption(const QString& ASoftwareNameWithDot, const QString& AVersion, const QString& AWebsite)
{
    return QStringLiteral("%1 V%2  Zanbu网址：%3 ").arg(ASoftwareNameWithDot, AVersion, AWebsite);
}

QSize TMainForm::MinSizeFromText(const QString& AMinSize)
{
    int w = 0, h = 0;
    if (AMinSize.trimmed().isEmpty() || !TxMathString::GetWidthHeight(AMinSize, w, h) || w <= 400 || h <= 400)
        return QSize();
    return QSize(w, h);
}

QSize TMainForm::DefaultSizeFromText(const QString& ADefaultSize)
{
    const QString t = ADefaultSize.trimmed();
    if (t.isEmpty() || IniText::SameTextAscii(t, QStringLiteral("Tile")) || IniText::SameTextAscii(t, QStringLiteral("Tiled")))
        return QSize();
    int w = 0, h = 0;
    if (!TxMathString::GetWidthHeight(t, w, h) || w <= 400 || h <= 400)
        return QSize();
    return QSize(w, h);
}

int TMainForm::ChooseFirstModule(int ALaunchCount, int ALastModuleID, bool ALastModuleExists, int AFirstBusinessID,
                                 int AHomeOrFirstID)
{
    if (ALaunchCount <= 2)
        return AFirstBusinessID;
    if (ALaunchCount < 10 || ALaunchCount % 10 != 0)
        return (ALastModuleID != 0 && ALastModuleExists) ? ALastModuleID : AFirstBusinessID;
    return AHomeOrFirstID;
}

QPoint TMainForm::CenteredPosition(const QRect& AWorkArea, const QSize& AWindowSize)
{
    const int left = static_cast<int>(TxMath::RoundBank(0.5 * (AWorkArea.width() - AWindowSize.width())));
    const int top = static_cast<int>(TxMath::RoundBank(0.4 * (AWorkArea.height() - AWindowSize.height())));
    return QPoint(AWorkArea.left() + left, AWorkArea.top() + top);
}

bool TMainForm::StartUp()
{
    IsStartupSuccess = false;
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    move(CenteredPosition(work, size()));

    FParts.CreateProgramObjects(FContext);
    Options->LoadFromIni();
    FParts.CreateMenuBar(this);
    MainFormInstance->Form = this;
    MainFormInstance->LayoutLeft = layoutLeft;
    MainFormInstance->pnlBack = pnlBack;
    MainFormInstance->SplitterLeft = SplitterLeft;
    TLayoutUtils::SetToolBarAsMaster(pnlBack);

    if (CurrentKiblet->UseFdb) {
        App->Init_FdbFilePath();
        // A notebook on a server has no file here to make.
        if ((!IsServerNotebook() && !TryCreateFdbFile()) || !OpenDatabase()) {
            FStartupExitCode = TStartupExit::Database;
            return false;
        }
        if (!UpdateDatabaseStruct()) {
            FStartupExitCode = TStartupExit::Schema;
            return false;
        }
        PrepareBackups();
        FParts.AfterDatabase();
    }

    CreateFrames();
    setWindowTitle(MakeCaption(CurrentKiblet->GetSoftwareNameWithDot(), CurrentKiblet->Version,
                               SiteLinks->CompanyWebsite));
    KibletHook->InitGlobalData();
    if (!KibletHook->Sub_Login()) {
        FStartupExitCode = TStartupExit::LoginRefused;
        return false;
    }
    ApplyMinSize();
    ApplyDefaultSize();
    RestorePosition();
    IsStartupSuccess = true;
    RightTimer1->SetEnabled(true);
    tmrDeleteUpdateTempFiles.start();
    return true;
}

void TMainForm::CreateFrames()
{
    if (QWidget* web = FParts.CreateTopWeb(layoutTopWeb))
        layoutTopWeb->layout()->addWidget(web);
    else
        layoutTopWeb->hide();

    frmTabs = new TFrameTabs(FChildForms, layoutTabs);
    layoutTabs->layout()->addWidget(frmTabs);
    frmTabs->BuildTabs(CurrentKiblet->FTabStrings, CurrentKiblet->TabColor);
    layoutTabs->setVisible(frmTabs->GetTabCount() > 1);

    frmStatusBar = new TFrameStatusBar(centralWidget());
    centralWidget()->layout()->addWidget(frmStatusBar);
    MainFormInstance->StatusBar = frmStatusBar;
    if (IniText::SameTextAscii(CurrentKiblet->StatusBarWidths.trimmed(), QStringLiteral("none")))
        frmStatusBar->hide();
    else
        frmStatusBar->AddStatusPanels(CurrentKiblet->StatusBarWidths);
}

void TMainForm::ApplyMinSize()
{
    const QSize s = MinSizeFromText(CurrentKiblet->MinSize);
    if (s.isValid())
        setMinimumSize(s);
}

void TMainForm::ApplyDefaultSize()
{
    const QSize s = DefaultSizeFromText(CurrentKiblet->DefaultSize);
    if (s.isValid()) {
        resize(s);
        return;
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    setGeometry(work.left() + 5, work.top() + 5, work.width() - 10, work.height() - 10);
}

void TMainForm::RestorePosition()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    move(CenteredPosition(work, size()));
    const auto& w = Options->MainFormPosition->NormalWect;
    if (w.Width > 0 && w.Height > 0)
        Options->MainFormPosition->RestoreMainFormPosition(this);
}

void TMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!FIsFirstActive || !IsStartupSuccess)
        return;
    FIsFirstActive = false;
    // After the window is on screen, so the first form lays out at its real size.
    QTimer::singleShot(0, this, [this] {
        ShowFirstModule();
        TimerCheckNewVersion.start();
    });
}

void TMainForm::ShowFirstModule()
{
    KibletHook->Sub_CreateLeftFrame();
    const TTabModuleList& modules = frmTabs->Modules();
    if (modules.Count() == 0) {
        TxUserPrompt::Current().MessageBox(this, QStringLiteral("未配置Tabs参数，请配置"), MsgFlags::IconStop,
                                           CurrentKiblet->SectionName);
        return;
    }
    if (modules.Count() == 1) {
        const TTabModule* m = modules.Items(0);
        if (!m->ChildFormClass.isEmpty())
            FChildForms->ShowMdiChildForm(m->ChildFormClass);
        MainFormInstance->SetLeftPanelVisible(m->LeftPanelVisible);
        return;
    }
    const int last = Options->Main->LastModuleID;
    const int id = ChooseFirstModule(Options->Main->LaunchCount, last, frmTabs->IsExistModuleID(last),
                                     modules.GetFirstBusinessModuleID(), modules.GetHomeOrFirstModuleID());
    frmTabs->SetAcitveTabModuleID(id);
}

void TMainForm::RightTimer1RightTimer(double ARightDateTime)
{
    if (!CurrentKiblet || !CurrentKiblet->UseFdb)
        return;
    if (IsBackupHour(TDateTimeToQDateTime(ARightDateTime).time().hour()))
        ReportTimedBackupFailures(BackupOnTimer(ARightDateTime));
}

void TMainForm::ReportTimedBackupFailures(const QStringList& AFailures)
{
    // Nobody waits at the screen for a timed backup: the status bar and the log say it.
    for (const QString& text : AFailures)
        qWarning("%s", qUtf8Printable(text));
    if (!AFailures.isEmpty() && frmStatusBar)
        frmStatusBar->Display_Middle(AFailures.join(QStringLiteral("；")));
}

void TMainForm::RememberPosition()
{
    if (Options && isVisible())
        Options->MainFormPosition->SaveMainFormSize(this, isMaximized());
}

void TMainForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    RememberPosition();
}

void TMainForm::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    RememberPosition();
}

void TMainForm::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        RememberPosition();
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    if (FClosingDone) {
        event->accept();
        return;
    }
    // A close asked for while one runs (a box of the closing steps is up) waits for that one
    // instead of starting the steps again; RequestClose tells the box.
    if (FClosing) {
        event->ignore();
        return;
    }
    // A modal dialog keeps the window's own close button from being used: a close that comes
    // while one is open was asked for by the program (a logout, the update), with nobody at
    // the dialog. It ends the way a signal does.
    if (!FUnattendedClose && QApplication::activeModalWidget()) {
        event->ignore();
        RequestClose();
        return;
    }
    if (!FUnattendedClose)
        TxProgramClosing::NoteRequest();
    FClosing = true;
    TxProgramClosing::SetEnding(true);
    // Every tab form saves what the user is editing first; a form that cannot save offers its
    // own way out, and may keep the program open when the user asks for that.
    if (!AskFormsToClose()) {
        FClosing = false;
        TxProgramClosing::SetEnding(false);
        event->ignore();
        return;
    }
    if (IsStartupSuccess && CurrentKiblet && CurrentKiblet->UseFdb)
        BackupOnExit();
    if (IsStartupSuccess)
        RememberPosition();
    SaveOptionsAtEnd();
    FClosingDone = true;
    event->accept();
}

bool TMainForm::AskFormsToClose()
{
    if (!FChildForms)
        return true;
    if (!TxProgramClosing::Unattended()) {
        if (FChildForms->CloseQueryAll())
            return true;
        // The user went back to work; unless the program was asked to end meanwhile.
        if (!TxProgramClosing::Unattended())
            return false;
    }
    // Nobody is there to change their mind, and the system ends the program anyway: every form
    // keeps what it can (its questions take their safe answers), and none keeps the program.
    for (int i = FChildForms->count() - 1; i >= 0; --i)
        if (auto* child = qobject_cast<TBaseChildForm*>(FChildForms->widget(i)); child && !child->CloseQuery())
            qWarning("The form %s kept the program open; it ends all the same, as it was asked to.",
                     qUtf8Printable(child->objectName()));
    return true;
}

bool TMainForm::SaveOptionsAtEnd()
{
    if (!IsStartupSuccess || !Options || FOptionsSaved)
        return true;
    FOptionsSaved = true;
    // What the forms and the Kiblet keep between runs goes into the options before they are
    // written, never afterwards.
    if (FChildForms)
        FChildForms->SaveOptionsAll();
    if (CurrentModule)
        CurrentModule->SaveOptions();
    Options->Main->TerminatedDateTime = TxClock::Now();
    Options->Main->LaunchCount += 1;
    if (Options->SaveToIni()) {
        TxExitDeadline::SetExitCode(TStartupExit::Ok);
        return true;
    }
    FClosingExitCode = TStartupExit::OptionsNotSaved;
    TxExitDeadline::SetExitCode(FClosingExitCode);
    const QString text = QStringLiteral("设置文件无法保存，本次的设置没有保存（原来的设置文件保持不变）。\n\n%1\n\n%2")
                             .arg(App ? App->GetOptionsIniFilePath() : QString(), Options->LastSaveError());
    qWarning("%s", qUtf8Printable(text));
    // A signal ends the program without anyone at the screen: the log is enough, nothing waits.
    if (!TxTerminationSignals::Requested())
        TxUserPrompt::Current().MessageBox(isVisible() ? this : nullptr, text, MsgFlags::IconWarning,
                                           QStringLiteral("保存设置失败"));
    return false;
}

namespace {

// The visible modal dialogs: each one runs an event loop of its own (its exec()).
int OpenModalDialogs()
{
    int count = 0;
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->isModal())
            ++count;
    return count;
}

// How long the closing steps wait for the code behind the closed dialogs to run to its end, and
// how often they look. Longer than that, something waits that is not a dialog (a network
// request with its own loop): the steps then run inside it, as they can.
constexpr qint64 kUnwindWaitMs = 1500;
constexpr int kUnwindLookMs = 10;

} // namespace

void TMainForm::RequestClose()
{
    TxProgramClosing::NoteRequest();
    if (!FUnattendedClose) {
        FUnattendedClose = true;
        FUnwoundLoopLevel = qMax(0, QThread::currentThread()->loopLevel() - OpenModalDialogs());
        FUnattendedSince.start();
    }
    // The dialogs open now are closed as cancelled (the innermost first), a box the closing steps
    // are asking answers its safe answer, and every later question does so at once.
    TxProgramClosing::BeginUnattended();
    if (FClosing || FClosingDone)
        return;
    CloseWhenUnwound();
}

void TMainForm::CloseWhenUnwound()
{
    if (FClosing || FClosingDone)
        return;
    // The window closes once the code that opened the dialogs has run to its end (an exam
    // dialog's caller, a save that showed the conflict dialog), while the database is still
    // open, so nothing of that code runs after the closing steps.
    const bool unwound = QThread::currentThread()->loopLevel() <= FUnwoundLoopLevel
        && !QApplication::activeModalWidget();
    if (!unwound && FUnattendedSince.elapsed() < kUnwindWaitMs) {
        TxProgramClosing::RejectOpenDialogs();
        QTimer::singleShot(kUnwindLookMs, this, &TMainForm::CloseWhenUnwound);
        return;
    }
    if (!unwound)
        qWarning("Closing while a dialog or a wait of the program has not ended.");
    close();
    // Every loop ends, the program's own and any still waiting inside it, and no other window
    // keeps the program. (Outside any loop there is nothing to end, and exit() would make the
    // next loop end at once.)
    if (FClosingDone && QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}

// ---- database ------------------------------------------------------------------------------

bool TMainForm::TryCreateFdbFile()
{
    QString error;
    // A missing file is built under a temporary name and renamed when complete, so a half-made
    // file from an interrupted first start never counts as the database.
    if (TDatabaseFileUtils::TryCreateFdbFile(App->fdbFilePath, CurrentKiblet->FdbResName, &error))
        return true;
    qWarning("%s", qUtf8Printable(error));
    StartupFailureBox(QStringLiteral("软件目录下没有data.fdb文件！"), QString());
    return false;
}

void TMainForm::StartupFailureBox(const QString& AText, const QString& ACaption)
{
    // After a termination request nobody answers boxes: start-up stops without one.
    if (TxTerminationSignals::Requested()) {
        qWarning("%s", qUtf8Printable(AText));
        return;
    }
    TxUserPrompt::Current().MessageBox(nullptr, AText, MsgFlags::IconStop, ACaption);
}

bool TMainForm::IsServerNotebook()
{
    return Options && Options->Database->IsServer();
}

bool TMainForm::OpenDatabase()
{
    if (IsServerNotebook()) {
        TFbConnectParams p;
        QString error;
        if (!TServerLogin::MakeParams(*Options->Database, App->GetDataDir(), p, &error)) {
            StartupFailureBox(error, QStringLiteral("数据库连接失败"));
            return false;
        }
        AnyDB->SetConnectionParams_Remote(p.Server, p.Port, p.DatabasePath, p.UserName, p.Password, p.CharSet);
        if (AnyDB->OpenConnection())
            return true;
        ShowConnectionFailure();
        return false;
    }
    AnyDB->SetConnectionParams_Local_UTF8(App->fdbFilePath);
    TDatabaseWarmUp::Wait();
    const bool opened = AnyDB->OpenConnection();
    TDatabaseWarmUp::Release();
    if (opened)
        return true;
    ShowConnectionFailure();
    return false;
}

void TMainForm::ShowConnectionFailure()
{
    StartupFailureBox(AnyDB->LastExceptionMessage, QStringLiteral("数据库连接失败"));
}

bool TMainForm::UpdateDatabaseStruct()
{
    TDbError error;
    const bool changed = KibletHook->TryUpdateDatabaseStruct(DmDB->Connection(), error);
    if (error.IsError()) {
        StartupFailureBox(QStringLiteral("数据库结构更新失败，软件无法启动。\n\n数据库文件：%1\n%2")
                              .arg(IsServerNotebook() ? AnyDB->ConnectionDescription() : App->fdbFilePath, error.Text),
                          QStringLiteral("数据库错误"));
        return false;
    }
    if (changed) {
        AnyDB->CloseConnection();
        // A connection that cannot be opened again stops start-up with the connection message.
        if (!AnyDB->OpenConnection()) {
            ShowConnectionFailure();
            return false;
        }
    }
    return true;
}

namespace {

TBackupSettings CurrentBackupSettings()
{
    return Options ? Options->DatabaseBackup->ToBackupSettings() : TBackupSettings();
}

} // namespace

void TMainForm::PrepareBackups()
{
    auto& c = TDatabaseBackupUtils::Context();
    c.ChsName = CurrentKiblet->ChsName;
    c.Live = DmDB ? DmDB->Connection() : nullptr;
    if (IsServerNotebook()) {
        // The server's engine makes the backup; the file beside the program is not the notebook,
        // and the backup lock of a shared database is its administrator's business.
        c.DatabasePath.clear();
        c.Server = AnyDB->ConnectParams();
        return;
    }
    c.DatabasePath = App->fdbFilePath;
    c.Server = TFbConnectParams();
    // A backup lock left by a run that ended during a copy.
    QString error;
    if (!TDatabaseBackupUtils::EndLeftoverBackupLock(c.Live, &error))
        qWarning("%s", qUtf8Printable(error));
}

void TMainForm::BackupOnExit()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Every form has saved by now and the program is closing: detaching first leaves the file
    // in its final state, so the exit copy is exactly the database the next start opens.
    if (AnyDB)
        AnyDB->CloseConnection();
    const TBackupSettings s = CurrentBackupSettings();
    QStringList failures;
    TDatabaseBackupUtils::TryBackup_OnExit(s, &failures);
    for (const QString& text : failures) {
        qWarning("%s", qUtf8Printable(text));
        // A close by a signal has nobody at the screen to answer a box: the log says it.
        if (!TxTerminationSignals::Requested())
            TxUserPrompt::Current().MessageBox(MainFormInstance ? MainFormInstance->Form : nullptr, text,
                                               MsgFlags::IconStop, QStringLiteral("数据备份失败"));
    }
    TDatabaseBackupUtils::TryDeleteExpiredBakFiles(s);
    QApplication::restoreOverrideCursor();
}

QStringList TMainForm::BackupOnTimer(double ARightDateTime)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QStringList failures;
    TDatabaseBackupUtils::TryBackup_OnTimer(CurrentBackupSettings(), ARightDateTime, &failures);
    QApplication::restoreOverrideCursor();
    return failures;
}
