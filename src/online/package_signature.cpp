/*
 * Signs and checks update packages with libsodium Ed25519. Sign and Keygen serve the signing tool,
 * while VerifyManifest decodes a base64 manifest, verifies its detached signature with Verify and
 * only then parses it into TPackageManifest. Describes then matches a downloaded package against
 * the parsed size and SHA-256. The signing calls start the library through EnsureInit, once per
 * process.
 */
#include "online/package_signature.h"

#include "util/ini_document.h"
#include "util/number_text.h"

#include <QCryptographicHash>

#include <sodium.h>

// The maker's update signing key (public half), set at build time (KIBLETS_UPDATE_PUBLIC_KEY). The
// secret half of the default was not kept anywhere in this repository; the maker generates a pair
// with tools/sign_update_package and builds with its public half. Until then no package
// verifies, so none installs. A new key reaches users only inside a program signed with the
// current one.
const char* const TPackageSignature::DefaultPublicKeyBase64 = KIBLETS_UPDATE_PUBLIC_KEY;

namespace {

// Returns empty unless the text decodes strictly to exactly ABytes bytes in the canonical padded
// spelling: 32 key bytes must be 44 characters ending in one "=", and 64 signature bytes must be
// 88 characters ending in two.
QByteArray DecodeExact(const QString& ABase64, int ABytes)
{
    const QString text = IniText::TrimControl(ABase64);
    if (text.isEmpty())
        return QByteArray();
    auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != ABytes)
        return QByteArray();
    // Only the canonical spelling counts, so one signature has one text.
    if (decoded.decoded.toBase64() != text.toLatin1())
        return QByteArray();
    return decoded.decoded;
}

void SetError(QString* AError, const QString& AText)
{
    if (AError)
        *AError = AText;
}

} // namespace

bool TPackageSignature::EnsureInit()
{
    // A function-local static, so sodium_init runs once and its result is reused, also across
    // threads.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

QString TPackageSignature::SettingsSection() { return QStringLiteral("SiteLinks"); }

QByteArray TPackageSignature::DecodePublicKey(const QString& ABase64) { return DecodeExact(ABase64, PublicKeyBytes); }

QByteArray TPackageSignature::DefaultPublicKey() { return DecodePublicKey(QLatin1String(DefaultPublicKeyBase64)); }

bool TPackageSignature::Verify(const QByteArray& AData, const QString& ASignatureBase64, const QByteArray& APublicKey,
                               QString* AError)
{
    if (!EnsureInit()) {
        SetError(AError, QStringLiteral("signature library failed to start"));
        return false;
    }
    // The checks run in order up to the real verification; the first failing one sets AError, so
    // only one reason is reported.
    if (APublicKey.size() != PublicKeyBytes) {
        SetError(AError, QStringLiteral("no valid public key"));
        return false;
    }
    const QByteArray signature = DecodeExact(ASignatureBase64, SignatureBytes);
    if (signature.isEmpty()) {
        SetError(AError, QStringLiteral("signature missing or malformed"));
        return false;
    }
    // Returns 0 only when the 64-byte signature is valid for all of AData under the 32-byte key.
    const int rc = crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.constData()),
                                               reinterpret_cast<const unsigned char*>(AData.constData()),
                                               static_cast<unsigned long long>(AData.size()),
                                               reinterpret_cast<const unsigned char*>(APublicKey.constData()));
    if (rc != 0) {
        SetError(AError, QStringLiteral("signature does not match"));
        return false;
    }
    return true;
}

bool TPackageSignature::Keygen(QByteArray& APublicKey, QByteArray& ASecretKey)
{
    if (!EnsureInit())
        return false;
    // The buffers are resized before the call because crypto_sign_keypair writes exactly these
    // sizes into them.
    APublicKey.resize(PublicKeyBytes);
    ASecretKey.resize(SecretKeyBytes);
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(APublicKey.data()),
                        reinterpret_cast<unsigned char*>(ASecretKey.data()));
    return true;
}

QByteArray TPackageSignature::Sign(const QByteArray& AData, const QByteArray& ASecretKey)
{
    if (!EnsureInit() || ASecretKey.size() != SecretKeyBytes)
        return QByteArray();
    QByteArray signature(SignatureBytes, '\0');
    unsigned long long length = 0;
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), &length,
                         reinterpret_cast<const unsigned char*>(AData.constData()),
                         static_cast<unsigned long long>(AData.size()),
                         reinterpret_cast<const unsigned char*>(ASecretKey.constData()));
    return signature;
}

QString TPackageSignature::SignatureLine(const QByteArray& ASignature)
{
    return QStringLiteral("Signature=") + QString::fromLatin1(ASignature.toBase64());
}

// ---- manifests ----

QByteArray TPackageManifest::Make(const QString& AProgram, const QString& AVersionText, const QByteArray& APackage)
{
    // Fixed field order, an LF after each line and lowercase hex make the bytes reproducible, so
    // the tool and this program hash and sign the same text.
    return "Program=" + AProgram.toUtf8() + "\nVersion=" + AVersionText.toUtf8() + "\nSize="
        + QByteArray::number(APackage.size()) + "\nSHA256="
        + QCryptographicHash::hash(APackage, QCryptographicHash::Sha256).toHex() + "\n";
}

bool TPackageManifest::Parse(const QByteArray& AText, TPackageManifest& AOut, QString* AError)
{
    AOut = TPackageManifest();
    // The final LF is required and removed before splitting, so a trailing blank line or a missing
    // last break is refused.
    if (!AText.endsWith('\n')) {
        SetError(AError, QStringLiteral("manifest incomplete"));
        return false;
    }
    QStringList seen;
    for (const QByteArray& line : AText.chopped(1).split('\n')) {
        const qsizetype eq = line.indexOf('=');
        const QString key = QString::fromUtf8(line.left(eq));
        const QString value = QString::fromUtf8(line.mid(eq + 1));
        // A line without "=" (eq is -1) or starting with "=" fails here, as does a repeated key.
        if (eq <= 0 || seen.contains(key)) {
            SetError(AError, QStringLiteral("manifest line not understood"));
            return false;
        }
        seen << key;
        bool ok = false;
        if (key == QLatin1String("Program")) {
            AOut.Program = value;
            ok = !value.isEmpty();
        } else if (key == QLatin1String("Version")) {
            AOut.VersionText = value;
            ok = TryStrToFloat(value, AOut.Version) && AOut.Version > 0;
        } else if (key == QLatin1String("Size")) {
            AOut.Size = value.toLongLong(&ok);
            // The text must be the plain decimal form: "0123" or "+5" parse but fail the round
            // trip.
            ok = ok && AOut.Size >= 0 && value == QString::number(AOut.Size);
        } else if (key == QLatin1String("SHA256")) {
            AOut.Sha256 = QByteArray::fromHex(value.toLatin1());
            // The value needs exactly 64 hex digits decoding to 32 bytes; uppercase digits pass
            // because only the lowercased text is compared.
            ok = value.size() == 64 && AOut.Sha256.size() == 32 && AOut.Sha256.toHex() == value.toLatin1().toLower();
        }
        // An unknown key reaches here with ok still false.
        if (!ok) {
            SetError(AError, QStringLiteral("manifest value not understood: %1").arg(key));
            return false;
        }
    }
    // Four distinct known keys, each checked above, means all four are present.
    if (seen.size() != 4) {
        SetError(AError, QStringLiteral("manifest incomplete"));
        return false;
    }
    return true;
}

bool TPackageManifest::Describes(const QByteArray& APackage) const
{
    // Size is compared first, so a package of the wrong length is refused without hashing.
    return APackage.size() == Size && QCryptographicHash::hash(APackage, QCryptographicHash::Sha256) == Sha256;
}

bool TPackageSignature::VerifyManifest(const QString& AManifestBase64, const QString& ASignatureBase64,
                                       const QByteArray& APublicKey, TPackageManifest& AOut, QString* AError)
{
    const QString text = IniText::TrimControl(AManifestBase64);
    auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // The decoded manifest is capped at 4096 bytes before any signature work.
    if (text.isEmpty() || !decoded || decoded.decoded.size() > 4096) {
        SetError(AError, QStringLiteral("manifest missing or malformed"));
        return false;
    }
    // The signature covers the decoded bytes, and parsing runs only on bytes that verified.
    if (!Verify(decoded.decoded, ASignatureBase64, APublicKey, AError))
        return false;
    return TPackageManifest::Parse(decoded.decoded, AOut, AError);
}
