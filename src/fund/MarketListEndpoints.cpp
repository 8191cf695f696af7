/*
 * Maps a fund-type index to its list path and rewrites the page number inside such a path.
 * PageFieldsOf finds the page and size fields by walking back from a fixed tail.
 * MarketListPageSize and MarketListPagePath both rely on it, returning 0 or the unchanged path
 * when the shape does not match.
 */
#include "fund/MarketListEndpoints.h"

#include <array>
#include <charconv>
#include <optional>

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

// Where the page and the size stand in a list path: the fifth and fourth
// fields before the final "jsonp", counted back from the end because the
// type and sort field before them may hold underscores themselves.
struct PageFields {
    // The offsets are half-open ranges [begin, end) within the path.
    std::size_t pageBegin = 0;
    std::size_t pageEnd = 0;
    std::size_t sizeBegin = 0;
    std::size_t sizeEnd = 0;
    int size = 0;
};

// Capping the field at nine digits keeps every accepted value below 999999999, which fits in an
// int. Because of this, from_chars can never overflow, and an empty field is rejected.
bool AllDigits(std::string_view text) {
    return !text.empty() && text.size() <= 9 &&
           text.find_first_not_of("0123456789") == std::string_view::npos;
}

// For "…_desc_0_0_1_19999_0_0_0_jsonp": sizeEnd is the underscore that opens the tail,
// sizeSeparator is the underscore before 19999, and pageSeparator is the underscore before 1. That
// gives page "1" and size 19999.
std::optional<PageFields> PageFieldsOf(std::string_view path) {
    constexpr std::string_view kTail = "_0_0_0_jsonp";
    if (!path.ends_with(kTail)) {
        return std::nullopt;
    }
    const std::size_t sizeEnd = path.size() - kTail.size();
    // The zero checks keep sizeEnd - 1 and sizeSeparator - 1 from wrapping around the unsigned
    // range.
    const std::size_t sizeSeparator = path.rfind('_', sizeEnd == 0 ? 0 : sizeEnd - 1);
    if (sizeSeparator == std::string_view::npos || sizeSeparator == 0) {
        return std::nullopt;
    }
    const std::size_t pageSeparator = path.rfind('_', sizeSeparator - 1);
    if (pageSeparator == std::string_view::npos) {
        return std::nullopt;
    }
    PageFields fields{pageSeparator + 1, sizeSeparator, sizeSeparator + 1, sizeEnd};
    const std::string_view page = path.substr(fields.pageBegin, fields.pageEnd - fields.pageBegin);
    const std::string_view size = path.substr(fields.sizeBegin, fields.sizeEnd - fields.sizeBegin);
    if (!AllDigits(page) || !AllDigits(size)) {
        return std::nullopt;
    }
    // The result is not checked: AllDigits has already guaranteed a non-empty, in-range run of
    // digits.
    std::from_chars(size.data(), size.data() + size.size(), fields.size);
    return fields;
}

} // namespace

int MarketListPageSize(std::string_view listPath) {
    const std::optional<PageFields> fields = PageFieldsOf(listPath);
    return fields ? fields->size : 0;
}

std::string MarketListPagePath(std::string_view listPath, int page) {
    const std::optional<PageFields> fields = PageFieldsOf(listPath);
    std::string path(listPath);
    if (fields) {
        // Only the page field is replaced, so the size and the rest of the path stay. Page 12
        // turns "_1_9999_" into "_12_9999_", lengthening the path.
        path.replace(fields->pageBegin, fields->pageEnd - fields->pageBegin, std::to_string(page));
    }
    return path;
}

std::string_view MarketListPath(int typeIndex) {
    // Any index outside 0..11 gives an empty view rather than an out-of-bounds read.
    if (typeIndex < 0 || typeIndex >= kMarketListTypeCount) {
        return {};
    }
    return kListPaths[static_cast<std::size_t>(typeIndex)];
}

} // namespace fs
