// The collision tree of the scene: triangles are added, the tree is built, and it then answers
// which triangle a movement segment hits first and how far to push a sphere out of the walls.
#pragma once

#include "Array.h"
#include "BspNode.h"
#include "BspSplitter.h"

class BspTree {
public:
    BspTree() = default;
    BspTree(const BspTree &) = delete;
    BspTree &operator=(const BspTree &) = delete;
    ~BspTree();

    // The datum travels with the triangle into its split pieces; the demo passes none.
    void addTriangle(const vec3 &v0, const vec3 &v1, const vec3 &v2, void *data = nullptr);

    // Builds the tree from the added triangles and empties the list. With no triangles the tree
    // stays empty and every query reports nothing. Triangles added after a build take part in the
    // next one, which builds the whole tree again from them and the pieces already in it.
    void build(int splitCost, int balanceCost, float epsilon);

    // The first crossing of the segment p0 -> p1 (dir = p1 - p0) with a triangle; hitPoint and
    // hitTri are written only on a hit and only when given.
    bool segmentHits(const vec3 &p0, const vec3 &p1, const vec3 &dir, vec3 *hitPoint,
                     const BspTriangle **hitTri) const;

    // Moves centre out of every triangle closer than radius; true when it moved.
    bool pushSphereOut(vec3 &centre, float radius) const;

    const BspNode *getRoot() const { return root; }
    const Array<BspTriangle> &getTriangles() const { return triangles; }

private:
    BspNode *newNode();
    void moveNodesToList();
    void buildNode(BspNode *node, Array<BspTriangle> &list, const SplitterCosts &costs);

    Array<BspTriangle> triangles;
    BspNode *root = nullptr;
    // Nodes are taken from blocks in the order the build makes them, so a node and its back child
    // are neighbours in memory: queries walk down the tree with few cache misses.
    static constexpr unsigned NodeBlockSize = 1024;
    Array<BspNode *> nodeBlocks;
    unsigned nodesLeftInBlock = 0;
};

// Splits t by the plane into pieces that keep t's winding and data, appended to front and back.
// Only for triangles with corners on both sides of the plane beyond epsilon.
void splitTriangle(const BspTriangle &t, const vec4 &plane, float epsilon, Array<BspTriangle> &front,
                   Array<BspTriangle> &back);
