// Moving texels between client memory and OpenGL textures, one subresource region at a time, with
// the caller's pitches (rows of blocks for compressed formats).
#pragma once

#include "device/DeviceResources.h"

// Writes the region (in texels) of mip `mip`, array slice `slice`.
void writeTextureRegion(const Texture &texture, uint32_t mip, uint32_t slice, const Box &region, const void *data,
                        uint32_t rowPitch, uint32_t slicePitch);

// Reads a whole subresource, tightly packed, into `out` (rowPitch x rows x depth bytes).
void readTextureSubresource(const Texture &texture, uint32_t mip, uint32_t slice, void *out);

// The whole extent of one mip level.
Box wholeMip(const Texture &texture, uint32_t mip);
