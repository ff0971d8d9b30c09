// The evaluation's CSV file and table for figures that are not plain numbers: a frame equal to the
// reference (infinite PSNR) and a pose without edge pixels (nothing compared); and the table's width
// with the demo's own poses and figures as wide as they come.
#include "demo/EvaluationReport.h"
#include "demo/DemoRun.h"
#include "tests/demo/CsvCells.h"
#include "tests/platform/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>

namespace {

TEST(EvaluationReport, EqualFramesReadInfAndEmptyMasksNan) {
    Array<PoseEvaluation> results;
    PoseEvaluation result;
    std::strcpy(result.pose.name, "flat");
    // Whole pictures: off has an error of 255 in one of 6 values, on and peer are exact.
    result.whole[FrameOff] = ErrorSums{255, 255.0 * 255, 6};
    result.whole[FrameOn] = result.whole[FramePeer] = ErrorSums{0, 0, 6};
    // No edge pixels: nothing was compared there.
    result.passMs[PassCopy] = 0.25;
    result.passMs[PassEdges] = 0.5;
    results.add(result);

    TemporaryFolder folder;
    const std::string path = folder.path("evaluation.csv");
    ASSERT_TRUE(writeEvaluationCsv(path, results, EvaluationRun{4, 2, 7, 1}));
    std::stringstream file(TemporaryFolder::read(path));
    std::string headerLine, rowLine, extra;
    ASSERT_TRUE(std::getline(file, headerLine));
    ASSERT_TRUE(std::getline(file, rowLine));
    EXPECT_FALSE(std::getline(file, extra)) << "one row per pose";
    const std::vector<std::string> header = csvCells(headerLine), row = csvCells(rowLine);
    ASSERT_EQ(row.size(), header.size());
    auto cell = [&](const char *column) {
        for (size_t i = 0; i < header.size(); i++)
            if (header[i] == column) return row[i];
        return std::string("missing ") + column;
    };
    EXPECT_EQ(cell("pose"), "flat");
    EXPECT_EQ(cell("psnr_off"), "7.7815");  // 10 log10(6)
    EXPECT_EQ(cell("mae_off"), "42.5000");
    EXPECT_EQ(cell("psnr_on"), "inf");
    EXPECT_EQ(cell("mae_on"), "0.0000");
    EXPECT_EQ(cell("edge_psnr_on"), "nan");
    EXPECT_EQ(cell("edge_mae_peer"), "nan");
    EXPECT_EQ(cell("edge_count"), "7");
    EXPECT_EQ(cell("edge_pass_ms"), "0.7500");
    EXPECT_EQ(cell("width"), "4");
    EXPECT_EQ(cell("height"), "2");

    const std::string table = evaluationTable(results, EvaluationRun{4, 2, 7, 1});
    EXPECT_NE(table.find("inf"), std::string::npos);
    EXPECT_NE(table.find("overall"), std::string::npos);
}

// Sums whose PSNR is the given figure, over three values.
ErrorSums sumsOfPsnr(double decibels) { return ErrorSums{0, 3 * 255.0 * 255.0 / std::pow(10, decibels / 10), 3}; }

TEST(EvaluationReport, TheTableFitsIn100ColumnsWithTheDemosPoses) {
    Array<CameraPose> poses;
    ASSERT_TRUE(readPoseFile((std::string(QV_PROGRAM_DIR) + "/" + PoseFileName).c_str(), poses));
    Array<PoseEvaluation> results;
    for (const CameraPose &pose : poses) {
        PoseEvaluation result;
        result.pose = pose;
        result.edgePixels = 70000;
        result.changedPixels = 60000;
        for (int frame = 0; frame < EvaluatedFrameCount; frame++) {
            result.edges[frame] = sumsOfPsnr(20 + 10 * frame);
            result.edges[frame].absolute = 3 * 255;  // the largest mean error
            result.whole[frame] = sumsOfPsnr(50 + 10 * frame);
            result.written[frame] = sumsOfPsnr(80 + 10 * frame);
        }
        result.passMs[PassCopy] = 40;
        result.passMs[PassEdges] = 59.5;
        result.frameMs = 999.5;
        result.frameOffMs = 900;
        result.peerFrameMs = 950.25;
        results.add(result);
    }
    const std::string table = evaluationTable(results, EvaluationRun{1024, 768, 2314, 30});
    std::stringstream lines(table);
    std::string line;
    while (std::getline(lines, line)) EXPECT_LE(line.size(), 100u) << line;
    // The longest name is "corridor-north-long", 19 characters.
    EXPECT_NE(table.find("\nstart                 70000 |  20.00  30.00  40.00 |  50.00  60.00  70.00 |  80.00  90.00 "
                         "100.00\n"),
              std::string::npos)
        << table;
    EXPECT_NE(table.find("\noverall              980000 |  20.00  30.00  40.00 |"), std::string::npos) << table;
    EXPECT_NE(table.find("\ncorridor-north-long   60000 | 255.00 255.00 255.00 |  99.500 | 900.00 999.50 950.25\n"),
              std::string::npos)
        << table;
}

}  // namespace
