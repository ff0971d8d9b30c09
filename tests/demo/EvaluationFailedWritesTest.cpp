// The evaluation's files on a full disk: each writer names the file and the reason, and leaves no
// file cut short behind.
#include "demo/EvaluationPictures.h"
#include "demo/EvaluationReport.h"
#include "tests/platform/FailingWrites.h"
#include "tests/platform/TemporaryFolder.h"
#include "tests/renderer/MessageCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

// Runs four writers of evaluation output (summary, CSV, crop, plot) through two kinds of failing
// write: a path that is a full device, and a regular file capped at 256 bytes. The inputs are
// built once and shared, while each of the eight rounds gets its own folder and message capture. A
// round passes when the writer returns false, reports exactly one error with the path and the
// system's reason, and leaves no partial file.
TEST(EvaluationFiles, AFailedWriteIsNamedWithItsReasonAndLeavesNoFile) {
    Array<PoseEvaluation> results;
    PoseEvaluation result;
    std::strcpy(result.pose.name, "doorway");
    results.add(result);
    const EvaluationRun run = {64, 48, 10, 1};
    // Noise in the frames, so that the crop's picture is far larger than the size limit.
    PoseFrames frames;
    // The fixed seed gives the same noise on every run, and unsigned arithmetic makes the overflow
    // in the generator below well defined.
    unsigned seed = 1;
    for (Image *image : {&frames.frames[0], &frames.frames[1], &frames.frames[2], &frames.reference}) {
        ASSERT_TRUE(image->allocate(PixelFormat::RGB8, 64, 48, 1, 1));
        for (size_t i = 0; i < image->byteSize(); i++)
            image->getPixels()[i] = uint8_t((seed = seed * 1103515245 + 12345) >> 16);
    }
    // One mask entry per pixel, 3072 in all: no edge pixels, and every third pixel changed.
    for (int i = 0; i < 64 * 48; i++) frames.edgeMask.add(0), frames.changedMask.add(i % 3 == 0);

    const struct {
        const char *name;
        std::function<bool(const std::string &)> write;
    } writers[] = {
        {"summary", [&](const std::string &path) { return writeTextFile(path, evaluationTable(results, run)); }},
        {"CSV", [&](const std::string &path) { return writeEvaluationCsv(path, results, run); }},
        {"crop", [&](const std::string &path) { return writeCropPicture(path, result.pose, frames); }},
        {"plot", [&](const std::string &path) { return writeEdgePsnrPlot(path, results); }},
    };
    for (const auto &writer : writers) {
        for (bool device : {true, false}) {
            SCOPED_TRACE(std::string(writer.name) + (device ? ", to a full device" : ", a file over the size limit"));
            TemporaryFolder folder;
            const std::string path = folder.path(device ? "full" : "file");
            if (device) {
                ASSERT_TRUE(makeFullDevice(path)) << "no device node can be made here";
            }
            MessageCapture messages;
            bool written;
            {
                // The limit lives only in this block, so it has ended before the checks run; the
                // device round sets no cap, leaving the full device as the sole cause of failure.
                FileSizeLimit limit(device ? RLIM_INFINITY : 256);
                written = writer.write(path);
            }
            EXPECT_FALSE(written);
            const std::string reason = device ? "No space left on device" : "File too large";
            EXPECT_EQ(messages.errors(), std::vector<std::string>{"Couldn't write \"" + path + "\": " + reason});
            // Cleanup has to tell the two apart: a partial regular file is deleted, but a device
            // node at the path must survive.
            if (device) {
                EXPECT_TRUE(isCharacterDevice(path)) << "the device stays";
            } else {
                EXPECT_FALSE(TemporaryFolder::exists(path)) << "the file cut short is gone";
            }
        }
    }
}

}  // namespace
