#pragma once

#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

namespace lumavex {

// A GoogleTest name for row `index` of a table of cases: its number, then the letters and digits
// of `description` with every other run of characters as one underscore. A failing row names
// itself, and --gtest_filter='*/07_*' runs it alone.
inline std::string rowName(std::size_t index, std::string_view description) {
    std::string name = (index < 10 ? "0" : "") + std::to_string(index);
    bool gap = true;
    for (const char c : description) {
        if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
            if (gap) {
                name += '_';
            }
            name += c;
            gap = false;
        } else {
            gap = true;
        }
    }
    return name;
}

}  // namespace lumavex
