#pragma once

#include <QByteArray>
#include <QString>

// Detached Ed25519 signatures of update packages (libsodium). The update information file names
// the signature of the whole ZIP as [Version] "Signature=" + base64 of the 64 signature bytes; the
// program checks it with a public key that is compiled in and can be replaced by the setting
// [SiteLinks] "UpdatePublicKey" (base64 of the 32 key bytes) in Options.ini.
class TPackageSignature {
public:
    static constexpr int PublicKeyBytes = 32;
    static constexpr int SecretKeyBytes = 64;
    static constexpr int SignatureBytes = 64;

    // The compiled-in public key (base64).
    static const char* const DefaultPublicKeyBase64;
    // The settings section and key of the override.
    static QString SettingsSection();       // "SiteLinks"
    static QString PublicKeySettingKey();   // "UpdatePublicKey"

    // The public key in force: the setting of that options file when it holds a valid key,
    // otherwise the compiled-in one. Answers the 32 key bytes.
    static QByteArray LoadPublicKey(const QString& AOptionsIniPath);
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

    // Starts libsodium once; false when it cannot start.
    static bool EnsureInit();
};
