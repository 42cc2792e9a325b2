#include "SignatureCheck.h"

#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include <shlwapi.h>

namespace {

constexpr size_t kThumbprintDigits = 40;
constexpr DWORD kSettingChars = 128;

// Runs WinVerifyTrust on the file and, when it accepts it, gives the signer certificate's
// thumbprint. The verification state is always closed again.
LONG VerifyAndReadSigner(HANDLE file, const wchar_t* path, std::string& thumbprint)
{
    thumbprint.clear();
    WINTRUST_FILE_INFO fileInfo = {};
    fileInfo.cbStruct = sizeof(fileInfo);
    fileInfo.pcwszFilePath = path;
    fileInfo.hFile = file;

    WINTRUST_DATA data = {};
    data.cbStruct = sizeof(data);
    data.dwUIChoice = WTD_UI_NONE;
    data.fdwRevocationChecks = WTD_REVOKE_NONE;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &fileInfo;
    data.dwStateAction = WTD_STATEACTION_VERIFY;
    data.dwProvFlags = WTD_CACHE_ONLY_URL_RETRIEVAL;

    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    const HWND noUi = static_cast<HWND>(INVALID_HANDLE_VALUE);
    const LONG status = WinVerifyTrust(noUi, &action, &data);
    if (status == ERROR_SUCCESS) {
        CRYPT_PROVIDER_DATA* provider = WTHelperProvDataFromStateData(data.hWVTStateData);
        CRYPT_PROVIDER_SGNR* signer = provider ? WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0) : nullptr;
        CRYPT_PROVIDER_CERT* cert = signer ? WTHelperGetProvCertFromChain(signer, 0) : nullptr;
        BYTE hash[20];
        DWORD size = sizeof(hash);
        if (cert && cert->pCert &&
            CertGetCertificateContextProperty(cert->pCert, CERT_SHA1_HASH_PROP_ID, hash, &size) &&
            size == sizeof(hash)) {
            static const char digits[] = "0123456789ABCDEF";
            for (BYTE b : hash) {
                thumbprint.push_back(digits[b >> 4]);
                thumbprint.push_back(digits[b & 15]);
            }
        }
    }
    data.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust(noUi, &action, &data);
    return status;
}

}  // namespace

const wchar_t* SignatureVerdictText(SignatureVerdict verdict)
{
    switch (verdict) {
    case SignatureVerdict::Trusted: return L"signed by the expected publisher";
    case SignatureVerdict::NoExpectedSigner: return L"no expected publisher is set";
    case SignatureVerdict::CannotOpen: return L"the file cannot be opened for the check";
    case SignatureVerdict::BadSignature: return L"no valid signature";
    case SignatureVerdict::OtherSigner: return L"signed by another certificate";
    }
    return L"unknown";
}

namespace {

template <typename Text>
std::string NormalizeDigits(const Text& value)
{
    std::string out;
    for (auto c : value) {
        if (c == L' ' || c == L'\t')
            continue;
        if (out.size() == kThumbprintDigits)
            return std::string();
        if (c >= L'0' && c <= L'9')
            out.push_back(static_cast<char>(c));
        else if (c >= L'a' && c <= L'f')
            out.push_back(static_cast<char>(c - L'a' + 'A'));
        else if (c >= L'A' && c <= L'F')
            out.push_back(static_cast<char>(c));
        else
            return std::string();
    }
    return out.size() == kThumbprintDigits ? out : std::string();
}

}  // namespace

std::string NormalizeThumbprint(const std::wstring& value)
{
    return NormalizeDigits(value);
}

std::string NormalizeThumbprint(const std::string& value)
{
    return NormalizeDigits(value);
}

std::wstring ProgramTrustSettingsPath()
{
    wchar_t folder[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameW(nullptr, folder, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return std::wstring();
    PathRemoveFileSpecW(folder);
    return std::wstring(folder) + L"\\data\\VellConfig.ini";
}

std::string ReadExpectedThumbprint(const std::wstring& settingsPath, const wchar_t* key)
{
    if (settingsPath.empty() || !key)
        return std::string();
    wchar_t value[kSettingChars] = {};
    const DWORD n = GetPrivateProfileStringW(kTrustSection, key, L"", value, kSettingChars, settingsPath.c_str());
    if (n >= kSettingChars - 1)  // cut: certainly no thumbprint
        return std::string();
    return NormalizeThumbprint(value);
}

std::string ExpectedThumbprint(const wchar_t* key)
{
    return ReadExpectedThumbprint(ProgramTrustSettingsPath(), key);
}

ScopedFile OpenFileForCheck(const wchar_t* path)
{
    if (!path)
        return ScopedFile();
    return ScopedFile(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
}

SignatureVerdict CheckSignature(HANDLE file, const wchar_t* path, const std::string& expectedThumbprint)
{
    const std::string expected = NormalizeThumbprint(expectedThumbprint);
    if (expected.empty())
        return SignatureVerdict::NoExpectedSigner;
    if (file == INVALID_HANDLE_VALUE || !file || !path)
        return SignatureVerdict::CannotOpen;
    std::string signer;
    if (VerifyAndReadSigner(file, path, signer) != ERROR_SUCCESS || signer.empty())
        return SignatureVerdict::BadSignature;
    return signer == expected ? SignatureVerdict::Trusted : SignatureVerdict::OtherSigner;
}

SignatureVerdict CheckSignature(const wchar_t* path, const std::string& expectedThumbprint)
{
    if (NormalizeThumbprint(expectedThumbprint).empty())
        return SignatureVerdict::NoExpectedSigner;
    ScopedFile file = OpenFileForCheck(path);
    if (!file)
        return SignatureVerdict::CannotOpen;
    return CheckSignature(file.Get(), path, expectedThumbprint);
}

std::string SignerThumbprint(HANDLE file, const wchar_t* path)
{
    std::string signer;
    if (file == INVALID_HANDLE_VALUE || !file || !path || VerifyAndReadSigner(file, path, signer) != ERROR_SUCCESS)
        return std::string();
    return signer;
}
