#include "demo/LightSphere.h"

#include "math/Vector.h"
#include "models/ArrayMemory.h"
#include "models/VertexAttribute.h"

namespace {

constexpr int SubdivisionLevel = 3;
constexpr unsigned FaceCount = 8;
constexpr unsigned CornerCount = FaceCount * 3 << (2 * SubdivisionLevel);  // each level splits every triangle in four

// Each triangle becomes its corner triangles and the middle one, from edge midpoints pushed onto the
// sphere. A midpoint depends only on its two parent corners, so neighbours share it bit for bit.
void subdivide(const vec3 &a, const vec3 &b, const vec3 &c, int level, vec3 *&out) {
    if (level == 0) {
        *out++ = a;
        *out++ = b;
        *out++ = c;
        return;
    }
    const vec3 ab = normalize(a + b), bc = normalize(b + c), ac = normalize(a + c);
    subdivide(a, ab, ac, level - 1, out);
    subdivide(ab, bc, ac, level - 1, out);
    subdivide(ab, b, bc, level - 1, out);
    subdivide(ac, bc, c, level - 1, out);
}

}  // namespace

void buildLightSphere(Model &sphere) {
    const vec3 px(1, 0, 0), nx(-1, 0, 0), py(0, 1, 0), ny(0, -1, 0), pz(0, 0, 1), nz(0, 0, -1);
    const vec3 faces[FaceCount][3] = {
        {ny, nx, nz}, {ny, nz, px}, {ny, px, pz}, {ny, pz, nx},
        {py, nz, nx}, {py, nx, pz}, {py, pz, px}, {py, px, nz},
    };

    vec3 *positions = allocateArray<vec3>(CornerCount);
    vec3 *out = positions;
    for (const vec3(&face)[3] : faces) subdivide(face[0], face[1], face[2], SubdivisionLevel, out);

    // Without indices the model numbers the corners 0 ... CornerCount - 1 itself.
    sphere.appendStream(reinterpret_cast<float *>(positions), nullptr, CornerCount, 3, AttributePosition);
    sphere.appendBatch(0, CornerCount, 0, 0);
    sphere.setIndexCount(CornerCount);
}
