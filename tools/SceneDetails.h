// The solid details of the level: boxes standing against walls, floors or ceilings (beams, plinths,
// light fixtures), pillars, baseboards, crown trims and flights of stairs.
#pragma once

#include "tools/SceneSurfaces.h"

// Box faces in the order -x, +x, -y, +y, -z, +z.
enum BoxFace { BoxLeft, BoxRight, BoxBottom, BoxTop, BoxBack, BoxFront, BoxFaceCount };
constexpr int NoFace = -1;

// An axis-aligned box seen from outside; a face whose material is NoFace lies against another
// surface and is left out.
void addBox(SceneMesh &mesh, const vec3 &low, const vec3 &high, const int (&materials)[BoxFaceCount]);
// A box with all faces of one material except those in `hidden` (a bit per BoxFace).
void addBox(SceneMesh &mesh, const vec3 &low, const vec3 &high, int material, unsigned hidden);

// The sides of a regular prism standing from y0 to y1 (its ends rest on floor and ceiling); `rotation`
// turns its first corner away from +x, in radians.
void addPillar(SceneMesh &mesh, float x, float z, float radius, int sides, float rotation, float y0, float y1,
               int material);

// How a run of baseboard ends: in a room corner it meets its neighbour in a mitre, at a doorway it
// shows its end, against a perpendicular surface it just stops.
enum TrimEnd { EndMitre, EndCap, EndFlush };

constexpr float BaseboardHeight = 16, BaseboardDepth = 8, CrownTrimSize = 24;

// A baseboard along the wall plane `at` (PlaneX or PlaneZ) from u0 to u1, standing on floorY.
void addBaseboard(SceneMesh &mesh, SurfacePlane plane, float at, float facing, float u0, float u1, TrimEnd end0,
                  TrimEnd end1, float floorY);

// The bevelled strip between a wall and the ceiling, mitred at both ends into the room's corners.
void addCrownTrim(SceneMesh &mesh, SurfacePlane plane, float at, float facing, float u0, float u1, float ceilingY);

// A flight of stairs up along +z, x0..x1 wide, starting at z0 on floorY: `steps` rises of `rise`
// each with treads `run` deep between them. The last rise is the front of the landing at
// z0 + (steps - 1) * run, a surface of its own that the flight leans against.
void addStairs(SceneMesh &mesh, float x0, float x1, float z0, float floorY, int steps, float rise, float run,
               int treadMaterial, int sideMaterial);
