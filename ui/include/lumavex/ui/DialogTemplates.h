#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "lumavex/Version.h"

// The two dialog templates and the numbers through which the window's code reaches its
// controls. Everything here is data: kinds, numbers, texts and positions in dialog units. The
// widgets are built from it by DialogBuilder; nothing here knows a widget.

namespace lumavex::ui {

enum class ControlKind : std::uint8_t {
    GroupBox,
    Label,
    DropDownList,
    Edit,
    Button,
    DefaultButton,
    Icon,
};

// One control of a template. `id` is -1 for a control nothing addresses. Positions and sizes are
// dialog units of the template font.
struct ControlDescriptor {
    ControlKind kind;
    int id;
    std::string_view text;
    int x;
    int y;
    int w;
    int h;
    bool rightAligned = false;
};

struct DialogTemplate {
    int id;
    std::string_view caption;
    int width;
    int height;
    std::span<const ControlDescriptor> controls;
};

// Template 102, the main window, and template 100, the About box. Controls are listed in the
// order they are created, which is also their Tab order and the order mnemonics search.
extern const DialogTemplate kMainTemplate;
extern const DialogTemplate kAboutTemplate;

// Dialog results: Exit (and Enter) end the window with 1, Esc and the close box with 2.
inline constexpr int kExitResult = 1;
inline constexpr int kCancelResult = 2;

// Control numbers of the main window.
inline constexpr int kExitButton = 1;
inline constexpr int kCalculateButton = 1000;
inline constexpr int kCableList = 1003;
inline constexpr int kVfLabel = 1005;
inline constexpr int kZoLabel = 1011;
inline constexpr int kLossLabel = 1060;
inline constexpr int kClearAllButton = 1012;
inline constexpr int kStartEdit = 1051;
inline constexpr int kStepEdit = 1052;
inline constexpr int kStopEdit = 1053;
inline constexpr int kLoadConfigButton = 1054;
inline constexpr int kSaveConfigButton = 1055;
inline constexpr int kPlotButton = 1070;
inline constexpr int kMeasurementButton = 1071;

// The controls of one frequency slot; slot i (counted from 1) is entry i - 1. The first two Info
// buttons are numbered against the run of the others.
struct SlotControls {
    int frequencyEdit;
    int impedanceEdit;
    int infoButton;
};

inline constexpr std::array<SlotControls, 8> kSlotControls{{
    {1007, 1009, 1044},
    {1017, 1014, 1043},
    {1018, 1015, 1045},
    {1019, 1024, 1046},
    {1020, 1025, 1047},
    {1021, 1026, 1048},
    {1022, 1027, 1049},
    {1023, 1028, 1050},
}};

// The About item: its command number in the system menu and its text, the program banner.
inline constexpr unsigned kAboutCommand = 0x0010;
inline constexpr std::string_view kBanner =
    "QARNITH / V 0.93 (Build 20 July 2011)   (C) The Lumavex developers";

inline constexpr std::string_view kApplicationName = "Lumavex";
inline constexpr std::string_view kApplicationVersion = lumavex::kVersion;

// File dialogs of Save Config. and Load Config.
inline constexpr std::string_view kSaveConfigTitle = "Save a Configuration-File";
inline constexpr std::string_view kLoadConfigTitle = "Load a Configuration-File";
inline constexpr std::string_view kConfigFilter = "QARNITH INI-Files (*.ini)";
inline constexpr std::string_view kAllFilesFilter = "All Files (*)";
inline constexpr std::string_view kConfigSuffix = "INI";

}  // namespace lumavex::ui
