#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fs {

// Bytes in a named character set ("utf-8", "big5", "GBK", "iso-8859-1"…) as
// UTF-8 text. Names compare without case; the GBK family (gbk, gb2312,
// gb18030, cp936) is read as GBK. A byte sequence the set cannot decode
// becomes U+FFFD, and a UTF-8 byte order mark is dropped. nullopt when the
// character set is unknown.
std::optional<std::string> DecodeCharset(std::string_view bytes, std::string_view charset);

// The charset a <meta> tag near the top of an HTML page declares, as written;
// empty when none.
std::string MetaCharset(std::string_view page);

// The charset the Content-Type line of a block of answer headers declares,
// lower case; empty when none.
std::string ContentTypeCharset(std::string_view headers);

// The status code of the status line that opens a block of answer headers;
// 0 when the block does not open with one.
int AnswerStatusCode(std::string_view headers);

// The bytes of a service's answer as text, read in the charset the answer
// declares: UTF-8 with broken sequences repaired; the GBK family, no name
// and names nobody can decode as GBK (the Chinese services' own default).
std::string DecodeAnswer(std::string_view bytes, std::string_view charset);

} // namespace fs
