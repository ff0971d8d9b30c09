// PNG pictures of the generated data for people to look at: single previews and the contact sheet
// that shows all of them together.
#pragma once

// The dark background of the previews that aren't textures, RGB.
constexpr unsigned char PreviewBackground[3] = {40, 42, 46};

// Writes 8-bit pixels (1 grey, 3 RGB or 4 RGBA channels, rows top to bottom) as a PNG file. False
// after a message on standard error when the file can't be written.
bool writePreviewPng(const char *path, int width, int height, int channels, const unsigned char *pixels);

// Reads the previews of the ten textures and the font from the preview folder and writes them side by
// side, on a dark background, as contact-sheet.png there. False after a message on standard error.
bool writeContactSheet(const char *previewFolder);
