// The evaluation's pictures: for each pose an enlarged crop of the frames side by side (off | on |
// peer | reference) where the edge pass changed the most pixels, and one bar plot of edge-pixel PSNR per
// pose.
#pragma once

#include "demo/Evaluation.h"

#include <string>

constexpr int CropWidth = 64, CropHeight = 48, CropScale = 4;

// The top left corner of the window of the given size (cut to the picture) that holds the most marked
// pixels of the mask, the first such window in reading order on a grid of 4-pixel steps.
void densestWindow(const Array<uint8_t> &mask, int width, int height, int windowWidth, int windowHeight, int &x,
                   int &y);

// False, reported, when the PNG file can't be written.
bool writeCropPicture(const std::string &path, const CameraPose &pose, const PoseFrames &frames);
bool writeEdgePsnrPlot(const std::string &path, const Array<PoseEvaluation> &results);
