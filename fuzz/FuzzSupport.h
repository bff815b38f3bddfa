#pragma once

// What the fuzz targets share: a check that stops the run when a property fails, a scratch folder
// for the files a target has to hand to the file readers, and the shape of a result text.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

namespace lumavex::fuzz {

// A property that does not hold is a finding: print what failed and abort, so that libFuzzer
// keeps the input that caused it.
inline void check(bool holds, const char* property, std::string_view detail = {}) {
    if (holds) {
        return;
    }
    std::fprintf(stderr, "PROPERTY FAILED: %s\n  detail: [%.*s]\n", property,
                 static_cast<int>(detail.size()), detail.data());
    std::abort();
}

inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// One folder per fuzzing process, in memory where the system offers it, removed at exit.
class ScratchFolder {
  public:
    static const std::filesystem::path& path() {
        static const ScratchFolder folder;
        return folder.path_;
    }

    // Writes `bytes` to `name` in the folder, replacing what was there.
    static std::filesystem::path write(std::string_view name, std::string_view bytes) {
        return writeFile(path() / name, bytes);
    }

    static std::filesystem::path writeFile(const std::filesystem::path& file,
                                           std::string_view bytes) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        check(static_cast<bool>(out), "the scratch folder takes a file", file.string());
        return file;
    }

    static std::string read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

  private:
    ScratchFolder() {
        std::error_code error;
        const std::filesystem::path shm = "/dev/shm";
        const std::filesystem::path base = std::filesystem::is_directory(shm, error)
                                               ? shm
                                               : std::filesystem::temp_directory_path();
        path_ = base / ("lumavex-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path_, error);
        check(!error, "the scratch folder can be created", path_.string());
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    std::filesystem::path path_;
};

// Digits only, at least one, no leading zero unless the number is 0, and at most `maxDigits` of
// them (five: at most 99999, the report's ceiling).
inline bool isPlainMagnitude(std::string_view digits, std::size_t maxDigits = 5) {
    if (digits.empty() || digits.size() > maxDigits ||
        (digits.size() > 1 && digits.front() == '0')) {
        return false;
    }
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// A transformed impedance as the report shows it: R, then "+j" or "-j", then |X|, each a plain
// decimal of at most 99999 without sign; a zero reactance is always "+j0". (A load read from a
// text never has a negative resistance, and a passive line cannot make one.) With
// `activeLine`, a negative resistance is allowed too: the ceiling clamps only from above, so its
// magnitude may reach that of any 32-bit integer.
inline bool isResultText(std::string_view text, bool activeLine = false) {
    const std::size_t j = text.find('j');
    if (j == std::string_view::npos || j < 2) {
        return false;
    }
    std::string_view real = text.substr(0, j - 1);
    const char sign = text[j - 1];
    const std::string_view imaginary = text.substr(j + 1);
    const bool negative = activeLine && real.starts_with('-');
    if (negative) {
        real.remove_prefix(1);
    }
    return (sign == '+' || sign == '-') &&
           (negative ? isPlainMagnitude(real, 10) && real != "0" : isPlainMagnitude(real)) &&
           isPlainMagnitude(imaginary) && !(sign == '-' && imaginary == "0");
}

// A number text with exactly three decimals: an optional '-', digits without a superfluous
// leading zero, '.', three digits.
inline bool isThreeDecimalText(std::string_view text) {
    if (!text.empty() && text.front() == '-') {
        text.remove_prefix(1);
    }
    const std::size_t point = text.find('.');
    if (point == std::string_view::npos || point == 0 || text.size() != point + 4 ||
        (point > 1 && text.front() == '0')) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i != point && (text[i] < '0' || text[i] > '9')) {
            return false;
        }
    }
    return true;
}

}  // namespace lumavex::fuzz
