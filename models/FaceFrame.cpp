/*
 * Solves the triangle's edges against its texture edges for the frame, replacing each direction
 * that can't be normalised.
 */
#include "FaceFrame.h"

#include <cmath>
#include <cstddef>

namespace {

vec3 normalizeOr(const vec3 &v, const vec3 &fallback) {
    const float lengthSquared = dot(v, v);
    // The negated test catches NaN as well as zero; an overflowed square also takes the fallback.
    if (!(lengthSquared > 0.0f) || !std::isfinite(lengthSquared)) return fallback;
    return v * (1.0f / std::sqrt(lengthSquared));
}

vec3 perpendicularTo(const vec3 &n) {
    // The axis must not be nearly parallel to n, or the subtraction would leave almost nothing to
    // normalise.
    const vec3 axis = std::fabs(n.x) < 0.9f ? vec3(1, 0, 0) : vec3(0, 1, 0);
    return normalize(axis - n * dot(n, axis));
}

float component(const VertexStream &stream, uint32_t index, unsigned j) {
    return j < stream.componentCount ? stream.values[size_t(index) * stream.componentCount + j] : 0.0f;
}

}  // namespace

FaceFrame computeFaceFrame(const vec3 corner[3], const float uv[3][2]) {
    const vec3 e1 = corner[1] - corner[0], e2 = corner[2] - corner[0];
    const float ds1 = uv[1][0] - uv[0][0], dt1 = uv[1][1] - uv[0][1];
    const float ds2 = uv[2][0] - uv[0][0], dt2 = uv[2][1] - uv[0][1];
    // Infinite when the texture coordinates span no area; the products then become infinite or
    // NaN, which normalizeOr replaces.
    const float r = 1.0f / (ds1 * dt2 - ds2 * dt1);

    FaceFrame frame;
    const vec3 none(0, 0, 0);
    frame.normal = normalizeOr(cross(e1, e2), none);
    if (frame.normal == none) return FaceFrame{vec3(1, 0, 0), vec3(0, 1, 0), vec3(0, 0, 1)};
    frame.tangent = normalizeOr(r * (e1 * dt2 - e2 * dt1), perpendicularTo(frame.normal));
    // The fallback uses the finished tangent, so the tangent comes first. Otherwise the binormal
    // follows the texture and need not be perpendicular to it.
    frame.binormal = normalizeOr(r * (e2 * ds1 - e1 * ds2), cross(frame.normal, frame.tangent));
    return frame;
}

vec3 streamValueAsVec3(const VertexStream &stream, uint32_t index) {
    return vec3(component(stream, index, 0), component(stream, index, 1), component(stream, index, 2));
}

void streamValueAsUv(const VertexStream &stream, uint32_t index, float uv[2]) {
    uv[0] = component(stream, index, 0);
    uv[1] = component(stream, index, 1);
}
