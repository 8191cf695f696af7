/*
 * Tests the builders of page addresses and the notice texts shown for list cells. A fixture
 * settings file gives four local hosts. The fund, stock, buy and sell builders must place plain
 * codes on those hosts and return an empty string for any other text, with the account id
 * percent-encoded. TutorialUrl must pass web addresses and turn existing documents under the
 * program's docs folder into file addresses, refusing everything else.
 */
#include "lists/ListNotices.h"
#include "lists/SafeLinks.h"

#include "platform/DataDirectory.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <string>

namespace fs {
namespace {

// Settings that point every page at a local address, as tests and the demo
// do; the pages must land there and nowhere else.
class LinkActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fourth host ends in '/', yet the expected buy and sell addresses have one slash
        // after the port, so a trailing slash is not doubled.
        dir_.write("peizhi.ini",
                   "[服务地址]\r\n基金网站=http://127.0.0.1:8001\r\n股票页面=http://127.0.0.1:8002\r\n"
                   "同花顺交易=http://127.0.0.1:8003\r\n天天交易=http://127.0.0.1:8004/\r\n");
        settings_ = dir_.file("peizhi.ini");
    }

    test::TempDir dir_;
    std::string settings_;
};

TEST_F(LinkActionsTest, PagesAreBuiltFromPlainCodesOnTheConfiguredHosts) {
    EXPECT_EQ(FundPageUrl("000001", settings_), "http://127.0.0.1:8001/000001/");
    // The spaces and tab around the code are trimmed before it becomes a path segment followed by
    // '/'.
    EXPECT_EQ(FundPageUrl(" 161725\t", settings_), "http://127.0.0.1:8001/161725/");
    EXPECT_EQ(StockPageUrl("600519", settings_), "http://127.0.0.1:8002/600519/");
    EXPECT_EQ(StockPageUrl("00700", settings_), "http://127.0.0.1:8002/00700/");
    EXPECT_EQ(StockPageUrl("AAPL", settings_), "http://127.0.0.1:8002/AAPL/");
    EXPECT_EQ(BuyPageUrl(TradingSite::TianTian, "000001", settings_),
              "http://127.0.0.1:8004/FundtradePage/default2.aspx?fc=000001");
    EXPECT_EQ(BuyPageUrl(TradingSite::Tonghuashun, "000001", settings_),
              "http://127.0.0.1:8003/account/buy/buy.html?fundCode=000001");
    // This site's sell page takes no account id, so "ignored" never appears. The other site writes
    // the id after transActionAccountId=, even when it is empty.
    EXPECT_EQ(SellPageUrl(TradingSite::TianTian, "000001", "ignored", settings_),
              "http://127.0.0.1:8004/FundtradePage/redemption?fc=000001");
    EXPECT_EQ(SellPageUrl(TradingSite::Tonghuashun, "000001", "A123", settings_),
              "http://127.0.0.1:8003/pc/index/redeem.html?fundCode=000001&transActionAccountId=A123");
    EXPECT_EQ(SellPageUrl(TradingSite::Tonghuashun, "000001", "", settings_),
              "http://127.0.0.1:8003/pc/index/redeem.html?fundCode=000001&transActionAccountId=");
}

TEST_F(LinkActionsTest, NoCellTextCanSteerThePageElsewhere) {
    // None of these is six ASCII digits once trimmed; each builder then returns an empty string
    // rather than an address.
    const char* const notFunds[] = {
        "",          "00001",      "0000012", "00000a",    "000001/",
        "../000001", "000001?x=1", "000001#", "http://x/", "０００００１", // full-width digits
        "000 001",   "000001\n",
    };
    for (const char* text : notFunds) {
        EXPECT_FALSE(IsPlainFundCode(TrimmedCode(text))) << text;
        EXPECT_EQ(FundPageUrl(text, settings_), "") << text;
        EXPECT_EQ(BuyPageUrl(TradingSite::Tonghuashun, text, settings_), "") << text;
        EXPECT_EQ(SellPageUrl(TradingSite::TianTian, text, "", settings_), "") << text;
    }
    const char* const notStocks[] = {"",         "123456789", "60-0519", "//evil.example",
                                     "600519/x", "贵州茅台",  "@h"};
    for (const char* text : notStocks) {
        EXPECT_EQ(StockPageUrl(text, settings_), "") << text;
    }
    // The account id is data of the query, never more of it.
    EXPECT_EQ(SellPageUrl(TradingSite::Tonghuashun, "000001", "1&fundCode=9#x /", settings_),
              "http://127.0.0.1:8003/pc/index/redeem.html?fundCode=000001&transActionAccountId="
              "1%26fundCode%3D9%23x%20%2F");
}

TEST_F(LinkActionsTest, PercentEncodingKeepsOnlyUnreservedBytes) {
    EXPECT_EQ(PercentEncoded("aZ09-._~"), "aZ09-._~");
    EXPECT_EQ(PercentEncoded("基"), "%E5%9F%BA");
    // Upper-case hex, one escape per UTF-8 byte. The length argument keeps the NUL inside the
    // string, so it is encoded as %00.
    EXPECT_EQ(PercentEncoded(std::string("a\0b", 3)), "a%00b");
}

TEST_F(LinkActionsTest, RefusalNoticesShowTheCellShortened) {
    EXPECT_NE(RefusedFundCodeNotice("abc").find("“abc”"), std::string::npos);
    const std::string longCell(100, 'x');
    const std::string notice = RefusedStockCodeNotice(longCell);
    // A 100-character cell is shown as its first 20 characters plus an ellipsis, inside curly
    // quotes.
    EXPECT_NE(notice.find("“" + std::string(20, 'x') + "…”"), std::string::npos);
    EXPECT_EQ(notice.find(std::string(21, 'x')), std::string::npos);
    EXPECT_EQ(RemovedFundsNotice(3), "\r\n\r\n在 得分排序或我的查询 页面里，删除了 3 个基金信息。");
    EXPECT_EQ(DroppedStockHoldersNotice(0), "共有: 0 只基金含有这些股票，他们已经被删除了。");
}

TEST(TutorialLinkTest, WebAddressesAndShippedDocumentsOnly) {
    // A document beside the program, where shipped documents are found.
    const QString docs = QString::fromStdString(ProgramDirectory()) + QStringLiteral("/docs");
    const QString name = QStringLiteral("tutorial-link-test.html");
    QDir().mkpath(docs);
    QFile file(docs + QLatin1Char('/') + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const std::string expected = "file://" + QDir::cleanPath(file.fileName()).toStdString() + "#scores";

    EXPECT_EQ(TutorialUrl("docs/tutorial-link-test.html#scores"), expected);
    EXPECT_EQ(TutorialUrl("https://example.com/a?b=1#c"), "https://example.com/a?b=1#c");
    EXPECT_EQ(TutorialUrl("HTTP://example.com"), "http://example.com");
    // Refused: empty, a missing document, absolute and Windows paths, '..' even when it resolves
    // back into docs, file: and javascript: schemes, and https with no host.
    const char* const refused[] = {
        "",
        "docs/missing-tutorial.html",
        "/etc/passwd",
        "../docs/tutorial-link-test.html",
        "docs/../docs/tutorial-link-test.html",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "https://",
        "C:\\docs\\usage.html",
    };
    for (const char* address : refused) {
        EXPECT_EQ(TutorialUrl(address), "") << address;
    }
    file.remove();
}

} // namespace
} // namespace fs
