/*
 * Sorts triangles into a binary tree by the planes of chosen triangles, cutting those that
 * straddle a plane, then answers segment and sphere queries by walking it. Added triangles wait in
 * a list that build consumes, so queries see them only after the next build. Nodes come from
 * blocks that are freed whole and never move, which keeps the child pointers valid while the tree
 * grows.
 */
#include "BspTree.h"


#include <cmath>

namespace {

// The dot product is b's distance from the plane minus a's. With distances 2 and -1, k is 2 / -3
// and the result lies two thirds of the way from a to b. Ends at equal distances would divide by
// zero.
vec3 edgeCrossing(const vec4 &plane, const vec3 &a, float distA, const vec3 &b) {
    float k = distA / dot(plane.xyz(), b - a);
    return a - (b - a) * k;
}

void appendPiece(Array<BspTriangle> &list, const vec3 &a, const vec3 &b, const vec3 &c, void *data) {
    list.add(makeBspTriangle(a, b, c, data));
}

}  // namespace

void BspTree::buildNode(BspNode *node, Array<BspTriangle> &list, const SplitterCosts &costs) {
    unsigned splitter = chooseSplitter(list, costs);
    node->tri = list[splitter];
    // The splitter must leave the list: none of its corners counts as behind its own plane, so a
    // single triangle would be passed to the front side for ever.
    list.removeBySwapWithLast(splitter);

    const vec4 &plane = node->tri.plane;
    const float eps = costs.epsilon;
    Array<BspTriangle> backList, frontList;
    for (const BspTriangle &t : list) {
        int inFront = 0, behind = 0;
        for (const vec3 &corner : t.v) {
            float d = planeDistance(plane, corner);
            inFront += d > eps;
            behind += d < -eps;
        }
        if (behind == 0) {
            frontList.add(t);
        } else if (inFront == 0) {
            backList.add(t);
        } else {
            splitTriangle(t, plane, eps, frontList, backList);
        }
    }
    list.release();

    if (!backList.isEmpty()) {
        node->back = newNode();
        buildNode(node->back, backList, costs);
    }
    if (!frontList.isEmpty()) {
        node->front = newNode();
        buildNode(node->front, frontList, costs);
    }
}

namespace {

bool segmentHitsNode(const BspNode *node, const vec3 &p0, const vec3 &p1, const vec3 &dir,
                     vec3 *hitPoint, const BspTriangle **hitTri) {
    // Both children are likely visited next; start loading them while this node is tested.
    __builtin_prefetch(node->back);
    __builtin_prefetch(node->front);
    const BspTriangle &tri = node->tri;
    float s = tri.distance(p0);
    // The side holding p0 is searched before this triangle and the far side, so the hit reported
    // is the one nearest p0, give or take the build tolerance.
    const BspNode *nearSide = s > 0 ? node->front : node->back;
    const BspNode *farSide = s > 0 ? node->back : node->front;

    if (nearSide && segmentHitsNode(nearSide, p0, p1, dir, hitPoint, hitTri)) return true;

    float e = tri.distance(p1);
    if (s > 0 ? !(e < 0) : !(e > 0)) return false;

    // Only the direction of dir matters, as its length cancels out. With s = 2 and e = -1, h lies
    // two thirds of the way from p0 to p1.
    vec3 h = p0 - dir * (s / dot(tri.plane.xyz(), dir));
    if (tri.isInside(h)) {
        if (hitPoint) *hitPoint = h;
        if (hitTri) *hitTri = &tri;
        return true;
    }
    return farSide && segmentHitsNode(farSide, p0, p1, dir, hitPoint, hitTri);
}

bool pushSphereOutNode(const BspNode *node, vec3 &centre, float radius) {
    const BspTriangle &tri = node->tri;
    float d = tri.distance(centre);
    bool pushed = false;
    if (std::fabs(d) < radius && tri.isInside(centre)) {
        // Given a unit normal, this puts the centre exactly radius in front: with radius 5, a
        // distance of 2 moves it by 3 and -2 by 7. Nodes visited later test the moved centre.
        centre += tri.plane.xyz() * (radius - d);
        pushed = true;
    }
    if (node->front && d > -radius) pushed |= pushSphereOutNode(node->front, centre, radius);
    if (node->back && d < radius) pushed |= pushSphereOutNode(node->back, centre, radius);
    return pushed;
}

}  // namespace

// Needs a corner beyond eps on each side, as buildNode ensures, or the search for the entry corner
// runs off the array. Distances 2, -1, -1 give one front and two back pieces; 2, 0, -1 give one of
// each. Pieces keep the corner order and data of t.
void splitTriangle(const BspTriangle &t, const vec4 &plane, float eps, Array<BspTriangle> &front,
                   Array<BspTriangle> &back) {
    float d[3];
    for (int i = 0; i < 3; i++) d[i] = planeDistance(plane, t.v[i]);
    auto next = [](int i) { return i == 2 ? 0 : i + 1; };
    // A corner within the tolerance counts as lying in the plane and is its own crossing point.
    // Intersecting instead would divide by the nearly parallel edge and could throw the point far
    // outside the triangle when both ends of the edge are close to the plane.
    auto crossing = [&](int a, int b) {
        if (std::fabs(d[b]) <= eps) return t.v[b];
        if (std::fabs(d[a]) <= eps) return t.v[a];
        return edgeCrossing(plane, t.v[a], d[a], t.v[b]);
    };

    // The entry corner: the first one in front whose predecessor is not.
    int i = 0;
    while (!(d[i] > eps && d[i == 0 ? 2 : i - 1] <= eps)) i++;
    int p = i == 0 ? 2 : i - 1;
    vec3 e = crossing(p, i);

    int c = i, n;
    for (;;) {
        n = next(c);
        if (d[n] > eps) {
            appendPiece(front, e, t.v[c], t.v[n], t.data);
            c = n;
        } else {
            vec3 x = crossing(c, n);
            appendPiece(front, e, t.v[c], x, t.data);
            e = x;
            break;
        }
    }

    // A corner in the plane is already e, so starting the back part there would add a piece
    // without area.
    int u = n;
    if (std::fabs(d[u]) <= eps) u = next(u);
    for (;;) {
        n = next(u);
        if (d[n] < -eps) {
            appendPiece(back, e, t.v[u], t.v[n], t.data);
            u = n;
        } else {
            appendPiece(back, e, t.v[u], crossing(u, n), t.data);
            break;
        }
    }
}

void BspTree::addTriangle(const vec3 &v0, const vec3 &v1, const vec3 &v2, void *data) {
    triangles.add(makeBspTriangle(v0, v1, v2, data));
}

BspTree::~BspTree() {
    for (BspNode *block : nodeBlocks) delete[] block;
}

BspNode *BspTree::newNode() {
    if (nodesLeftInBlock == 0) {
        nodeBlocks.add(new BspNode[NodeBlockSize]);
        nodesLeftInBlock = NodeBlockSize;
    }
    // Slots are handed out from 0 upwards as the counter falls. The links are cleared because
    // buildNode sets only those of non-empty sides.
    BspNode *node = nodeBlocks[nodeBlocks.getCount() - 1] + (NodeBlockSize - nodesLeftInBlock--);
    node->back = node->front = nullptr;
    return node;
}

// Empties the tree, putting the triangle of every node back into the list.
void BspTree::moveNodesToList() {
    for (unsigned b = 0; b < nodeBlocks.getCount(); b++) {
        const bool last = b + 1 == nodeBlocks.getCount();
        const unsigned used = last ? NodeBlockSize - nodesLeftInBlock : NodeBlockSize;
        for (unsigned n = 0; n < used; n++) triangles.add(nodeBlocks[b][n].tri);
        delete[] nodeBlocks[b];
    }
    nodeBlocks.release();
    nodesLeftInBlock = 0;
    root = nullptr;
}

void BspTree::build(int splitCost, int balanceCost, float epsilon) {
    // With nothing added since the last build, the existing tree stays as it is.
    if (triangles.isEmpty()) return;
    // Building again from the pieces rather than refusing keeps every triangle ever added a wall.
    if (root) moveNodesToList();
    root = newNode();
    buildNode(root, triangles, SplitterCosts{splitCost, balanceCost, epsilon});
}

bool BspTree::segmentHits(const vec3 &p0, const vec3 &p1, const vec3 &dir, vec3 *hitPoint,
                          const BspTriangle **hitTri) const {
    return root && segmentHitsNode(root, p0, p1, dir, hitPoint, hitTri);
}

bool BspTree::pushSphereOut(vec3 &centre, float radius) const {
    return root && pushSphereOutNode(root, centre, radius);
}
