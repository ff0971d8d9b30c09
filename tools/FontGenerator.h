// Renders the bitmap font's glyph atlas and writes Textures/Fonts/Future.dds and Future.font under
// the data root, with a PNG preview of the atlas in the preview folder.
#pragma once

// False after a message on standard error when the font can't be rendered or a file can't be written.
bool writeFont(const char *dataRoot, const char *previewFolder);
