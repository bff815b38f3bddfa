#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The tabs of the plot window and of the measurement view: the same four views in the same
// order, each with the name its saved picture is suggested under, and the plot window's fifth,
// the standing wave along the line.

namespace lumavex::ui {

enum class ViewTab { Impedance, Swr, Loss, Smith, AlongLine };

struct ViewTabEntry {
    ViewTab tab;
    const char* title;
    const char* imageName;  // the picture's file name without the window's prefix
};

inline constexpr ViewTabEntry kViewTabs[] = {
    {ViewTab::Impedance, "&Impedance", "impedance.png"},
    {ViewTab::Swr, "&SWR", "swr.png"},
    {ViewTab::Loss, "&Loss", "loss.png"},
    {ViewTab::Smith, "S&mith chart", "smith.png"},
    {ViewTab::AlongLine, "Along the lin&e", "along-the-line.png"},
};

// Whether a tab is a view against length (Fit and Fit to tuner range apply to it).
inline bool isLengthTab(ViewTab tab) {
    return tab == ViewTab::Impedance || tab == ViewTab::Swr || tab == ViewTab::Loss;
}

inline const ViewTabEntry& viewTab(ViewTab tab) {
    return kViewTabs[static_cast<std::size_t>(tab)];
}

// "lumavex-swr.png" for the prefix "lumavex-".
inline std::string tabImageName(ViewTab tab, std::string_view prefix) {
    return std::string(prefix) + viewTab(tab).imageName;
}

}  // namespace lumavex::ui
