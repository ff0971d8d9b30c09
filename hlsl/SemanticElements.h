// Gives every element of a semantic array its own semantic and its own stage variable, as Direct3D
// gives `float4 m[2] : TEXCOORD0` the semantics TEXCOORD0 and TEXCOORD1: a rewrite of the SPIR-V
// that glslang makes, before its signatures are read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// glslang splits arrays in stage structs into one variable per element that all keep the array's
// semantic; those get the element's index added. Array parameters stay one variable; those are
// split into a variable per element, unless the shader picks elements at run time, which only an
// array can do. False with the reason in `error` for SPIR-V it cannot rewrite.
bool splitSemanticArrays(std::vector<uint32_t> &spirv, std::string &error);
