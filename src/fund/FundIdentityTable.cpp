/*
 * Writes and reads the side table of fund company and launch date, keyed by code, in a
 * three-column text layout. Save writes a complete file beside the target and then swaps it in, so
 * a failed write leaves the old file. Load turns the rows back into a code-keyed map.
 */
#include "fund/FundIdentityTable.h"

#include "fund/MarketFundRecord.h"
#include "platform/DataDirectory.h"
#include "platform/TableFile.h"

namespace fs {

namespace {

// Built once on first use; field numbers 1 to 3 follow this column order and the Code, Company and
// LaunchDate constants.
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

bool FundIdentityTable::Save(const std::string& path, std::span<const MarketFundRecord> records) {
    const std::string written = WriteBeside(path, records);
    // The swap runs only when the file beside the target was written.
    return !written.empty() && ReplaceTableFile(written, path);
}

std::string FundIdentityTable::WriteBeside(const std::string& path,
                                           std::span<const MarketFundRecord> records) {
    return WriteTextTableFileBeside(
        path, Layout(), static_cast<int>(records.size()), [records](int field, int row) -> std::string_view {
            const MarketFundRecord& record = records[static_cast<std::size_t>(row)];
            switch (field) {
            case Code:
                return record.code;
            case Company:
                return record.company;
            // Field LaunchDate is served by the default branch.
            default:
                return record.launchDate;
            }
        });
}

std::unordered_map<std::string, FundIdentity> FundIdentityTable::Load(const std::string& path) {
    std::unordered_map<std::string, FundIdentity> identities;
    TableRecords table(Layout());
    // Any state but Loaded, such as a missing file, gives an empty map.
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
