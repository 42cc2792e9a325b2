// The login request to the web service and its answer. The web service takes the user name and
// the password in the request path over plain HTTP, so the path and every URL made from it are
// secrets: nothing here writes them to a trace or a log.
#pragma once

#include <string>

enum class LoginAnswer {
    Accepted,  // "no" is the text "1"
    Refused,   // "no" is the text "0"
    Unusable,  // no answer, no JSON, "no" or "msg" missing or not texts, any other "no"
};

// "pc/login/username/<user>/password/<password>" (ANSI texts) formatted in 260 bytes, a longer
// text cut, then percent-encoded as a whole, so its slashes travel as %2F.
std::string LoginRequestPath(const std::string& user, const std::string& password);

// Reads the service's answer {"no": "1" | "0", "msg": "..."}.
LoginAnswer ParseLoginAnswer(const std::string& body);

// Asks the web service whether user and password (converted to the ANSI code page) log in.
// Blocks until the service answers or fails.
LoginAnswer RequestLogin(const std::wstring& user, const std::wstring& password);

// The web service's logged-in page for the user (not encoded), at most 259 characters.
std::wstring LoggedInPageUrl(const std::wstring& user, const std::wstring& password);

// The web service's logout page.
std::wstring LogoutPageUrl();
