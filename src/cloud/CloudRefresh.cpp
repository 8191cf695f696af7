/*
 * Rebuilds the strategy table fund_info_zonghe1 on the server. FundIdentitiesOfList takes code,
 * type and name from a parsed market list. Inside one transaction, RefreshStrategyTable then
 * empties the table, inserts those identities in batches, and lets kRefreshFromHistory compute
 * each fund's rank figures from fund_info_list. It then deletes the rows the history left
 * unfilled, counts the rest and commits. Any failing step stores LastError in the result and rolls
 * back, so the table keeps its earlier contents.
 */
#include "cloud/CloudRefresh.h"

#include "cloud/CloudClient.h"
#include "toolkit/JsonDocument.h"
#include "toolkit/TextHelpers.h"

namespace fs {

namespace {

// Bounds the size of each multi-row INSERT: 1200 identities go out as three statements of 500, 500
// and 200 rows.
constexpr std::size_t kIdentitiesPerStatement = 500;

// Every fund's records, newest first (n = 1), with its place on that date as
// a share of the market: 1 for the first fund, near 0 for the last. The
// market's size is the highest rank of the date (a fund whose net value lags
// a day is recorded under an older date, so counting the records of a date
// would undercount it).
constexpr const char* kRefreshFromHistory = R"(INSERT INTO fund_info_zonghe1
  (`code`, `score_zh`, `fund_rank_now`, `fund_rank_5`, `fund_rank_20`, `fund_rank_ma5`, `fund_rank_ma20`,
   `fund_rank_ma60`, `fund_rank_ma120`, `fund_rank_czqs`, `duotou`, `updated_at`)
SELECT fund_nb,
  MAX(CASE WHEN n = 1 THEN score END),
  MAX(CASE WHEN n = 1 THEN p END),
  MAX(CASE WHEN n = 1 THEN p END) - MAX(CASE WHEN n = 6 THEN p END),
  MAX(CASE WHEN n = 1 THEN p END) - MAX(CASE WHEN n = 21 THEN p END),
  AVG(CASE WHEN n <= 5 THEN p END),
  AVG(CASE WHEN n <= 20 THEN p END),
  AVG(CASE WHEN n <= 60 THEN p END),
  AVG(p),
  10000 * AVG(CASE WHEN n <= 5 THEN p END) / NULLIF(AVG(CASE WHEN n <= 20 THEN p END), 0),
  10000 * MAX(CASE WHEN n = 1 THEN LEAST(po_yue, po_ji, po_bannian, po_nian) END),
  NOW()
FROM (SELECT l.fund_nb, l.score, l.po_yue, l.po_ji, l.po_bannian, l.po_nian,
             1e0 - (l.`rank` - 1) * 1e0 / c.funds AS p,
             ROW_NUMBER() OVER (PARTITION BY l.fund_nb ORDER BY l.rank_date DESC) AS n
      FROM fund_info_list l
      JOIN (SELECT rank_date, MAX(`rank`) AS funds FROM fund_info_list GROUP BY rank_date) c USING (rank_date)) r
WHERE n <= 120
GROUP BY fund_nb
ON DUPLICATE KEY UPDATE `score_zh` = VALUES(`score_zh`), `fund_rank_now` = VALUES(`fund_rank_now`),
  `fund_rank_5` = VALUES(`fund_rank_5`), `fund_rank_20` = VALUES(`fund_rank_20`),
  `fund_rank_ma5` = VALUES(`fund_rank_ma5`), `fund_rank_ma20` = VALUES(`fund_rank_ma20`),
  `fund_rank_ma60` = VALUES(`fund_rank_ma60`), `fund_rank_ma120` = VALUES(`fund_rank_ma120`),
  `fund_rank_czqs` = VALUES(`fund_rank_czqs`), `duotou` = VALUES(`duotou`), `updated_at` = VALUES(`updated_at`))";

// Empty text is stored as SQL NULL rather than as an empty string; anything else is escaped and
// single-quoted.
std::string Quoted(const CloudClient& client, const std::string& text) {
    if (text.empty()) {
        return "NULL";
    }
    return "'" + client.Escape(text) + "'";
}

} // namespace

std::vector<CloudFundIdentity> FundIdentitiesOfList(const JsonDocument& list) {
    std::vector<CloudFundIdentity> identities;
    const int count = list.CountAt("data.data");
    // A count of zero or below reserves nothing, and the loop below does not run.
    identities.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
    for (int k = 0; k < count; ++k) {
        const std::string entry = "data.data[" + std::to_string(k) + "].";
        CloudFundIdentity identity;
        identity.code = list.TextAt(entry + "code");
        identity.type = UnescapeText(list.TextAt(entry + "typename"));
        identity.name = UnescapeText(list.TextAt(entry + "name"));
        // Entries without a code are skipped entirely, type and name included.
        if (!identity.code.empty()) {
            identities.push_back(std::move(identity));
        }
    }
    return identities;
}

StrategyRefreshResult RefreshStrategyTable(CloudClient& client, const std::vector<CloudFundIdentity>& identities) {
    StrategyRefreshResult result;
    // LastError is read before Rollback is called, so the stored reason comes from the failing
    // step; refreshed stays false in the copy returned.
    auto fail = [&client, &result] {
        result.error = client.LastError();
        client.Rollback();
        return result;
    };
    // Short-circuit: when BeginTransaction fails, the DELETE is never sent.
    if (!client.BeginTransaction() || !client.Execute("DELETE FROM fund_info_zonghe1")) {
        return fail();
    }
    // Type and name first; the history then fills the figures of the funds it
    // knows, and funds without any record are dropped again.
    for (std::size_t start = 0; start < identities.size(); start += kIdentitiesPerStatement) {
        std::string statement = "INSERT INTO fund_info_zonghe1 (`code`, `fundtype`, `name`) VALUES ";
        const std::size_t end = std::min(identities.size(), start + kIdentitiesPerStatement);
        for (std::size_t i = start; i < end; ++i) {
            const CloudFundIdentity& fund = identities[i];
            // The first tuple of a batch opens without a comma, and each later one with ",(".
            statement += i == start ? "(" : ",(";
            // The code is cut to six characters, and shorter codes stay whole.
            statement += Quoted(client, fund.code.substr(0, 6)) + "," + Quoted(client, fund.type) + "," +
                         Quoted(client, fund.name) + ")";
        }
        // Two identities with the same six-character code make one row; the later entry's type and
        // name win.
        statement += " ON DUPLICATE KEY UPDATE `fundtype` = VALUES(`fundtype`), `name` = VALUES(`name`)";
        if (!client.Execute(statement)) {
            return fail();
        }
    }
    // The history insert's ON DUPLICATE KEY fills the rows inserted above. In it, p for rank 1 of
    // a date whose highest rank is 4000 is 1, and for rank 4000 it is 1 - 3999/4000 = 0.00025.
    // Identities with no history keep fund_rank_now NULL and are deleted next.
    if (!client.Execute(kRefreshFromHistory) ||
        !client.Execute("DELETE FROM fund_info_zonghe1 WHERE `fund_rank_now` IS NULL")) {
        return fail();
    }
    // The count is taken inside the transaction, before Commit, so it counts the rebuilt rows.
    CloudClient::QueryAnswer count = client.Query("SELECT COUNT(*) FROM fund_info_zonghe1");
    if (!count.executed || !client.Commit()) {
        return fail();
    }
    // The read result is ignored: funds stays 0 if the cell cannot be read as a number.
    count.result.ReadInteger(0, result.funds);
    result.refreshed = true;
    return result;
}

} // namespace fs
