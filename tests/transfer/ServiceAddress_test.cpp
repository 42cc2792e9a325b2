/*
 * Checks how GetServiceAddress turns a role into base, host and port, from a built-in default or
 * from an environment variable that replaces it. Tests set a variable and then ask again in the
 * same process, so the lookup has to read the environment on each call and not keep an earlier
 * result. The variables belong to the whole process, which is why the fixture clears them around
 * each test.
 */
#include "ServiceAddress.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <ostream>
#include <string>

namespace {

// The order is that of the roles in EachRoleReadsItsOwnVariable, which numbers its addresses by
// index. A new variable has to be added here to be cleared between tests.
const char* const kVariables[] = {"DOVRELER_WEB_SERVICE", "DOVRELER_WEB_SITE", "DOVRELER_DOWNLOAD_HOST",
                                  "DOVRELER_CONNECTIVITY_HOST"};

class ServiceAddressTest : public ::testing::Test {
protected:
    // Clearing before the test removes values inherited from the shell that started the program;
    // clearing after it keeps a test's values from the next one.
    void SetUp() override { ClearAll(); }
    void TearDown() override { ClearAll(); }
    static void ClearAll()
    {
        // A null value deletes the variable, which is not the same as setting it to an empty text.
        for (const char* name : kVariables)
            SetEnvironmentVariableA(name, nullptr);
    }
};

TEST_F(ServiceAddressTest, DefaultsArePlainHttpOnPort80)
{
    for (ServiceRole role : {ServiceRole::WebService, ServiceRole::WebSite, ServiceRole::DownloadHost,
                             ServiceRole::ConnectivityHost}) {
        const ServiceAddress a = GetServiceAddress(role);
        // The default base has no port suffix although port is 80; a suffix appears in base only
        // when the override names a port.
        EXPECT_EQ(a.base, "http://" + a.host);
        EXPECT_FALSE(a.host.empty());
        EXPECT_EQ(a.port, 80);
    }
    EXPECT_NE(GetServiceAddress(ServiceRole::WebService).host, GetServiceAddress(ServiceRole::ConnectivityHost).host);
}

TEST_F(ServiceAddressTest, EachRoleReadsItsOwnVariable)
{
    for (int i = 0; i < 4; ++i)
        SetEnvironmentVariableA(kVariables[i], ("http://127.0.0." + std::to_string(i + 1) + ":81" + std::to_string(i)).c_str());
    EXPECT_EQ(GetServiceAddress(ServiceRole::WebService).base, "http://127.0.0.1:810");
    EXPECT_EQ(GetServiceAddress(ServiceRole::WebSite).base, "http://127.0.0.2:811");
    EXPECT_EQ(GetServiceAddress(ServiceRole::DownloadHost).base, "http://127.0.0.3:812");
    EXPECT_EQ(GetServiceAddress(ServiceRole::ConnectivityHost).base, "http://127.0.0.4:813");
}

// One value for the download host's variable and what must come of it; host and port are not read
// when base is null.
struct OverrideCase {
    const char* name;
    const char* value;
    const char* base;  // nullptr: the value is refused and the default stays
    const char* host;
    int port;
};

void PrintTo(const OverrideCase& c, std::ostream* os) { *os << c.name; }

class Override : public ServiceAddressTest, public ::testing::WithParamInterface<OverrideCase> {};

TEST_P(Override, IsTakenOnlyWhenItIsABaseAddress)
{
    const OverrideCase& c = GetParam();
    // Taken before the variable is set, so it holds the default that a refused value has to leave
    // in place.
    const ServiceAddress fallback = GetServiceAddress(ServiceRole::DownloadHost);
    SetEnvironmentVariableA("DOVRELER_DOWNLOAD_HOST", c.value);
    const ServiceAddress a = GetServiceAddress(ServiceRole::DownloadHost);
    if (!c.base) {
        EXPECT_EQ(a.base, fallback.base);
        EXPECT_EQ(a.host, fallback.host);
        EXPECT_EQ(a.port, 80);
        // Has to return here: comparing a std::string with the null base or host of a refused case
        // would be undefined behaviour.
        return;
    }
    EXPECT_EQ(a.base, c.base);
    EXPECT_EQ(a.host, c.host);
    EXPECT_EQ(a.port, c.port);
}

// The accepted rows show the normal form: scheme in lower case, one trailing slash removed, port
// 80 when none is given. Of the refused ones, 0 and 65536 lie just outside the port range 1 to
// 65535, and 80x must fail as a whole instead of being read as 80.
INSTANTIATE_TEST_SUITE_P(Values, Override, ::testing::Values(
    OverrideCase{"hostAndPort", "http://127.0.0.1:8080", "http://127.0.0.1:8080", "127.0.0.1", 8080},
    OverrideCase{"hostOnlyKeepsPort80", "http://localhost", "http://localhost", "localhost", 80},
    OverrideCase{"trailingSlashDropped", "http://dl.example.test:9/", "http://dl.example.test:9", "dl.example.test", 9},
    OverrideCase{"schemeInCapitals", "HTTP://a.test", "http://a.test", "a.test", 80},
    OverrideCase{"empty", "", nullptr, nullptr, 0},
    OverrideCase{"noScheme", "127.0.0.1:8080", nullptr, nullptr, 0},
    OverrideCase{"https", "https://a.test", nullptr, nullptr, 0},
    OverrideCase{"withPath", "http://a.test/pc", nullptr, nullptr, 0},
    OverrideCase{"emptyHost", "http://:8080", nullptr, nullptr, 0},
    OverrideCase{"portZero", "http://a.test:0", nullptr, nullptr, 0},
    OverrideCase{"portTooLarge", "http://a.test:65536", nullptr, nullptr, 0},
    OverrideCase{"portNotANumber", "http://a.test:80x", nullptr, nullptr, 0},
    OverrideCase{"emptyPort", "http://a.test:", nullptr, nullptr, 0},
    OverrideCase{"blankInHost", "http://a b.test", nullptr, nullptr, 0},
    OverrideCase{"userInfo", "http://user@a.test", nullptr, nullptr, 0}),
    [](const ::testing::TestParamInfo<OverrideCase>& info) { return std::string(info.param.name); });

TEST_F(ServiceAddressTest, OverlongValuesAreRefused)
{
    const std::string fallback = GetServiceAddress(ServiceRole::WebService).base;
    // 249 letters and the 5 characters of .test make the 254; the scheme brings the whole value to
    // 261.
    SetEnvironmentVariableA("DOVRELER_WEB_SERVICE", ("http://" + std::string(249, 'a') + ".test").c_str());
    EXPECT_EQ(GetServiceAddress(ServiceRole::WebService).base, fallback);  // a host of 254 characters
    SetEnvironmentVariableA("DOVRELER_WEB_SERVICE", ("http://a.test/" + std::string(600, '/')).c_str());
    EXPECT_EQ(GetServiceAddress(ServiceRole::WebService).base, fallback);
}

}  // namespace
