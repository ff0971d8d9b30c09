/*
 * Measures how far apart two RGB8 pictures are by walking their first levels channel by channel.
 * addImageError gathers ErrorSums, which can be pooled over several pictures before the two figure
 * functions turn them into a mean or decibels. markDifferences works apart from the sums and
 * yields a mask of the shape addImageError takes.
 */
#include "images/ImageComparison.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// Depth, level count and slices aren't compared: the callers read just the first width x height
// pixels.
bool sameRgb8(const Image &a, const Image &b) {
    return a.getFormat() == PixelFormat::RGB8 && b.getFormat() == PixelFormat::RGB8 && a.getPixels() &&
           b.getPixels() && a.getWidth() == b.getWidth() && a.getHeight() == b.getHeight();
}

size_t pixelCount(const Image &image) { return size_t(image.getWidth()) * size_t(image.getHeight()); }

}  // namespace

bool addImageError(const Image &image, const Image &reference, const Array<uint8_t> *mask, ErrorSums &sums) {
    if (!sameRgb8(image, reference)) return false;
    const size_t pixels = pixelCount(image);
    if (mask && mask->getCount() != pixels) return false;
    ErrorSums part;
    const uint8_t *a = image.getPixels(), *b = reference.getPixels();
    for (size_t i = 0; i < pixels; i++) {
        if (mask && !(*mask)[unsigned(i)]) continue;
        for (int c = 0; c < 3; c++) {
            const double d = std::abs(int(a[3 * i + c]) - int(b[3 * i + c]));
            part.absolute += d;
            part.squared += d * d;
        }
        part.values += 3;
    }
    addErrorSums(sums, part);
    return true;
}

void addErrorSums(ErrorSums &total, const ErrorSums &part) {
    total.absolute += part.absolute;
    total.squared += part.squared;
    total.values += part.values;
}

double meanAbsoluteError(const ErrorSums &sums) {
    if (sums.values == 0) return std::numeric_limits<double>::quiet_NaN();
    return sums.absolute / double(sums.values);
}

double peakSignalToNoise(const ErrorSums &sums) {
    if (sums.values == 0) return std::numeric_limits<double>::quiet_NaN();
    // Equal pictures would divide by zero below.
    if (sums.squared == 0) return std::numeric_limits<double>::infinity();
    // The mean squared error is squared / values; with every channel off by 1 it is 1, which gives
    // about 48.13 dB.
    return 10 * std::log10(255.0 * 255.0 * double(sums.values) / sums.squared);
}

long markDifferences(const Image &image, const Image &reference, int threshold, Array<uint8_t> &mask) {
    mask.release();
    if (!sameRgb8(image, reference)) return -1;
    const size_t pixels = pixelCount(image);
    mask.reserve(unsigned(pixels));
    const uint8_t *a = image.getPixels(), *b = reference.getPixels();
    long marked = 0;
    for (size_t i = 0; i < pixels; i++) {
        bool differs = false;
        // The comparison is strict: with threshold 2 a difference of 2 stays unmarked and 3 marks
        // the pixel.
        for (int c = 0; c < 3; c++) differs |= std::abs(int(a[3 * i + c]) - int(b[3 * i + c])) > threshold;
        mask.add(differs ? 1 : 0);
        marked += differs;
    }
    return marked;
}
