#pragma once

#include <string>
#include <string_view>
#include <vector>

// What the TianTian trading site's holdings page tells about the funds the
// user holds, and the cleaning of typed code lines before they become list
// rows or buy-page addresses.
namespace fs {

// The holdings page lists each fund as its name and "（" code "）" with
// full-width brackets; these are the codes of the matches, in order.
std::vector<std::string> TiantianHeldCodes(std::string_view tableBodyHtml);

// The table bodies ("<tbody>" … "</tbody>", the tags included) of a page's
// source, in order; an unclosed last one runs to the end of the page.
std::vector<std::string> TableBodies(std::string_view pageSource);

// The table body the holdings are read from: the first in which codes are
// found, else the first one; empty without any.
std::string HoldingsTableBody(const std::vector<std::string>& tableBodies);

// The lines of a box cleaned into fund codes: repeated lines removed
// (the first kept), lines of anything but the digits 0-9 dropped (empty
// lines too), the rest padded with "0" on the left to six digits. A line of
// more than six digits is no fund code and is dropped, and two lines that
// pad to the same code give it once.
std::vector<std::string> CleanedCodeLines(std::string_view boxText);

} // namespace fs
