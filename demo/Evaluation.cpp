#include "demo/Evaluation.h"

#include "demo/App.h"
#include "demo/EvaluationPictures.h"
#include "demo/EvaluationReport.h"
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

bool fail(const std::string &text) {
    showError(text.c_str());
    return false;
}

// One frame of the demo's passes, waited for; read back when asked.
bool drawEvaluatedFrame(App &app, bool edgePass, Image *readBack) {
    app.edgeCheckBox->checked = edgePass;
    app.beginFrame();
    app.drawPasses();
    app.renderer->finish();
    if (readBack && !app.readBackBuffer(*readBack)) return fail("Couldn't read the frame back");
    return true;
}

// Milliseconds per frame over `count` frames, each from its start until the GPU has finished it.
double timeFrames(App &app, bool edgePass, int count) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; i++) drawEvaluatedFrame(app, edgePass, nullptr);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return seconds * 1000 / count;
}

// The GPU times of the passes, averaged over `count` frames with the timer's stamps. The stamps
// flush after every pass, so these frames are kept apart from the CPU-timed ones.
bool timePasses(App &app, PassTimer &timer, int count, double (&average)[FramePassCount]) {
    for (double &ms : average) ms = 0;
    app.passTimer = &timer;
    bool timed = true;
    for (int i = 0; i < count && timed; i++) {
        double ms[FramePassCount];
        timed = drawEvaluatedFrame(app, true, nullptr) && timer.read(ms);
        for (int pass = 0; timed && pass < FramePassCount; pass++) average[pass] += ms[pass] / count;
    }
    app.passTimer = nullptr;
    return timed;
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
        : app(app), width(app.width), height(app.height), sceneSampler(app.trilinearAniso) {
        app.onSize(width * factor, height * factor);
        app.trilinearAniso = sampler;
        resized = app.width == width * factor && app.height == height * factor;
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
    bool draw(int factor, Image &result) {
        Image big;
        if (!resized || !drawEvaluatedFrame(app, false, &big)) return false;
        return boxFilterSrgb(big, factor, result) || fail("Couldn't filter the supersampled frame");
    }

private:
    App &app;
    int width, height, sceneSampler;
};

}  // namespace

const char *evaluatedFrameName(EvaluatedFrame frame) {
    static const char *const names[EvaluatedFrameCount] = {"off", "on", "peer"};
    return names[frame];
}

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
    if (!timePasses(app, timer, timedFrames, result.passMs)) return false;
    result.frameMs = timeFrames(app, true, timedFrames);
    result.frameOffMs = timeFrames(app, false, timedFrames);

    {
        Supersampled peer(app, 2, peerSampler);
        if (!peer.draw(2, frames.frames[FramePeer])) return false;
        result.peerFrameMs = timeFrames(app, false, timedFrames);
    }
    {
        Supersampled reference(app, 4, referenceSampler);
        if (!reference.draw(4, frames.reference)) return false;
    }

    result.changedPixels = markDifferences(frames.frames[FrameOff], frames.frames[FrameOn], 0, frames.changedMask);
    result.edgePixels = markDifferences(frames.frames[FrameOff], frames.reference, EdgePixelThreshold, frames.edgeMask);
    for (int frame = 0; frame < EvaluatedFrameCount; frame++) {
        const Image &image = frames.frames[frame];
        if (!addImageError(image, frames.reference, nullptr, result.whole[frame]) ||
            !addImageError(image, frames.reference, &frames.edgeMask, result.edges[frame]) ||
            !addImageError(image, frames.reference, &frames.changedMask, result.written[frame]))
            return fail("The evaluated frames and the reference differ in size");
    }
    return true;
}

bool runEvaluation(App &app, const Array<CameraPose> &poses, const EvaluationSettings &settings) {
    if (!makeFolders(settings.outFolder.c_str())) return fail("Couldn't make the folder \"" + settings.outFolder + "\"");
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
