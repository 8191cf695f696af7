/*
 * Describes the fund record table once and finds its two files in the data directory; Open makes
 * one of them the store's current table.
 */
#include "fund/FundTable.h"

#include "platform/DataDirectory.h"
#include "platform/TableStore.h"

namespace fs {

const TableLayout& FundTable::Layout() {
    // Built once on the first call; the fields stand in the order of the field numbers in
    // FundTable.h, so entry k here is field number k+1.
    static const TableLayout layout({
        {"基金代码", FieldType::Text},   {"基金名称", FieldType::Text},   {"净值", FieldType::Number},
        {"日", FieldType::Number},       {"周", FieldType::Number},       {"月", FieldType::Number},
        {"季", FieldType::Number},       {"半年", FieldType::Number},     {"一年", FieldType::Number},
        {"三年", FieldType::Number},     {"成立", FieldType::Number},     {"得分", FieldType::Number},
        {"振幅", FieldType::Number},     {"综合得分", FieldType::Number}, {"zf得分", FieldType::Number},
        {"净值日期", FieldType::Text},   {"破月线", FieldType::Number},   {"破季线", FieldType::Number},
        {"破半年线", FieldType::Number}, {"破年线", FieldType::Number},
    });
    return layout;
}

std::string FundTable::DownloadPath() {
    return DataFilePath(DownloadFileName);
}

std::string FundTable::RankedPath() {
    return DataFilePath(RankedFileName);
}

bool FundTable::Open(TableStore& store, const std::string& path) {
    // A table the store already holds is only made current, not opened a second time; the result
    // is that of whichever call ran.
    return store.IsOpen(path) ? store.MakeCurrent(path) : store.Open(path, Layout());
}

} // namespace fs
