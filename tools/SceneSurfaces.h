// Flat axis-aligned surfaces of the level (walls, floors, ceilings) cut into a grid of panels, with
// doorways and rectangular cut-outs, and the passages that lead through a doorway between two walls.
#pragma once

#include "tools/SceneMesh.h"

// The coordinate that is constant over a surface. Surface coordinates (u, v) are (z, y) on a plane
// of constant x, (x, z) on a plane of constant y and (x, y) on a plane of constant z.
enum SurfacePlane { PlaneX, PlaneY, PlaneZ };

// A doorway in a wall: straight jambs from `bottom` to `spring`, and above them a cap up to `top`:
// none (spring = top), a bevel to a flat lintel between lintel0 and lintel1, or a round arch.
// A cut-out is a doorway without a cap and without a passage: the surface simply has no panels there.
struct Doorway {
    float u0, u1, bottom, spring, top;
    float lintel0, lintel1;
    bool arched;
};

Doorway rectangularDoorway(float u0, float u1, float bottom, float top);
Doorway bevelledDoorway(float u0, float u1, float bottom, float spring, float top);
Doorway archedDoorway(float u0, float u1, float bottom, float spring);

// Walls, floors and ceilings are cut into panels at the multiples of this size.
constexpr float PanelSize = 256.0f;

// Segments of an arch's half circle.
constexpr int ArchSegments = 12;

struct Surface {
    SurfacePlane plane;
    float at;
    float facing;  // +1 or -1: the side of the plane that looks into the level
    float u0, u1, v0, v1;
    int material;
    Array<Doorway> doorways;
    Array<float> uBreaks, vBreaks;  // further panel edges, where neighbouring surfaces have theirs
};

Surface surface(SurfacePlane plane, float at, float facing, float u0, float u1, float v0, float v1, int material);

vec3 surfacePoint(SurfacePlane plane, float at, float u, float v);

// Panels on every multiple of the panel size and on every given edge, none where a doorway is.
void addSurface(SceneMesh &mesh, const Surface &s);

// The faces inside a doorway cut through the walls at `from` and `to` (planes of the same kind): the
// jambs and the cap.
void addPassage(SceneMesh &mesh, SurfacePlane plane, float from, float to, const Doorway &door, int material);
// The floor across the passage's threshold.
Surface passageFloor(SurfacePlane plane, float from, float to, const Doorway &door, int material);
