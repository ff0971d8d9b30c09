#include "renderer/ShaderFile.h"

#include <cstring>

namespace {

struct Section {
    const char *marker;
    char *found;
};

// The text after a marker, without the line breaks that follow it; the line it starts on is the
// number of line feeds before it.
char *sectionText(char *fileStart, char *marker, size_t markerLength, int &line) {
    char *text = marker + markerLength;
    while (*text == '\r' || *text == '\n') text++;
    line = 0;
    for (const char *c = fileStart; c < text; c++)
        if (*c == '\n') line++;
    return text;
}

}  // namespace

ShaderFile ShaderFile::split(char *text) {
    static const char *const markers[3] = {"[Vertex shader]", "[Geometry shader]", "[Fragment shader]"};
    // Find every marker before cutting, so that each section ends at whichever marker follows it.
    char *found[3];
    for (int i = 0; i < 3; i++) found[i] = std::strstr(text, markers[i]);

    ShaderFile file{};
    char **texts[3] = {&file.vertex, &file.geometry, &file.fragment};
    int *lines[3] = {&file.vertexLine, &file.geometryLine, &file.fragmentLine};
    bool hasHeader = text[0] != '[';
    for (int i = 0; i < 3; i++) {
        if (!found[i]) continue;
        *texts[i] = sectionText(text, found[i], std::strlen(markers[i]), *lines[i]);
    }
    // Cut only now: counting lines above needs the text intact up to each section.
    for (int i = 0; i < 3; i++)
        if (found[i]) *found[i] = '\0';
    file.header = hasHeader ? text : nullptr;
    return file;
}

TextBuffer ShaderFile::stageSource(const char *extra, const char *header, int line, const char *text) {
    TextBuffer source;
    if (extra) source.append(extra);
    if (header) source.append(header);
    source.appendFormat("#line %d\n", line + 1);
    source.append(text);
    return source;
}
