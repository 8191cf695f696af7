#pragma once

#include <string_view>

namespace fs {

// The JSON inside a callback wrapper, "g(" … ")" with an optional ";" and
// blanks around, as the fund-list service answers public clients. Any other
// text comes back unchanged, so a plain answer parses as it is.
std::string_view UnwrapCallback(std::string_view text);

} // namespace fs
