// PNG pictures of the generated data for people to look at: single previews and the contact sheet
// that shows all of them together.
#pragma once

// The dark background of the previews that aren't textures, RGB.
constexpr unsigned char PreviewBackground[3] = {40, 42, 46};

class Image;

// Writes the picture's first level as a PNG file (Image::writePng). False after a message on
// standard error when the file can't be written.
bool writePreviewPng(const char *path, const Image &picture);

// Reads the previews of the ten textures and the font from the preview folder and writes them side by
// side, on a dark background, as contact-sheet.png there. False after a message on standard error.
bool writeContactSheet(const char *previewFolder);
