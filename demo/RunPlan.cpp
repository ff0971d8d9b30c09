// The command line's plan for a run: a fixed number of frames with a screenshot of the last, the
// unattended fly-through, or the evaluation of the edge pass.
#include "demo/App.h"

#include "demo/Evaluation.h"
#include "gui/CheckBox.h"
#include "images/Image.h"
#include "math/CameraCollision.h"
#include "platform/MessageBox.h"
#include "platform/MessageQueue.h"
#include "platform/OutputFile.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr int FlightFrames = 90;

bool endsWith(const std::string &text, const char *ending) {
    size_t n = std::strlen(ending);
    return text.size() >= n && strcasecmp(text.c_str() + text.size() - n, ending) == 0;
}

}  // namespace

// The window closes at the next message poll, after this frame has been presented.
void App::endRun() {
    postMessage(window, WM_CLOSE, 0, 0);
}

// The destroyed window has asked for the program's end with status 0; a failed run takes that back.
void App::closeDevice() {
    D3D10App::closeDevice();
    if (runFailed) postQuitMessage(1);
}

bool App::saveFrame(const std::string &path) {
    Image image;
    if (!readBackBuffer(image)) {
        showError("Couldn't read the frame back");
        return runFailed = true, false;
    }
    bool saved = endsWith(path, ".dds") ? image.writeDds(path.c_str()) : image.writePng(path.c_str());
    if (!saved) {
        showError(writeFailureText(path.c_str()).c_str());
        return runFailed = true, false;
    }
    std::printf("Saved %s\n", path.c_str());
    return true;
}

void App::followRun() {
    framesDrawn++;
    if (run.evaluate) {
        // The whole evaluation runs within the first frame, through the same passes.
        Array<CameraPose> poses;
        EvaluationSettings settings;
        settings.outFolder = run.evaluationFolder;
        runFailed = !readPoseFile(PoseFileName, poses) || !runEvaluation(*this, poses, settings);
        if (!runFailed) std::printf("The evaluation's files are in %s\n", settings.outFolder.c_str());
        endRun();
        return;
    }
    if (run.flyThrough) {
        if (framesDrawn == 1) flightStart = std::chrono::steady_clock::now();
        if (framesDrawn <= FlightFrames) {
            // A slow turn and a glide along the corridor; the last two frames repeat the final pose,
            // first without and then with the edge pass.
            const float t = float(framesDrawn) / float(FlightFrames);
            resetCamera();
            wy += 0.5f * std::sin(t * 3.14159265f);
            const vec3 glide = vec3(-std::sin(wy), 0, -std::cos(wy)) * (300 * t);
            camPos = bsp ? moveWithCollision(*bsp, camPos, camPos + glide) : camPos + glide;
            if (framesDrawn == FlightFrames) {
                flightSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - flightStart).count();
                std::printf("Fly-through: %d frames at %dx%d in %.2f s, %.1f frames per second\n", FlightFrames - 1,
                            width, height, flightSeconds, double(FlightFrames - 1) / flightSeconds);
                edgeCheckBox->checked = false;
            }
            return;
        }
        if (framesDrawn == FlightFrames + 1) {
            if (!saveFrame(run.flyThroughFolder + "/quillvane-edges-off.png")) endRun();
            edgeCheckBox->checked = true;
            return;
        }
        saveFrame(run.flyThroughFolder + "/quillvane-edges-on.png");
        endRun();
        return;
    }
    if (run.frames <= 0 || framesDrawn < run.frames) return;
    if (!run.screenshot.empty()) saveFrame(run.screenshot);
    endRun();
}
