#include "tools/TextureGenerator.h"

bool writeTextures(const char *, const char *) { return true; }
