// The floor under the report's time: the bytes of a finished report written again, to a new
// file beside it, the way the report is written (ReportFile, in pieces the size of one
// block of report rows), with nothing computed. Prints the seconds the write took, from opening
// the new file to its name being in place.
//   write_floor REPORT TARGET

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "lumavex/session/Calculation.h"
#include "lumavex/sweep/Sweep.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: write_floor REPORT TARGET\n", stderr);
        return 2;
    }
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(argv[1], error);
    std::string bytes(error ? 0 : static_cast<std::size_t>(size), '\0');
    std::ifstream in(argv[1], std::ios::binary);
    if (error || !in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        std::fputs("write_floor: cannot read the report\n", stderr);
        return 1;
    }
    // A usual report row has 120 characters.
    constexpr std::size_t kPiece = lumavex::kSweepBlockRows * 120;

    const auto start = std::chrono::steady_clock::now();
    lumavex::ReportFile file{std::filesystem::path(argv[2])};
    bool written = static_cast<bool>(file.open());
    for (std::size_t at = 0; written && at < bytes.size(); at += kPiece) {
        written = file.write(std::string_view(bytes).substr(at, kPiece));
    }
    written = written && file.finish();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (!written) {
        std::fputs("write_floor: cannot write the target\n", stderr);
        return 1;
    }
    std::printf("%.3f\n", took.count());
    return 0;
}
