// Reads a Wavefront OBJ file into a Model: positions, texture coordinates, normals, polygon faces
// (split into triangles, a convex one as a fan) and material switches (one draw batch per material,
// in order of first use). Tangents and binormals come from comment lines of our own,
// "#_#tangent x y z" and "#_#binormal x y z", one per texture coordinate.
#pragma once

class Model;

// Replaces the model's contents. On failure (a file that can't be read, or faces that refer to data
// the file doesn't hold) the error is shown, the model is left empty and the result is false.
bool readObj(Model &model, const char *fileName);
