/*
 * Turns a user name and password into a login request, sends it and reads the service's answer,
 * and also builds the logged-in and logout page addresses. RequestLogin is the whole path: it
 * converts both texts, has LoginRequestPath build the path, wipes its narrow password, sends the
 * request and passes the body to ParseLoginAnswer. The call blocks its thread.
 */
#include "LoginRequest.h"

#include "CTCharTranslate.h"
#include "HttpGetText.h"
#include "JsonText.h"
#include "ProgramHelpers.h"
#include "ServiceAddress.h"

#include <windows.h>

#include <stdio.h>
#include <wchar.h>

namespace {

constexpr size_t kPathBytes = 260;
constexpr size_t kUrlChars = 260;

// SecureZeroMemory is used because the compiler may drop a plain fill of a text that is about to
// be destroyed.
void Wipe(std::string& text)
{
    if (!text.empty())
        SecureZeroMemory(&text[0], text.size());
}

std::wstring WebServiceBase()
{
    CTCharTranslate convert;
    return convert.ToWideString(GetServiceAddress(ServiceRole::WebService).base);
}

}  // namespace

std::string LoginRequestPath(const std::string& user, const std::string& password)
{
    char path[kPathBytes] = {};
    // The fixed parts take 28 of the 259 usable bytes, leaving 231 for name and password together.
    // User "ann" with password "x y" ends up as "pc%2Flogin%2Fusername%2Fann%2Fpassword%2Fx+y".
    snprintf(path, sizeof path, "pc/login/username/%s/password/%s", user.c_str(), password.c_str());
    std::string encoded = UrlEncode(path);
    SecureZeroMemory(path, sizeof path);
    return encoded;
}

LoginAnswer ParseLoginAnswer(const std::string& body)
{
    Json::Value root;
    // The object test must come before the lookups by name, which JsonCpp allows only on an object
    // or null.
    if (!ParseJson(body, root) || !root.isObject())
        return LoginAnswer::Unusable;
    const Json::Value& no = root["no"];
    const Json::Value& msg = root["msg"];
    // A missing member reads as null and a bare number 1 is not a text, so both end here as
    // Unusable.
    if (!no.isString() || !msg.isString())
        return LoginAnswer::Unusable;
    if (no.asString() == "1")
        return LoginAnswer::Accepted;
    if (no.asString() == "0")
        return LoginAnswer::Refused;
    return LoginAnswer::Unusable;
}

LoginAnswer RequestLogin(const std::wstring& user, const std::wstring& password)
{
    CTCharTranslate convert;
    std::string narrowUser = convert.ToNarrow(user);
    std::string narrowPassword = convert.ToNarrow(password);
    std::string path = LoginRequestPath(narrowUser, narrowPassword);
    // The converter's own copy of the password goes with the next conversion.
    convert.ToNarrow(L"");
    Wipe(narrowPassword);
    const std::string body = HttpGetText(path.c_str(), GetServiceAddress(ServiceRole::WebService));
    Wipe(path);
    return ParseLoginAnswer(body);
}

std::wstring LoggedInPageUrl(const std::wstring& user, const std::wstring& password)
{
    wchar_t url[kUrlChars] = {};
    // On a cut _snwprintf writes no terminator; the zeroed array and the count of 259 leave a zero
    // at the end.
    _snwprintf(url, kUrlChars - 1, L"%ls/index/index/username/%ls/password/%ls.html", WebServiceBase().c_str(),
               user.c_str(), password.c_str());
    std::wstring result(url);
    SecureZeroMemory(url, sizeof url);
    return result;
}

std::wstring LogoutPageUrl()
{
    return WebServiceBase() + L"/index/index/logout/exit.html";
}
