/*
 * Draws the evaluation's two kinds of picture into plain RGB8 images and saves them as PNG files.
 * Both start from a white canvas sized from the layout, then add rectangles, labels and, for the
 * crops, enlarged pixels. The crop picture first searches the mask of changed pixels for its
 * window and measures the error inside it. The bar plot reads the error sums already gathered for
 * each pose, and needs a first pass over them to fix its axis before it can place a bar.
 */
#include "demo/EvaluationPictures.h"

#include "demo/LabelFont.h"
#include "platform/MessageBox.h"
#include "platform/OutputFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

typedef uint8_t Color[3];
const Color White = {255, 255, 255}, Black = {0, 0, 0}, Grey = {120, 120, 120}, LightGrey = {225, 225, 225};
const Color FrameColors[EvaluatedFrameCount] = {{214, 96, 77}, {67, 147, 195}, {90, 170, 90}};

// Clips the rectangle to the image, so callers may let one run over the border. A width or height
// of zero or less draws nothing.
void fillRect(Image &image, int x, int y, int width, int height, const Color &color) {
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + width, image.getWidth()), y1 = std::min(y + height, image.getHeight());
    for (int py = y0; py < y1; py++)
        for (int px = x0; px < x1; px++)
            std::memcpy(image.getPixels() + (size_t(py) * size_t(image.getWidth()) + size_t(px)) * 3, color, 3);
}

bool blank(Image &image, int width, int height, const Color &color) {
    if (!image.allocate(PixelFormat::RGB8, width, height, 1, 1)) return false;
    fillRect(image, 0, 0, width, height, color);
    return true;
}

// Copies the crop of `source` enlarged `scale` times with nearest sampling to (x, y) of `target`.
void pasteEnlarged(Image &target, int x, int y, const Image &source, int cropX, int cropY, int cropWidth,
                   int cropHeight, int scale) {
    // Nothing is clipped here, so the crop must lie inside the source and the enlarged panel
    // inside the target. At scale 4, output columns 0 to 3 repeat the crop's column 0 and column 5
    // reads its column 1.
    for (int py = 0; py < cropHeight * scale; py++) {
        const uint8_t *row = source.getPixels() + (size_t(cropY + py / scale) * size_t(source.getWidth()) + size_t(cropX)) * 3;
        uint8_t *out = target.getPixels() + (size_t(y + py) * size_t(target.getWidth()) + size_t(x)) * 3;
        for (int px = 0; px < cropWidth * scale; px++) std::memcpy(out + px * 3, row + (px / scale) * 3, 3);
    }
}

bool save(const Image &image, const std::string &path) {
    if (image.writePng(path.c_str())) return true;
    showError(writeFailureText(path.c_str()).c_str());
    return false;
}

// The two special cases are the figures without a bar length of their own: NaN when no pixel was
// compared, infinity when the pictures are equal.
std::string decibels(double psnr) {
    if (std::isnan(psnr)) return "N/A";
    if (std::isinf(psnr)) return "INF";
    char text[32];
    std::snprintf(text, sizeof(text), "%.1f", psnr);
    return text;
}

}  // namespace

void densestWindow(const Array<uint8_t> &mask, int width, int height, int windowWidth, int windowHeight, int &x,
                   int &y) {
    // A window larger than the picture would leave both search loops without a single step.
    windowWidth = std::min(windowWidth, width);
    windowHeight = std::min(windowHeight, height);
    // Sums over the rectangle from (0, 0) to (i, j), exclusive, one row and column larger than the mask.
    Array<long> sums;
    // Row 0 and column 0 of the table stay zero, so the sums at the picture's border need no
    // special case.
    sums.reserve(unsigned((width + 1) * (height + 1)));
    for (int i = 0; i < (width + 1) * (height + 1); i++) sums.add(0);
    auto at = [&](int i, int j) -> long & { return sums[unsigned(j * (width + 1) + i)]; };
    // Adds the pixel to the sums above and to the left, less the part that both contain. For a 2
    // by 2 mask with all pixels marked, the last entry is 1 + 2 + 2 - 1 = 4.
    for (int j = 0; j < height; j++)
        for (int i = 0; i < width; i++)
            at(i + 1, j + 1) = mask[unsigned(j * width + i)] + at(i, j + 1) + at(i + 1, j) - at(i, j);
    // Starting below zero lets the first window win even when the mask is empty.
    long best = -1;
    x = y = 0;
    // Four lookups count a window of any size. The grid can stop short of the border: in a picture
    // 101 wide, a window of 64 has its last place at 36 and leaves out the last column.
    for (int top = 0; top + windowHeight <= height; top += 4) {
        for (int left = 0; left + windowWidth <= width; left += 4) {
            const long count = at(left + windowWidth, top + windowHeight) - at(left, top + windowHeight) -
                               at(left + windowWidth, top) + at(left, top);
            // Strictly greater, so that the first of several equal windows is kept.
            if (count > best) {
                best = count;
                x = left;
                y = top;
            }
        }
    }
}

bool writeCropPicture(const std::string &path, const CameraPose &pose, const PoseFrames &frames) {
    const Image &off = frames.frames[FrameOff];
    const int width = off.getWidth(), height = off.getHeight();
    const int cropWidth = std::min(CropWidth, width), cropHeight = std::min(CropHeight, height);
    int cropX, cropY;
    // Where the edge pass changed the most pixels: the edge pixels also take in shading that the
    // reference resolves more finely, which would pick a patch of texture rather than edges.
    densestWindow(frames.changedMask, width, height, cropWidth, cropHeight, cropX, cropY);

    // The crop's own PSNR against the reference, for each frame's label.
    Array<uint8_t> cropMask;
    // One entry per pixel of the whole frame, row by row, because addImageError takes a mask for
    // the full picture and not a rectangle.
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            cropMask.add(x >= cropX && x < cropX + cropWidth && y >= cropY && y < cropY + cropHeight);

    // A full crop of 64 by 48 gives panels of 256 by 192, so the picture is 4 * 256 + 5 * 4 = 1044
    // wide and 24 + 18 + 192 + 4 = 238 high.
    const int gap = 4, panelWidth = cropWidth * CropScale, panelHeight = cropHeight * CropScale;
    const int titleHeight = 24, labelHeight = 18;
    Image picture;
    if (!blank(picture, 4 * panelWidth + 5 * gap, titleHeight + labelHeight + panelHeight + gap, White)) return false;
    char title[128];
    std::snprintf(title, sizeof(title), "%s  %dX%d AT (%d,%d), %dX, PSNR OF THE CROP", pose.name, cropWidth,
                  cropHeight, cropX, cropY, CropScale);
    drawLabel(picture, gap, 6, title, Black, 2);
    // The measured frames stand in the order of EvaluatedFrame with the reference last; the test
    // on i below relies on that.
    const Image *panels[4] = {&frames.frames[FrameOff], &frames.frames[FrameOn], &frames.frames[FramePeer],
                              &frames.reference};
    const char *labels[4] = {"EDGE PASS OFF", "EDGE PASS ON", "PEER 2X2", "REFERENCE 4X4"};
    for (int i = 0; i < 4; i++) {
        const int x = gap + i * (panelWidth + gap);
        std::string label = labels[i];
        ErrorSums crop;
        // The reference gets no figure, as it would be compared with itself. If a comparison
        // fails, the panel is still drawn, with its plain label.
        if (i < EvaluatedFrameCount && addImageError(*panels[i], frames.reference, &cropMask, crop))
            label += "  " + decibels(peakSignalToNoise(crop)) + " DB";
        drawLabel(picture, x, titleHeight + 4, label.c_str(), Black, 1);
        pasteEnlarged(picture, x, titleHeight + labelHeight, *panels[i], cropX, cropY, cropWidth, cropHeight, CropScale);
    }
    return save(picture, path);
}

bool writeEdgePsnrPlot(const std::string &path, const Array<PoseEvaluation> &results) {
    // Horizontal bars, one group of three per pose, so that the names read across.
    const int scale = 2, barHeight = 10, groupGap = 12;
    // Three bars of 10 and a gap of 12 make 42 pixels for each pose.
    const int groupHeight = EvaluatedFrameCount * barHeight + groupGap;
    int nameWidth = 0;
    double lowest = 1e9, highest = 0;
    for (const PoseEvaluation &result : results) {
        nameWidth = std::max(nameWidth, labelWidth(result.pose.name, scale));
        for (int frame = 0; frame < EvaluatedFrameCount; frame++) {
            const double psnr = peakSignalToNoise(result.edges[frame]);
            // An infinite or undefined figure has no place on the axis and would spoil its range.
            if (!std::isfinite(psnr)) continue;
            lowest = std::min(lowest, psnr);
            highest = std::max(highest, psnr);
        }
    }
    // Without a finite figure above zero the axis runs from 0 to 15, so the division in xOf stays
    // valid.
    if (highest <= 0) lowest = 0, highest = 10;
    // The axis starts a step below the lowest bar so that differences of a few decibels show; every
    // bar carries its value.
    const double step = 5;
    // A lowest figure of 31.2 gives 6 * 5 - 5 = 25.
    const double axisLow = std::max(0.0, std::floor(lowest / step) * step - step);
    // The small addition moves a highest figure of exactly 40 on to 45, so that its bar ends
    // before the chart does; 38 gives 40.
    const double axisHigh = std::ceil(highest / step + 0.01) * step;

    const int left = 16 + nameWidth + 12, chartWidth = 640, top = 70;
    const int chartHeight = int(results.getCount()) * groupHeight + groupGap;
    Image plot;
    // The margin on the right leaves room for the value written after a bar of full length.
    if (!blank(plot, left + chartWidth + 70, top + chartHeight + 50, White)) return false;
    drawLabel(plot, 16, 12, "EDGE-PIXEL PSNR (DB) AGAINST THE 4X4 REFERENCE", Black, scale);
    const char *legend[EvaluatedFrameCount] = {"EDGE PASS OFF", "EDGE PASS ON", "PEER 2X2 SUPERSAMPLED"};
    int legendX = 16;
    for (int frame = 0; frame < EvaluatedFrameCount; frame++) {
        fillRect(plot, legendX, 40, 14, 14, FrameColors[frame]);
        // Moves on by the text's width, which drawLabel returns, plus the colour square and the
        // spacing.
        legendX += 22 + drawLabel(plot, legendX + 20, 40, legend[frame], Black, scale) + 24;
    }

    // On an axis from 25 to 40, 31.2 dB lies 6.2 / 15 * 640, rounded to 265 pixels, right of the
    // chart's left side.
    auto xOf = [&](double db) { return left + int(std::lround((db - axisLow) / (axisHigh - axisLow) * chartWidth)); };
    for (double db = axisLow; db <= axisHigh + 1e-9; db += step) {
        const int x = xOf(db);
        fillRect(plot, x, top, 1, chartHeight, LightGrey);
        fillRect(plot, x, top + chartHeight, 1, 6, Black);
        char tick[16];
        std::snprintf(tick, sizeof(tick), "%.0f", db);
        drawLabel(plot, x - labelWidth(tick, scale) / 2, top + chartHeight + 10, tick, Black, scale);
    }
    drawLabel(plot, left + chartWidth + 24, top + chartHeight + 10, "DB", Grey, scale);

    for (unsigned i = 0; i < results.getCount(); i++) {
        const PoseEvaluation &result = results[i];
        const int groupTop = top + groupGap + int(i) * groupHeight;
        // Names are aligned to the right, ending 12 pixels before the axis, and centred on their
        // three bars.
        drawLabel(plot, left - 12 - labelWidth(result.pose.name, scale), groupTop + (groupHeight - groupGap) / 2 - 7,
                  result.pose.name, Black, scale);
        for (int frame = 0; frame < EvaluatedFrameCount; frame++) {
            const double psnr = peakSignalToNoise(result.edges[frame]);
            const int y = groupTop + frame * barHeight;
            // Equal pictures get a bar across the whole chart, and a pose with nothing to compare
            // gets no bar, only its N/A.
            const int end = std::isnan(psnr) ? left : std::isinf(psnr) ? left + chartWidth : xOf(psnr);
            // One pixel less than the bar's pitch keeps a white line between neighbours.
            fillRect(plot, left, y, end - left, barHeight - 1, FrameColors[frame]);
            drawLabel(plot, end + 4, y + 1, decibels(psnr).c_str(), Grey, 1);
        }
    }
    // The axes are drawn last, over the first column of the bars.
    fillRect(plot, left, top, 1, chartHeight + 1, Black);
    fillRect(plot, left, top + chartHeight, chartWidth + 1, 1, Black);
    return save(plot, path);
}
