/*
 * Builds a unit sphere as a plain triangle list by splitting an octahedron's faces, the recursive
 * calls writing through one shared output pointer into a buffer sized beforehand.
 */
#include "demo/LightSphere.h"

#include "math/Vector.h"

#include <cstdlib>
#include <initializer_list>

namespace {

void subdivide(const vec3 &a, const vec3 &b, const vec3 &c, int levels, float *&out) {
    if (levels == 0) {
        for (const vec3 *v : {&a, &b, &c}) {
            *out++ = v->x;
            *out++ = v->y;
            *out++ = v->z;
        }
        return;
    }
    // Normalizing moves each edge's midpoint out to the unit sphere; the four smaller triangles
    // keep the corner order, which face culling depends on.
    vec3 ab = normalize(a + b), bc = normalize(b + c), ca = normalize(c + a);
    subdivide(a, ab, ca, levels - 1, out);
    subdivide(ab, b, bc, levels - 1, out);
    subdivide(ca, bc, c, levels - 1, out);
    subdivide(ab, bc, ca, levels - 1, out);
}

}  // namespace

// An octahedron subdivided three times, until the light-volume sphere replaces this.
void buildLightSphere(Model &sphere) {
    const vec3 px(1, 0, 0), nx(-1, 0, 0), py(0, 1, 0), ny(0, -1, 0), pz(0, 0, 1), nz(0, 0, -1);
    const vec3 faces[8][3] = {{py, pz, px}, {py, px, nz}, {py, nz, nx}, {py, nx, pz},
                              {ny, px, pz}, {ny, nz, px}, {ny, nx, nz}, {ny, pz, nx}};
    // Each level makes four triangles of one, so 3 levels give 64 a face and 1536 corners in all;
    // with more levels and the same count, subdivide would write past the buffer.
    const unsigned corners = 8 * 64 * 3;
    float *values = static_cast<float *>(std::malloc(corners * 3 * sizeof(float)));
    float *out = values;
    for (const auto &f : faces) subdivide(f[0], f[1], f[2], 3, out);
    sphere.setIndexCount(corners);
    sphere.appendStream(values, nullptr, corners, 3, AttributePosition);
    sphere.appendBatch(0, corners, 0, corners);
}
