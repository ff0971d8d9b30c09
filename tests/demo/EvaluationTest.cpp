// The evaluation of the edge pass on the device, at a small size on two poses: the CSV file's columns
// and rows, the pictures, and the pass doing what it is for, raising the PSNR of the edge pixels; and
// its edge figures against a recount from the frames it saved.
#include "tests/demo/CsvCells.h"
#include "tests/demo/LoadedDemo.h"
#include "tests/framework/TemporaryStore.h"
#include "tests/gui/PngFile.h"
#include "tests/renderer/MessageCapture.h"

#include "demo/Evaluation.h"
#include "demo/EvaluationPictures.h"
#include "gui/CheckBox.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>

namespace {

CameraPose pose(const char *name, vec3 position, float pitch, float yaw) {
    CameraPose made;
    std::strcpy(made.name, name);
    made.position = position;
    made.pitch = pitch;
    made.yaw = yaw;
    return made;
}

// The rows of the evaluation's CSV file, each cell by its column's name.
std::vector<std::map<std::string, std::string>> readCsvRows(const std::string &path) {
    std::stringstream csv(TemporaryFolder::read(path));
    std::string line;
    std::vector<std::map<std::string, std::string>> rows;
    if (!std::getline(csv, line)) return rows;
    const std::vector<std::string> header = csvCells(line);
    while (std::getline(csv, line)) {
        const std::vector<std::string> cells = csvCells(line);
        EXPECT_EQ(cells.size(), header.size()) << line;
        std::map<std::string, std::string> row;
        for (size_t i = 0; i < cells.size() && i < header.size(); i++) row[header[i]] = cells[i];
        rows.push_back(row);
    }
    return rows;
}

using EvaluationTest = TemporaryStoreTest;

TEST_F(EvaluationTest, TwoPosesGiveOneCsvRowEachAndTheEdgePassRaisesEdgePsnr) {
    MessageCapture messages;
    LoadedDemo loaded;
    ASSERT_TRUE(loaded.open(160, 120)) << loaded.failedStep;
    App &demo = *loaded.demo;
    demo.edgeCheckBox->checked = false;

    Array<CameraPose> poses;
    poses.add(pose("start", vec3(1992, 30, -432), 0.078f, 0.62f));
    poses.add(pose("stairs-side", vec3(-150, 30, 1990), 0.1f, 1.5708f));
    TemporaryFolder folder;
    EvaluationSettings settings;
    settings.timedFrames = 2;
    settings.outFolder = folder.path("out");  // made by the run
    ASSERT_TRUE(runEvaluation(demo, poses, settings));
    EXPECT_EQ(messages.shown(), std::vector<std::string>{});
    EXPECT_EQ(demo.width, 160) << "the run returns to the window size";
    EXPECT_EQ(demo.height, 120);
    EXPECT_FALSE(demo.edgeCheckBox->checked) << "the check box is left as it was";

    std::vector<std::map<std::string, std::string>> rows = readCsvRows(settings.outFolder + "/evaluation.csv");
    ASSERT_EQ(rows.size(), 2u);
    for (const char *column : {"pose", "edge_pixels", "edge_psnr_off", "edge_psnr_on", "edge_psnr_peer", "psnr_off",
                               "psnr_on", "psnr_peer", "edge_mae_off", "edge_mae_on", "edge_count", "edge_pass_pixels",
                               "fill_ms", "edges_ms", "edge_pass_ms", "frame_ms", "peer_frame_ms"})
        EXPECT_EQ(rows[0].count(column), 1u) << column;

    for (size_t i = 0; i < rows.size(); i++) {
        std::map<std::string, std::string> &row = rows[i];
        SCOPED_TRACE(row["pose"]);
        EXPECT_EQ(row["pose"], poses[unsigned(i)].name);
        EXPECT_EQ(std::stoi(row["edge_count"]), demo.edgeVertexCount / 2);
        EXPECT_GT(std::stol(row["edge_pixels"]), 0);
        EXPECT_GT(std::stol(row["edge_pass_pixels"]), 0);
        const double off = std::stod(row["edge_psnr_off"]), on = std::stod(row["edge_psnr_on"]);
        EXPECT_TRUE(std::isfinite(off) && std::isfinite(on));
        EXPECT_GT(on, off) << "the edge pass should bring the edges nearer the reference";
        EXPECT_LT(std::stod(row["edge_mae_on"]), std::stod(row["edge_mae_off"]));
        // The timestamps measured something for every pass that ran.
        for (const char *pass : {"fill_ms", "lights_ms", "edges_ms", "frame_ms", "peer_frame_ms"})
            EXPECT_GT(std::stod(row[pass]), 0) << pass;
    }

    for (const char *name : {"crop-start.png", "crop-stairs-side.png", "edge-psnr.png"}) {
        RgbPicture picture;
        EXPECT_TRUE(readPng(settings.outFolder + "/" + name, picture)) << name;
    }
    RgbPicture crop;
    ASSERT_TRUE(readPng(settings.outFolder + "/crop-start.png", crop));
    EXPECT_GT(crop.width, 4 * CropWidth * CropScale);
    EXPECT_GT(crop.height, CropHeight * CropScale);
    EXPECT_NE(TemporaryFolder::read(settings.outFolder + "/summary.txt").find("overall"), std::string::npos);
}

// At the crop's own size the crop picture holds the whole of every frame, 4x enlarged: off | on |
// peer | reference side by side along its bottom. From them the edge pixels are counted again (some
// channel of the frame without the pass more than 2/255 from the reference) with the PSNR of each
// frame over them, and the pixels the pass changed, to the CSV file's figures.
TEST_F(EvaluationTest, TheEdgeFiguresMatchARecountFromTheSavedFrames) {
    MessageCapture messages;
    LoadedDemo loaded;
    ASSERT_TRUE(loaded.open(CropWidth, CropHeight)) << loaded.failedStep;
    Array<CameraPose> poses;
    poses.add(pose("start", vec3(1992, 30, -432), 0.078f, 0.62f));
    TemporaryFolder folder;
    EvaluationSettings settings;
    settings.timedFrames = 1;
    settings.outFolder = folder.path("out");
    ASSERT_TRUE(runEvaluation(*loaded.demo, poses, settings));
    EXPECT_EQ(messages.shown(), std::vector<std::string>{});
    std::vector<std::map<std::string, std::string>> rows = readCsvRows(settings.outFolder + "/evaluation.csv");
    ASSERT_EQ(rows.size(), 1u);

    RgbPicture crop;
    ASSERT_TRUE(readPng(settings.outFolder + "/crop-start.png", crop));
    const int panelWidth = CropWidth * CropScale, panelHeight = CropHeight * CropScale;
    const int gap = (crop.width - 4 * panelWidth) / 5, top = crop.height - gap - panelHeight;
    ASSERT_GT(gap, 0);
    ASSERT_GE(top, 0);
    // Channel c of pixel (x, y) of panel i; a block that the enlargement didn't fill with one colour
    // means the panels are not where they were looked for.
    int mixedBlocks = 0;
    auto channel = [&](int panel, int x, int y, int c) {
        const int left = gap + panel * (panelWidth + gap) + x * CropScale, upper = top + y * CropScale;
        auto at = [&](int px, int py) { return int(crop.rgb[(size_t(py) * size_t(crop.width) + size_t(px)) * 3 + size_t(c)]); };
        mixedBlocks += at(left, upper) != at(left + CropScale - 1, upper + CropScale - 1);
        return at(left, upper);
    };
    const int Reference = EvaluatedFrameCount;  // the panel after the three frames'
    long edgePixels = 0, changedPixels = 0;
    double squared[EvaluatedFrameCount] = {};
    for (int y = 0; y < CropHeight; y++) {
        for (int x = 0; x < CropWidth; x++) {
            int reference[3], largest = 0;
            bool changed = false;
            for (int c = 0; c < 3; c++) {
                reference[c] = channel(Reference, x, y, c);
                largest = std::max(largest, std::abs(channel(FrameOff, x, y, c) - reference[c]));
                changed = changed || channel(FrameOff, x, y, c) != channel(FrameOn, x, y, c);
            }
            changedPixels += changed;
            if (largest <= 2) continue;
            edgePixels++;
            for (int frame = 0; frame < EvaluatedFrameCount; frame++)
                for (int c = 0; c < 3; c++) {
                    const double difference = channel(frame, x, y, c) - reference[c];
                    squared[frame] += difference * difference;
                }
        }
    }
    ASSERT_EQ(mixedBlocks, 0);
    ASSERT_GT(edgePixels, 0);
    std::map<std::string, std::string> &row = rows[0];
    EXPECT_EQ(std::stol(row["edge_pixels"]), edgePixels);
    EXPECT_EQ(std::stol(row["edge_pass_pixels"]), changedPixels);
    const char *columns[EvaluatedFrameCount] = {"edge_psnr_off", "edge_psnr_on", "edge_psnr_peer"};
    for (int frame = 0; frame < EvaluatedFrameCount; frame++) {
        const double psnr = 10 * std::log10(255.0 * 255.0 / (squared[frame] / double(3 * edgePixels)));
        EXPECT_NEAR(std::stod(row[columns[frame]]), psnr, 0.0001) << columns[frame];
    }
}

}  // namespace
