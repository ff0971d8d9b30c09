// Generates the demo's five base textures and their height maps and writes them as DDS files in
// Textures/ under the data root, with a PNG preview of each in the preview folder.
#pragma once

// False after a message on standard error when a file can't be written.
bool writeTextures(const char *dataRoot, const char *previewFolder);
