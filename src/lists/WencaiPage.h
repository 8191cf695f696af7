#pragma once

#include <string>
#include <string_view>

namespace fs {

// The fund codes of a 问财 result page's source, as the user copies it from
// the browser's developer tools: in the last complete "<tbody>" … "</tbody>" block,
// every "<tr" … "</tr>" row with at least two "<td" … "</td>" cells gives the
// text of its second cell between `class="em">` and ".OF</div>". Each code
// is followed by "\r\n"; a cell without those markers gives nothing. A text
// without a complete "<tbody>" block gives the empty text.
std::string WencaiCodeLines(std::string_view pageSource);

} // namespace fs
