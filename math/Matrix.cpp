/*
 * Builds the transforms for column vectors, so the rightmost factor of a product acts first and a
 * translation sits in the last column. The camera code chains these builders into one matrix and
 * inverts it. The projection and the depth remap belong together: the first yields depths from -w
 * to w, and the second moves them into 0 to w.
 */
#include "Matrix.h"

#include <cmath>

mat4::mat4(float m00, float m01, float m02, float m03,
           float m10, float m11, float m12, float m13,
           float m20, float m21, float m22, float m23,
           float m30, float m31, float m32, float m33)
    : rows{vec4(m00, m01, m02, m03), vec4(m10, m11, m12, m13), vec4(m20, m21, m22, m23),
           vec4(m30, m31, m32, m33)} {}

void mat4::translate(const vec3 &v) {
    // Multiplying by a translation on the right changes only the last column. Each new w reads
    // just x, y and z of its own row, so the update can be done in place.
    for (vec4 &r : rows) r.w += r.x * v.x + r.y * v.y + r.z * v.z;
}

mat4 identity4() {
    return mat4(1, 0, 0, 0,
                0, 1, 0, 0,
                0, 0, 1, 0,
                0, 0, 0, 1);
}

mat4 operator*(const mat4 &a, const mat4 &b) {
    mat4 result;
    for (int i = 0; i < 4; i++) {
        for (int j = 0; j < 4; j++) {
            result.at(i, j) = a.at(i, 0) * b.at(0, j) + a.at(i, 1) * b.at(1, j) +
                              a.at(i, 2) * b.at(2, j) + a.at(i, 3) * b.at(3, j);
        }
    }
    return result;
}

mat4 operator*(const mat4 &m, float s) {
    return mat4(m.rows[0] * s, m.rows[1] * s, m.rows[2] * s, m.rows[3] * s);
}

vec4 operator*(const mat4 &m, const vec4 &v) {
    return vec4(dot(m.rows[0], v), dot(m.rows[1], v), dot(m.rows[2], v), dot(m.rows[3], v));
}

// Exact comparison without tolerance: 0 equals -0, and a matrix holding a NaN differs even from
// itself.
bool operator==(const mat4 &a, const mat4 &b) {
    for (int r = 0; r < 4; r++) {
        if (!(a.rows[r] == b.rows[r])) return false;
    }
    return true;
}

mat4 inverse(const mat4 &m) {
    const float *e = m.data();
    // 2x2 sub-determinants of the lower two rows and of the upper two rows.
    float lo01 = e[8] * e[13] - e[9] * e[12], lo02 = e[8] * e[14] - e[10] * e[12];
    float lo03 = e[8] * e[15] - e[11] * e[12], lo12 = e[9] * e[14] - e[10] * e[13];
    float lo13 = e[9] * e[15] - e[11] * e[13], lo23 = e[10] * e[15] - e[11] * e[14];
    float up01 = e[0] * e[5] - e[1] * e[4], up02 = e[0] * e[6] - e[2] * e[4];
    float up03 = e[0] * e[7] - e[3] * e[4], up12 = e[1] * e[6] - e[2] * e[5];
    float up13 = e[1] * e[7] - e[3] * e[5], up23 = e[2] * e[7] - e[3] * e[6];

    // The transposed cofactors: the first two columns come from the lower sub-determinants, the
    // last two from the upper ones. Times m this gives det on the diagonal and zero elsewhere.
    mat4 adj(
        e[5] * lo23 - e[6] * lo13 + e[7] * lo12, -e[1] * lo23 + e[2] * lo13 - e[3] * lo12,
        e[13] * up23 - e[14] * up13 + e[15] * up12, -e[9] * up23 + e[10] * up13 - e[11] * up12,

        -e[4] * lo23 + e[6] * lo03 - e[7] * lo02, e[0] * lo23 - e[2] * lo03 + e[3] * lo02,
        -e[12] * up23 + e[14] * up03 - e[15] * up02, e[8] * up23 - e[10] * up03 + e[11] * up02,

        e[4] * lo13 - e[5] * lo03 + e[7] * lo01, -e[0] * lo13 + e[1] * lo03 - e[3] * lo01,
        e[12] * up13 - e[13] * up03 + e[15] * up01, -e[8] * up13 + e[9] * up03 - e[11] * up01,

        -e[4] * lo12 + e[5] * lo02 - e[6] * lo01, e[0] * lo12 - e[1] * lo02 + e[2] * lo01,
        -e[12] * up12 + e[13] * up02 - e[14] * up01, e[8] * up12 - e[9] * up02 + e[10] * up01);

    // Row 0 of the adjugate times column 0 of m, which reuses cofactors already computed.
    float det = e[0] * adj.at(0, 0) + e[4] * adj.at(0, 1) + e[8] * adj.at(0, 2) + e[12] * adj.at(0, 3);
    return adj * (1.0f / det);
}

mat4 translationMatrix(const vec3 &v) {
    return mat4(1, 0, 0, v.x,
                0, 1, 0, v.y,
                0, 0, 1, v.z,
                0, 0, 0, 1);
}

mat4 scaleMatrix(const vec3 &s) {
    return mat4(s.x, 0, 0, 0,
                0, s.y, 0, 0,
                0, 0, s.z, 0,
                0, 0, 0, 1);
}

// With a = 0 and b = pi/2 the x axis goes to +z, the opposite turn from the usual right-handed Ry;
// callers choose their signs by this.
mat4 pitchYawMatrix(float a, float b) {
    float c1 = std::cos(a), s1 = std::sin(a);
    float c2 = std::cos(b), s2 = std::sin(b);
    return mat4(c2, 0, -s2, 0,
                -s1 * s2, c1, -s1 * c2, 0,
                c1 * s2, s1, c1 * c2, 0,
                0, 0, 0, 1);
}

mat4 perspectiveMatrix(int width, int height) {
    const float k = std::cos(0.6f) / std::sin(0.6f);
    const float n = 20.0f, f = 4000.0f;
    // The last row copies z into w, so the later division by w shrinks distant things. At z = 20
    // the depth row gives (-4020 * 20 + 160000) / 3980 = 20, which is +w; at z = 4000 it gives
    // -4000.
    return mat4(k * float(height) / float(width), 0, 0, 0,
                0, k, 0, 0,
                0, 0, -(f + n) / (f - n), 2 * f * n / (f - n),
                0, 0, 1, 0);
}

mat4 remapDepthRange(const mat4 &p) {
    // Near depth (20 + 20) / 2 = 20 divides by w to 1, far depth (-4000 + 4000) / 2 to 0: the
    // reversed range.
    return mat4(p.rows[0], p.rows[1], (p.rows[2] + p.rows[3]) * 0.5f, p.rows[3]);
}
