// Outcome of a call of the Direct3D-style layers, the shader compiler's and the device's. Ok and
// False are successes (False: "not yet", as from a query's data).
#pragma once

enum class Result { Ok, False, Failed, InvalidArgument, NotFound, OutOfMemory };

inline bool succeeded(Result result) { return result == Result::Ok || result == Result::False; }
