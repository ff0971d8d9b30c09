// The initial data of every subresource of an image, in the order the device takes it: array slices
// outermost, then cube faces, then mip levels, each entry pointing into the image's own pixels.
#pragma once

#include "math/Array.h"
#include "device/DeviceTypes.h"

class Image;

// Replaces the contents of `entries`. False for an image without pixels.
bool collectSubresources(const Image &image, Array<SubresourceData> &entries);
