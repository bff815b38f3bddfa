// Calculate through the one path the window and the headless tool take: the controls' texts made
// into a request, the sweep written into the program's own report, and what is left of the
// report when Calculate refuses.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <stop_token>
#include <string>
#include <vector>

#include "FullSweep.h"
#include "lumavex/fields/FieldTexts.h"
#include "lumavex/format/Report.h"
#include "lumavex/session/Calculation.h"
#include "lumavex/sweep/CompactSweep.h"
#include "lumavex/sweep/Sweep.h"
#include "test_folder.h"

namespace lumavex {
namespace {

class CalculationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        state.cableLines.appendText("Wireman Ladder Line 553;450;0.91");
        state.cableLines.appendText("Coax;50;");
        inputs.sweep = {"5.0", "0.5", "6.0"};
        inputs.cableSelection = 0;
        inputs.slotTexts = shownSlotTexts(state);
        inputs.slotTexts.load[1] = "50-j25";
        report = folder.path() / kReportFileName;
    }

    // Calculate as the window runs it, into the report; what it gives back and, when it
    // refused, its message in `errors`.
    Result<CompactSweep> run(const FieldInputs& typed, bool keep = false) {
        CalculationRequest request = prepareCalculation(state, typed);
        request.keepSweep = keep;
        ReportFile file(report);
        Result<CompactSweep> result = runCalculation(std::move(request), &file);
        if (!result) {
            errors.push_back(result.problem().message);
        }
        return result;
    }

    // Whether Calculate completed, else the kind of its refusal.
    std::optional<ProblemKind> calculate() {
        const Result<CompactSweep> result = run(inputs);
        return result ? std::nullopt : std::optional(result.problem().kind);
    }

    // The report's rows after its head, each cut at its blanks: the length, then one cell per
    // loaded slot.
    std::vector<std::vector<std::string>> reportRows() const {
        std::ifstream in(report, std::ios::binary);
        std::vector<std::vector<std::string>> rows;
        bool head = true;
        for (std::string line; std::getline(in, line);) {
            if (head) {
                head = line.rfind("Cable-Length", 0) != 0;
                continue;
            }
            std::istringstream words(line);
            rows.emplace_back(std::istream_iterator<std::string>(words),
                              std::istream_iterator<std::string>());
        }
        return rows;
    }

    TestFolder folder;
    AppState state;
    FieldInputs inputs;
    std::vector<std::string> errors;
    std::filesystem::path report;
};

TEST_F(CalculationTest, WritesTheReportOfTheLoadedSlots) {
    EXPECT_EQ(calculate(), std::nullopt);
    std::vector<std::vector<std::string>> rows = reportRows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[3][0], "6.500");
    // Only the two loaded slots have cells.
    EXPECT_EQ(rows[0], (std::vector<std::string>{"5.000", "65-j1050", "94+j418"}));
    EXPECT_TRUE(errors.empty());

    // A second run replaces the report rather than extending it.
    inputs.sweep = {"1.0", "0.1", "2.0"};
    EXPECT_EQ(calculate(), std::nullopt);
    EXPECT_EQ(reportRows().size(), 11u);
}

TEST_F(CalculationTest, KeepsTheLineModelsNumbersOfTheSameSweepForTheViews) {
    state.cableLines.appendText("RG-213/U;50;0.66;0.5497;0.0074");
    for (const std::int32_t cable : {0, 2}) {
        inputs.cableSelection = cable;
        inputs.sweep = {"0", "0.001", "30"};  // more rows than one block
        const Result<CompactSweep> kept = run(inputs, true);
        ASSERT_TRUE(kept.ok());
        const SweepResult alone = collectSweep(kept->request(), kept->rows());
        EXPECT_TRUE(std::ranges::equal(kept->lengths(), alone.lengths));
        EXPECT_EQ(kept->rows(), reportRows().size());
        ASSERT_EQ(kept->traces(), 2u);
        std::vector<double> r(kept->rows());
        for (std::size_t t = 0; t < kept->traces(); ++t) {
            const int slot = kept->slotOf(t);
            const std::vector<LinePoint>& points = alone.points[static_cast<std::size_t>(slot)];
            ASSERT_EQ(points.size(), kept->rows());
            kept->values(t, DrawnQuantity::InputResistance, 50.0, 1.0, 0, r);
            for (std::size_t row = 0; row < points.size(); ++row) {
                const LinePoint a = kept->exactPoint(t, row);
                const LinePoint& b = points[row];
                ASSERT_TRUE(a.zinR == b.zinR && a.zinX == b.zinX &&
                            a.matchedLossDb == b.matchedLossDb && a.totalLossDb == b.totalLossDb &&
                            r[row] == static_cast<float>(b.zinR))
                    << "cable " << cable << ", slot " << slot + 1 << ", row " << row;
            }
        }
    }
}

TEST_F(CalculationTest, ASlotWithALoadButNoFrequencyRepeatsTheLoad) {
    inputs.slotTexts.freq[1] = "";
    EXPECT_EQ(calculate(), std::nullopt);
    for (const std::vector<std::string>& row : reportRows()) {
        ASSERT_EQ(row.size(), 3u);
        EXPECT_EQ(row[2], "50-j25");
    }
}

TEST_F(CalculationTest, RefusalsShowTheirMessageAndLeaveNoReport) {
    const struct {
        const char* why;
        std::function<void(FieldInputs&)> change;
        ProblemKind kind;
        const char* message;
    } cases[] = {
        {"empty step", [](FieldInputs& w) { w.sweep.step = ""; }, ProblemKind::ParameterMissing,
         "ERROR: Parameter missing"},
        {"empty start", [](FieldInputs& w) { w.sweep.start = ""; }, ProblemKind::ParameterMissing,
         "ERROR: Parameter missing"},
        {"cable without VF", [](FieldInputs& w) { w.cableSelection = 1; },
         ProblemKind::InvalidCableData, "ERROR: Invalid cable data"},
        {"no cable at all", [](FieldInputs& w) { w.cableSelection = 5; },
         ProblemKind::InvalidCableData, "ERROR: Invalid cable data"},
        {"step 0", [](FieldInputs& w) { w.sweep.step = "abc"; }, ProblemKind::TooManyLengths,
         "ERROR: Too many cable lengths"},
        {"step 1e-300", [](FieldInputs& w) { w.sweep.step = "1e-300"; },
         ProblemKind::TooManyLengths, "ERROR: Too many cable lengths"},
        {"a start far below",
         [](FieldInputs& w) {
             w.sweep = {"-1e99", "0.05", "15"};
         },
         ProblemKind::TooManyLengths, "ERROR: Too many cable lengths"},
    };
    for (const auto& c : cases) {
        std::ofstream(report) << "previous report";
        FieldInputs changed = inputs;
        c.change(changed);
        const Result<CompactSweep> result = run(changed);
        ASSERT_FALSE(result.ok()) << c.why;
        EXPECT_EQ(result.problem().kind, c.kind) << c.why;
        EXPECT_EQ(result.problem().message, c.message) << c.why;
        EXPECT_FALSE(std::filesystem::exists(report)) << c.why;
    }
}

TEST_F(CalculationTest, AReportThatCannotBeCreatedIsReported) {
    report = folder.path() / "missing-folder" / kReportFileName;
    EXPECT_EQ(calculate(), ProblemKind::Refused);
    EXPECT_EQ(errors, std::vector<std::string>{"ERROR: File open"});
}

// What stays of the previous report: nothing once a report could not be written whole, all of it
// when the calculation was stopped.
TEST_F(CalculationTest, AFailedWriteLeavesNoReportAStoppedOneThePrevious) {
    std::ofstream(report) << "previous report";
    ReportFile failing(report, WriteFault::WriteData);
    const Result<CompactSweep> failed = runCalculation(prepareCalculation(state, inputs), &failing);
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.problem().kind, ProblemKind::WriteFailed);
    EXPECT_TRUE(failed.problem().message.starts_with("ERROR: File write: " + report.string()));
    EXPECT_FALSE(std::filesystem::exists(report));

    std::ofstream(report) << "previous report";
    std::stop_source stop;
    stop.request_stop();
    ReportFile stopped(report);
    const Result<CompactSweep> cancelled =
        runCalculation(prepareCalculation(state, inputs), &stopped, {stop.get_token(), {}});
    ASSERT_FALSE(cancelled.ok());
    EXPECT_EQ(cancelled.problem().kind, ProblemKind::Cancelled);
    EXPECT_EQ(cancelled.problem().message, kCancelled);
    EXPECT_EQ(readBytes(report), "previous report");
}

}  // namespace
}  // namespace lumavex
