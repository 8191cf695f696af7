#pragma once

#include <string>
#include <string_view>

namespace fs {

// The visible text of an HTML fragment placed in a document's body, as a
// browser's innerText reads it back. Entities are decoded and comments,
// scripts, styles, noscript, template, title, iframe, textarea and select
// contents are left out, as are elements with the hidden attribute or an
// inline "display: none".
//
// Lines end with "\r\n":
//   - a <br> always ends the line, so "a<br><br>b" keeps an empty line;
//   - a block element (div, p, li, tr, h1 ... and the like) starts and ends
//     a line, but never makes an empty one and never a line break at the
//     very start or end: "<div>a</div><p>b</p>" gives "a\r\nb";
//   - table cells of one row are separated by a tab.
// Blanks (space, tab, CR, LF, form feed) outside <pre> collapse into one
// space, and blanks at the start and end of a line disappear:
// " a \n <b>b</b> " gives "a b". Inside <pre>, <listing>, <xmp> and
// <plaintext> the text stays as written, its line ends becoming "\r\n".
// A no-break space is kept as U+00A0.
std::string HtmlToPlainText(std::string_view html);

} // namespace fs
