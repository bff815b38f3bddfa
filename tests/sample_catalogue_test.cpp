#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lumavex/files/CableCatalogue.h"
#include "lumavex/line/LineModel.h"
#include "lumavex/session/Calculation.h"
#include "test_folder.h"

// The sample catalogue as shipped: every cable has loss data, and the line model reproduces each
// published figure its comment quotes (the "; points: f=dB ... fit N %" line above the record)
// within the fit error stated there.

namespace lumavex {
namespace {

struct PublishedPoint {
    double frequencyMHz;
    double lossDbPer100m;
};

struct PointsLine {
    std::vector<PublishedPoint> points;
    double fitPercent = -1.0;  // below 0: the line did not give one
};

bool readNumber(std::string_view text, double& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// "; points: 3.6=0.75 50=1.247 fit 0.1 %" into its pairs and its fit error. A malformed line
// leaves fitPercent below 0 or a point out.
PointsLine readPointsLine(std::string_view line) {
    PointsLine result;
    line.remove_prefix(std::string_view("; points:").size());
    std::vector<std::string_view> words;
    while (!line.empty()) {
        const std::size_t start = line.find_first_not_of(' ');
        if (start == std::string_view::npos) {
            break;
        }
        line.remove_prefix(start);
        const std::size_t end = line.find(' ');
        words.push_back(line.substr(0, end));
        line.remove_prefix(end == std::string_view::npos ? line.size() : end);
    }
    const bool endsWithFit =
        words.size() >= 3 && words[words.size() - 3] == "fit" && words.back() == "%";
    if (!endsWithFit || !readNumber(words[words.size() - 2], result.fitPercent)) {
        result.fitPercent = -1.0;
        return result;
    }
    for (std::size_t i = 0; i + 3 < words.size(); ++i) {
        const std::size_t equals = words[i].find('=');
        PublishedPoint point{};
        if (equals != std::string_view::npos &&
            readNumber(words[i].substr(0, equals), point.frequencyMHz) &&
            readNumber(words[i].substr(equals + 1), point.lossDbPer100m)) {
            result.points.push_back(point);
        }
    }
    return result;
}

TEST(SampleCatalogue, EveryCableReproducesItsPublishedLoss) {
    const std::string text = readBytes(LUMAVEX_SAMPLE_CATALOGUE);
    ASSERT_FALSE(text.empty()) << LUMAVEX_SAMPLE_CATALOGUE;
    AppState state;
    ASSERT_TRUE(loadCableCatalogue(state, LUMAVEX_SAMPLE_CATALOGUE));

    // The points are given to 4 significant digits and the fit error rounded up to 0.1 %; the
    // margin only absorbs the last digit of that rounding.
    constexpr double kMarginPercent = 0.05;
    std::int64_t record = 0;
    PointsLine pending;
    bool havePoints = false;
    std::size_t lineStart = 0;
    while (lineStart < text.size()) {
        std::size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string::npos) {
            lineEnd = text.size();
        }
        std::string_view line(text.data() + lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.starts_with(';')) {
            if (line.starts_with("; points:")) {
                pending = readPointsLine(line);
                havePoints = true;
            }
            continue;
        }
        parseCableRecord(state, ++record);
        SCOPED_TRACE(state.cable.name);
        const CableLine cable = cableLine(state.cable);
        EXPECT_TRUE(cable.hasLoss()) << "no loss data";
        ASSERT_TRUE(havePoints) << "no points: line above the record";
        ASSERT_GE(pending.fitPercent, 0.0) << "points: line without 'fit N %'";
        EXPECT_FALSE(pending.points.empty());
        for (const PublishedPoint& point : pending.points) {
            SCOPED_TRACE(testing::Message() << point.frequencyMHz << " MHz");
            const double model =
                matchedLossDb(lineAtFrequency(cable, point.frequencyMHz * 1e6), 100.0);
            const double errorPercent = 100.0 * std::abs(model / point.lossDbPer100m - 1.0);
            EXPECT_LE(errorPercent, pending.fitPercent + kMarginPercent)
                << "model " << model << " dB/100 m, published " << point.lossDbPer100m;
        }
        havePoints = false;
    }
    EXPECT_EQ(record, static_cast<std::int64_t>(state.cableLines.count()));
    EXPECT_EQ(record, 28) << "the sample catalogue keeps its cables and their order";
}

}  // namespace
}  // namespace lumavex
