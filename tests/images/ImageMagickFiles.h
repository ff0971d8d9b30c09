// ImageMagick's convert as an independent image coder for the readers' tests.
#pragma once

#include "tests/images/TestFiles.h"

#include <cstdlib>
#include <string>

inline bool run(const std::string &command) { return std::system((command + " 2>/dev/null").c_str()) == 0; }

// convert's decoding of a file as 8-bit or 16-bit RGBA (16-bit little-endian). convert keeps a Targa
// file's row order as stored and its origin as a tag; -auto-orient applies the tag.
inline Bytes decodedByImageMagick(const std::string &path, int bits, const std::string &options = "") {
    const std::string out = path + ".rgba";
    if (!run("convert '" + path + "[0]' -auto-orient " + options + " -depth " + std::to_string(bits) +
             " -endian LSB rgba:'" + out + "'"))
        return {};
    return readFile(out);
}
