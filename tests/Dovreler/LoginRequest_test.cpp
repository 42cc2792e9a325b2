#include "LoginRequest.h"

#include "PostedText.h"
#include "ServiceOverride.h"

#include "support/FakeWebService.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <ostream>
#include <string>

namespace {

const char kAccepted[] = "{\"no\":\"1\",\"msg\":\"ok\"}";
const char kRefused[] = "{\"no\":\"0\",\"msg\":\"wrong password\"}";

TEST(LoginRequestPath, EncodesTheWholePathSoItsSlashesTravelEncoded)
{
    // A blank becomes "+", and a slash or percent sign inside the password is encoded just like
    // the path's own slashes.
    EXPECT_EQ(LoginRequestPath("a b", "p/w%"), "pc%2Flogin%2Fusername%2Fa+b%2Fpassword%2Fp%2Fw%25");
    EXPECT_EQ(LoginRequestPath("", ""), "pc%2Flogin%2Fusername%2F%2Fpassword%2F");
    EXPECT_EQ(LoginRequestPath("\xD5\xC5", "-_.~"), "pc%2Flogin%2Fusername%2F%D5%C5%2Fpassword%2F-_.~");
}

TEST(LoginRequestPath, IsCutTo259BytesBeforeItIsEncoded)
{
    // The prefix has 18 characters, so 241 of the 300 letters fit and the password drops off
    // entirely. Encoding then turns three slashes into three bytes each, and the result is 265
    // bytes long.
    const std::string prefix = "pc/login/username/";
    const std::string path = LoginRequestPath(std::string(300, 'u'), "secret");
    EXPECT_EQ(path, "pc%2Flogin%2Fusername%2F" + std::string(259 - prefix.size(), 'u'));
}

struct AnswerCase {
    const char* name;
    std::string body;
    LoginAnswer answer;
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class LoginAnswers : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(LoginAnswers, AreReadOnlyFromTwoTexts)
{
    EXPECT_EQ(ParseLoginAnswer(GetParam().body), GetParam().answer);
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, LoginAnswers,
    ::testing::Values(AnswerCase{"accepted", kAccepted, LoginAnswer::Accepted},
                      AnswerCase{"refused", kRefused, LoginAnswer::Refused},
                      AnswerCase{"accepted_with_blanks", " {\n \"msg\" : \"\", \"no\" : \"1\" }\n",
                                 LoginAnswer::Accepted},
                      AnswerCase{"no_as_number", "{\"no\":1,\"msg\":\"ok\"}", LoginAnswer::Unusable},
                      AnswerCase{"no_other_text", "{\"no\":\"2\",\"msg\":\"ok\"}", LoginAnswer::Unusable},
                      AnswerCase{"no_padded", "{\"no\":\"01\",\"msg\":\"ok\"}", LoginAnswer::Unusable},
                      AnswerCase{"msg_missing", "{\"no\":\"1\"}", LoginAnswer::Unusable},
                      AnswerCase{"msg_not_text", "{\"no\":\"1\",\"msg\":null}", LoginAnswer::Unusable},
                      AnswerCase{"array", "[\"1\",\"ok\"]", LoginAnswer::Unusable},
                      AnswerCase{"text", "\"1\"", LoginAnswer::Unusable},
                      AnswerCase{"html_page", "<html><body>404</body></html>", LoginAnswer::Unusable},
                      AnswerCase{"cut_json", "{\"no\":\"1\",\"msg\":\"o", LoginAnswer::Unusable},
                      AnswerCase{"empty", "", LoginAnswer::Unusable},
                      // Outside text past the readers' bounds is no answer, never an exception.
                      AnswerCase{"nested_1000_deep", "{\"no\":\"1\",\"msg\":\"ok\",\"x\":" +
                                     std::string(1000, '[') + std::string(1000, ']') + "}",
                                 LoginAnswer::Unusable},
                      AnswerCase{"huge", "{\"no\":\"1\",\"msg\":\"" + std::string(9u << 20, 'm') + "\"}",
                                 LoginAnswer::Unusable},
                      AnswerCase{"binary", std::string("{\"no\":\"1\"\0\xFF\x80,\"msg\":\"\"}", 22),
                                 LoginAnswer::Unusable}));

// web_ must be declared before service_, because the override is built from the address of the
// fake service. Code page 936 is required since the names are sent as ANSI bytes.
class LoginRequestTest : public ::testing::Test {
protected:
    LoginRequestTest() : service_("DOVRELER_WEB_SERVICE", web_.BaseUrl()) {}
    void SetUp() override { ASSERT_EQ(GetACP(), 936u); }

    FakeWebService web_;
    ServiceOverride service_;
};

TEST_F(LoginRequestTest, AsksTheServiceWithTheEncodedPath)
{
    web_.Answer("/pc/login/username/player/password/s3cret", FakeAnswer::Text(kAccepted));
    EXPECT_EQ(RequestLogin(L"player", L"s3cret"), LoginAnswer::Accepted);
    const std::vector<FakeRequest> requests = web_.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/pc%2Flogin%2Fusername%2Fplayer%2Fpassword%2Fs3cret");
}

TEST_F(LoginRequestTest, SendsANameWithBlanksAndChineseAsTheEncodedBytesOfItsAnsiForm)
{
    // 张三 is D5 C5 C8 FD in GBK.
    web_.Answer("/pc/login/username/\xD5\xC5\xC8\xFD+1/password/p+w", FakeAnswer::Text(kRefused));
    // The fake service finds its route by the percent-decoded path but leaves "+" alone, which is
    // why the route above holds "+1" and "p+w" where the typed texts have blanks.
    EXPECT_EQ(RequestLogin(L"\x5F20\x4E09 1", L"p w"), LoginAnswer::Refused);
    ASSERT_EQ(web_.Requests().size(), 1u);
    EXPECT_EQ(web_.Requests()[0].target, "/pc%2Flogin%2Fusername%2F%D5%C5%C8%FD+1%2Fpassword%2Fp+w");
}

TEST_F(LoginRequestTest, AnErrorPageOrNoServiceIsNoUsableAnswer)
{
    // The result comes from the page's body, which isn't the expected JSON. The next request shows
    // the reverse: an accepting body counts even with status 500.
    EXPECT_EQ(RequestLogin(L"player", L"pw"), LoginAnswer::Unusable);  // unrouted: 404 page
    web_.Answer("/pc/login/username/player/password/pw", FakeAnswer::Text(kAccepted, 500));
    EXPECT_EQ(RequestLogin(L"player", L"pw"), LoginAnswer::Accepted) << "the status is not looked at";
    web_.Stop();
    EXPECT_EQ(RequestLogin(L"player", L"pw"), LoginAnswer::Unusable);
}

TEST(LoginPages, TheLoggedInPageCarriesTheNameUnencoded)
{
    ServiceOverride service("DOVRELER_WEB_SERVICE", "http://127.0.0.1:8080");
    // Unlike the request path, this address keeps the ideographs and the blank as they are. An
    // empty password still leaves its slash, so the address then ends in "/password/.html".
    EXPECT_EQ(LoggedInPageUrl(L"\x5F20\x4E09 1", L"pw"),
              L"http://127.0.0.1:8080/index/index/username/\x5F20\x4E09 1/password/pw.html");
    EXPECT_EQ(LoggedInPageUrl(L"u", L""), L"http://127.0.0.1:8080/index/index/username/u/password/.html");
    EXPECT_EQ(LogoutPageUrl(), L"http://127.0.0.1:8080/index/index/logout/exit.html");
}

TEST(LoginPages, ALongLoggedInPageIsCutTo259Characters)
{
    ServiceOverride service("DOVRELER_WEB_SERVICE", "http://127.0.0.1:8080");
    const std::wstring url = LoggedInPageUrl(std::wstring(400, L'u'), L"pw");
    EXPECT_EQ(url.size(), 259u);
    // The address up to "username/" takes 43 characters, so 216 letters of the name remain, and
    // the password and ".html" are cut off.
    EXPECT_EQ(url.substr(0, 45), L"http://127.0.0.1:8080/index/index/username/uu");
}

TEST(PostedText, HoldsTheTextCutTo259Characters)
{
    // Each text made here is handed back through FreePostedText. A null source gives an empty text
    // and not a null pointer, and freeing null is allowed.
    wchar_t* text = NewPostedText(std::wstring(300, L'x').c_str());
    EXPECT_EQ(std::wstring(text), std::wstring(259, L'x'));
    FreePostedText(text);
    text = NewPostedText(nullptr);
    EXPECT_EQ(std::wstring(text), L"");
    FreePostedText(text);
    FreePostedText(nullptr);
}

}  // namespace
