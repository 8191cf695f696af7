#include "fund/FundIdentityTable.h"

#include "fund/MarketFundRecord.h"
#include "platform/DataDirectory.h"
#include "platform/TableFile.h"

namespace fs {

namespace {

const TableLayout& Layout() {
    static const TableLayout layout({
        {"基金代码", FieldType::Text},
        {"基金公司", FieldType::Text},
        {"成立日期", FieldType::Text},
    });
    return layout;
}

} // namespace

std::string FundIdentityTable::Path() {
    return DataFilePath(FileName);
}

namespace {

TableRecords IdentitiesOf(std::span<const MarketFundRecord> records) {
    TableRecords table(Layout());
    table.Reserve(static_cast<int>(records.size()));
    for (const MarketFundRecord& record : records) {
        table.AppendBlank();
        const int row = table.Count() - 1;
        table.SetText(FundIdentityTable::Code, row, record.code);
        table.SetText(FundIdentityTable::Company, row, record.company);
        table.SetText(FundIdentityTable::LaunchDate, row, record.launchDate);
    }
    return table;
}

} // namespace

bool FundIdentityTable::Save(const std::string& path, std::span<const MarketFundRecord> records) {
    return SaveTableFile(path, Layout(), IdentitiesOf(records));
}

std::string FundIdentityTable::WriteBeside(const std::string& path,
                                           std::span<const MarketFundRecord> records) {
    return WriteTableFileBeside(path, Layout(), IdentitiesOf(records));
}

std::unordered_map<std::string, FundIdentity> FundIdentityTable::Load(const std::string& path) {
    std::unordered_map<std::string, FundIdentity> identities;
    TableRecords table(Layout());
    if (LoadTableFile(path, Layout(), table) != TableFileState::Loaded) {
        return identities;
    }
    identities.reserve(static_cast<std::size_t>(table.Count()));
    for (int row = 0; row < table.Count(); ++row) {
        // A code listed twice keeps its first entry, as look-ups by code do.
        identities.try_emplace(table.Text(Code, row),
                               FundIdentity{table.Text(Company, row), table.Text(LaunchDate, row)});
    }
    return identities;
}

} // namespace fs
