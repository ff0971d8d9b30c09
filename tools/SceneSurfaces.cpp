#include "tools/SceneSurfaces.h"

#include <algorithm>
#include <cmath>
#include <utility>

Doorway rectangularDoorway(float u0, float u1, float bottom, float top) {
    return Doorway{u0, u1, bottom, top, top, u0, u1, false};
}

Doorway bevelledDoorway(float u0, float u1, float bottom, float spring, float top) {
    const float bevel = top - spring;
    return Doorway{u0, u1, bottom, spring, top, u0 + bevel, u1 - bevel, false};
}

Doorway archedDoorway(float u0, float u1, float bottom, float spring) {
    const float centre = (u0 + u1) / 2;
    return Doorway{u0, u1, bottom, spring, spring + (u1 - u0) / 2, centre, centre, true};
}

Surface surface(SurfacePlane plane, float at, float facing, float u0, float u1, float v0, float v1, int material) {
    Surface s;
    s.plane = plane;
    s.at = at;
    s.facing = facing;
    s.u0 = u0;
    s.u1 = u1;
    s.v0 = v0;
    s.v1 = v1;
    s.material = material;
    return s;
}

vec3 surfacePoint(SurfacePlane plane, float at, float u, float v) {
    switch (plane) {
    case PlaneX: return vec3(at, v, u);
    case PlaneY: return vec3(u, at, v);
    default: return vec3(u, v, at);
    }
}

namespace {

vec3 planeNormal(SurfacePlane plane, float facing) { return surfacePoint(plane, facing, 0, 0); }

// A vector in the plane given in surface coordinates.
vec3 surfaceVector(SurfacePlane plane, float u, float v) { return surfacePoint(plane, 0, u, v); }

// The outline of a doorway's cap from the top of the left jamb to the top of the right one.
int capOutline(const Doorway &door, float *u, float *v) {
    if (door.arched) {
        const float radius = (door.u1 - door.u0) / 2, centre = (door.u0 + door.u1) / 2;
        for (int i = 0; i <= ArchSegments; i++) {
            const double angle = 3.14159265358979323846 * double(ArchSegments - i) / ArchSegments;
            u[i] = i == 0 ? door.u0 : i == ArchSegments ? door.u1 : centre + radius * float(std::cos(angle));
            v[i] = i == 0 || i == ArchSegments ? door.spring : door.spring + radius * float(std::sin(angle));
        }
        v[ArchSegments / 2] = door.top;
        u[ArchSegments / 2] = centre;
        return ArchSegments + 1;
    }
    if (door.spring == door.top) {
        u[0] = door.u0, v[0] = door.spring, u[1] = door.u1, v[1] = door.spring;
        return 2;
    }
    u[0] = door.u0, v[0] = door.spring;
    u[1] = door.lintel0, v[1] = door.top;
    u[2] = door.lintel1, v[2] = door.top;
    u[3] = door.u1, v[3] = door.spring;
    return 4;
}

bool hasCap(const Doorway &door) { return door.spring < door.top; }

// The panel edges across one direction: both ends, the multiples of the panel size, the given
// edges; none inside the part of a cap that is filled by a fan, whose cell must stay whole.
void collectBreaks(float low, float high, const Array<float> &extra, const Array<Doorway> &doors, bool alongU,
                   Array<float> &breaks) {
    breaks.add(low);
    breaks.add(high);
    for (float b = std::ceil(low / PanelSize) * PanelSize; b < high; b += PanelSize) breaks.add(b);
    for (float b : extra) breaks.add(b);
    for (const Doorway &d : doors) {
        if (alongU) {
            breaks.add(d.u0), breaks.add(d.u1), breaks.add(d.lintel0), breaks.add(d.lintel1);
        } else {
            breaks.add(d.bottom), breaks.add(d.spring), breaks.add(d.top);
        }
    }
    std::sort(breaks.begin(), breaks.end());
    Array<float> kept;
    for (float b : breaks) {
        if (b < low || b > high || (kept.getCount() && kept[kept.getCount() - 1] == b)) continue;
        bool insideFan = false;
        for (const Doorway &d : doors) {
            if (!hasCap(d)) continue;
            if (alongU ? (b > d.u0 && b < d.lintel0) || (b > d.lintel1 && b < d.u1) : b > d.spring && b < d.top)
                insideFan = true;
        }
        if (!insideFan) kept.add(b);
    }
    breaks = std::move(kept);
}

// Fills the cell of a cap beside the opening with a fan from the cell's outer top corner.
void addCapFan(SceneMesh &mesh, const Surface &s, const Doorway &door, bool left) {
    float u[ArchSegments + 1], v[ArchSegments + 1];
    const int count = capOutline(door, u, v);
    const vec3 facing = planeNormal(s.plane, s.facing);
    const vec3 corner = surfacePoint(s.plane, s.at, left ? door.u0 : door.u1, door.top);
    const int first = left ? 0 : count / 2, last = left ? (count - 1) / 2 : count - 1;
    for (int i = first; i < last; i++) {
        mesh.addTriangle(corner, surfacePoint(s.plane, s.at, u[i], v[i]),
                         surfacePoint(s.plane, s.at, u[i + 1], v[i + 1]), facing, s.material);
    }
}

}  // namespace

void addSurface(SceneMesh &mesh, const Surface &s) {
    Array<float> us, vs;
    collectBreaks(s.u0, s.u1, s.uBreaks, s.doorways, true, us);
    collectBreaks(s.v0, s.v1, s.vBreaks, s.doorways, false, vs);
    const vec3 facing = planeNormal(s.plane, s.facing);
    for (unsigned j = 0; j + 1 < vs.getCount(); j++) {
        for (unsigned i = 0; i + 1 < us.getCount(); i++) {
            const float ua = us[i], ub = us[i + 1], va = vs[j], vb = vs[j + 1];
            const float uc = (ua + ub) / 2, vc = (va + vb) / 2;
            bool open = false;
            for (const Doorway &d : s.doorways) {
                if (uc < d.u0 || uc > d.u1 || vc < d.bottom || vc > d.top) continue;
                open = true;
                if (vc > d.spring && uc < d.lintel0) addCapFan(mesh, s, d, true);
                if (vc > d.spring && uc > d.lintel1) addCapFan(mesh, s, d, false);
            }
            if (open) continue;
            mesh.addQuad(surfacePoint(s.plane, s.at, ua, va), surfacePoint(s.plane, s.at, ub, va),
                         surfacePoint(s.plane, s.at, ub, vb), surfacePoint(s.plane, s.at, ua, vb), facing, s.material);
        }
    }
}

void addPassage(SceneMesh &mesh, SurfacePlane plane, float from, float to, const Doorway &door, int material) {
    // The outline up the left jamb, over the cap and down the right jamb runs clockwise in (u, v), so
    // the inside of the passage lies to the right of each piece of it.
    float u[ArchSegments + 3], v[ArchSegments + 3];
    u[0] = door.u0, v[0] = door.bottom;
    const int capCount = capOutline(door, u + 1, v + 1);
    u[capCount + 1] = door.u1, v[capCount + 1] = door.bottom;
    for (int i = 0; i <= capCount; i++) {
        if (u[i] == u[i + 1] && v[i] == v[i + 1]) continue;
        const vec3 inward = surfaceVector(plane, v[i + 1] - v[i], u[i] - u[i + 1]);
        mesh.addQuad(surfacePoint(plane, from, u[i], v[i]), surfacePoint(plane, from, u[i + 1], v[i + 1]),
                     surfacePoint(plane, to, u[i + 1], v[i + 1]), surfacePoint(plane, to, u[i], v[i]), inward,
                     material);
    }
}

Surface passageFloor(SurfacePlane plane, float from, float to, const Doorway &door, int material) {
    // On a plane of constant x the passage runs along x and is door-wide in z.
    const float low = std::min(from, to), high = std::max(from, to);
    return plane == PlaneX ? surface(PlaneY, door.bottom, 1, low, high, door.u0, door.u1, material)
                           : surface(PlaneY, door.bottom, 1, door.u0, door.u1, low, high, material);
}
