// The measured quality and cost of the edge pass. For each camera pose the demo's own passes draw the
// frame with the pass off and on, and the frame at 2 × 2 its size box-filtered down (the brute-force
// peer, 4 samples a pixel); each is compared with a reference drawn at 4 × 4 the size (16 samples a
// pixel), over the whole picture, the edge pixels and the pixels the pass wrote. The passes' GPU times
// and the frame's time are averaged over many frames.
#pragma once

#include "demo/PassTimer.h"
#include "demo/PoseFile.h"
#include "images/Image.h"
#include "images/ImageComparison.h"

#include <string>

class App;

// The three frames compared with the reference.
enum EvaluatedFrame { FrameOff, FrameOn, FramePeer, EvaluatedFrameCount };

// Pixels where the frame without the edge pass differs from the reference by more than this in some
// channel (8-bit steps) are the edge pixels: where one sample a pixel misses what more samples see,
// along the scene's edges and in shading finer than a pixel.
constexpr int EdgePixelThreshold = 2;

struct PoseEvaluation {
    CameraPose pose;
    ErrorSums whole[EvaluatedFrameCount];
    ErrorSums edges[EvaluatedFrameCount];
    ErrorSums written[EvaluatedFrameCount];  // over the pixels the edge pass changed
    long edgePixels = 0;
    long changedPixels = 0;
    // Averages per frame: GPU times of the passes with the edge pass on (copy and edges make the edge
    // pass); CPU times from the frame's start until the GPU has finished it.
    double passMs[FramePassCount] = {};
    double frameMs = 0, frameOffMs = 0, peerFrameMs = 0;
};

// The pictures of one pose, all at the frame size.
struct PoseFrames {
    Image frames[EvaluatedFrameCount];
    Image reference;
    Array<uint8_t> edgeMask;
    Array<uint8_t> changedMask;  // the pixels the edge pass changed
};

struct EvaluationSettings {
    int timedFrames = 30;
    std::string outFolder;  // where the CSV file and the pictures go
};

// Draws and measures poses at the app's window size, with what every pose shares: the pass timer
// and the samplers of the supersampled frames.
class PoseEvaluator {
public:
    explicit PoseEvaluator(App &app) : app(app) {}
    // False, reported, when a query or a sampler can't be made.
    bool create();
    // Leaves the app at its window size with the camera at the pose. False, reported, when a read-back,
    // a resize or the timer fails.
    bool evaluate(const CameraPose &pose, int timedFrames, PoseEvaluation &result, PoseFrames &frames);

private:
    App &app;
    PassTimer timer;
    int peerSampler = -1, referenceSampler = -1;
};

// Every pose in turn, then the report: a table on standard output and in summary.txt, evaluation.csv,
// a crop picture per pose and the plot of edge-pixel PSNR, in the out folder. False when any step fails
// (each failure is reported where it happens).
bool runEvaluation(App &app, const Array<CameraPose> &poses, const EvaluationSettings &settings);
