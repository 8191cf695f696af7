/*
 * Tests for the trading page helpers. They check how a URL is matched against a configured site
 * and path, which follow-up and start pages each browser kind gets from a GBK-encoded settings
 * file, and how element descriptions split into attribute pairs or a plain selector.
 */
#include "trading/TradingSitePages.h"

#include "support/TempDir.h"
#include "toolkit/Encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace fs {
namespace {

// The table expects a match only when the port implied by the scheme, the host (ignoring letter
// case) and the path all agree. Trailing slashes matter, so "/pc" does not match "/pc/". Queries
// and fragments are ignored on both sides, so a bare "/MyAssets/hold" matches
// "/MyAssets/hold?spm=l".
TEST(TradingSitePages, SitePageComparesHostPortAndPath) {
    struct Case {
        const char* url;
        const char* site;
        const char* path;
        bool same;
    };
    // A host that only begins with the site host, or a non-http URL such as about:blank or an
    // empty string, must not match. The 17071 row differs from the 17070 site only by its port.
    const Case cases[] = {
        {"https://trade.5ifund.com/pc/", "https://trade.5ifund.com", "/pc/", true},
        {"http://trade.5ifund.com/pc/", "https://trade.5ifund.com", "/pc/", false}, // port 80 vs 443
        {"https://TRADE.5ifund.com/pc/?x=1#top", "https://trade.5ifund.com", "/pc/", true},
        {"https://trade.5ifund.com/pc", "https://trade.5ifund.com", "/pc/", false},
        {"https://evil.example/pc/", "https://trade.5ifund.com", "/pc/", false},
        {"https://trade.5ifund.com.evil.example/pc/", "https://trade.5ifund.com", "/pc/", false},
        {"http://127.0.0.1:17070/MyAssets/hold?spm=l", "http://127.0.0.1:17070", "/MyAssets/hold?spm=l",
         true},
        {"http://127.0.0.1:17070/MyAssets/hold", "http://127.0.0.1:17070", "/MyAssets/hold?spm=l", true},
        {"http://127.0.0.1:17071/MyAssets/hold", "http://127.0.0.1:17070", "/MyAssets/hold?spm=l", false},
        {"about:blank", "http://127.0.0.1:17070", "/", false},
        {"", "http://127.0.0.1:17070", "/", false},
    };
    for (const Case& c : cases) {
        // Streaming the URL and path identifies which row failed.
        EXPECT_EQ(IsSitePage(c.url, c.site, c.path), c.same) << c.url << " " << c.path;
    }
}

TEST(TradingSitePages, PagesLeadOnWithinTheirOwnSite) {
    test::TempDir dir;
    // The file is stored as GBK, so the reader must decode it before finding its keys. Each entry
    // gets its own port, 17070 to 17072, so a page on the wrong site can be told apart.
    dir.write("peizhi.ini", Utf8ToGbk("[服务地址]\n同花顺交易=http://127.0.0.1:17070\n"
                                      "天天交易=http://127.0.0.1:17071\n新闻快讯=127.0.0.1:17072\n"));
    const std::string settings = dir.file("peizhi.ini");
    struct Case {
        TradingBrowser browser;
        const char* url;
        const char* next;
    };
    // A follow-up URL comes back only for a known page on the browser's own configured site. The
    // login page, a page on the other browser's port, and every News URL yield an empty string.
    const Case cases[] = {
        {TradingBrowser::Tonghuashun, "http://127.0.0.1:17070/pc/", "http://127.0.0.1:17070/account/index/"},
        {TradingBrowser::Tonghuashun, "http://127.0.0.1:17070/login/loginInit.action", ""},
        {TradingBrowser::Tonghuashun, "http://127.0.0.1:17071/pc/", ""},
        {TradingBrowser::Tiantian, "http://127.0.0.1:17071/MyAssets/default",
         "http://127.0.0.1:17071/MyAssets/hold?spm=l"},
        {TradingBrowser::Tiantian, "http://127.0.0.1:17070/MyAssets/default", ""},
        {TradingBrowser::Tiantian, "http://127.0.0.1:17071/pc/", ""},
        {TradingBrowser::News, "http://127.0.0.1:17070/pc/", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FollowUpPageUrl(c.browser, c.url, settings), c.next) << c.url;
    }
    EXPECT_EQ(StartPageUrl(TradingBrowser::Tonghuashun, settings),
              "http://127.0.0.1:17070/login/loginInit.action");
    EXPECT_EQ(StartPageUrl(TradingBrowser::Tiantian, settings), "http://127.0.0.1:17071/login");
    EXPECT_EQ(StartPageUrl(TradingBrowser::News, settings), "http://127.0.0.1:17072/7x24/?tag=0");
    // Only the exact holdings path counts; the default assets page on the same site does not.
    EXPECT_TRUE(IsTiantianHoldingsPage("http://127.0.0.1:17071/MyAssets/hold?spm=l", settings));
    EXPECT_FALSE(IsTiantianHoldingsPage("http://127.0.0.1:17071/MyAssets/default", settings));
}

TEST(TradingSitePages, ElementDescriptions) {
    // Whitespace, even a double space, separates name==value pairs, kept in order. Text with no ==
    // is trimmed and kept as a selector with no attributes.
    const ElementDescription id = ParseElementDescription("id==cardOrCustId");
    EXPECT_EQ(id.selector, "");
    ASSERT_EQ(id.attributes.size(), 1U);
    EXPECT_EQ(id.attributes[0], (std::pair<std::string, std::string>{"id", "cardOrCustId"}));

    const ElementDescription sound =
        ParseElementDescription("type==checkbox  name==soundswitch class==soundswitch");
    ASSERT_EQ(sound.attributes.size(), 3U);
    EXPECT_EQ(sound.attributes[1], (std::pair<std::string, std::string>{"name", "soundswitch"}));
    EXPECT_EQ(sound.attributes[2], (std::pair<std::string, std::string>{"class", "soundswitch"}));

    const ElementDescription selector = ParseElementDescription(" i.scancode_icon ");
    EXPECT_TRUE(selector.attributes.empty());
    EXPECT_EQ(selector.selector, "i.scancode_icon");

    // A quote in a value stays a value: it is handed to the page as data.
    const ElementDescription quoted = ParseElementDescription("id==a'];alert(1)//");
    ASSERT_EQ(quoted.attributes.size(), 1U);
    EXPECT_EQ(quoted.attributes[0].second, "a'];alert(1)//");
}

} // namespace
} // namespace fs
