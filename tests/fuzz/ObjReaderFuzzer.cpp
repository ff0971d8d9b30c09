// libFuzzer target for the OBJ reader: the input is the file. What the reader accepts goes on the
// way the demo takes its scene: mirrored, given surface frames and made drawable.
#include "models/Model.h"
#include "models/ObjReader.h"
#include "platform/MessageBox.h"

#include "tests/fuzz/FuzzInput.h"

namespace {

// Stands in for the renderer: makes every object, reading all the bytes it is given so that the
// sanitizer sees a size that reaches beyond the model's arrays.
class ReadingMaker : public RenderResourceMaker {
public:
    int addVertexFormat(const VertexAttribute *attributes, int attributeCount) override {
        return read(attributes, size_t(attributeCount) * sizeof(VertexAttribute));
    }
    int addVertexBuffer(size_t bytes, const void *vertices) override { return read(vertices, bytes); }
    int addIndexBuffer(unsigned indexCount, unsigned indexSize, const void *indices) override {
        return read(indices, size_t(indexCount) * indexSize);
    }

private:
    int read(const void *data, size_t bytes) {
        const volatile unsigned char *byte = static_cast<const unsigned char *>(data);
        for (size_t i = 0; i < bytes; i++) sum += byte[i];
        return 0;
    }
    unsigned sum = 0;
};

}  // namespace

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
    ReadingMaker maker;
    model.createRenderResources(maker);
    return 0;
}
