/*
 * Reads and writes the program's options through an ini document. Each section's AccessIni serves
 * both directions by calling the typed Access helpers, so one list of keys describes both load and
 * save. TzIniOptions::AccessAll passes the document to every owned and borrowed section whose Used
 * is set. TOptions builds four sections: Main and MainFormPosition carry the app ID in their
 * section names, while DatabaseBackup and Database use fixed names. A save first loads the
 * existing file, so lines that no section writes survive it.
 */
#include "host/options.h"

#include "host/app_paths.h"
#include "host/globals.h"
#include "host/kiblet_config.h"
#include "util/ini_document.h"
#include "util/number_text.h"
#include "util/tx_safe_file.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

// ---- value kinds ---------------------------------------------------------------------------

void TzIniOptionSection::AccessBool(TIniDocument& AIni, TReadOrWrite AOp, const QString& ASection,
                                    const QString& AKey, bool& AField, bool ADefault, bool AOnlyWhenDifferent)
{
    if (AOp == rwRead) {
        // Written as "1"/"0"; any whole number reads as non-zero = true.
        bool ok = false;
        const int v = AIni.ReadString(ASection, AKey).trimmed().toInt(&ok);
        // Text that toInt rejects, such as "yes", "true" or an empty value from a missing key,
        // gives ADefault.
        AField = ok ? v != 0 : ADefault;
        return;
    }
    // With AOnlyWhenDifferent, a value equal to its default is deleted rather than written. A
    // later read of the missing key then yields whatever default is passed at that time.
    if (AOnlyWhenDifferent && AField == ADefault)
        AIni.DeleteKey(ASection, AKey);
    else
        AIni.WriteString(ASection, AKey, AField ? QStringLiteral("1") : QStringLiteral("0"));
}

void TzIniOptionSection::AccessInteger(TIniDocument& AIni, TReadOrWrite AOp, const QString& ASection,
                                       const QString& AKey, int& AField, int ADefault, bool AOnlyWhenDifferent)
{
    if (AOp == rwRead) {
        bool ok = false;
        const int v = AIni.ReadString(ASection, AKey).trimmed().toInt(&ok);
        // A missing key or text like "12x" fails toInt and yields ADefault. Surrounding blanks are
        // trimmed first, so " 42 " reads as 42.
        AField = ok ? v : ADefault;
        return;
    }
    if (AOnlyWhenDifferent && AField == ADefault)
        AIni.DeleteKey(ASection, AKey);
    else
        AIni.WriteString(ASection, AKey, QString::number(AField));
}

void TzIniOptionSection::AccessDateTime(TIniDocument& AIni, TReadOrWrite AOp, const QString& ASection,
                                        const QString& AKey, TDateTime& AField, TDateTime ADefault,
                                        bool AOnlyWhenDifferent)
{
    if (AOp == rwRead) {
        double v = 0;
        // The date-time is stored as its floating-point value. Text that TryStrToFloat rejects,
        // including an empty value, gives ADefault.
        AField = TryStrToFloat(AIni.ReadString(ASection, AKey), v) ? v : ADefault;
        return;
    }
    if (AOnlyWhenDifferent && AField == ADefault)
        AIni.DeleteKey(ASection, AKey);
    else
        AIni.WriteString(ASection, AKey, FloatToStrGeneral(AField));
}

void TzIniOptionSection::AccessString(TIniDocument& AIni, TReadOrWrite AOp, const QString& ASection,
                                      const QString& AKey, QString& AField, const QString& ADefault,
                                      bool AOnlyWhenDifferent)
{
    if (AOp == rwRead) {
        // KeyExists separates a key written with an empty value, which reads as empty, from a
        // missing key, which reads as ADefault.
        AField = AIni.KeyExists(ASection, AKey) ? AIni.ReadString(ASection, AKey) : ADefault;
        return;
    }
    if (AOnlyWhenDifferent && AField == ADefault)
        AIni.DeleteKey(ASection, AKey);
    else
        AIni.WriteString(ASection, AKey, AField);
}

void TzIniOptionSection::AccessWect(TIniDocument& AIni, TReadOrWrite AOp, const QString& ASection,
                                    const QString& AName, TWect& AField)
{
    // The four integers are stored as AName plus a suffix, for example "NormalWect_Width". The
    // field's own value is passed as the default, so a missing or unreadable part stays as it was.
    // On write, all four parts are always written.
    int* parts[] = {&AField.Left, &AField.Top, &AField.Width, &AField.Height};
    const char* suffixes[] = {"_Left", "_Top", "_Width", "_Height"};
    for (int i = 0; i < 4; ++i)
        AccessInteger(AIni, AOp, ASection, AName + QLatin1String(suffixes[i]), *parts[i], *parts[i], false);
}

void TzIniOptions::AccessAll(TIniDocument& AIni, TReadOrWrite AOperation)
{
    // Owned sections are accessed before borrowed ones. A section whose Used is false is neither
    // read nor written, so on a save its lines stay exactly as they were loaded.
    for (auto& section : FList)
        if (section->Used)
            section->AccessIni(AIni, AOperation);
    for (TzIniOptionSection* section : FBorrowed)
        if (section->Used)
            section->AccessIni(AIni, AOperation);
}

// ---- sections ------------------------------------------------------------------------------

void TOptions_Main::AccessIni(TIniDocument& AIni, TReadOrWrite AOp)
{
    if (AOp == rwRead) {
        InstallDateTime = 0;
        TerminatedDateTime = 0;
        LaunchCount = 0;
        LastModuleID = 0;
    }
    AccessDateTime(AIni, AOp, SectionName, QStringLiteral("InstallDateTime"), InstallDateTime, 0, false);
    AccessDateTime(AIni, AOp, SectionName, QStringLiteral("TerminatedDateTime"), TerminatedDateTime, 0, false);
    AccessInteger(AIni, AOp, SectionName, QStringLiteral("LaunchCount"), LaunchCount, 0, false);
    AccessInteger(AIni, AOp, SectionName, QStringLiteral("LastModuleID"), LastModuleID, 0, false);
    // The first run records itself; it is written at the next save.
    if (AOp == rwRead && InstallDateTime == 0)
        InstallDateTime = TxClock::Now();
}

void TOptions_MainFormPosition::AccessIni(TIniDocument& AIni, TReadOrWrite AOp)
{
    // The current value serves as the default, so a missing key leaves IsMaximized unchanged.
    AccessBool(AIni, AOp, SectionName, QStringLiteral("IsMaximized"), IsMaximized, IsMaximized, false);
    AccessWect(AIni, AOp, SectionName, QStringLiteral("NormalWect"), NormalWect);
}

void TOptions_MainFormPosition::SaveMainFormSize(QWidget* AForm, bool AMaximized)
{
    IsMaximized = AMaximized;
    // While maximized, the window's geometry is the maximized one, so the last normal rectangle is
    // kept for the next restore.
    if (AMaximized || !AForm)
        return;
    const QRect r = AForm->geometry();
    NormalWect.Left = r.left();
    NormalWect.Top = r.top();
    NormalWect.Width = r.width();
    NormalWect.Height = r.height();
}

// Example: with a 1920x1040 work area, Left 100 and Width 1800 reach 1900 and fit. A Height of 300
// still fails the 400 minimum. Only the work area's size is checked, not its origin.
bool TOptions_MainFormPosition::IsRestorableWect(const TWect& w, int AWorkAreaWidth, int AWorkAreaHeight)
{
    // 64-bit sums: stored values near the int limits must not wrap round into the work area.
    return w.Left >= 0 && w.Top >= 0 && qint64(w.Left) + w.Width <= AWorkAreaWidth
        && qint64(w.Top) + w.Height <= AWorkAreaHeight && w.Width >= 400 && w.Height >= 400;
}

void TOptions_MainFormPosition::RestoreMainFormPosition(QWidget* AForm) const
{
    if (!AForm)
        return;
    // Without any screen, the empty QRect has zero width. No rectangle of at least 400 pixels can
    // fit in it, so the geometry is left as it is.
    QScreen* screen = AForm->screen() ? AForm->screen() : QGuiApplication::primaryScreen();
    const QRect work = screen ? screen->availableGeometry() : QRect();
    if (IsRestorableWect(NormalWect, work.width(), work.height()))
        AForm->setGeometry(NormalWect.Left, NormalWect.Top, NormalWect.Width, NormalWect.Height);
    // Maximizing is applied whether or not the stored rectangle passed the check.
    if (IsMaximized)
        AForm->setWindowState(AForm->windowState() | Qt::WindowMaximized);
}

void TOptions_DatabaseBackup::AccessIni(TIniDocument& AIni, TReadOrWrite AOp)
{
    // An empty default together with AOnlyWhenDifferent means an empty disk entry or a false flag
    // is removed from the file on save instead of being written.
    const QString none;
    AccessBool(AIni, AOp, SectionName, QStringLiteral("TimerBackupUsed"), TimerBackupUsed, false, true);
    AccessString(AIni, AOp, SectionName, QStringLiteral("TimerBackupDisk1"), TimerBackupDisk1, none, true);
    AccessString(AIni, AOp, SectionName, QStringLiteral("TimerBackupDisk2"), TimerBackupDisk2, none, true);
    AccessBool(AIni, AOp, SectionName, QStringLiteral("ExitingBackupUsed"), ExitingBackupUsed, false, true);
    AccessString(AIni, AOp, SectionName, QStringLiteral("ExitingBackupDisk1"), ExitingBackupDisk1, none, true);
    AccessString(AIni, AOp, SectionName, QStringLiteral("ExitingBackupDisk2"), ExitingBackupDisk2, none, true);
    AccessString(AIni, AOp, SectionName, QStringLiteral("ForcedBackupDisk"), ForcedBackupDisk, none, true);
}

TBackupSettings TOptions_DatabaseBackup::ToBackupSettings() const
{
    TBackupSettings s;
    s.TimerBackupUsed = TimerBackupUsed;
    s.TimerBackupDisk1 = TimerBackupDisk1;
    s.TimerBackupDisk2 = TimerBackupDisk2;
    s.ExitingBackupUsed = ExitingBackupUsed;
    s.ExitingBackupDisk1 = ExitingBackupDisk1;
    s.ExitingBackupDisk2 = ExitingBackupDisk2;
    s.ForcedBackupDisk = ForcedBackupDisk;
    return s;
}

void TOptions_Database::AccessIni(TIniDocument& AIni, TReadOrWrite AOp)
{
    // Written by hand (or by an administrator's tool): a save of the options leaves it as it is.
    if (AOp != rwRead)
        return;
    AccessString(AIni, AOp, SectionName, QStringLiteral("Server"), Server, QString(), false);
    AccessInteger(AIni, AOp, SectionName, QStringLiteral("Port"), Port, 3050, false);
    AccessString(AIni, AOp, SectionName, QStringLiteral("Database"), Database, QString(), false);
    AccessString(AIni, AOp, SectionName, QStringLiteral("User"), User, QString(), false);
    AccessString(AIni, AOp, SectionName, QStringLiteral("PasswordFile"), PasswordFile, QString(), false);
    Server = Server.trimmed();
    Database = Database.trimmed();
    User = User.trimmed();
    PasswordFile = PasswordFile.trimmed();
    // A port out of range, such as 0 or 70000, falls back to 3050, the same value a missing key
    // gets.
    if (Port <= 0 || Port > 65535)
        Port = 3050;
}

// Reads only this section straight from a file, without a TOptions. The section name is set here
// because a default-made object has none.
TOptions_Database TOptions_Database::ReadFromFile(const QString& AIniPath)
{
    TOptions_Database d;
    d.SectionName = QStringLiteral("Database");
    TIniDocument ini;
    ini.LoadFromFile(AIniPath);
    d.AccessIni(ini, rwRead);
    return d;
}

// ---- the options object --------------------------------------------------------------------

TOptions::TOptions(int AAppID)
    : FAppID(AAppID >= 0 ? AAppID : (CurrentKiblet ? CurrentKiblet->AppID : TKibletUtils::GetAppID_ByComplier()))
{
    // The initializer replaces a negative AAppID with the current Kiblet's AppID, or with
    // GetAppID_ByComplier when there is no Kiblet. For example, MakeAppID00N's text for that id
    // names Main-<id> and MainFormPosition-<id>, while the two database sections are shared by
    // every app ID.
    const QString id = TKibletUtils::MakeAppID00N(FAppID);
    Main = CreateByClass_AsPointer<TOptions_Main>();
    Main->SectionName = QStringLiteral("Main-%1").arg(id);
    MainFormPosition = CreateByClass_AsPointer<TOptions_MainFormPosition>();
    MainFormPosition->SectionName = QStringLiteral("MainFormPosition-%1").arg(id);
    DatabaseBackup = CreateByClass_AsPointer<TOptions_DatabaseBackup>();
    DatabaseBackup->SectionName = QStringLiteral("DatabaseBackup");
    Database = CreateByClass_AsPointer<TOptions_Database>();
    Database->SectionName = QStringLiteral("Database");
}

void TOptions::LoadFromFile(const QString& APath)
{
    TIniDocument ini;
    ini.LoadFromFile(APath);
    AccessAll(ini, rwRead);
}

bool TOptions::SaveToFile(const QString& APath)
{
    FLastSaveError.clear();
    TIniDocument ini;
    // Loading the existing file first keeps keys and sections this object does not write,
    // including the Database section, which is only ever read.
    ini.LoadFromFile(APath);
    AccessAll(ini, rwWrite);
    // A value that cannot be written leaves its old line; the others are still saved.
    const QString refused = ini.RefusedWrites() > 0 ? ini.LastError() : QString();
    if (!ini.SaveToFile(APath)) {
        FLastSaveError = ini.LastError();
        return false;
    }
    // When the file was written but some values were refused, the result is false and
    // FLastSaveError holds the refusal.
    FLastSaveError = refused;
    return refused.isEmpty();
}

void TOptions::LoadFromIni()
{
    if (!App)
        return;
    // Written private from the start; one made by an older program or a wide umask becomes so.
    TxSafeFile::KeepPrivate(App->GetOptionsIniFilePath());
    LoadFromFile(App->GetOptionsIniFilePath());
}

bool TOptions::SaveToIni()
{
    // Without App, nothing is written and the result is false.
    return App && SaveToFile(App->GetOptionsIniFilePath());
}
