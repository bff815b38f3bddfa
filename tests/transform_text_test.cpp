#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "lumavex/files/MeasurementFile.h"
#include "lumavex/format/Table.h"
#include "lumavex/format/TransformText.h"

namespace lumavex {
namespace {

using Complex = std::complex<double>;

const CableLine kRg213{50.0, 0.66, 0.5497, 0.0074, 299792500.0};

TEST(TransformText, CsvRowsAsTheSweepTableWritesThem) {
    // A made-up point, so that every column shows where its number lands.
    const std::vector<TransformedPoint> result{
        {3.8e6, {100.0, 100.0}, {25.0, -0.5}, {100.0, 100.0}, 0.125}};
    std::string text;
    ASSERT_TRUE(writeTransformTable(result, 50.0, [&text](std::string_view piece) {
        text += piece;
        return true;
    }));
    // The SWR columns are the line library's standingWaveRatio, as the sweep's table writes it.
    std::string swr;
    appendShortest(swr, standingWaveRatio({100.0, 100.0}, 50.0));
    swr += ',';
    appendShortest(swr, standingWaveRatio({25.0, -0.5}, 50.0));
    EXPECT_EQ(text, std::string(kTransformHeader) + "3.8,100,100,25,-0.5," + swr + ",0.125\n");
}

TEST(TransformText, TouchstoneReadsBackToTheResult) {
    std::vector<ImpedancePoint> points;
    for (int i = 0; i < 3000; ++i) {
        points.push_back({1e6 + i * 1e4, {5.0 + i, 300.0 - 0.7 * i}});
    }
    points.push_back({40e6, {1e5, -2e4}});
    for (const auto& [reference, version] : {std::pair{50.0, TouchstoneVersion::V1},
                                             {75.0, TouchstoneVersion::V1},
                                             {450.0, TouchstoneVersion::V1},
                                             {75.0, TouchstoneVersion::V2}}) {
        const std::vector<TransformedPoint> result =
            transformMeasurement(kRg213, points, MeasuredAt::Shack, 17.3);
        std::string text;
        int pieces = 0;
        ASSERT_TRUE(writeTouchstone(
            result, reference, "first line\nsecond line",
            [&](std::string_view piece) {
                text += piece;
                ++pieces;
                return true;
            },
            version));
        EXPECT_GT(pieces, 1);
        const bool two = version == TouchstoneVersion::V2;
        EXPECT_TRUE(
            text.starts_with(two ? "! first line\n! second line\n[Version] 2.0\n# MHz S RI R "
                                 : "! first line\n! second line\n# MHz S RI R "))
            << text;
        EXPECT_EQ(text.ends_with("[End]\n"), two);
        const Result<MeasurementFile> back = readMeasurementFile(text, "result.s1p");
        EXPECT_TRUE(back->warnings.empty());
        ASSERT_TRUE(back.ok()) << back.problem().message;
        EXPECT_EQ(back->referenceOhms, reference);
        ASSERT_EQ(back->points.size(), result.size());
        for (std::size_t i = 0; i < result.size(); ++i) {
            EXPECT_DOUBLE_EQ(back->points[i].frequencyHz, result[i].frequencyHz);
            EXPECT_LT(
                std::abs(back->points[i].impedance - result[i].result) / std::abs(result[i].result),
                1e-12)
                << i;
        }
    }
    // A sink that fails stops the writing.
    const std::vector<TransformedPoint> one =
        transformMeasurement(kRg213, points, MeasuredAt::Shack, 1.0);
    EXPECT_FALSE(writeTouchstone(one, 50.0, "", [](std::string_view) { return false; }));
}

// Measured impedances up to the largest numbers (|Z|^2 overflows past about 1e154 ohm) are
// carried along the line to finite numbers: no NaN in the table, and the written file's S11 is
// the result's, not an open circuit's.
TEST(TransformText, HugeImpedancesGiveFiniteNumbers) {
    const std::vector<ImpedancePoint> points{
        {7.0e6, {1e154, 0.0}}, {7.1e6, {1e306, 3e305}}, {7.2e6, {5.0, -1e300}}};
    for (const MeasuredAt at : {MeasuredAt::Antenna, MeasuredAt::Shack}) {
        const std::vector<TransformedPoint> result = transformMeasurement(kRg213, points, at, 10.0);
        ASSERT_TRUE(checkTransformedPoints(result, "huge.s1p"));
        if (at == MeasuredAt::Antenna) {
            // (Through the shack end the feed point comes out with a negative resistance, whose
            // loss has no meaning.)
            std::string rows;
            appendTransformRows(rows, result, 50.0);
            EXPECT_EQ(rows.find("nan"), std::string::npos) << rows;
        }
        std::string line;
        appendTouchstonePoint(line, result[0].frequencyHz, result[0].result, 50.0);
        EXPECT_NE(line, "7 1 0\n") << "a lossy line's end is no open circuit";
        for (const TransformedPoint& point : result) {
            EXPECT_TRUE(std::isfinite(point.result.real()) && std::isfinite(point.result.imag()));
        }
    }
    // A point that gives no number is refused by name, never written as some value.
    std::vector<TransformedPoint> broken =
        transformMeasurement(kRg213, points, MeasuredAt::Antenna, 1.0);
    broken[1].result = {std::nan(""), 1.0};
    const Result<> refused = checkTransformedPoints(broken, "huge.s1p");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.problem().message,
              "huge.s1p: the point at 7.1 MHz gives no number at the other end of the line");
}

}  // namespace
}  // namespace lumavex
