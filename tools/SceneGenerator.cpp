#include "tools/SceneGenerator.h"

bool writeScene(const char *) { return true; }
