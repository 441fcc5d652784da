#pragma once

#include "online/package_signature.h"

#include <QByteArray>
#include <QString>

class TCopyright;
class TKibletConfig;

// What every update check works with, plus the safety settings of this program: the package's
// signed manifest (from the information file) and the public key it is checked with.
struct TUpdateParamRecord {
    QString RemoteTxtUrl;
    QString RemoteZipUrl;
    double CurrentVersion = 0;
    QString ZipPassword;   // never logged or shown
    QByteArray PublicKey;  // 32 bytes (TPackageSignature)
    QString Manifest;      // [Version] Manifest of the information file, filled by the check
    QString Signature;     // [Version] Signature (of the manifest), filled by the check
    TPackageManifest Package;  // the manifest, once its signature and content were checked
    QString AppIDName;     // "007_Quillet": the program a package must name
    QString ProgramDir;    // the program folder, with trailing "/"
    QString MasterExeName; // the running program's file name, without folder
};

// The settings of the update: section [SiteLinks] of Options.ini, read like
// TCopyright::LoadOverrides (a missing or empty key keeps the default).
class TUpdateSettings {
public:
    // The package password the update packages are built with: 13 ASCII letters. Overridden by
    // [SiteLinks] "UpdateZipPassword".
    static const char* const DefaultZipPassword;
    static QString ZipPasswordSettingKey();  // "UpdateZipPassword"
    static QString LoadZipPassword(const QString& AOptionsIniPath);

    // Update information and packages travel only over https; plain http only to a loopback
    // host (127.0.0.0/8, ::1, "localhost"), which is how tests serve them.
    static bool IsAllowedUrl(const QString& AUrl);
    // The text shown (in place of a server's answer) when an address is refused.
    static QString RefusedUrlText(const QString& AUrl);

    // The name of the folder beside the program that holds a downloaded update.
    static QString TempUpdateDirName() { return QStringLiteral("_TempUpdate"); }
};

// Builds the record of the running Kiblet: addresses from the site links, the version from the
// configuration, the password and the public key from the options file, the program folder and
// the program file's name from the running program.
TUpdateParamRecord MakeUpdateParams(const TCopyright& ALinks, const TKibletConfig& AKiblet,
                                    const QString& AOptionsIniPath, const QString& AProgramDir,
                                    const QString& AMasterExeName);
