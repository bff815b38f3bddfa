#include "lumavex/ui/DialogTemplates.h"

namespace lumavex::ui {

namespace {

using K = ControlKind;

constexpr ControlDescriptor kMainControls[] = {
    // kind, id, text, x, y, w, h, right-aligned
    {K::GroupBox, -1, "Cable Type", 7, 3, 324, 34},
    {K::Label, -1, "&Cable:", 12, 18, 22, 8},
    {K::DropDownList, 1003, "", 41, 16, 120, 42},
    {K::Label, -1, "Zo:", 195, 18, 12, 8},
    {K::Label, 1011, "Z-TXT", 213, 18, 32, 8},
    {K::Label, -1, "VF:", 266, 18, 12, 8},
    {K::Label, 1005, "VF-TXT", 284, 18, 37, 8},
    {K::GroupBox, -1, "Frequencies, Impedances", 7, 40, 324, 197},
    {K::Label, -1, "Frequencies", 41, 51, 44, 8},
    {K::Label, -1, "Ant.-Impedances (R +/- jX)", 88, 51, 92, 8},
    {K::Label, 1006, "F &1", 12, 66, 11, 8},
    {K::Edit, 1007, "", 41, 63, 40, 14, true},
    {K::Edit, 1009, "", 102, 63, 57, 14},
    {K::Label, -1, "F &2", 12, 84, 11, 8},
    {K::Edit, 1017, "", 41, 81, 40, 14, true},
    {K::Edit, 1014, "", 102, 81, 57, 14},
    {K::Label, -1, "F &3", 12, 102, 11, 8},
    {K::Edit, 1018, "", 41, 99, 40, 14, true},
    {K::Edit, 1015, "", 102, 99, 57, 14},
    {K::Label, -1, "F &4", 12, 120, 11, 8},
    {K::Edit, 1019, "", 41, 117, 40, 14, true},
    {K::Edit, 1024, "", 102, 117, 57, 14},
    {K::Label, -1, "F &5", 12, 138, 11, 8},
    {K::Edit, 1020, "", 41, 135, 40, 14, true},
    {K::Edit, 1025, "", 102, 135, 57, 14},
    {K::Label, -1, "F &6", 12, 156, 11, 8},
    {K::Edit, 1021, "", 41, 153, 40, 14, true},
    {K::Edit, 1026, "", 102, 153, 57, 14},
    {K::Label, -1, "F &7", 12, 174, 11, 8},
    {K::Edit, 1022, "", 41, 171, 40, 14, true},
    {K::Edit, 1027, "", 102, 171, 57, 14},
    {K::Label, -1, "F &8", 12, 192, 11, 8},
    {K::Edit, 1023, "", 41, 189, 40, 14, true},
    {K::Edit, 1028, "", 102, 189, 57, 14},
    {K::Button, 1012, "F+Imp.: Clear &all", 266, 117, 64, 14},
    {K::Button, 1044, "F 1 - Info", 195, 63, 50, 14},
    {K::Button, 1043, "F 2 - Info", 195, 81, 50, 14},
    {K::Button, 1045, "F 3 - Info", 195, 99, 50, 14},
    {K::Button, 1046, "F 4 - Info", 195, 117, 50, 14},
    {K::Button, 1047, "F 5 - Info", 195, 135, 50, 14},
    {K::Button, 1048, "F 6 - Info", 195, 153, 50, 14},
    {K::Button, 1049, "F 7 - Info", 195, 171, 50, 14},
    {K::Button, 1050, "F 8 - Info", 195, 189, 50, 14},
    {K::Label, -1, R"(Enter Frequencies: MHz (max. 3 dig.), "." , KHz (max. 3 dig.))", 12, 210, 207,
     8},
    {K::Label, -1, R"(Enter Ant.-Imp.: R (max. 5 dig.), "+ or - j" , X (max. 5 dig.))", 12, 221,
     199, 8},
    {K::GroupBox, -1, "Parameters for cable length (electrical length)", 7, 240, 324, 35},
    {K::Label, -1, "Start [m]", 12, 255, 31, 8},
    {K::Edit, 1051, "", 46, 252, 29, 14, true},
    {K::Label, -1, "Step [m]", 81, 255, 30, 8},
    {K::Edit, 1052, "", 114, 252, 29, 14, true},
    {K::Label, -1, "Stop [m]", 149, 255, 30, 8},
    {K::Edit, 1053, "", 182, 252, 35, 14, true},
    {K::Button, 1000, "Calcula&te [F9]", 266, 252, 64, 14},
    {K::DefaultButton, 1, "Exit", 267, 286, 64, 14},
    {K::Button, 1054, "Load Config.", 266, 81, 64, 14},
    {K::Button, 1055, "Save Config.", 266, 63, 64, 14},
    {K::Label, 1060, "", 195, 27, 130, 8},
    {K::Button, 1070, "&Plot", 266, 135, 64, 14},
    {K::Button, 1071, "&Measurement...", 266, 153, 64, 14},
};

constexpr ControlDescriptor kAboutControls[] = {
    {K::Icon, -1, "", 14, 14, 20, 20},
    {K::Label, -1, "Lumavex, Version 1.0", 42, 14, 114, 8},
    {K::Label, -1, "Made by the Lumavex developers", 42, 26, 114, 8},
    {K::DefaultButton, 1, "OK", 113, 41, 50, 14},
};

}  // namespace

const DialogTemplate kMainTemplate{102, "KELDRIX Transmission-Line-Calculator", 338, 307,
                                   kMainControls};
const DialogTemplate kAboutTemplate{100, "About Lumavex", 170, 62, kAboutControls};

}  // namespace lumavex::ui
