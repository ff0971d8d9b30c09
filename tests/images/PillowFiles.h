// Pillow, run through Debian's Python, as a second independent image coder for the readers' tests:
// it writes the test picture or given pixels in a mode and file format of its own choosing, and
// decodes files to RGBA8.
#pragma once

#include "tests/images/TestFiles.h"

#include <cstdlib>
#include <string>

namespace pillow {

constexpr int Width = 37, Height = 23;  // odd, and not a multiple of 4

inline bool runPython(const std::string &script) {
    const std::string path = scratchPath("pillow.py");
    Bytes text;
    putText(text, script.c_str());
    writeFile("pillow.py", text);
    return std::system(("/usr/bin/python3 '" + path + "' 2>/dev/null").c_str()) == 0;
}

// Writes the 37x23 test picture (a gradient with varying alpha) converted to Pillow `mode` ("1", "L",
// "LA", "P", "RGB", "RGBA") with Pillow's save options, e.g. "compression='tga_rle', orientation=1".
inline bool writePicture(const std::string &path, const std::string &mode, const std::string &options = "") {
    return runPython("from PIL import Image\n"
                     "im = Image.new('RGBA', (37, 23))\n"
                     "im.putdata([(x * 7, y * 11, (x * y * 3) & 255, 255 - (x + y) * 4)"
                     " for y in range(23) for x in range(37)])\n"
                     "mode = '" + mode + "'\n"
                     "im = im.convert('RGB').quantize(16) if mode == 'P' else im.convert(mode)\n"
                     "im.save('" + path + "'" + (options.empty() ? "" : ", " + options) + ")\n");
}

// Writes w x h given pixels of Pillow `mode` ("L", "LA", "RGB", "RGBA") to path, in the file format
// its extension names.
inline bool writePixels(const std::string &path, const std::string &mode, int w, int h, const Bytes &pixels) {
    const std::string raw = writeFile("pillow-source.raw", pixels);
    return runPython("from PIL import Image\n"
                     "Image.frombytes('" + mode + "', (" + std::to_string(w) + ", " + std::to_string(h) +
                     "), open('" + raw + "', 'rb').read()).save('" + path + "')\n");
}

// Pillow's decoding of a file as RGBA8, top row first; empty when Pillow can't read it.
inline Bytes decode(const std::string &path) {
    const std::string out = path + ".pillow.rgba";
    if (!runPython("from PIL import Image\n"
                   "open('" + out + "', 'wb').write(Image.open('" + path + "').convert('RGBA').tobytes())\n"))
        return {};
    return readFile(out);
}

}  // namespace pillow
