#include "demo/EdgeExtraction.h"

#include "models/IndexHash.h"
#include "platform/MessageBox.h"

#include <cstdint>

namespace {

struct Edge {
    uint32_t lowIndex, highIndex;
    vec3 normal;  // of the first triangle that had this edge
    bool removed;
};

// Faces meeting at less than about 8.1 degrees count as one surface.
constexpr float CoplanarDot = 0.99f;

}  // namespace

bool extractEdgeLines(const Model &model, Array<EdgeLineVertex> &lines) {
    lines.release();
    const unsigned indexCount = model.getIndexCount();
    if (indexCount == 0 || model.getStreamCount() == 0) return true;

    // Every corner can start at most one edge of its triangle, so indexCount entries always suffice.
    const unsigned tableSize = indexCount / 8 ? indexCount / 8 : 1;
    if (!IndexHash::fits(2, tableSize, indexCount)) {
        showError("The model is too large to extract its edges");
        return false;
    }
    IndexHash edgeIndex(2, tableSize, indexCount);
    Array<Edge> edges;

    const VertexStream &stream = model.getStream(0);
    const vec3 *positions = reinterpret_cast<const vec3 *>(stream.values);
    const uint32_t *corners = stream.indices;
    for (unsigned t = 0; t + 2 < indexCount; t += 3) {
        const uint32_t i0 = corners[t], i1 = corners[t + 1], i2 = corners[t + 2];
        // A degenerate triangle's normal is NaN: it never removes an edge, nor is an edge it starts removed.
        const vec3 normal = normalize(cross(positions[i1] - positions[i0], positions[i2] - positions[i0]));
        const uint32_t ends[3][2] = {{i2, i0}, {i0, i1}, {i1, i2}};
        for (const uint32_t(&end)[2] : ends) {
            const uint32_t key[2] = {end[0] < end[1] ? end[0] : end[1], end[0] < end[1] ? end[1] : end[0]};
            uint32_t number;
            if (edgeIndex.findOrAdd(key, number)) {
                // Always against the first triangle's normal, so a removal is never undone.
                if (dot(edges[number].normal, normal) > CoplanarDot) edges[number].removed = true;
            } else {
                edges.add(Edge{key[0], key[1], normal, false});
            }
        }
    }

    lines.reserve(2 * edges.getCount());
    for (const Edge &edge : edges) {
        if (edge.removed) continue;
        const vec3 &low = positions[edge.lowIndex], &high = positions[edge.highIndex];
        lines.add(EdgeLineVertex{low, high});
        lines.add(EdgeLineVertex{high, low});
    }
    return true;
}
