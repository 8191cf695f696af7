/*
 * Copies each piece that http::Split finds into an owned string, so the pieces outlive the input
 * text.
 */
#include "toolkit/TextPieces.h"

#include "toolkit/HttpHeaders.h"

namespace fs {

std::vector<std::string> SplitPieces(std::string_view text, std::string_view separator) {
    std::vector<std::string> pieces;
    for (const std::string_view piece : http::Split(text, separator)) {
        pieces.emplace_back(piece);
    }
    return pieces;
}

} // namespace fs
