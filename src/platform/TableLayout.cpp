/*
 * Scans fields in order for a name; the first match's 1-based number, else 0.
 */
#include "platform/TableLayout.h"

namespace fs {

int TableLayout::FieldNumber(std::string_view name) const {
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        if (fields_[i].name == name) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

} // namespace fs
