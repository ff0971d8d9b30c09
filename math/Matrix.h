// A 4x4 float matrix stored row after row and applied to column vectors (M·v); in a product A·B, B
// acts first. Uploaded to shaders as its 16 floats in storage order.
#pragma once

#include "Vector.h"

struct mat4 {
    vec4 rows[4];

    mat4() = default;
    mat4(float m00, float m01, float m02, float m03,
         float m10, float m11, float m12, float m13,
         float m20, float m21, float m22, float m23,
         float m30, float m31, float m32, float m33);
    mat4(const vec4 &r0, const vec4 &r1, const vec4 &r2, const vec4 &r3) : rows{r0, r1, r2, r3} {}

    float &at(int r, int c) { return (&rows[r].x)[c]; }
    float at(int r, int c) const { return (&rows[r].x)[c]; }
    const float *data() const { return &rows[0].x; }

    // M becomes M·T(v), T the translation by v.
    void translate(const vec3 &v);
};

mat4 identity4();
mat4 operator*(const mat4 &a, const mat4 &b);
mat4 operator*(const mat4 &m, float s);
vec4 operator*(const mat4 &m, const vec4 &v);
bool operator==(const mat4 &a, const mat4 &b);

// General inverse through the adjugate; a singular matrix is not guarded against.
mat4 inverse(const mat4 &m);

mat4 translationMatrix(const vec3 &v);
mat4 scaleMatrix(const vec3 &s);

// Rx(a)·Ry(b).
mat4 pitchYawMatrix(float a, float b);

// The demo's projection: vertical field of view 1.2 radians, near 20, far 4000, viewing down +z.
// Near maps to clip depth +w and far to -w.
mat4 perspectiveMatrix(int width, int height);

// Rows 0, 1 and 3 kept, row 2 := (row 2 + row 3) / 2: clip depth [-w, w] becomes [0, w].
mat4 remapDepthRange(const mat4 &p);
