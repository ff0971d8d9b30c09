// The command line's plan for a run: a fixed number of frames with a screenshot of the last, the
// unattended fly-through, or the evaluation of the edge pass.
#include "demo/App.h"

#include "demo/Evaluation.h"
#include "demo/ScriptedFlight.h"
#include "gui/CheckBox.h"
#include "images/Image.h"
#include "platform/MessageBox.h"
#include "platform/MessageQueue.h"
#include "platform/OutputFile.h"

#include <cstdio>

namespace {

constexpr int FlightFrames = 90;

void addName(std::string &names, const std::string &name) { names += (names.empty() ? "" : ", ") + name; }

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
    const char *readBackFailure;
    std::string failure;
    if (!readBackBuffer(image, readBackFailure))
        failure = "Couldn't write \"" + path + "\": " + readBackFailure;
    else if (!(hasExtension(path, ".dds") ? image.writeDds(path.c_str()) : image.writePng(path.c_str())))
        failure = writeFailureText(path.c_str());
    if (!failure.empty()) {
        showError(failure.c_str());
        addName(filesNotWritten, path);
        return runFailed = true, false;
    }
    addName(filesWritten, path);
    return true;
}

double App::secondsSinceDrawingBegan() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - drawingBegan).count();
}

void App::printRunSummary(double seconds) const {
    std::string edgePass = edgePassFrames == framesDrawn ? "on" : edgePassFrames == 0 ? "off" : "";
    if (edgePass.empty()) edgePass = "on in " + std::to_string(edgePassFrames);
    std::printf("quillvane: %d frame%s at %dx%d, edge pass %s, %.2f s, %.1f frames/s", framesDrawn,
                framesDrawn == 1 ? "" : "s", width, height, edgePass.c_str(), seconds,
                seconds > 0 ? framesDrawn / seconds : 0.0);
    if (!filesWritten.empty()) std::printf("; wrote %s", filesWritten.c_str());
    if (!filesNotWritten.empty()) std::printf("; couldn't write %s", filesNotWritten.c_str());
    std::printf("\n");
    std::fflush(stdout);
}

void App::followRun() {
    framesDrawn++;
    if (edgeCheckBox->checked) edgePassFrames++;
    if (run.evaluate) {
        // The whole evaluation runs within the first frame, through the same passes.
        Array<CameraPose> poses;
        EvaluationSettings settings;
        settings.outFolder = run.evaluationFolder;
        runFailed = !readPoseFile(PoseFileName, poses) || !runEvaluation(*this, poses, settings);
        if (!runFailed)
            std::printf("quillvane: %u poses evaluated at %dx%d in %.1f s; wrote summary.txt, evaluation.csv, "
                        "edge-psnr.png and %u crop pictures in %s\n",
                        poses.getCount(), width, height, secondsSinceDrawingBegan(), poses.getCount(),
                        settings.outFolder.c_str());
        endRun();
        return;
    }
    if (run.flyThrough) {
        if (framesDrawn <= FlightFrames) {
            // A slow turn and a glide along the corridor; the last two frames repeat the final pose,
            // first without and then with the edge pass.
            const float t = float(framesDrawn) / float(FlightFrames);
            flyFromStart(*this, t * 3.14159265f, 300 * t);
            if (framesDrawn == FlightFrames) edgeCheckBox->checked = false;
            return;
        }
        const double seconds = secondsSinceDrawingBegan();
        if (framesDrawn == FlightFrames + 1) {
            edgeCheckBox->checked = true;
            if (saveFrame(run.flyThroughFolder + "/quillvane-edges-off.png")) return;
        } else {
            saveFrame(run.flyThroughFolder + "/quillvane-edges-on.png");
        }
        printRunSummary(seconds);
        endRun();
        return;
    }
    if (run.frames <= 0 || framesDrawn < run.frames) return;
    // The time is the drawing's, without the writing of the picture.
    const double seconds = secondsSinceDrawingBegan();
    if (!run.screenshot.empty()) saveFrame(run.screenshot);
    printRunSummary(seconds);
    endRun();
}
