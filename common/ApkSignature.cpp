#include "ApkSignature.h"

#include "SignatureCheck.h"
#include "ZipArchive.h"

#include <wincrypt.h>

#include <ctype.h>
#include <string.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

namespace {

constexpr DWORD kMaxMetaBytes = 16u << 20;     // manifest, signature file, signature block
constexpr DWORD kMaxEntryBytes = 512u << 20;   // one entry, hashed in memory
constexpr size_t kMaxSections = 200000;

struct Section {
    std::map<std::string, std::string> attributes;  // names lower-cased
    std::string raw;                                // the section's bytes with its blank line
};

struct Manifest {
    Section main;
    std::map<std::string, Section> entries;  // by "Name"
};

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return text;
}

// The JAR manifest form: "Name: value" lines ending in CR LF, LF or CR; a line that starts
// with one blank continues the one before; a blank line ends a section. False on a malformed
// text or a repeated entry name.
bool ParseManifest(const std::string& text, Manifest& out)
{
    std::vector<Section> sections(1);
    std::string lastName;
    size_t sectionStart = 0;
    size_t at = 0;
    bool sectionHasLines = false;
    while (at < text.size()) {
        size_t end = text.find_first_of("\r\n", at);
        const size_t lineEnd = end == std::string::npos ? text.size() : end;
        size_t next = lineEnd;
        if (next < text.size()) {
            next += (text[next] == '\r' && next + 1 < text.size() && text[next + 1] == '\n') ? 2 : 1;
        }
        const std::string line = text.substr(at, lineEnd - at);
        Section& section = sections.back();
        if (line.empty()) {
            section.raw = text.substr(sectionStart, next - sectionStart);
            if (sectionHasLines || sections.size() == 1) {
                if (sections.size() >= kMaxSections)
                    return false;
                sections.emplace_back();
            }
            sectionStart = next;
            sectionHasLines = false;
            lastName.clear();
        } else if (line[0] == ' ') {
            if (lastName.empty())
                return false;
            section.attributes[lastName] += line.substr(1);
        } else {
            const size_t colon = line.find(": ");
            if (colon == std::string::npos || colon == 0)
                return false;
            lastName = Lower(line.substr(0, colon));
            if (section.attributes.count(lastName))
                return false;
            section.attributes[lastName] = line.substr(colon + 2);
            sectionHasLines = true;
        }
        at = next;
    }
    if (sectionHasLines)
        sections.back().raw = text.substr(sectionStart);
    out.main = sections.front();
    for (size_t i = 1; i < sections.size(); ++i) {
        const Section& section = sections[i];
        if (section.attributes.empty())
            continue;
        const auto name = section.attributes.find("name");
        if (name == section.attributes.end() || name->second.empty() || out.entries.count(name->second))
            return false;
        out.entries[name->second] = section;
    }
    return true;
}

class Crypto {
public:
    Crypto() { CryptAcquireContextW(&provider_, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT); }
    ~Crypto()
    {
        if (provider_)
            CryptReleaseContext(provider_, 0);
    }
    Crypto(const Crypto&) = delete;
    Crypto& operator=(const Crypto&) = delete;

    bool Ready() const { return provider_ != 0; }

    bool Digest(ALG_ID algorithm, const std::string& bytes, std::string& digest) const
    {
        HCRYPTHASH hash = 0;
        if (!CryptCreateHash(provider_, algorithm, 0, 0, &hash))
            return false;
        bool ok = CryptHashData(hash, reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()), 0);
        DWORD size = 0;
        DWORD sizeLength = sizeof size;
        ok = ok && CryptGetHashParam(hash, HP_HASHSIZE, reinterpret_cast<BYTE*>(&size), &sizeLength, 0);
        if (ok) {
            digest.assign(size, '\0');
            ok = CryptGetHashParam(hash, HP_HASHVAL, reinterpret_cast<BYTE*>(&digest[0]), &size, 0) != 0;
        }
        CryptDestroyHash(hash);
        return ok;
    }

private:
    HCRYPTPROV provider_ = 0;
};

bool DecodeBase64(const std::string& text, std::string& bytes)
{
    DWORD size = 0;
    if (text.empty() || !CryptStringToBinaryA(text.c_str(), static_cast<DWORD>(text.size()), CRYPT_STRING_BASE64,
                                              nullptr, &size, nullptr, nullptr))
        return false;
    bytes.assign(size, '\0');
    return CryptStringToBinaryA(text.c_str(), static_cast<DWORD>(text.size()), CRYPT_STRING_BASE64,
                                reinterpret_cast<BYTE*>(&bytes[0]), &size, nullptr, nullptr) &&
           (bytes.resize(size), true);
}

// The strongest digest a section names with the attribute suffix (e.g. "-digest"), checked
// against the bytes. Missing: false with *named cleared.
bool MatchesDigest(const Crypto& crypto, const Section& section, const std::string& suffix, const std::string& bytes,
                   bool* named)
{
    static const struct {
        const char* prefix;
        ALG_ID algorithm;
    } kAlgorithms[] = {{"sha-256", CALG_SHA_256}, {"sha1", CALG_SHA1}};
    for (const auto& algorithm : kAlgorithms) {
        const auto found = section.attributes.find(std::string(algorithm.prefix) + suffix);
        if (found == section.attributes.end())
            continue;
        *named = true;
        std::string expected, actual;
        return DecodeBase64(found->second, expected) && crypto.Digest(algorithm.algorithm, bytes, actual) &&
               expected == actual;
    }
    *named = false;
    return false;
}

class Archive {
public:
    explicit Archive(HANDLE file) : handle_(OpenZipArchive(file, 0, kZipFromHandle)) {}
    ~Archive()
    {
        if (handle_)
            CloseZipArchive(handle_);
    }
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    bool Open() const { return handle_ != nullptr; }

    bool List(std::vector<ZipEntryInfo>& entries) const
    {
        ZipEntryInfo count = {};
        if (GetZipEntry(handle_, -1, &count) != kZipOk || count.index < 0)
            return false;
        for (int i = 0; i < count.index; ++i) {
            ZipEntryInfo info = {};
            if (GetZipEntry(handle_, i, &info) != kZipOk)
                return false;
            entries.push_back(info);
        }
        return true;
    }

    bool Read(const ZipEntryInfo& info, DWORD maxBytes, std::string& bytes) const
    {
        if (info.uncompressedSize > maxBytes)
            return false;
        bytes.assign(info.uncompressedSize, '\0');
        // A memory extraction answers kZipMoreData while bytes come and kZipOk after the end.
        if (!bytes.empty() && UnzipEntry(handle_, info.index, &bytes[0], static_cast<unsigned>(bytes.size()),
                                         kZipFromMemory) != kZipMoreData)
            return false;
        char extra = 0;
        return UnzipEntry(handle_, info.index, &extra, 1, kZipFromMemory) == kZipOk;
    }

private:
    ZipArchiveHandle handle_;
};

bool EndsWith(const std::string& text, const char* end)
{
    const size_t n = strlen(end);
    return text.size() >= n && Lower(text.substr(text.size() - n)) == end;
}

bool IsFolder(const ZipEntryInfo& info)
{
    const size_t n = strlen(info.name);
    return (n > 0 && info.name[n - 1] == '/') || (info.attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// META-INF/<x> directly, no deeper.
bool IsMetaInfFile(const std::string& name, std::string& rest)
{
    if (name.size() <= 9 || Lower(name.substr(0, 9)) != "meta-inf/")
        return false;
    rest = name.substr(9);
    return rest.find('/') == std::string::npos;
}

bool IsSignatureBlock(const std::string& rest)
{
    return EndsWith(rest, ".rsa") || EndsWith(rest, ".dsa") || EndsWith(rest, ".ec");
}

// The signer's SHA-1 thumbprint, when the block holds one signer whose signature over the
// signature file verifies.
bool VerifyBlock(const std::string& block, const std::string& signatureFile, std::string& thumbprint)
{
    const BYTE* blockBytes = reinterpret_cast<const BYTE*>(block.data());
    const DWORD blockSize = static_cast<DWORD>(block.size());
    if (CryptGetMessageSignerCount(X509_ASN_ENCODING | PKCS_7_ASN_ENCODING, blockBytes, blockSize) != 1)
        return false;
    CRYPT_VERIFY_MESSAGE_PARA para = {};
    para.cbSize = sizeof para;
    para.dwMsgAndCertEncodingType = X509_ASN_ENCODING | PKCS_7_ASN_ENCODING;
    const BYTE* parts[] = {reinterpret_cast<const BYTE*>(signatureFile.data())};
    DWORD partSizes[] = {static_cast<DWORD>(signatureFile.size())};
    PCCERT_CONTEXT signer = nullptr;
    if (!CryptVerifyDetachedMessageSignature(&para, 0, blockBytes, blockSize, 1, parts, partSizes, &signer) || !signer)
        return false;
    BYTE hash[20];
    DWORD size = sizeof hash;
    const bool ok = CertGetCertificateContextProperty(signer, CERT_SHA1_HASH_PROP_ID, hash, &size) && size == 20;
    CertFreeCertificateContext(signer);
    if (!ok)
        return false;
    static const char kHex[] = "0123456789ABCDEF";
    thumbprint.clear();
    for (BYTE b : hash) {
        thumbprint += kHex[b >> 4];
        thumbprint += kHex[b & 15];
    }
    return true;
}

}  // namespace

const wchar_t* ApkSignatureVerdictText(ApkSignatureVerdict verdict)
{
    switch (verdict) {
    case ApkSignatureVerdict::Trusted: return L"signed by the expected certificate";
    case ApkSignatureVerdict::NoExpectedSigner: return L"no expected certificate is set";
    case ApkSignatureVerdict::NotReadable: return L"not a readable APK";
    case ApkSignatureVerdict::Unsigned: return L"not signed";
    case ApkSignatureVerdict::BadSignature: return L"the signature does not verify";
    case ApkSignatureVerdict::OtherSigner: return L"signed by another certificate";
    case ApkSignatureVerdict::ManifestMismatch: return L"the signature file does not match the manifest";
    case ApkSignatureVerdict::EntryChanged: return L"an entry was changed after signing";
    case ApkSignatureVerdict::EntryUnsigned: return L"an entry is not signed";
    }
    return L"unknown";
}

ApkSignatureVerdict CheckApkSignature(HANDLE apk, const std::string& expectedThumbprint)
{
    const std::string expected = NormalizeThumbprint(expectedThumbprint);
    if (expected.empty())
        return ApkSignatureVerdict::NoExpectedSigner;
    Crypto crypto;
    const Archive archive(apk);
    std::vector<ZipEntryInfo> entries;
    if (!crypto.Ready() || !archive.Open() || !archive.List(entries))
        return ApkSignatureVerdict::NotReadable;

    std::set<std::string> names;
    const ZipEntryInfo* manifestEntry = nullptr;
    std::map<std::string, const ZipEntryInfo*> signatureFiles, blocks;  // by base name, lower case
    for (const ZipEntryInfo& info : entries) {
        const std::string name = info.name;
        if (!names.insert(name).second)
            return ApkSignatureVerdict::NotReadable;  // two entries of one name: which one is installed?
        std::string rest;
        if (!IsMetaInfFile(name, rest))
            continue;
        const std::string lower = Lower(rest);
        if (lower == "manifest.mf")
            manifestEntry = &info;
        else if (EndsWith(lower, ".sf"))
            signatureFiles[lower.substr(0, lower.size() - 3)] = &info;
        else if (IsSignatureBlock(lower))
            blocks[lower.substr(0, lower.rfind('.'))] = &info;
    }
    if (!manifestEntry || signatureFiles.empty() || blocks.empty())
        return ApkSignatureVerdict::Unsigned;
    if (signatureFiles.size() != 1 || blocks.size() != 1 || signatureFiles.begin()->first != blocks.begin()->first)
        return ApkSignatureVerdict::BadSignature;  // one signer, whose block goes with its signature file

    std::string manifestText, signatureText, blockBytes;
    if (!archive.Read(*manifestEntry, kMaxMetaBytes, manifestText) ||
        !archive.Read(*signatureFiles.begin()->second, kMaxMetaBytes, signatureText) ||
        !archive.Read(*blocks.begin()->second, kMaxMetaBytes, blockBytes))
        return ApkSignatureVerdict::NotReadable;

    std::string thumbprint;
    if (!VerifyBlock(blockBytes, signatureText, thumbprint))
        return ApkSignatureVerdict::BadSignature;
    if (thumbprint != expected)
        return ApkSignatureVerdict::OtherSigner;

    Manifest manifest, signature;
    if (!ParseManifest(manifestText, manifest) || !ParseManifest(signatureText, signature))
        return ApkSignatureVerdict::ManifestMismatch;
    bool named = false;
    if (!MatchesDigest(crypto, signature.main, "-digest-manifest", manifestText, &named))
        return ApkSignatureVerdict::ManifestMismatch;
    for (const auto& entry : manifest.entries) {
        const auto signedSection = signature.entries.find(entry.first);
        if (signedSection == signature.entries.end())
            return ApkSignatureVerdict::EntryUnsigned;
        if (!MatchesDigest(crypto, signedSection->second, "-digest", entry.second.raw, &named))
            return ApkSignatureVerdict::ManifestMismatch;
    }

    for (const ZipEntryInfo& info : entries) {
        const std::string name = info.name;
        std::string rest;
        if (IsFolder(info))
            continue;
        if (IsMetaInfFile(name, rest)) {
            const std::string lower = Lower(rest);
            if (lower == "manifest.mf" || EndsWith(lower, ".sf") || IsSignatureBlock(lower))
                continue;
        }
        const auto section = manifest.entries.find(name);
        if (section == manifest.entries.end())
            return ApkSignatureVerdict::EntryUnsigned;
        std::string bytes;
        if (!archive.Read(info, kMaxEntryBytes, bytes))
            return ApkSignatureVerdict::NotReadable;
        if (!MatchesDigest(crypto, section->second, "-digest", bytes, &named))
            return named ? ApkSignatureVerdict::EntryChanged : ApkSignatureVerdict::EntryUnsigned;
    }
    return ApkSignatureVerdict::Trusted;
}
