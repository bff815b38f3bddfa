// The report's rows are written straight into their text and their lossless steps share work
// between slots; this checks both against the plain ways they replaced.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "lumavex/fields/TextHelpers.h"
#include "lumavex/format/Report.h"
#include "lumavex/line/LineTransform.h"
#include "lumavex/sweep/Sweep.h"

namespace lumavex {
namespace {

// A cell as the report has always written it: whole ohms truncated toward zero by the C
// conversion, clamped, written with std::to_chars.
std::string referenceCell(ReportImpedance z) {
    const auto ohms = [](double value) -> std::int64_t {
        if (std::isnan(value)) {
            return 0;
        }
        if (value >= 2147483648.0) {
            return std::int64_t{1} << 32;
        }
        if (value < -2147483648.0) {
            return -(std::int64_t{1} << 32);
        }
        return static_cast<std::int64_t>(value);
    };
    std::int64_t real = ohms(z.resistance);
    if (real > 99999) {
        real = 99999;
    } else if (real == -(std::int64_t{1} << 32)) {
        real = -99999;
    }
    const std::int64_t imaginary = ohms(z.reactance);
    char text[64];
    char* p = std::to_chars(text, text + sizeof text, real).ptr;
    *p++ = imaginary < 0 ? '-' : '+';
    *p++ = 'j';
    p = std::to_chars(p, text + sizeof text, std::min<std::int64_t>(std::abs(imaginary), 99999))
            .ptr;
    return {text, p};
}

// The rows by appending piece after piece, each cell padded to 13 characters.
std::string referenceRows(const SweepBlock& block) {
    std::string out;
    for (std::size_t k = 0; k < block.reportLengths.size(); ++k) {
        const std::string length = formatThreeDecimals(block.reportLengths[k]);
        out += std::string(length.size() < 6 ? 6 - length.size() : 0, ' ') + length;
        out += std::string(8, ' ');
        for (int i = 0; i < kSlotCount; ++i) {
            if (!block.reported[i].empty()) {
                const std::string cell = referenceCell(block.reported[i][k]);
                out += cell + std::string(cell.size() < 13 ? 13 - cell.size() : 0, ' ');
            } else if (i + 1 < kSlotCount) {
                out += std::string(13, ' ');
            }
        }
        out += "\r\n";
    }
    return out;
}

TEST(ReportRows, WriteTheBytesOfThePlainWay) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> decade(-3.0, 11.0);
    std::uniform_int_distribution<int> pick(0, 19);
    const double kInf = std::numeric_limits<double>::infinity();
    // Where truncation, the ceiling and the integer range meet.
    const double edges[] = {0.0,           -0.0,          -0.7,          0.7,          99999.9,
                            100000.0,      -99999.9,      -100000.0,     2147483647.9, 2147483648.0,
                            -2147483648.0, -2147483649.0, -1234567890.5, 1e300,        -1e300,
                            kInf,          -kInf,         std::nan(""),  9.99,         -10.0};
    const auto part = [&] {
        const int choice = pick(random);
        if (choice < 8) {
            return edges[static_cast<std::size_t>(pick(random))];
        }
        const double magnitude = std::pow(10.0, decade(random));
        return choice % 2 == 0 ? magnitude : -magnitude;
    };
    const auto length = [&] {
        const int choice = pick(random);
        if (choice == 0) {
            return std::pow(10.0, decade(random) * 2);  // wider than six characters
        }
        if (choice == 1) {
            return -std::pow(10.0, decade(random));
        }
        return std::round(std::pow(10.0, decade(random) / 4) * 1e4) / 1e4;
    };

    for (int round = 0; round < 200; ++round) {
        const std::size_t rows = static_cast<std::size_t>(pick(random)) * 7;
        std::vector<double> lengths;
        SweepBlock block;
        const unsigned loaded = static_cast<unsigned>(random());
        for (std::size_t k = 0; k < rows; ++k) {
            lengths.push_back(length());
        }
        for (int i = 0; i < kSlotCount; ++i) {
            if ((loaded >> i & 1U) != 0) {
                for (std::size_t k = 0; k < rows; ++k) {
                    block.reported[i].push_back({part(), part()});
                }
            }
        }
        block.reportLengths = lengths;
        std::string text = "head\r\n";
        appendReportRows(text, block);
        ASSERT_EQ(text, "head\r\n" + referenceRows(block)) << "round " << round;
    }
}

TEST(ReportRows, SlotsAtOneFrequencyShareTheirStepsAndKeepTheirBytes) {
    // Slots 1, 4 and 6 share a frequency, 3 and 8 have none (0 Hz), and the lengths run from
    // below 0 m: every slot's numbers must be its own steps' numbers, bit for bit.
    SweepRequest request;
    request.loads = {SlotLoad{50, -25, 14250000},
                     SlotLoad{10000, 10000, 3700000},
                     SlotLoad{75, 0, 0},
                     SlotLoad{450, 0, 14250000},
                     std::nullopt,
                     SlotLoad{0, 99999, 14250000},
                     SlotLoad{99999, -99999, 7100000},
                     SlotLoad{12, -345, 0}};
    request.startM = -0.5;
    request.stepM = 0.0137;
    const LineParameters line{request.line.zo, request.line.velocityFactor,
                              request.line.speedOfLight};
    const std::size_t rows = 2 * kSweepBlockRows + 3;
    const std::vector<double> lengths = reportLengths(request.startM, request.stepM, rows);
    std::size_t checked = 0;
    runSweep(request, rows, {.reported = true}, {}, [&](SweepBlock& block) {
        for (int i = 0; i < kSlotCount; ++i) {
            const std::optional<SlotLoad>& load = request.loads[i];
            ASSERT_EQ(block.reported[i].size(), load ? block.lengths.size() : 0) << i;
            if (!load) {
                continue;
            }
            const LoadOnLine steps(load->resistance, load->reactance, load->frequencyHz, line);
            for (std::size_t k = 0; k < block.reported[i].size(); ++k) {
                const ReportImpedance z = steps.reportImpedance(lengths[block.firstRow + k]);
                const ReportImpedance swept = block.reported[i][k];
                ASSERT_EQ(std::bit_cast<std::uint64_t>(swept.resistance),
                          std::bit_cast<std::uint64_t>(z.resistance))
                    << "slot " << i << " row " << block.firstRow + k;
                ASSERT_EQ(std::bit_cast<std::uint64_t>(swept.reactance),
                          std::bit_cast<std::uint64_t>(z.reactance))
                    << "slot " << i << " row " << block.firstRow + k;
                ++checked;
            }
        }
    });
    EXPECT_EQ(checked, rows * 7);
}

}  // namespace
}  // namespace lumavex
