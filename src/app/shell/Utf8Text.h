#pragma once

#include <QString>

#include <string_view>

namespace fs::gui {

// The core's texts are UTF-8; this is how they reach the window.
inline QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace fs::gui
