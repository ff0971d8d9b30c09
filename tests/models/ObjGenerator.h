// Writes procedural OBJ files for the reader's tests and benchmarks: a wavy grid of quads with
// triangles, hexagons, negative indices, groups, material switches and numbers with exponents.
#pragma once

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace objgen {

// The materials the generated files switch between, as a material library; dotted names must stay
// apart from each other.
inline const char *materialLibrary() { return "newmtl Stone\nnewmtl Metal.001\nnewmtl Metal.002\n"; }

inline void appendLine(std::string &out, const char *lineBreak, const char *format, ...)
    __attribute__((format(printf, 3, 4)));
inline void appendLine(std::string &out, const char *lineBreak, const char *format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    out += line;
    out += lineBreak;
}

// columns × rows cells, two triangles each. One texture coordinate per grid point, one normal per
// grid row. Cell row r is written after grid row r + 1: rows r % 4 == 1 with negative indices,
// rows r % 5 == 3 as hexagons over two cells, rows r % 7 == 2 as triangles; row 0 comes before the
// first material switch.
inline std::string generateObj(unsigned columns, unsigned rows, const char *lineBreak = "\n") {
    static const char *materials[] = {"Stone", "Metal.001", "Metal.002"};
    std::string out;
    out.reserve(size_t(columns + 1) * (rows + 1) * 110);
    appendLine(out, lineBreak, "# generated grid %ux%u", columns, rows);
    appendLine(out, lineBreak, "mtllib grid.mtl");
    appendLine(out, lineBreak, "o grid");
    const unsigned pointsPerRow = columns + 1;
    auto writeGridRow = [&](unsigned y) {
        for (unsigned x = 0; x <= columns; x++) {
            // A gentle wave, so that every face stays close to the ground plane and convex seen from
            // above, as the reader's fan needs; every fifth point sits a hair off the ground plane, so
            // that its height has an exponent.
            const double height =
                x % 5 == 0 ? 3e-5 * std::sin(0.7 * x + 0.3 * y) : 0.02 * std::sin(0.05 * x) * std::cos(0.07 * y);
            appendLine(out, lineBreak, "v %.7g %.7g %.7g", x * 0.125 - 40.0, height, y * -0.25 + 1.0);
            appendLine(out, lineBreak, "vt %.6g %.6g", x / double(columns), 1.0 - y / double(rows));
        }
        const double slope = std::cos(0.07 * y);
        appendLine(out, lineBreak, "vn %.6g %.6g %.6g", 0.0, slope, std::sqrt(1.0 - slope * slope));
    };
    auto corner = [&](unsigned x, unsigned y, unsigned cellRow, bool negative, char *text, size_t size) {
        const long point = long(y) * pointsPerRow + x + 1, normal = long(y) + 1;
        if (negative) {
            const long points = long(cellRow + 2) * pointsPerRow, normals = long(cellRow) + 2;
            std::snprintf(text, size, "%ld/%ld/%ld", point - points - 1, point - points - 1, normal - normals - 1);
        } else {
            std::snprintf(text, size, "%ld/%ld/%ld", point, point, normal);
        }
    };

    writeGridRow(0);
    for (unsigned r = 0; r < rows; r++) {
        writeGridRow(r + 1);
        if (r > 0) {
            if (r % 6 == 0) appendLine(out, lineBreak, "g band%u", r);
            appendLine(out, lineBreak, "usemtl %s", materials[(r * 7 / 3) % 3]);
            appendLine(out, lineBreak, "s %u", r % 2);
        }
        const bool negative = r % 4 == 1;
        char a[64], b[64], c[64], d[64], e[64], f[64];
        for (unsigned x = 0; x < columns; x++) {
            corner(x, r, r, negative, a, sizeof(a));
            corner(x + 1, r, r, negative, b, sizeof(b));
            corner(x + 1, r + 1, r, negative, c, sizeof(c));
            corner(x, r + 1, r, negative, d, sizeof(d));
            if (r % 5 == 3 && x + 1 < columns) {
                corner(x + 2, r, r, negative, e, sizeof(e));
                corner(x + 2, r + 1, r, negative, f, sizeof(f));
                appendLine(out, lineBreak, "f %s %s %s %s %s %s", a, b, e, f, c, d);
                x++;
            } else if (r % 7 == 2) {
                appendLine(out, lineBreak, "f %s %s %s", a, b, c);
                appendLine(out, lineBreak, "f %s %s %s", a, c, d);
            } else {
                appendLine(out, lineBreak, "f %s %s %s %s", a, b, c, d);
            }
        }
    }
    return out;
}

}  // namespace objgen
