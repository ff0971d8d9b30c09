// The corridor level of the demo, built in the demo's world coordinates (after its z mirroring):
// a central hall with arched doorways into a ring corridor, and two wings (a pillared corridor, a
// bevelled doorway and a hall, one of them with a flight of stairs up to a landing).
#pragma once

#include "tools/SceneMesh.h"

void buildCorridorLevel(SceneMesh &mesh);
