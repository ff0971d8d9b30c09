#include "tools/SceneLayout.h"

#include "tools/SceneDetails.h"

#include <cmath>
#include <initializer_list>

namespace {

// Heights shared by all rooms; the lights hang at 96 in the halls and at 32 in the corridors.
constexpr float FloorY = -64, CorridorCeilingY = 160, CentralCeilingY = 320, HallCeilingY = 384;

// The central hall spans +-CentralHalf; its walls are thick enough for an arched passage, so the
// ring corridor runs from RingInner to RingOuter on every side.
constexpr float CentralHalf = 768, RingInner = 864, RingOuter = 1056;
constexpr float ArchHalfWidth = 112, ArchSpring = 32;

// Both wings: a corridor WingHalf wide each side of its axis from the ring to WingEnd, a bevelled
// doorway DoorHalf wide through the wall to the hall beyond, which starts at HallStart.
constexpr float WingHalf = 288, WingEnd = 1536, HallStart = 1600, HallEnd = 2240;
constexpr float DoorHalf = 160, DoorSpring = 64, DoorTop = 96;
constexpr float NorthWingAxis = -512;  // x of the north wing's axis; the east wing's is z = 0

constexpr float BeamHalf = 24, PillarHalf = 32, ColumnRadius = 40, HallHalf = 640;
constexpr float Pi = 3.14159265358979f;

// Floors and ceilings meet each other along doorways; giving them all the same panel edges there
// keeps every vertex of one surface's edge a vertex of its neighbour's.
void addLevelBreaks(Surface &level) {
    for (float b : {ArchHalfWidth, DoorHalf, WingHalf}) {
        level.uBreaks.add(-b), level.uBreaks.add(b), level.vBreaks.add(-b), level.vBreaks.add(b);
        level.uBreaks.add(NorthWingAxis - b), level.uBreaks.add(NorthWingAxis + b);
    }
}

// The jambs and cap of a doorway through two walls, and its threshold.
void addDoorPassage(SceneMesh &mesh, SurfacePlane plane, float from, float to, const Doorway &door, int material) {
    addPassage(mesh, plane, from, to, door, material);
    Surface threshold = passageFloor(plane, from, to, door, MaterialFloor);
    addLevelBreaks(threshold);
    addSurface(mesh, threshold);
}

// One side of a square of half-size `half` round the origin: 0 north (+z), 1 east (+x), 2 south,
// 3 west; `facingIn` tells whether the wall looks into the square or out of it.
struct SquareSide {
    SurfacePlane plane;
    float at, facing;
};

SquareSide squareSide(int side, float half, bool facingIn) {
    const float sign = side < 2 ? 1.0f : -1.0f;
    return SquareSide{side % 2 == 0 ? PlaneZ : PlaneX, sign * half, facingIn ? -sign : sign};
}

Surface wall(const SquareSide &side, float u0, float u1, float v0, float v1, int material) {
    return surface(side.plane, side.at, side.facing, u0, u1, v0, v1, material);
}

// A box against a wall from u0 to u1 along it, `depth` out into the room, between heights y0 and y1.
void wallBox(const SquareSide &side, float u0, float u1, float depth, float y0, float y1, vec3 &low, vec3 &high) {
    const float nearAt = side.at, farAt = side.at + side.facing * depth;
    const float a0 = nearAt < farAt ? nearAt : farAt, a1 = nearAt < farAt ? farAt : nearAt;
    if (side.plane == PlaneX) {
        low = vec3(a0, y0, u0), high = vec3(a1, y1, u1);
    } else {
        low = vec3(u0, y0, a0), high = vec3(u1, y1, a1);
    }
}

// The box face that lies against the wall, and the one that looks into the room.
int wallFace(const SquareSide &side) {
    if (side.plane == PlaneX) return side.facing > 0 ? BoxLeft : BoxRight;
    return side.facing > 0 ? BoxBack : BoxFront;
}

int roomFace(const SquareSide &side) { return wallFace(side) ^ 1; }

// A wall lamp: a wooden box with a glowing front, 48 wide and 64 high, centred at u and height y.
void addSconce(SceneMesh &mesh, const SquareSide &side, float u, float y) {
    vec3 low, high;
    wallBox(side, u - 24, u + 24, 24, y - 32, y + 32, low, high);
    int materials[BoxFaceCount];
    for (int &m : materials) m = MaterialWood;
    materials[wallFace(side)] = NoFace;
    materials[roomFace(side)] = MaterialLight;
    addBox(mesh, low, high, materials);
}

// A glowing panel under the ceiling, centred over a light.
void addCeilingLight(SceneMesh &mesh, float x, float z, float ceilingY) {
    addBox(mesh, vec3(x - 40, ceilingY - 8, z - 40), vec3(x + 40, ceilingY, z + 40), MaterialLight, 1u << BoxTop);
}

// A beam under the ceiling from `from` to `to` along x or z, its ends against walls or pillars.
void addBeam(SceneMesh &mesh, bool alongX, float centre, float from, float to, float depth, float ceilingY) {
    if (alongX) {
        addBox(mesh, vec3(from, ceilingY - depth, centre - BeamHalf), vec3(to, ceilingY, centre + BeamHalf),
               MaterialWood, 1u << BoxTop | 1u << BoxLeft | 1u << BoxRight);
    } else {
        addBox(mesh, vec3(centre - BeamHalf, ceilingY - depth, from), vec3(centre + BeamHalf, ceilingY, to),
               MaterialWood, 1u << BoxTop | 1u << BoxBack | 1u << BoxFront);
    }
}

void addCentralHall(SceneMesh &mesh) {
    Surface floor = surface(PlaneY, FloorY, 1, -CentralHalf, CentralHalf, -CentralHalf, CentralHalf, MaterialFloor);
    Surface ceiling =
        surface(PlaneY, CentralCeilingY, -1, -CentralHalf, CentralHalf, -CentralHalf, CentralHalf, MaterialCeiling);
    addLevelBreaks(floor);
    addSurface(mesh, floor);
    addSurface(mesh, ceiling);
    const Doorway arch = archedDoorway(-ArchHalfWidth, ArchHalfWidth, FloorY, ArchSpring);
    for (int s = 0; s < 4; s++) {
        const SquareSide inside = squareSide(s, CentralHalf, true), ring = squareSide(s, RingInner, false);
        Surface hallWall = wall(inside, -CentralHalf, CentralHalf, FloorY, CentralCeilingY, MaterialWall);
        hallWall.doorways.add(arch);
        addSurface(mesh, hallWall);
        Surface ringWall = wall(ring, -RingInner, RingInner, FloorY, CorridorCeilingY, MaterialWall);
        ringWall.doorways.add(arch);
        addSurface(mesh, ringWall);
        addDoorPassage(mesh, inside.plane, inside.at, ring.at, arch, MaterialWood);

        addCrownTrim(mesh, inside.plane, inside.at, inside.facing, -CentralHalf, CentralHalf, CentralCeilingY);
        addBaseboard(mesh, inside.plane, inside.at, inside.facing, -CentralHalf, -ArchHalfWidth, EndMitre, EndCap,
                     FloorY);
        addBaseboard(mesh, inside.plane, inside.at, inside.facing, ArchHalfWidth, CentralHalf, EndCap, EndMitre,
                     FloorY);
        addSconce(mesh, inside, -224, 96);
        addSconce(mesh, inside, 224, 96);
    }
    // Twelve-sided columns on wooden plinths, and beams across the ceiling between them.
    for (float x : {-384.0f, 384.0f}) {
        for (float z : {-384.0f, 384.0f}) {
            const float plinthTop = FloorY + 32;
            addBox(mesh, vec3(x - 56, FloorY, z - 56), vec3(x + 56, plinthTop, z + 56), MaterialWood, 1u << BoxBottom);
            addPillar(mesh, x, z, ColumnRadius, 12, 0, plinthTop, CentralCeilingY, MaterialWall);
        }
    }
    for (float z : {-256.0f, 0.0f, 256.0f}) addBeam(mesh, true, z, -CentralHalf, CentralHalf, 48, CentralCeilingY);
}

void addRing(SceneMesh &mesh) {
    Surface floor = surface(PlaneY, FloorY, 1, -RingOuter, RingOuter, -RingOuter, RingOuter, MaterialFloor);
    floor.doorways.add(rectangularDoorway(-RingInner, RingInner, -RingInner, RingInner));
    addLevelBreaks(floor);
    Surface ceiling =
        surface(PlaneY, CorridorCeilingY, -1, -RingOuter, RingOuter, -RingOuter, RingOuter, MaterialCeiling);
    ceiling.doorways.add(rectangularDoorway(-RingInner, RingInner, -RingInner, RingInner));
    addLevelBreaks(ceiling);
    addSurface(mesh, floor);
    addSurface(mesh, ceiling);

    // The outer walls open full height into the wings: east round z = 0, north round the north axis.
    const float wingCentre[4] = {NorthWingAxis, 0, 0, 0};
    const bool hasWing[4] = {true, true, false, false};
    for (int s = 0; s < 4; s++) {
        const SquareSide outer = squareSide(s, RingOuter, true);
        Surface outerWall = wall(outer, -RingOuter, RingOuter, FloorY, CorridorCeilingY, MaterialWall);
        if (hasWing[s]) {
            outerWall.doorways.add(
                rectangularDoorway(wingCentre[s] - WingHalf, wingCentre[s] + WingHalf, FloorY, CorridorCeilingY));
        }
        addSurface(mesh, outerWall);
        // Beams across the corridor, where both ends have a wall to rest on.
        const float sign = s < 2 ? 1.0f : -1.0f;
        const float from = sign > 0 ? RingInner : -RingOuter, to = sign > 0 ? RingOuter : -RingInner;
        for (float along : {-448.0f, -256.0f, 256.0f, 448.0f}) {
            if (hasWing[s] && along + BeamHalf > wingCentre[s] - WingHalf &&
                along - BeamHalf < wingCentre[s] + WingHalf)
                continue;
            addBeam(mesh, outer.plane == PlaneX, along, from, to, 24, CorridorCeilingY);
        }
    }
    // Ceiling lights over the lamps of the ring.
    const float lamps[7][2] = {{960, 640},  {960, -640},  {640, -960}, {-640, -960},
                               {-960, 640}, {-960, -640}, {640, 960}};
    for (const auto &lamp : lamps) addCeilingLight(mesh, lamp[0], lamp[1], CorridorCeilingY);
}

// Where a wing lies: the pillared corridor from the ring to the doorway, the doorway, and the hall
// with its columns and beams are given by distance along the wing and offset across its axis.
struct WingFrame {
    bool alongX;  // the east wing runs along +x; the north wing along +z
    float axis;   // the coordinate of the wing's axis across it
};

// A point of the wing given as (distance along the wing, height, offset across its axis).
vec3 wingPoint(const WingFrame &w, float along, float y, float across) {
    return w.alongX ? vec3(along, y, w.axis + across) : vec3(w.axis + across, y, along);
}

// A beam of the wing: along it from `from` to `to`, `across` off its axis, or across it from
// `from` to `to` off its axis, `along` down the wing.
void addBeamAlongWing(SceneMesh &mesh, const WingFrame &w, float across, float from, float to, float depth,
                      float ceilingY) {
    addBeam(mesh, w.alongX, w.axis + across, from, to, depth, ceilingY);
}

void addBeamAcrossWing(SceneMesh &mesh, const WingFrame &w, float along, float from, float to, float depth,
                       float ceilingY) {
    addBeam(mesh, !w.alongX, along, w.axis + from, w.axis + to, depth, ceilingY);
}

// A wall of the wing parallel to its axis, `across` from it, looking toward the axis.
Surface wingSideWall(const WingFrame &w, float across, float along0, float along1, float y0, float y1, int material) {
    const float facing = across > 0 ? -1.0f : 1.0f;
    return w.alongX ? surface(PlaneZ, w.axis + across, facing, along0, along1, y0, y1, material)
                    : surface(PlaneX, w.axis + across, facing, along0, along1, y0, y1, material);
}

// A wall across the wing at `along`, looking back toward the ring (facing -1) or away from it (+1).
Surface wingEndWall(const WingFrame &w, float along, float facing, float across0, float across1, float y0, float y1,
                    int material) {
    return surface(w.alongX ? PlaneX : PlaneZ, along, facing, w.axis + across0, w.axis + across1, y0, y1, material);
}

// A horizontal surface of the wing between two distances along it and two offsets across.
Surface wingLevel(const WingFrame &w, float y, float facing, float along0, float along1, float across0, float across1,
                  int material) {
    return w.alongX ? surface(PlaneY, y, facing, along0, along1, w.axis + across0, w.axis + across1, material)
                    : surface(PlaneY, y, facing, w.axis + across0, w.axis + across1, along0, along1, material);
}

// The corridor from the ring to the doorway: square pillars on its axis carrying two beams each.
void addWingCorridor(SceneMesh &mesh, const WingFrame &w, const Doorway &door) {
    for (float y : {FloorY, CorridorCeilingY}) {
        Surface level = wingLevel(w, y, y == FloorY ? 1 : -1, RingOuter, WingEnd, -WingHalf, WingHalf,
                                  y == FloorY ? MaterialFloor : MaterialCeiling);
        addLevelBreaks(level);
        addSurface(mesh, level);
    }
    for (float across : {-WingHalf, WingHalf}) {
        Surface side = wingSideWall(w, across, RingOuter, WingEnd, FloorY, CorridorCeilingY, MaterialWall);
        addSurface(mesh, side);
    }
    Surface end = wingEndWall(w, WingEnd, -1, -WingHalf, WingHalf, FloorY, CorridorCeilingY, MaterialWall);
    end.doorways.add(door);
    addSurface(mesh, end);

    for (float along : {1184.0f, 1408.0f}) {
        const vec3 centre = wingPoint(w, along, 0, 0);
        addPillar(mesh, centre.x, centre.z, PillarHalf * std::sqrt(2.0f), 4, Pi / 4, FloorY, CorridorCeilingY,
                  MaterialWood);
        addBeamAcrossWing(mesh, w, along, -WingHalf, -PillarHalf, 32, CorridorCeilingY);
        addBeamAcrossWing(mesh, w, along, PillarHalf, WingHalf, 32, CorridorCeilingY);
    }
    for (float across : {-192.0f, 192.0f}) {
        const vec3 lamp = wingPoint(w, 1280, 0, across);
        addCeilingLight(mesh, lamp.x, lamp.z, CorridorCeilingY);
    }
}

// The hall's ceiling and four walls with their crown trims, baseboards and beams; `landing` is where
// a raised landing begins at the far end (HallEnd for none), which the walls and baseboards stop at.
void addWingHall(SceneMesh &mesh, const WingFrame &w, const Doorway &door, float landing, float landingY) {
    const float a0 = -HallHalf, a1 = HallHalf;  // across, relative to the axis
    Surface ceiling = wingLevel(w, HallCeilingY, -1, HallStart, HallEnd, a0, a1, MaterialCeiling);
    addSurface(mesh, ceiling);

    Surface entrance = wingEndWall(w, HallStart, 1, a0, a1, FloorY, HallCeilingY, MaterialWall);
    entrance.doorways.add(door);
    addSurface(mesh, entrance);
    Surface back = wingEndWall(w, HallEnd, -1, a0, a1, landingY, HallCeilingY, MaterialWall);
    addSurface(mesh, back);
    for (float across : {a0, a1}) {
        Surface side = wingSideWall(w, across, HallStart, HallEnd, FloorY, HallCeilingY, MaterialWall);
        if (landing < HallEnd) side.doorways.add(rectangularDoorway(landing, HallEnd, FloorY, landingY));
        addSurface(mesh, side);
    }

    // Trims: the sides as planes along the wing, the ends as planes across it, all mitred.
    const SurfacePlane sidePlane = w.alongX ? PlaneZ : PlaneX, endPlane = w.alongX ? PlaneX : PlaneZ;
    addCrownTrim(mesh, endPlane, HallStart, 1, w.axis + a0, w.axis + a1, HallCeilingY);
    addCrownTrim(mesh, endPlane, HallEnd, -1, w.axis + a0, w.axis + a1, HallCeilingY);
    addCrownTrim(mesh, sidePlane, w.axis + a0, 1, HallStart, HallEnd, HallCeilingY);
    addCrownTrim(mesh, sidePlane, w.axis + a1, -1, HallStart, HallEnd, HallCeilingY);

    addBaseboard(mesh, endPlane, HallStart, 1, w.axis + a0, door.u0, EndMitre, EndCap, FloorY);
    addBaseboard(mesh, endPlane, HallStart, 1, door.u1, w.axis + a1, EndCap, EndMitre, FloorY);
    const TrimEnd farEnd = landing < HallEnd ? EndFlush : EndMitre;
    addBaseboard(mesh, sidePlane, w.axis + a0, 1, HallStart, landing, EndMitre, farEnd, FloorY);
    addBaseboard(mesh, sidePlane, w.axis + a1, -1, HallStart, landing, EndMitre, farEnd, FloorY);
    if (landing == HallEnd)
        addBaseboard(mesh, endPlane, HallEnd, -1, w.axis + a0, w.axis + a1, EndMitre, EndMitre, FloorY);

    // Beams along the hall from wall to wall.
    for (float across : {-384.0f, 0.0f, 384.0f})
        addBeamAlongWing(mesh, w, across, HallStart, HallEnd, 48, HallCeilingY);
}

void addEastWing(SceneMesh &mesh) {
    const WingFrame w{true, 0};
    const Doorway door = bevelledDoorway(-DoorHalf, DoorHalf, FloorY, DoorSpring, DoorTop);
    addWingCorridor(mesh, w, door);
    addDoorPassage(mesh, PlaneX, WingEnd, HallStart, door, MaterialWood);

    Surface floor = wingLevel(w, FloorY, 1, HallStart, HallEnd, -HallHalf, HallHalf, MaterialFloor);
    addLevelBreaks(floor);
    addSurface(mesh, floor);
    addWingHall(mesh, w, door, HallEnd, FloorY);
    for (float z : {-192.0f, 192.0f})
        addPillar(mesh, 1920, z, ColumnRadius, 8, Pi / 8, FloorY, HallCeilingY, MaterialWall);
    addSconce(mesh, squareSide(0, HallHalf, true), 1792, 96);
    addSconce(mesh, squareSide(2, HallHalf, true), 1792, 96);
}

void addNorthWing(SceneMesh &mesh) {
    const WingFrame w{false, NorthWingAxis};
    const Doorway door =
        bevelledDoorway(NorthWingAxis - DoorHalf, NorthWingAxis + DoorHalf, FloorY, DoorSpring, DoorTop);
    addWingCorridor(mesh, w, door);
    addDoorPassage(mesh, PlaneZ, WingEnd, HallStart, door, MaterialWood);

    // Stairs of six rises from the hall floor up to a landing along the far wall.
    constexpr float Landing = 2048, LandingY = 32, StairHalf = 192, Rise = 16, Run = 32;
    constexpr int Steps = 6;
    const float stair0 = NorthWingAxis - StairHalf, stair1 = NorthWingAxis + StairHalf;
    const float stairStart = Landing - (Steps - 1) * Run;
    Surface floor = wingLevel(w, FloorY, 1, HallStart, Landing, -HallHalf, HallHalf, MaterialFloor);
    floor.doorways.add(rectangularDoorway(stair0, stair1, stairStart, Landing));
    addLevelBreaks(floor);
    addSurface(mesh, floor);
    Surface landing = wingLevel(w, LandingY, 1, Landing, HallEnd, -HallHalf, HallHalf, MaterialCeiling);
    addSurface(mesh, landing);
    Surface landingFront = surface(PlaneZ, Landing, -1, NorthWingAxis - HallHalf, NorthWingAxis + HallHalf, FloorY,
                                   LandingY, MaterialWood);
    landingFront.doorways.add(rectangularDoorway(stair0, stair1, FloorY, FloorY + (Steps - 1) * Rise));
    addSurface(mesh, landingFront);
    addStairs(mesh, stair0, stair1, stairStart, FloorY, Steps, Rise, Run, MaterialFloor, MaterialWood);

    addWingHall(mesh, w, door, Landing, LandingY);
    for (float x : {-1000.0f, -24.0f})
        addPillar(mesh, x, 1920, ColumnRadius, 8, Pi / 8, FloorY, HallCeilingY, MaterialWall);
    const SquareSide entrance{PlaneZ, HallStart, 1};
    addSconce(mesh, entrance, -192, 96);
    addSconce(mesh, entrance, -832, 96);
}

}  // namespace

void buildCorridorLevel(SceneMesh &mesh) {
    addCentralHall(mesh);
    addRing(mesh);
    addEastWing(mesh);
    addNorthWing(mesh);
}
