// The evaluation of the edge pass on the device, at a small size on two poses: the CSV file's columns
// and rows, the pictures, and the pass doing what it is for, raising the PSNR of the edge pixels.
#include "tests/demo/CsvCells.h"
#include "tests/demo/LoadedDemo.h"
#include "tests/framework/TemporaryStore.h"
#include "tests/gui/PngFile.h"
#include "tests/renderer/MessageCapture.h"

#include "demo/Evaluation.h"
#include "demo/EvaluationPictures.h"
#include "gui/CheckBox.h"

#include <cmath>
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

    std::stringstream csv(TemporaryFolder::read(settings.outFolder + "/evaluation.csv"));
    std::string line;
    ASSERT_TRUE(std::getline(csv, line));
    const std::vector<std::string> header = csvCells(line);
    std::vector<std::map<std::string, std::string>> rows;
    while (std::getline(csv, line)) {
        const std::vector<std::string> cells = csvCells(line);
        ASSERT_EQ(cells.size(), header.size()) << line;
        std::map<std::string, std::string> row;
        for (size_t i = 0; i < cells.size(); i++) row[header[i]] = cells[i];
        rows.push_back(row);
    }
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

}  // namespace
