#pragma once

#include <string_view>

namespace fs {

// A fund name split into the name of its fund and its share class mark:
// "易方达蓝筹精选混合C" is class C of "易方达蓝筹精选混合", "某某债券A类" and
// "某某债券A份额" are class A of "某某债券".
struct ShareClassMark {
    std::string_view stem; // the name without its mark; the whole name when it has none
    char letter = 0;       // 'A' … 'Z'; 0 when the name carries no mark
};

// The trailing class mark of a fund name: one Latin capital letter,
// optionally followed by 类 or 份额, ahead of nothing but blanks. A letter is
// no mark when the text before it ends in a Latin letter as well: ETF, LOF,
// FOF, QDII and REITs end funds' names without being classes of anything.
ShareClassMark SplitShareClassMark(std::string_view name);

} // namespace fs
