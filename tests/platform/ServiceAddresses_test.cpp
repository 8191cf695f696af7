/*
 * Checks how a base URL is chosen for each service key. Every key has a built-in default. A
 * well-formed entry under the section 服务地址 in peizhi.ini overrides it, and an unusable entry falls
 * back to the default. ServiceBaseUrl and ServiceUrl take a settings path; without one they use
 * the data directory's file, which is read again on every call.
 */
#include "platform/ServiceAddresses.h"

#include "platform/DataDirectory.h"
#include "support/TempDir.h"
#include "toolkit/Encoding.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

namespace fs {
namespace {

// For each default, the test checks that the key is unique, the scheme is http or https, there is
// no trailing slash and no path, and that the default is what a lookup gives when no settings file
// exists.
TEST(ServiceAddressesTest, EveryKeyHasAWellFormedPublicDefault) {
    std::set<std::string_view> keys;
    for (const ServiceAddress& address : AllServiceAddresses()) {
        SCOPED_TRACE(std::string(address.key));
        EXPECT_TRUE(keys.insert(address.key).second) << "duplicate key";
        const std::string_view url = address.defaultBaseUrl;
        EXPECT_TRUE(url.starts_with("http://") || url.starts_with("https://"));
        EXPECT_FALSE(url.ends_with("/"));
        // The search for '/' starts just after "://", so any hit means the base URL carries a
        // path.
        EXPECT_EQ(url.find('/', url.find("://") + 3), std::string_view::npos) << "no path in a base URL";
        EXPECT_EQ(ServiceBaseUrl(address.key, "/nonexistent/peizhi.ini"), url);
    }
    // One default is pinned to its literal value, so a change to it shows up here.
    EXPECT_EQ(ServiceBaseUrl(service::kFundList, "/nonexistent/peizhi.ini"), "http://fund.10jqka.com.cn");
    EXPECT_TRUE(keys.contains("基金列表"));
}

struct AddressCase {
    const char* name;
    std::optional<std::string> file;
    const char* expected; // nullptr: the default
};

class ServiceAddressFileTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(ServiceAddressFileTest, OverrideOrDefault) {
    const AddressCase& c = GetParam();
    test::TempDir dir;
    if (c.file) {
        dir.write("peizhi.ini", Utf8ToGbk(*c.file));
    }
    // A null expected value stands for the default, so an unusable override must give the default,
    // never an empty string.
    const std::string expected = c.expected != nullptr ? c.expected : "http://fund.10jqka.com.cn";
    EXPECT_EQ(ServiceBaseUrl("基金列表", dir.file("peizhi.ini")), expected);
}

const AddressCase kAddressCases[] = {
    {"NoFile", std::nullopt, nullptr},
    {"NoSection", "[记忆配置]\r\n基金列表=http://127.0.0.1:1\r\n", nullptr},
    {"NoKey", "[服务地址]\r\n基金估值=http://127.0.0.1:1\r\n", nullptr},
    {"EmptyValue", "[服务地址]\r\n基金列表=\r\n", nullptr},
    {"Override", "[服务地址]\r\n基金列表=http://127.0.0.1:18080\r\n", "http://127.0.0.1:18080"},
    {"TrailingSlashesDropped", "[服务地址]\r\n基金列表 = https://localhost:9//\r\n", "https://localhost:9"},
    {"PathPrefixKept", "[服务地址]\r\n基金列表=http://127.0.0.1:1/ths/\r\n", "http://127.0.0.1:1/ths"},
    {"SchemeAdded", "[服务地址]\r\n基金列表=127.0.0.1:18080\r\n", "http://127.0.0.1:18080"},
    {"NotAWebScheme", "[服务地址]\r\n基金列表=file:///etc\r\n", nullptr},
    {"NoHost", "[服务地址]\r\n基金列表=http:///x\r\n", nullptr},
    {"BlankInside", "[服务地址]\r\n基金列表=http://a b\r\n", nullptr},
};

INSTANTIATE_TEST_SUITE_P(Settings, ServiceAddressFileTest, ::testing::ValuesIn(kAddressCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ServiceAddressesTest, UrlJoinsBaseAndPath) {
    test::TempDir dir;
    dir.write("peizhi.ini", Utf8ToGbk("[服务地址]\r\n实时估值=http://127.0.0.1:5/\r\n"));
    const std::string path = dir.file("peizhi.ini");
    // Joining gives exactly one slash: the base's trailing slash is trimmed, and a path without a
    // leading slash gets one.
    EXPECT_EQ(ServiceUrl(service::kRealTimeEstimate, "/js/000001.js", path),
              "http://127.0.0.1:5/js/000001.js");
    EXPECT_EQ(ServiceUrl(service::kRealTimeEstimate, "js/000001.js", path),
              "http://127.0.0.1:5/js/000001.js");
    EXPECT_EQ(ServiceUrl(service::kFundValuation, "/?module=api&info=vm_fd_1", path),
              "https://gz-fund.10jqka.com.cn/?module=api&info=vm_fd_1");
    // An unknown key gives an empty string for both calls rather than any default.
    EXPECT_EQ(ServiceUrl("没有这个服务", "/x", path), "");
    EXPECT_EQ(ServiceBaseUrl("没有这个服务", path), "");
}

TEST(ServiceAddressesTest, ReadsTheSettingsFileOfTheDataDirectoryOnEveryCall) {
    test::TempDir dir;
    // The override points the no-path overloads at the temporary folder. It is set back to "" at
    // the end so it does not carry into later tests.
    SetDataDirectoryOverride(dir.path());
    EXPECT_EQ(ServiceBaseUrl(service::kFundProfile), "https://fund.eastmoney.com");
    // The file is rewritten between calls, which shows that no earlier result is cached.
    dir.write("peizhi.ini", Utf8ToGbk("[服务地址]\r\n基金档案=http://127.0.0.1:7\r\n"));
    EXPECT_EQ(ServiceBaseUrl(service::kFundProfile), "http://127.0.0.1:7");
    dir.write("peizhi.ini", Utf8ToGbk("[服务地址]\r\n基金档案=http://127.0.0.1:8\r\n"));
    EXPECT_EQ(ServiceUrl(service::kFundProfile, "/pingzhongdata/1.js"),
              "http://127.0.0.1:8/pingzhongdata/1.js");
    SetDataDirectoryOverride("");
}

} // namespace
} // namespace fs
