#pragma once

#include <string_view>

// The texts of the program's message boxes.

namespace lumavex {

inline constexpr std::string_view kMessageCaption = "QARNITH";
inline constexpr std::string_view kParameterMissing = "ERROR: Parameter missing";
inline constexpr std::string_view kFileOpen = "ERROR: File open";
inline constexpr std::string_view kInvalidCableData = "ERROR: Invalid cable data";
inline constexpr std::string_view kTooManyLengths = "ERROR: Too many cable lengths";
// A sweep that starts below 0 m, for what takes it as a real line (the plot, the table, the length
// finder): followed by ": the sweep starts at <Start> m".
inline constexpr std::string_view kLengthBelowZero = "ERROR: Cable length below 0 m";
inline constexpr std::string_view kFrequencyNotAboveZero = "ERROR: Frequency must be above 0";
inline constexpr std::string_view kFileSave = "ERROR: File save";
// Load Config. could not read the chosen file; the window and the state stay as they were.
inline constexpr std::string_view kFileLoad = "ERROR: File load";
// A write or close failed: followed by ": <path>: <the system's reason>".
inline constexpr std::string_view kFileWrite = "ERROR: File write";
// A symbolic link of another user was not followed: followed by ": <link> belongs to <owner>".
inline constexpr std::string_view kLinkNotFollowed = "ERROR: Link not followed";
// A file far too large to be a working set or a catalogue: followed by its name and size.
inline constexpr std::string_view kFileTooLarge = "ERROR: File too large";
// A file that had no end while it was read (still being written, or a stream that looks like a
// file): followed by ": <path>: <reason>".
inline constexpr std::string_view kFileRead = "ERROR: File read";

}  // namespace lumavex
