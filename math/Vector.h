// Three- and four-component float vectors; a vec4 also serves as a plane (unit normal in x, y, z and
// the offset in w).
#pragma once

#include <cmath>

// Must stay exactly three packed floats: Model::addFaceFrames copies whole vectors into float
// arrays by sizeof(vec3).
struct vec3 {
    float x, y, z;
    vec3() : x(0), y(0), z(0) {}
    vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
};

// The order x, y, z, w is relied on: mat4 reaches its columns by counting floats from x.
struct vec4 {
    float x, y, z, w;
    vec4() : x(0), y(0), z(0), w(0) {}
    vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    vec4(const vec3 &v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}
    vec3 xyz() const { return vec3(x, y, z); }
};

inline vec3 operator+(const vec3 &a, const vec3 &b) { return vec3(a.x + b.x, a.y + b.y, a.z + b.z); }
inline vec3 operator-(const vec3 &a, const vec3 &b) { return vec3(a.x - b.x, a.y - b.y, a.z - b.z); }
inline vec3 operator-(const vec3 &a) { return vec3(-a.x, -a.y, -a.z); }
inline vec3 operator*(const vec3 &a, float s) { return vec3(a.x * s, a.y * s, a.z * s); }
inline vec3 operator*(float s, const vec3 &a) { return a * s; }
inline vec3 &operator+=(vec3 &a, const vec3 &b) { return a = a + b; }
inline vec3 &operator-=(vec3 &a, const vec3 &b) { return a = a - b; }
inline vec3 &operator*=(vec3 &a, float s) { return a = a * s; }
// Exact, so computeFaceFrame can recognise the fallback it passed in. NaN equals nothing, and 0
// equals -0.
inline bool operator==(const vec3 &a, const vec3 &b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline bool operator!=(const vec3 &a, const vec3 &b) { return !(a == b); }

inline vec4 operator+(const vec4 &a, const vec4 &b) { return vec4(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w); }
inline vec4 operator-(const vec4 &a, const vec4 &b) { return vec4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w); }
inline vec4 operator*(const vec4 &a, float s) { return vec4(a.x * s, a.y * s, a.z * s, a.w * s); }
inline bool operator==(const vec4 &a, const vec4 &b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

inline float dot(const vec3 &a, const vec3 &b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float dot(const vec4 &a, const vec4 &b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
// The squares overflow to infinity for components beyond about 1.8e19, though the length itself
// would fit a float.
inline float length(const vec3 &v) { return std::sqrt(dot(v, v)); }

// Order matters: x cross y is z, while y cross x is -z, so swapping the arguments flips a
// triangle's front. Parallel vectors give zero.
inline vec3 cross(const vec3 &u, const vec3 &v) {
    return vec3(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
}

// Not guarded against the zero vector.
inline vec3 normalize(const vec3 &v) { return v * (1.0f / std::sqrt(dot(v, v))); }

// Signed distance of a point to a plane.
inline float planeDistance(const vec4 &plane, const vec3 &p) {
    // Adding w unscaled treats p as a point. The plane (0, 1, 0, -5) and p = (0, 7, 0) give 2, on
    // the front side. With an unnormalised normal, as in a triangle's edge planes, the result is
    // scaled by the normal's length and only its sign is directly usable.
    return plane.x * p.x + plane.y * p.y + plane.z * p.z + plane.w;
}
