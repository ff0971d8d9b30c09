// libFuzzer target for the ".shd" splitter: the input is the file. Every part must lie inside the
// text with its line number counting the line feeds before it, and each stage's compiler source is
// built as the renderer builds it. A broken promise aborts, so the fuzzer reports it.
#include "renderer/ShaderFile.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void check(bool promise) {
    if (!promise) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    const std::vector<char> original = text;
    const char *const begin = text.data(), *const end = begin + text.size();
    ShaderFile file = ShaderFile::split(text.data());

    check(file.header == nullptr || file.header == begin);
    const char *parts[3] = {file.vertex, file.geometry, file.fragment};
    const int lines[3] = {file.vertexLine, file.geometryLine, file.fragmentLine};
    for (int i = 0; i < 3; i++) {
        if (!parts[i]) continue;
        check(parts[i] >= begin && parts[i] < end);
        int lineFeeds = 0;
        for (const char *c = original.data(); c < original.data() + (parts[i] - begin); c++) lineFeeds += *c == '\n';
        check(lines[i] == lineFeeds);
        TextBuffer source = ShaderFile::stageSource("#define FUZZ 1\n", file.header, lines[i], parts[i]);
        check(std::strlen(source.str()) == source.getLength());
    }
    return 0;
}
