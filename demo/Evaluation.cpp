#include "demo/Evaluation.h"

#include "demo/App.h"
#include "demo/EvaluationPictures.h"
#include "demo/EvaluationReport.h"
#include "device/DeviceResources.h"
#include "gui/CheckBox.h"
#include "images/BoxFilter.h"
#include "platform/AtomicFile.h"
#include "platform/MessageBox.h"
#include "renderer/Renderer.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

// One frame of the demo's passes, waited for; read back and timed when asked.
bool drawEvaluatedFrame(App &app, bool edgePass, Image *readBack, PassTimer *timer = nullptr) {
    app.edgeCheckBox->checked = edgePass;
    app.beginFrame();
    app.drawPasses(timer);
    app.renderer->finish();
    const char *failure;
    if (readBack && !app.readBackBuffer(*readBack, failure))
        return showErrorAndFail(std::string("Couldn't read the frame back: ") + failure);
    return true;
}

// Milliseconds a frame takes from its start until the GPU has finished it.
double timeFrame(App &app, bool edgePass, PassTimer *timer = nullptr) {
    const auto start = std::chrono::steady_clock::now();
    drawEvaluatedFrame(app, edgePass, nullptr, timer);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Averages over `count` frames each with the edge pass on and off, taken in turns so that a change in
// the machine's load falls on both alike. The frames with the pass on also give the passes' GPU
// times, read after their frame's clock has stopped.
bool timeFrames(App &app, PassTimer &timer, int count, PoseEvaluation &result) {
    for (int i = 0; i < count; i++) {
        result.frameMs += timeFrame(app, true, &timer) / count;
        double ms[FramePassCount];
        if (!timer.read(ms)) return false;
        for (int pass = 0; pass < FramePassCount; pass++) result.passMs[pass] += ms[pass] / count;
        result.frameOffMs += timeFrame(app, false) / count;
    }
    return true;
}

// The scene's sampler with its mip levels shifted by log2(factor): at `factor` times the window size
// it reads the mip levels the frame at the window size reads. The supersampled frames then differ
// from that frame by the edges they resolve, not by finer texture detail that the screen-sized
// frame's mip maps rightly leave out.
int matchedDetailSampler(App &app, int factor) {
    const int sampler = app.renderer->addSamplerState(FilterTrilinearAniso, Renderer::AddressWrap,
                                                      Renderer::AddressWrap, Renderer::AddressWrap,
                                                      std::log2(float(factor)), 16, 0, nullptr);
    if (sampler < 0) showError("Couldn't create the supersampled frames' sampler");
    return sampler;
}

// The app drawing at `factor` times its window size in each direction while it lives.
class Supersampled {
public:
    Supersampled(App &app, int factor, int sampler)
        : app(app), factor(factor), width(app.width), height(app.height), sceneSampler(app.trilinearAniso) {
        app.onSize(width * factor, height * factor);
        app.trilinearAniso = sampler;
        // A refused size leaves the app at its old one; targets that couldn't be made leave it unable
        // to draw, the G-buffer included.
        resized = app.width == width * factor && app.height == height * factor && app.canDrawFrame();
        if (!resized) showError("Couldn't resize the frame for supersampling");
    }
    ~Supersampled() {
        app.trilinearAniso = sceneSampler;
        app.onSize(width, height);
    }
    Supersampled(const Supersampled &) = delete;
    Supersampled &operator=(const Supersampled &) = delete;

    bool resized;

    // The frame with the edge pass off, box-filtered to the window size in linear light.
    bool draw(Image &result) {
        Image big;
        if (!resized || !drawEvaluatedFrame(app, false, &big)) return false;
        return boxFilterSrgb(big, factor, result) || showErrorAndFail("Couldn't filter the supersampled frame");
    }

private:
    App &app;
    int factor, width, height, sceneSampler;
};

}  // namespace

bool PoseEvaluator::create() {
    peerSampler = matchedDetailSampler(app, 2);
    referenceSampler = matchedDetailSampler(app, 4);
    return peerSampler >= 0 && referenceSampler >= 0 && timer.create(app.device);
}

bool PoseEvaluator::evaluate(const CameraPose &pose, int timedFrames, PoseEvaluation &result, PoseFrames &frames) {
    result = PoseEvaluation();
    result.pose = pose;
    app.camPos = pose.position;
    app.wx = pose.pitch;
    app.wy = pose.yaw;

    if (!drawEvaluatedFrame(app, false, &frames.frames[FrameOff])) return false;
    if (!drawEvaluatedFrame(app, true, &frames.frames[FrameOn])) return false;
    if (!timeFrames(app, timer, timedFrames, result)) return false;

    {
        Supersampled peer(app, 2, peerSampler);
        if (!peer.draw(frames.frames[FramePeer])) return false;
        for (int i = 0; i < timedFrames; i++) result.peerFrameMs += timeFrame(app, false) / timedFrames;
    }
    {
        Supersampled reference(app, 4, referenceSampler);
        if (!reference.draw(frames.reference)) return false;
    }

    result.changedPixels = markDifferences(frames.frames[FrameOff], frames.frames[FrameOn], 0, frames.changedMask);
    result.edgePixels = markDifferences(frames.frames[FrameOff], frames.reference, EdgePixelThreshold, frames.edgeMask);
    for (int frame = 0; frame < EvaluatedFrameCount; frame++) {
        const Image &image = frames.frames[frame];
        if (!addImageError(image, frames.reference, nullptr, result.whole[frame]) ||
            !addImageError(image, frames.reference, &frames.edgeMask, result.edges[frame]) ||
            !addImageError(image, frames.reference, &frames.changedMask, result.written[frame]))
            return showErrorAndFail("The evaluated frames and the reference differ in size");
    }
    return true;
}

bool runEvaluation(App &app, const Array<CameraPose> &poses, const EvaluationSettings &settings) {
    if (!makeFolders(settings.outFolder.c_str()))
        return showErrorAndFail("Couldn't make the folder \"" + settings.outFolder + "\"");
    PoseEvaluator evaluator(app);
    if (!evaluator.create()) return false;
    const bool edgePassWasOn = app.edgeCheckBox->checked;
    Array<PoseEvaluation> results;
    bool evaluated = true;
    for (const CameraPose &pose : poses) {
        std::printf("Evaluating %s\n", pose.name);
        std::fflush(stdout);
        PoseEvaluation result;
        PoseFrames frames;
        evaluated = evaluator.evaluate(pose, settings.timedFrames, result, frames) &&
                    writeCropPicture(settings.outFolder + "/crop-" + pose.name + ".png", pose, frames);
        if (!evaluated) break;
        results.add(result);
    }
    app.edgeCheckBox->checked = edgePassWasOn;
    if (!evaluated) return false;

    const EvaluationRun run = {app.width, app.height, app.edgeVertexCount / 2, settings.timedFrames};
    const std::string table = evaluationTable(results, run);
    std::fputs(table.c_str(), stdout);
    return writeTextFile(settings.outFolder + "/summary.txt", table) &&
           writeEvaluationCsv(settings.outFolder + "/evaluation.csv", results, run) &&
           writeEdgePsnrPlot(settings.outFolder + "/edge-psnr.png", results);
}
