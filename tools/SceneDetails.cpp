/*
 * Builds boxes, many-sided pillars, baseboards, sloping ceiling trim and stairs as panels added to
 * a SceneMesh. Each function works out corners from the caller's measurements and passes them on
 * with an outward direction and a material, through addQuad or, for the stairs, as surfaces
 * through addSurface. The trim is worked out in wall coordinates, which wallPoint turns into world
 * positions, so the same code serves walls across x and across z.
 */
#include "tools/SceneDetails.h"

#include <cmath>

void addBox(SceneMesh &mesh, const vec3 &low, const vec3 &high, const int (&materials)[BoxFaceCount]) {
    // Corners 0 to 3 go round the low-z side and 4 to 7 repeat them at high z. The tables below
    // and the caller's materials share one face order, low x, high x, low y, high y, low z, high
    // z, so they must change together.
    const vec3 corner[8] = {vec3(low.x, low.y, low.z),    vec3(high.x, low.y, low.z), vec3(high.x, high.y, low.z),
                            vec3(low.x, high.y, low.z),   vec3(low.x, low.y, high.z), vec3(high.x, low.y, high.z),
                            vec3(high.x, high.y, high.z), vec3(low.x, high.y, high.z)};
    const int faces[BoxFaceCount][4] = {{0, 3, 7, 4}, {1, 2, 6, 5}, {0, 1, 5, 4},
                                        {3, 2, 6, 7}, {0, 1, 2, 3}, {4, 5, 6, 7}};
    const vec3 outward[BoxFaceCount] = {vec3(-1, 0, 0), vec3(1, 0, 0),  vec3(0, -1, 0),
                                        vec3(0, 1, 0),  vec3(0, 0, -1), vec3(0, 0, 1)};
    for (int f = 0; f < BoxFaceCount; f++) {
        if (materials[f] == NoFace) continue;
        mesh.addQuad(corner[faces[f][0]], corner[faces[f][1]], corner[faces[f][2]], corner[faces[f][3]], outward[f],
                     materials[f]);
    }
}

void addBox(SceneMesh &mesh, const vec3 &low, const vec3 &high, int material, unsigned hidden) {
    int materials[BoxFaceCount];
    // Bit f drops face f of the order above: hidden = 4 leaves out the low-y face, index 2.
    for (int f = 0; f < BoxFaceCount; f++) materials[f] = hidden & (1u << f) ? NoFace : material;
    addBox(mesh, low, high, materials);
}

void addPillar(SceneMesh &mesh, float x, float z, float radius, int sides, float rotation, float y0, float y1,
               int material) {
    // Split where the walls have their panel edges, so a tall pillar is several coplanar panels high.
    Array<float> heights;
    heights.add(y0);
    // Adding 1 inside floor starts at the first multiple above y0, and y < y1 stops short of the
    // top, so an end lying on a multiple adds no panel of zero height. From 0 to 2.5 panels, the
    // heights are 0, 1, 2 and 2.5 panels.
    for (float y = std::floor(y0 / PanelSize + 1) * PanelSize; y < y1; y += PanelSize) heights.add(y);
    heights.add(y1);
    for (int i = 0; i < sides; i++) {
        const double a0 = rotation + 2 * 3.14159265358979323846 * i / sides;
        const double a1 = rotation + 2 * 3.14159265358979323846 * (i + 1) / sides;
        const float x0 = x + radius * float(std::cos(a0)), z0 = z + radius * float(std::sin(a0));
        const float x1 = x + radius * float(std::cos(a1)), z1 = z + radius * float(std::sin(a1));
        // Points level from the axis to the middle of the flat side, so its length varies with the
        // radius.
        const vec3 outward((x0 + x1) / 2 - x, 0, (z0 + z1) / 2 - z);
        for (unsigned h = 0; h + 1 < heights.getCount(); h++) {
            mesh.addQuad(vec3(x0, heights[h], z0), vec3(x1, heights[h], z1), vec3(x1, heights[h + 1], z1),
                         vec3(x0, heights[h + 1], z0), outward, material);
        }
    }
}

namespace {

// A point beside a wall: u along it, `out` units in front of it, at height y.
vec3 wallPoint(SurfacePlane plane, float at, float facing, float u, float out, float y) {
    // On PlaneX the wall stands at x = at and u is a z; otherwise at is a z and u an x. With
    // facing -1, a point 2 in front of a wall at 10 lies at 8.
    return plane == PlaneX ? vec3(at + facing * out, y, u) : vec3(u, y, at + facing * out);
}

vec3 wallNormal(SurfacePlane plane, float facing) { return plane == PlaneX ? vec3(facing, 0, 0) : vec3(0, 0, facing); }

vec3 alongWall(SurfacePlane plane, float sign) { return plane == PlaneX ? vec3(0, 0, sign) : vec3(sign, 0, 0); }

}  // namespace

void addBaseboard(SceneMesh &mesh, SurfacePlane plane, float at, float facing, float u0, float u1, TrimEnd end0,
                  TrimEnd end1, float floorY) {
    const float d = BaseboardDepth, top = floorY + BaseboardHeight;
    // A shown end stops short of the doorway, so that it doesn't share the plane of the jamb beside it.
    if (end0 == EndCap) u0 += d;
    if (end1 == EndCap) u1 -= d;
    // A mitred end pulls in only the front edge, by the board's depth, while the back edge keeps
    // its full length. Boards on two walls of an inner corner thus meet along a diagonal instead
    // of running through each other.
    const float front0 = end0 == EndMitre ? u0 + d : u0, front1 = end1 == EndMitre ? u1 - d : u1;
    const vec3 out = wallNormal(plane, facing);
    mesh.addQuad(wallPoint(plane, at, facing, front0, d, floorY), wallPoint(plane, at, facing, front1, d, floorY),
                 wallPoint(plane, at, facing, front1, d, top), wallPoint(plane, at, facing, front0, d, top), out,
                 MaterialWood);
    mesh.addQuad(wallPoint(plane, at, facing, u0, 0, top), wallPoint(plane, at, facing, u1, 0, top),
                 wallPoint(plane, at, facing, front1, d, top), wallPoint(plane, at, facing, front0, d, top),
                 vec3(0, 1, 0), MaterialWood);
    // Read after the shift above, so a cap closes the board where it really ends. The back and the
    // bottom get no quad, as they lie against the wall and the floor.
    const float ends[2] = {u0, u1};
    const TrimEnd kinds[2] = {end0, end1};
    for (int e = 0; e < 2; e++) {
        if (kinds[e] != EndCap) continue;
        mesh.addQuad(wallPoint(plane, at, facing, ends[e], 0, floorY), wallPoint(plane, at, facing, ends[e], d, floorY),
                     wallPoint(plane, at, facing, ends[e], d, top), wallPoint(plane, at, facing, ends[e], 0, top),
                     alongWall(plane, e ? 1.0f : -1.0f), MaterialWood);
    }
}

// One sloping quad runs from the wall, s below the ceiling, to the ceiling, s out from the wall.
// Its upper edge is s shorter at both ends to meet the trim of inner corners, so the span must be
// longer than 2 * s.
void addCrownTrim(SceneMesh &mesh, SurfacePlane plane, float at, float facing, float u0, float u1, float ceilingY) {
    const float s = CrownTrimSize;
    mesh.addQuad(wallPoint(plane, at, facing, u0, 0, ceilingY - s), wallPoint(plane, at, facing, u1, 0, ceilingY - s),
                 wallPoint(plane, at, facing, u1 - s, s, ceilingY), wallPoint(plane, at, facing, u0 + s, s, ceilingY),
                 wallNormal(plane, facing) + vec3(0, -1, 0), MaterialWood);
}

void addStairs(SceneMesh &mesh, float x0, float x1, float z0, float floorY, int steps, float rise, float run,
               int treadMaterial, int sideMaterial) {
    // Makes steps - 1 risers and as many treads, climbing towards +z with the risers facing -z.
    // With 4 steps the top tread lies 3 rises above the floor and ends 3 runs from z0.
    for (int k = 1; k < steps; k++) {
        const float z = z0 + (k - 1) * run, below = floorY + (k - 1) * rise, height = floorY + k * rise;
        Surface riser = surface(PlaneZ, z, -1, x0, x1, below, height, treadMaterial);
        addSurface(mesh, riser);
        Surface tread = surface(PlaneY, height, 1, x0, x1, z, z + run, treadMaterial);
        addSurface(mesh, tread);
    }
    // Each side is the flight's profile: a grid over all step edges with the air above every tread cut
    // away, so the side has no vertex in the middle of another panel's edge.
    const float zEnd = z0 + (steps - 1) * run, yEnd = floorY + (steps - 1) * rise;
    const float xs[2] = {x0, x1};
    for (int side = 0; side < 2; side++) {
        Surface s = surface(PlaneX, xs[side], side ? 1.0f : -1.0f, z0, zEnd, floorY, yEnd, sideMaterial);
        // The last tread already reaches yEnd and needs no cut. With 4 steps, rise and run 1 and a
        // start at 0, the 3 by 3 side loses z 0 to 1 above height 1 and z 1 to 2 above height 2.
        for (int k = 1; k < steps - 1; k++) {
            const float z = z0 + (k - 1) * run;
            s.doorways.add(rectangularDoorway(z, z + run, floorY + k * rise, yEnd));
        }
        addSurface(mesh, s);
    }
}
