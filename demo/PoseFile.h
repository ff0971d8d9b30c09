// The camera poses of the evaluation, read from a small text file: one pose a line as
// "name x y z pitch yaw" (angles in radians), '#' starting a comment, blank lines ignored. Names are
// made of letters, digits, '-' and '_', as they become parts of file names.
#pragma once

#include "math/Array.h"
#include "math/Vector.h"

constexpr int PoseNameSize = 40;

struct CameraPose {
    char name[PoseNameSize];  // at most PoseNameSize - 1 characters
    vec3 position;
    float pitch, yaw;
};

// Adds the file's poses to `poses`. A file that can't be read, a bad line (naming the file, the line
// number and what is wrong, such as a name an earlier line has taken) or a file without poses is
// reported in a message box; false then, with `poses` left as it was.
bool readPoseFile(const char *path, Array<CameraPose> &poses);
