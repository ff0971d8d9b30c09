/*
 * Steers a run by its frame count: frameDrawn counts a drawn frame and passes control to the
 * evaluation, the fly-through or the check for the last frame. Camera and check box changes made
 * there show in the next frame. saveFrame collects file names and sets the failed flag,
 * printLastLine reports the names, and end asks the window to close, after which deviceClosed
 * turns the flag into the exit status. takeWindowSettings has to run before restoreWindowSettings,
 * which puts back the values it stored.
 */
#include "demo/RunDriver.h"

#include "demo/App.h"
#include "demo/Evaluation.h"
#include "demo/ScriptedFlight.h"
#include "gui/CheckBox.h"
#include "images/Image.h"
#include "models/VertexStream.h"
#include "platform/MessageBox.h"
#include "platform/MessageQueue.h"
#include "platform/OutputFile.h"

#include <algorithm>
#include <cstdio>

namespace {

// The fly-through's glide; then the last pose once more with the edge pass off and once with it on.
constexpr int FlightFrames = 90;

void addName(std::string &names, const std::string &name) { names += (names.empty() ? "" : ", ") + name; }

}  // namespace

void RunDriver::warnIfCameraOutside(const VertexStream &positions) const {
    if (!plan.camera.given || positions.valueCount == 0 || positions.componentCount < 3) return;
    float low[3], high[3];
    for (int axis = 0; axis < 3; axis++) low[axis] = high[axis] = positions.values[axis];
    for (unsigned i = 1; i < positions.valueCount; i++) {
        const float *p = positions.values + size_t(i) * positions.componentCount;
        for (int axis = 0; axis < 3; axis++) {
            low[axis] = std::min(low[axis], p[axis]);
            high[axis] = std::max(high[axis], p[axis]);
        }
    }
    const vec3 &camera = plan.camera.position;
    const float at[3] = {camera.x, camera.y, camera.z};
    bool inside = true;
    // A camera on the box's faces counts as inside; this tests the box around the scene, not its
    // walls.
    for (int axis = 0; axis < 3; axis++) inside = inside && at[axis] >= low[axis] && at[axis] <= high[axis];
    if (inside) return;
    std::fprintf(stderr,
                 "quillvane: warning: the camera at (%g, %g, %g) is outside the scene, which spans (%g, %g, %g) to "
                 "(%g, %g, %g)\n",
                 at[0], at[1], at[2], low[0], low[1], low[2], high[0], high[1], high[2]);
}

void RunDriver::takeWindowSettings() {
    storedWindow = {app.fullscreen, app.width, app.height};
    if (plan.size.width > 0) {
        app.width = plan.size.width;
        app.height = plan.size.height;
        app.fullscreen = false;
    }
    if (plan.headless) app.fullscreen = false;
}

void RunDriver::restoreWindowSettings() {
    // When nothing was replaced the current values stay, along with changes made during the run.
    if (plan.size.width == 0 && !plan.headless) return;
    app.fullscreen = storedWindow.fullscreen;
    app.width = storedWindow.width;
    app.height = storedWindow.height;
}

void RunDriver::loaded() {
    // Loading again after a frame has been drawn leaves the clock alone, so the time covers the
    // whole run.
    if (frames == 0) drawingBegan = std::chrono::steady_clock::now();
}

void RunDriver::frameDrawn() {
    frames++;
    // Read before flyThrough changes the box for the next frame, so it counts what this frame was
    // drawn with.
    if (app.edgeCheckBox->checked) edgePassFrames++;
    if (plan.evaluate) return evaluate();
    if (plan.flyThrough) return flyThrough();
    // A frame count of 0 or less sets no end to the run.
    if (plan.frames <= 0 || frames < plan.frames) return;
    // The time is the drawing's, without the writing of the picture.
    const double seconds = secondsSinceDrawingBegan();
    if (!plan.screenshot.empty()) saveFrame(plan.screenshot);
    printLastLine(seconds);
    end();
}

void RunDriver::framePresented() {
    if (plan.soaking()) soak.framePresented();
}

void RunDriver::deviceClosed() {
    if (failed) postQuitMessage(1);
}

// The whole evaluation runs within the first frame, through the same passes.
void RunDriver::evaluate() {
    Array<CameraPose> poses;
    EvaluationSettings settings;
    settings.outFolder = plan.evaluationFolder;
    // A pose file that fails skips the evaluation; either failure marks the run.
    failed = !readPoseFile(PoseFileName, poses) || !runEvaluation(app, poses, settings);
    if (!failed)
        std::printf("quillvane: %u poses evaluated at %dx%d in %.1f s; wrote summary.txt, evaluation.csv, "
                    "edge-psnr.png and %u crop pictures in %s\n",
                    poses.getCount(), app.width, app.height, secondsSinceDrawingBegan(), poses.getCount(),
                    settings.outFolder.c_str());
    end();
}

void RunDriver::flyThrough() {
    if (frames <= FlightFrames) {
        // A slow turn and a glide along the corridor; the last two frames repeat the final pose,
        // first without and then with the edge pass.
        const float t = float(frames) / float(FlightFrames);
        // After frame 45, t is 0.5, which gives an angle of half pi and a glide of 150.
        flyFromStart(app, t * 3.14159265f, 300 * t);
        // Frame 90 is already drawn, so this shows first in frame 91; frame 92 gets the edges back
        // from the same camera.
        if (frames == FlightFrames) app.edgeCheckBox->checked = false;
        return;
    }
    const double seconds = secondsSinceDrawingBegan();
    if (frames == FlightFrames + 1) {
        app.edgeCheckBox->checked = true;
        // Success waits for frame 92; a failure goes on to the last line and the end of the run.
        if (saveFrame(plan.flyThroughFolder + "/quillvane-edges-off.png")) return;
    } else {
        saveFrame(plan.flyThroughFolder + "/quillvane-edges-on.png");
    }
    printLastLine(seconds);
    end();
}

bool RunDriver::saveFrame(const std::string &path) {
    Image image;
    const char *readBackFailure;
    std::string failure;
    if (!app.readBackBuffer(image, readBackFailure))
        failure = "Couldn't write \"" + path + "\": " + readBackFailure;
    else if (!(hasExtension(path, ".dds") ? image.writeDds(path.c_str()) : image.writePng(path.c_str())))
        failure = writeFailureText(path.c_str());
    if (!failure.empty()) {
        showError(failure.c_str());
        addName(filesNotWritten, path);
        return failed = true, false;
    }
    addName(filesWritten, path);
    return true;
}

double RunDriver::secondsSinceDrawingBegan() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - drawingBegan).count();
}

void RunDriver::printLastLine(double seconds) const {
    // A full fly-through that began with edges on has them in 91 of its 92 frames, giving "on in
    // 91".
    std::string edgePass = edgePassFrames == frames ? "on" : edgePassFrames == 0 ? "off" : "";
    if (edgePass.empty()) edgePass = "on in " + std::to_string(edgePassFrames);
    std::printf("quillvane: %d frame%s at %dx%d, edge pass %s, %.2f s, %.1f frames/s", frames, frames == 1 ? "" : "s",
                app.width, app.height, edgePass.c_str(), seconds, seconds > 0 ? frames / seconds : 0.0);
    if (!filesWritten.empty()) std::printf("; wrote %s", filesWritten.c_str());
    if (!filesNotWritten.empty()) std::printf("; couldn't write %s", filesNotWritten.c_str());
    std::printf("\n");
    // Output to a file or pipe is usually buffered, so the line is pushed out here rather than at
    // the program's end.
    std::fflush(stdout);
}

void RunDriver::end() { postMessage(app.window, WM_CLOSE, 0, 0); }
