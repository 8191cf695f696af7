/*
 * Runs the held-funds command on saved account pages and on a page written into a temporary
 * folder, capturing its exit code and both streams through HeldFunds. The saved pages are read
 * from the source tree under tests/trading/pages, so the tests depend on FUNDSCORER_SOURCE_DIR. A
 * good run exits 0 with its lines on standard output; bad arguments or unreadable paths exit 2
 * with an empty standard output and a message.
 */
#include "cli/CliCommands.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace fs::cli {
namespace {

struct CommandRun {
    int code = 0;
    std::string out;
    std::string err;
};

CommandRun HeldFunds(const Arguments& args) {
    std::ostringstream out;
    std::ostringstream err;
    const int code = RunHeldFundsCommand(args, out, err);
    return {code, out.str(), err.str()};
}

std::string SavedPage(const char* name) {
    return std::string(FUNDSCORER_SOURCE_DIR) + "/tests/trading/pages/" + name;
}

TEST(HeldFundsCommand, SavedPagesOfBothSites) {
    // Each tonghuashun line is a code, a tab and the same token. The -gbk copy of the page must
    // give the same lines as the other copy, and a tonghuashun page read as tiantian gives no
    // lines yet still exits 0.
    const std::string tonghuashun =
        "000001\tTA00A1B2C3D4E5F6\n110022\tTA00A1B2C3D4E5F6\n161725\tTA00A1B2C3D4E5F6\n";
    const struct {
        const char* site;
        const char* page;
        std::string out;
    } cases[] = {
        {"tonghuashun", "tonghuashun-account.html", tonghuashun},
        {"tonghuashun", "tonghuashun-account-gbk.html", tonghuashun},
        {"tiantian", "tiantian-hold.html", "000001\n110022\n"},
        {"tiantian", "tonghuashun-account.html", ""},
    };
    for (const auto& c : cases) {
        const CommandRun run = HeldFunds({c.site, SavedPage(c.page)});
        EXPECT_EQ(run.code, 0) << c.page;
        EXPECT_EQ(run.out, c.out) << c.site << " " << c.page;
        EXPECT_EQ(run.err, "") << c.page;
    }
}

TEST(HeldFundsCommand, MissingAccountIdsAreNoticedOnStandardError) {
    test::TempDir dir;
    const std::string row =
        "<tr><td><a href=\"redeem/index.html?fundCode=%s\" target=\"_blank\">卖出</a></td></tr>";
    // Replaces the first %s of the row template with a code; 2 is the length of %s.
    auto rowOf = [&](const std::string& code) {
        std::string text = row;
        return text.replace(text.find("%s"), 2, code);
    };
    dir.write("page.html", "<table class=\"u-table j-table_1\"><tr><th>h</th></tr>" + rowOf("000001") +
                               rowOf("000002") + rowOf("000003") + "</table>");
    // Three rows without the id still print three codes, each with an empty field after the tab,
    // and the run exits 0. Standard error is expected to hold the notice twice.
    const CommandRun run = HeldFunds({"tonghuashun", dir.file("page.html")});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, "000001\t\n000002\t\n000003\t\n");
    EXPECT_EQ(run.err, "卖出密文未获取！\n卖出密文未获取！\n");
}

TEST(HeldFundsCommand, BadArgumentsAndUnreadableFiles) {
    test::TempDir dir;
    const Arguments cases[] = {
        {},
        {"tonghuashun"},
        {"eastmoney", SavedPage("tiantian-hold.html")},
        {"tiantian", SavedPage("tiantian-hold.html"), "extra"},
        {"tiantian", dir.file("missing.html")},
        {"tonghuashun", dir.path()},
    };
    for (const Arguments& args : cases) {
        const CommandRun run = HeldFunds(args);
        EXPECT_EQ(run.code, 2) << ::testing::PrintToString(args);
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(run.err.empty());
    }
    // --help alone exits 0, unlike the refused cases above.
    EXPECT_EQ(HeldFunds({"--help"}).code, 0);
}

} // namespace
} // namespace fs::cli
