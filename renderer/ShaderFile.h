// A ".shd" shader file split into its optional header and the vertex, geometry and fragment
// sections, each with the zero-based file line on which its text starts.
#pragma once

#include "models/TextBuffer.h"

struct ShaderFile {
    char *header;  // null when the file starts with "["
    char *vertex, *geometry, *fragment;  // null for a missing section
    int vertexLine, geometryLine, fragmentLine;

    // Splits zero-terminated file text in place: each marker's first character is overwritten with a
    // zero, which ends the text before it. The parts point into `text`.
    static ShaderFile split(char *text);

    // The source handed to the compiler for one stage: extra text, header, a line directive that
    // makes the compiler count the stage text's lines as the file does, then the stage text.
    static TextBuffer stageSource(const char *extra, const char *header, int line, const char *text);
};
