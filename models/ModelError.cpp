/*
 * Prints error text to stderr, ending the line itself.
 */
#include "ModelError.h"

#include <cstdio>

// A '%' in the text prints literally, since it's only an argument.
void showModelError(const char *text) { std::fprintf(stderr, "Error: %s\n", text); }
