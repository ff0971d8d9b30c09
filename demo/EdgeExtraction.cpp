/*
 * Turns each triangle of the model's first stream into three lines, appended to the caller's array
 * as six vertices.
 */
#include "demo/EdgeExtraction.h"

// Every triangle edge, until the edge selection replaces this.
bool extractEdgeLines(const Model &model, Array<EdgeLineVertex> &lines) {
    if (model.getStreamCount() == 0) return false;
    const VertexStream &positions = model.getStream(0);
    auto at = [&](unsigned corner) {
        const float *p = positions.values + 3 * positions.indices[corner];
        return vec3(p[0], p[1], p[2]);
    };
    // An incomplete last triangle is skipped: with 7 indices, t takes 0 and 3.
    for (unsigned t = 0; t + 2 < model.getIndexCount(); t += 3) {
        for (unsigned e = 0; e < 3; e++) {
            vec3 a = at(t + e), b = at(t + (e + 1) % 3);
            lines.add({a, b});
            lines.add({b, a});
        }
    }
    return lines.getCount() > 0;
}
