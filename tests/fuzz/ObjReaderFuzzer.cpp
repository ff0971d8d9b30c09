// libFuzzer target for the OBJ reader: the input is the file. What the reader accepts goes on the
// way the demo takes its scene: mirrored, given surface frames and unified into drawable vertices.
#include "models/Model.h"
#include "models/ObjReader.h"
#include "platform/MessageBox.h"

#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    // Rejected files are the common case; their messages would only slow the run down.
    setMessageBoxSink([](const char *, const char *, unsigned) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const char *path = fuzz_input::write(".obj", data, size);
    if (!path) return 0;
    Model model;
    if (!readObj(model, path)) return 0;
    const float mirror[3] = {1, 1, -1};
    model.scaleFirstStream(mirror);
    model.addFaceFrames();

    unsigned streams[16];
    unsigned streamCount = 0;
    for (; streamCount < model.getStreamCount() && streamCount < 16; streamCount++) streams[streamCount] = streamCount;
    float *vertices = nullptr;
    uint32_t *indices = nullptr;
    if (model.unifyVertices(streams, streamCount, &vertices, &indices, false) > 0) {
        std::free(vertices);
        std::free(indices);
    }
    return 0;
}
