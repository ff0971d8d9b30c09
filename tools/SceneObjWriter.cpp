#include "tools/SceneObjWriter.h"

#include "models/IndexHash.h"
#include "platform/OutputFile.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

const char *const MaterialNames[SceneMaterialCount] = {"Wood", "Wall", "FloorPlanks", "LightPanel", "FloorPlanks2"};

// Positions to a thousandth of a unit, texture coordinates to a ten-thousandth of a repeat.
constexpr int PositionDecimals = 3, TexCoordDecimals = 4;

int32_t toFixed(float value, int decimals) { return int32_t(std::lround(double(value) * std::pow(10.0, decimals))); }

// " -12.5" from -12500 with three decimals: the reader takes a sign token and then digits and points.
void printFixed(OutputFile &file, int32_t value, int decimals) {
    int32_t scale = 1;
    for (int i = 0; i < decimals; i++) scale *= 10;
    const int64_t magnitude = value < 0 ? -int64_t(value) : value;
    file.print(value < 0 ? " -%lld" : " %lld", (long long)(magnitude / scale));
    int64_t fraction = magnitude % scale;
    if (!fraction) return;
    char digits[16];
    int count = decimals;
    while (fraction % 10 == 0) fraction /= 10, count--;
    std::snprintf(digits, sizeof(digits), "%0*lld", count, (long long)fraction);
    file.print(".%s", digits);
}

// Numbers the distinct keys in order of first use and writes each new one as a statement.
class FixedPointList {
public:
    FixedPointList(const char *statement, unsigned components, int decimals, unsigned maxEntries)
        : statement(statement), components(components), decimals(decimals), hash(components, maxEntries, maxEntries) {}

    uint32_t find(OutputFile &file, const float *values) {
        uint32_t key[3], index;
        for (unsigned c = 0; c < components; c++) key[c] = uint32_t(toFixed(values[c], decimals));
        if (!hash.findOrAdd(key, index)) {
            file.print("%s", statement);
            for (unsigned c = 0; c < components; c++) printFixed(file, int32_t(key[c]), decimals);
            file.print("\n");
        }
        return index;
    }

private:
    const char *statement;
    unsigned components;
    int decimals;
    IndexHash hash;
};

}  // namespace

bool writeSceneObj(const SceneMesh &mesh, const char *path) {
    OutputFile file;
    if (!file.open(path)) {
        std::fprintf(stderr, "%s\n", writeFailureText(path).c_str());
        return false;
    }
    const Array<SceneTriangle> &triangles = mesh.getTriangles();
    const unsigned corners = triangles.getCount() * 3;
    file.print("# The corridor level of the demo, %u triangles in %d materials.\n", triangles.getCount(),
               int(SceneMaterialCount));
    file.print("# z is negated: the demo mirrors the level along z after loading it.\n");

    // Points and texture coordinates first, in the order the faces use them; the faces refer to them
    // by number (from 1) and follow grouped by material.
    Array<uint32_t> positionOf, texCoordOf;
    FixedPointList positions("v", 3, PositionDecimals, corners), texCoords("vt", 2, TexCoordDecimals, corners);
    for (int m = 0; m < SceneMaterialCount; m++) {
        for (const SceneTriangle &t : triangles) {
            if (t.material != m) continue;
            for (int i = 0; i < 3; i++) {
                const float mirrored[3] = {t.corners[i].x, t.corners[i].y, -t.corners[i].z};
                positionOf.add(positions.find(file, mirrored));
                texCoordOf.add(texCoords.find(file, t.texCoords[i]));
            }
        }
    }
    unsigned corner = 0;
    for (int m = 0; m < SceneMaterialCount; m++) {
        file.print("usemtl %s\n", MaterialNames[m]);
        for (const SceneTriangle &t : triangles) {
            if (t.material != m) continue;
            file.print("f");
            for (int i = 0; i < 3; i++, corner++)
                file.print(" %u/%u", positionOf[corner] + 1, texCoordOf[corner] + 1);
            file.print("\n");
        }
    }
    if (!file.finish()) {
        std::fprintf(stderr, "%s\n", writeFailureText(path).c_str());
        return false;
    }
    return true;
}
