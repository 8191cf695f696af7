#include "fund/MarketListEndpoints.h"

#include <array>

namespace fs {

namespace {

constexpr std::array<std::string_view, kMarketListTypeCount> kListPaths = {
    "/data/Net/info/all_F009_desc_0_0_1_19999_0_0_0_jsonp",
    "/data/Net/info/gpx_F009_desc_0_0_1_9999_0_0_0_jsonp",
    "/data/Net/info/hhx_F009_desc_0_0_1_9999_0_0_0_jsonp",
    "/data/Net/info/zqx_F009_desc_0_0_1_9999_0_0_0_jsonp",
    "/data/Net/hbx/hbx_F009_desc_0_0_1_9999_0_0_0_jsonp",
    "/data/Net/hbx/dqlc_F009_desc_0_0_1_9999_0_0_0_jsonp",
    "/data/Net/info/bbx_F009_desc_0_0_1_9999_0_0_0_jsonp",
    "/data/Net/info/ETF_F009_desc_0_0_1_9999_0_0_0_jsonp",
    "/data/Net/info/LOF_F009_desc_0_0_1_9999_0_0_0_jsonp",
    "/data/Net/info/QDII_F009_desc_0_0_1_9999_0_0_0_jsonp",
    "/data/Net/info/zsx_F009_desc_0_0_1_9999_0_0_0_jsonp",
    "/data/Net/info/dxx_F009_desc_0_0_1_9999_0_0_0_jsonp",
};

} // namespace

std::string_view MarketListPath(int typeIndex) {
    if (typeIndex < 0 || typeIndex >= kMarketListTypeCount) {
        return {};
    }
    return kListPaths[static_cast<std::size_t>(typeIndex)];
}

} // namespace fs
