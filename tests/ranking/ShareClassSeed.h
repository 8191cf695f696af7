#pragma once

#include "fund/FundIdentityTable.h"
#include "fund/MarketFundRecord.h"
#include "ranking/FundTableSeed.h"

#include <string>
#include <vector>

namespace fs::test {

// A small ranked market with share-class families, best composite first:
//  嘉禾成长混合A/C                 a family, A ahead
//  恒信纯债债券 / …C / …E          a family whose A class has no mark
//  嘉禾中证500ETF联接C/A           a family, C ahead of A
//  嘉禾中证500ETF, 嘉禾中证500     alone beside the feeder funds
//  某某成长混合C / 某某成长混合A    one name, two companies: no family
//  嘉禾全球精选LOF / …QDII         no classes
struct ClassSeedFund {
    SeedFund fund;
    std::string company;
    std::string launchDate;
};

inline std::vector<ClassSeedFund> ShareClassMarketSeed() {
    const auto make = [](std::string code, std::string name, double composite, double year,
                         std::string company, std::string launch = "2015-06-01") {
        ClassSeedFund seed;
        seed.fund.code = std::move(code);
        seed.fund.name = std::move(name);
        seed.fund.composite = composite;
        seed.fund.year = year;
        seed.fund.netValue = 1 + composite / 1000;
        seed.fund.netDate = "2024-03-15";
        seed.company = std::move(company);
        seed.launchDate = std::move(launch);
        return seed;
    };
    return {
        make("000001", "嘉禾成长混合A", 500, 20.0, "嘉禾基金管理有限公司"),
        make("000002", "嘉禾成长混合C", 495, 19.6, "嘉禾基金管理有限公司"),
        make("000003", "恒信纯债债券", 480, 5.0, "恒信基金管理有限公司"),
        make("000004", "嘉禾中证500ETF联接C", 470, 10.0, "嘉禾基金管理有限公司"),
        make("000005", "嘉禾中证500ETF", 460, 10.8, "嘉禾基金管理有限公司"),
        make("000006", "嘉禾中证500ETF联接A", 450, 9.7, "嘉禾基金管理有限公司"),
        make("000007", "恒信纯债债券C", 440, 4.6, "恒信基金管理有限公司", "2023-09-01"),
        make("000008", "恒信纯债债券E", 430, 4.7, "恒信基金管理有限公司"),
        make("000009", "嘉禾中证500", 420, 9.0, "嘉禾基金管理有限公司"),
        make("000010", "某某成长混合C", 410, 8.0, "瑞丰基金管理有限公司"),
        make("000011", "某某成长混合A", 400, 8.5, "长盈基金管理有限公司"),
        make("000012", "嘉禾全球精选LOF", 390, 3.0, "嘉禾基金管理有限公司"),
        make("000013", "嘉禾全球精选QDII", 380, 3.5, "嘉禾基金管理有限公司"),
    };
}

// Writes the ranked table and the identity table of the seed at these paths.
inline bool WriteShareClassSeed(const std::string& rankedPath, const std::string& identityPath) {
    std::vector<SeedFund> funds;
    std::vector<MarketFundRecord> identities;
    for (const ClassSeedFund& seed : ShareClassMarketSeed()) {
        funds.push_back(seed.fund);
        MarketFundRecord record;
        record.code = seed.fund.code;
        record.company = seed.company;
        record.launchDate = seed.launchDate;
        identities.push_back(record);
    }
    return WriteFundTableFile(rankedPath, funds) && FundIdentityTable::Save(identityPath, identities);
}

} // namespace fs::test
