#pragma once

#include <QByteArray>
#include <QString>

// What a signed manifest says about one update package: the program it is for, its version, its
// size and its SHA-256. The manifest is a small text of four lines,
//   Program=007_Quillet
//   Version=1.02
//   Size=123456
//   SHA256=<64 hex digits>
// each ending in LF, signed as it is; the information file carries it in [Version] as
// "Manifest=" + base64 of the text, beside "Signature=" + base64 of its signature.
struct TPackageManifest {
    QString Program;
    QString VersionText;
    double Version = 0;
    qint64 Size = -1;
    QByteArray Sha256;  // 32 bytes

    // The manifest text of a package (the signing tool makes the same bytes).
    static QByteArray Make(const QString& AProgram, const QString& AVersionText, const QByteArray& APackage);
    // Reads a manifest: exactly the four keys, once each, a version number above 0, a size of 0
    // or more and 64 hex digits. False (AError says why) for anything else.
    static bool Parse(const QByteArray& AText, TPackageManifest& AOut, QString* AError = nullptr);
    // The package has the manifest's size and hash.
    bool Describes(const QByteArray& APackage) const;
};

// Ed25519 signatures of update manifests (libsodium). The program checks them with a public key
// that is compiled in: no options file can replace it, so whoever can write Options.ini still
// cannot have a package of their own installed.
class TPackageSignature {
public:
    static constexpr int PublicKeyBytes = 32;
    static constexpr int SecretKeyBytes = 64;
    static constexpr int SignatureBytes = 64;

    // The compiled-in public key (base64).
    static const char* const DefaultPublicKeyBase64;
    // The settings section of the update's other settings (the package password).
    static QString SettingsSection();       // "SiteLinks"

    // The public key in force, the compiled-in one: the 32 key bytes.
    static QByteArray DefaultPublicKey();
    // Base64 text to key bytes; empty when the text is not base64 of exactly 32 bytes.
    static QByteArray DecodePublicKey(const QString& ABase64);

    // True only when ASignatureBase64 is base64 of exactly 64 bytes, APublicKey has 32 bytes and
    // the signature is a valid Ed25519 signature of AData under that key. AError says why not.
    static bool Verify(const QByteArray& AData, const QString& ASignatureBase64, const QByteArray& APublicKey,
                       QString* AError = nullptr);

    // Key generation and signing (the signing tool and tests). Keygen answers false only when the
    // library cannot start.
    static bool Keygen(QByteArray& APublicKey, QByteArray& ASecretKey);
    // Empty when the secret key does not have 64 bytes.
    static QByteArray Sign(const QByteArray& AData, const QByteArray& ASecretKey);
    // "Signature=" + base64 of the signature.
    static QString SignatureLine(const QByteArray& ASignature);

    // Decodes the manifest, checks its signature under the key and reads it. False (AError says
    // why) when any of that fails.
    static bool VerifyManifest(const QString& AManifestBase64, const QString& ASignatureBase64,
                               const QByteArray& APublicKey, TPackageManifest& AOut, QString* AError = nullptr);

    // Starts libsodium once; false when it cannot start.
    static bool EnsureInit();
};
