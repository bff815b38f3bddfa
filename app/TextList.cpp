#include "app/TextList.h"

namespace lumavex {

void TextList::appendText(std::string_view text) {
    chars_.append(text);
    ends_.push_back(chars_.size());
}

std::string_view TextList::textAt(std::int64_t position) const {
    if (ends_.empty() || position > static_cast<std::int64_t>(ends_.size())) {
        return {};
    }
    const std::size_t index = position <= 1 ? 0 : static_cast<std::size_t>(position - 1);
    const std::size_t begin = index == 0 ? 0 : ends_[index - 1];
    return std::string_view(chars_).substr(begin, ends_[index] - begin);
}

void TextList::clearTextList() {
    chars_.clear();
    ends_.clear();
}

void TextList::reserve(std::size_t texts, std::size_t charsEach) {
    ends_.reserve(ends_.size() + texts);
    chars_.reserve(chars_.size() + texts * charsEach);
}

}  // namespace lumavex
