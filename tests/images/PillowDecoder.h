// Pillow (Debian's python3-pil) as a second independent image codec for the readers' tests: its
// decoding of a file as 8-bit RGBA, and files written by it.
#pragma once

#include "tests/images/TestFiles.h"

#include <cstdlib>
#include <string>

inline bool runPillow(const std::string &script) {
    return std::system(("/usr/bin/python3 -c '" + script + "' 2>/dev/null").c_str()) == 0;
}

// Empty when Pillow can't read the file.
inline Bytes decodedByPillow(const std::string &path) {
    const std::string out = path + ".pillow.rgba";
    if (!runPillow("from PIL import Image\nopen(\"" + out + "\", \"wb\").write(Image.open(\"" + path +
                   "\").convert(\"RGBA\").tobytes())"))
        return {};
    return readFile(out);
}

// Writes w x h pixels of the given Pillow mode ("L", "LA", "RGB", "RGBA") to path, the format chosen by
// its extension.
inline bool writtenByPillow(const std::string &path, const char *mode, int w, int h, const Bytes &pixels) {
    const std::string raw = writeFile("pillow-source.raw", pixels);
    return runPillow("from PIL import Image\nImage.frombytes(\"" + std::string(mode) + "\", (" + std::to_string(w) +
                     ", " + std::to_string(h) + "), open(\"" + raw + "\", \"rb\").read()).save(\"" + path + "\")");
}
