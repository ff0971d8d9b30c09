// Writes the level as a Wavefront OBJ file: positions and texture coordinates, one face list per
// material in material order. Positions are written with z negated (the demo mirrors z back after
// loading) and, like texture coordinates, in fixed point without exponents, so the file is the same
// on every machine.
#pragma once

#include "tools/SceneMesh.h"

// False after a message on standard error, with no file left, when the file can't be written.
bool writeSceneObj(const SceneMesh &mesh, const char *path);
