// Turns a texture painter into the demo's two files for one material: the sRGB base texture and the
// grey height map, each a DDS file with its full mip chain, plus a PNG preview of each.
#pragma once

#include "tools/TextureTexel.h"

// Writes <dataRoot>/Textures/<baseName>.dds and <heightName>.dds, and <previewFolder>/<name>.png for
// both. False after a message on standard error.
bool writeTexturePair(const char *dataRoot, const char *previewFolder, const char *baseName, const char *heightName,
                      TexturePainter paint);

// Creates the folder and any missing parents. False after a message on standard error.
bool makeFolder(const char *path);
