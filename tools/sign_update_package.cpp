// sign_update_package: the maker's tool for signing update packages (Ed25519).
//
//   sign_update_package keygen <secret-key-file> <public-key-file>
//       Makes a new key pair. Both files hold one line of base64 (secret: 64 bytes, public: 32
//       bytes). The secret key file is written with mode 0600 and never overwritten.
//   sign_update_package manifest <secret-key-file> <zip> <program> <version>
//       Prints the two lines "Manifest=<base64>" and "Signature=<base64>" for the [Version]
//       section of the update information file. The manifest names the program the package is
//       for (e.g. 007_Quillet), its version (the number of Version1, e.g. 1.02), the ZIP's size
//       and its SHA-256; the signature covers the manifest. The program installs a package only
//       when the manifest verifies, names it, offers a version above its own, and describes the
//       ZIP exactly.
//   sign_update_package verify <public-key-file> <zip> <Manifest=...> <Signature=...>
//       Prints the manifest and answers exit code 0 when the signature is valid and the manifest
//       describes the ZIP.
//
// Only libsodium and the standard library: the tool runs on the maker's signing machine without
// the program's other libraries.
#include <sodium.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Bytes = std::vector<unsigned char>;

int Usage()
{
    std::cerr << "usage:\n"
                 "  sign_update_package keygen <secret-key-file> <public-key-file>\n"
                 "  sign_update_package manifest <secret-key-file> <zip> <program> <version>\n"
                 "  sign_update_package verify <public-key-file> <zip> <Manifest=...> <Signature=...>\n";
    return 2;
}

std::string ToBase64(const Bytes& data)
{
    std::string out(sodium_base64_encoded_len(data.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), data.data(), data.size(), sodium_base64_VARIANT_ORIGINAL);
    out.resize(std::strlen(out.c_str()));
    return out;
}

bool FromBase64(std::string text, size_t expected, Bytes& out)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t'))
        ++start;
    text = text.substr(start);
    out.assign(expected, 0);
    size_t length = 0;
    const char* end = nullptr;
    if (sodium_base642bin(out.data(), out.size(), text.c_str(), text.size(), nullptr, &length, &end,
                          sodium_base64_VARIANT_ORIGINAL)
            != 0
        || length != expected || end != text.c_str() + text.size())
        return false;
    return true;
}

bool ReadFile(const std::string& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Creates a new file (never replacing one) with the given mode.
bool WriteNewFile(const std::string& path, const std::string& text, mode_t mode)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
        std::cerr << "cannot create " << path << ": " << std::strerror(errno) << "\n";
        return false;
    }
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            std::cerr << "cannot write " << path << ": " << std::strerror(errno) << "\n";
            ::close(fd);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    const bool ok = ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

int Keygen(const std::string& secretPath, const std::string& publicPath)
{
    Bytes pk(crypto_sign_PUBLICKEYBYTES), sk(crypto_sign_SECRETKEYBYTES);
    crypto_sign_keypair(pk.data(), sk.data());
    const bool ok = WriteNewFile(secretPath, ToBase64(sk) + "\n", 0600) && WriteNewFile(publicPath, ToBase64(pk) + "\n", 0644);
    sodium_memzero(sk.data(), sk.size());
    if (!ok)
        return 1;
    std::cout << "KIBLETS_UPDATE_PUBLIC_KEY=" << ToBase64(pk) << "\n";
    return 0;
}

// The manifest text exactly as the program reads it.
std::string ManifestText(const std::string& program, const std::string& version, const std::string& zip)
{
    unsigned char hash[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(hash, reinterpret_cast<const unsigned char*>(zip.data()), zip.size());
    char hex[crypto_hash_sha256_BYTES * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, hash, sizeof hash);
    return "Program=" + program + "\nVersion=" + version + "\nSize=" + std::to_string(zip.size()) + "\nSHA256=" + hex
        + "\n";
}

bool IsVersionNumber(const std::string& v)
{
    // A decimal number as Version1 holds it: digits with at most one point, above 0.
    int points = 0;
    bool nonZero = false;
    for (const char c : v) {
        if (c == '.')
            ++points;
        else if (c < '0' || c > '9')
            return false;
        else if (c != '0')
            nonZero = true;
    }
    return !v.empty() && points <= 1 && v.front() != '.' && v.back() != '.' && nonZero;
}

bool IsProgramName(const std::string& p)
{
    if (p.empty())
        return false;
    for (const char c : p)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'))
            return false;
    return true;
}

std::string Stripped(std::string text, const std::string& prefix)
{
    if (text.rfind(prefix, 0) == 0)
        text = text.substr(prefix.size());
    return text;
}

int Manifest(const std::string& secretPath, const std::string& zipPath, const std::string& program,
             const std::string& version)
{
    if (!IsProgramName(program) || !IsVersionNumber(version)) {
        std::cerr << "program must be like 007_Quillet and version a number like 1.02\n";
        return 2;
    }
    std::string keyText, zip;
    if (!ReadFile(secretPath, keyText)) {
        std::cerr << "cannot read " << secretPath << "\n";
        return 1;
    }
    Bytes sk;
    const bool keyOk = FromBase64(keyText, crypto_sign_SECRETKEYBYTES, sk);
    sodium_memzero(keyText.data(), keyText.size());
    if (!keyOk) {
        std::cerr << secretPath << " does not hold a secret key\n";
        return 1;
    }
    if (!ReadFile(zipPath, zip) || zip.empty()) {
        std::cerr << "cannot read " << zipPath << "\n";
        sodium_memzero(sk.data(), sk.size());
        return 1;
    }
    const std::string manifest = ManifestText(program, version, zip);
    Bytes signature(crypto_sign_BYTES);
    crypto_sign_detached(signature.data(), nullptr, reinterpret_cast<const unsigned char*>(manifest.data()),
                         manifest.size(), sk.data());
    sodium_memzero(sk.data(), sk.size());
    std::cout << "Manifest=" << ToBase64(Bytes(manifest.begin(), manifest.end())) << "\n"
              << "Signature=" << ToBase64(signature) << "\n";
    return 0;
}

int Verify(const std::string& publicPath, const std::string& zipPath, const std::string& manifestArg,
           const std::string& signatureArg)
{
    std::string keyText, zip;
    Bytes pk, signature;
    if (!ReadFile(publicPath, keyText) || !FromBase64(keyText, crypto_sign_PUBLICKEYBYTES, pk)) {
        std::cerr << publicPath << " does not hold a public key\n";
        return 1;
    }
    if (!FromBase64(Stripped(signatureArg, "Signature="), crypto_sign_BYTES, signature)) {
        std::cerr << "the signature is not base64 of 64 bytes\n";
        return 1;
    }
    const std::string manifestBase64 = Stripped(manifestArg, "Manifest=");
    std::string manifest(manifestBase64.size(), '\0');
    size_t length = 0;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(manifest.data()), manifest.size(), manifestBase64.c_str(),
                          manifestBase64.size(), nullptr, &length, nullptr, sodium_base64_VARIANT_ORIGINAL)
        != 0) {
        std::cerr << "the manifest is not base64\n";
        return 1;
    }
    manifest.resize(length);
    if (!ReadFile(zipPath, zip)) {
        std::cerr << "cannot read " << zipPath << "\n";
        return 1;
    }
    if (crypto_sign_verify_detached(signature.data(), reinterpret_cast<const unsigned char*>(manifest.data()),
                                    manifest.size(), pk.data())
        != 0) {
        std::cerr << "signature does not match\n";
        return 1;
    }
    std::cout << manifest;
    // The same program and version with this ZIP's size and hash must give the same text.
    const std::string program = manifest.substr(8, manifest.find('\n') - 8);
    const size_t v = manifest.find("\nVersion=");
    const std::string version =
        v == std::string::npos ? std::string() : manifest.substr(v + 9, manifest.find('\n', v + 1) - v - 9);
    if (ManifestText(program, version, zip) != manifest) {
        std::cerr << "the manifest does not describe " << zipPath << "\n";
        return 1;
    }
    std::cout << "signature valid\n";
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (sodium_init() < 0) {
        std::cerr << "libsodium failed to start\n";
        return 1;
    }
    if (argc < 2)
        return Usage();
    const std::string command = argv[1];
    if (command == "keygen" && argc == 4)
        return Keygen(argv[2], argv[3]);
    if (command == "manifest" && argc == 6)
        return Manifest(argv[2], argv[3], argv[4], argv[5]);
    if (command == "verify" && argc == 6)
        return Verify(argv[2], argv[3], argv[4], argv[5]);
    return Usage();
}
