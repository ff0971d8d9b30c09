#include "tools/FontGenerator.h"

bool writeFont(const char *, const char *) { return true; }
