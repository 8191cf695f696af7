#pragma once

#include <string>
#include <string_view>

namespace fs {

// Standard base64 (RFC 4648 alphabet, "=" padding, no line breaks).
std::string Base64Encode(std::string_view bytes);

// MD5 of the bytes as 32 hex digits, lower case unless upperCase. The short
// form is the middle half, digits 9 to 24. Empty text when the digest cannot
// be computed (an MD5-less crypto policy, for one).
std::string Md5Hex(std::string_view bytes, bool upperCase = false, bool shortForm = false);

} // namespace fs
