// How far an RGB8 picture is from a reference of the same size: sums of absolute and squared channel
// differences, over every pixel or only those a mask picks, and the mean absolute error and peak
// signal-to-noise ratio made from them. Sums of several pictures add up to pooled figures.
#pragma once

#include "images/Image.h"
#include "math/Array.h"

#include <cstdint>

struct ErrorSums {
    double absolute = 0;  // in 8-bit steps
    double squared = 0;
    uint64_t values = 0;  // channel values compared: three per pixel
};

// Adds the differences of the pixels whose mask byte is not 0 (every pixel for no mask). False, with
// nothing added, when the images are not both RGB8 of one size or the mask's length differs.
bool addImageError(const Image &image, const Image &reference, const Array<uint8_t> *mask, ErrorSums &sums);
void addErrorSums(ErrorSums &total, const ErrorSums &part);

// Mean absolute difference per channel value, in 8-bit steps; NaN when nothing was compared.
double meanAbsoluteError(const ErrorSums &sums);
// 10 log10(255² / mean squared error) in decibels: infinity for equal pictures, NaN when nothing was
// compared.
double peakSignalToNoise(const ErrorSums &sums);

// 1 for every pixel where some channel of the two RGB8 pictures differs by more than `threshold`,
// else 0, rows top to bottom; the count of marked pixels, or -1 when the images don't match.
long markDifferences(const Image &image, const Image &reference, int threshold, Array<uint8_t> &mask);
