#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumavex {

// An ordered list of texts that owns copies of them. All texts share one growing character
// buffer, so a list of a million short texts costs two allocations, not a million.
class TextList {
  public:
    void appendText(std::string_view text);

    std::size_t count() const { return ends_.size(); }
    bool empty() const { return ends_.empty(); }

    // Position counted from 1. A position above the count gives the empty text; any position of
    // 1 or less gives the first text. The view stays valid until the list is next changed.
    std::string_view textAt(std::int64_t position) const;

    void clearTextList();

    // Room for `texts` more texts of about `charsEach` characters, so a long append run does not
    // reallocate on the way.
    void reserve(std::size_t texts, std::size_t charsEach);

  private:
    std::string chars_;
    std::vector<std::size_t> ends_;
};

}  // namespace lumavex
