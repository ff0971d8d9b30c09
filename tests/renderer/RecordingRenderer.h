// A renderer without a device that writes down every change operation apply hands it, so that the
// base class's selection logic can be checked on its own.
#pragma once

#include "renderer/Renderer.h"

#include <string>
#include <vector>

// Stands in for a device by turning selected virtual calls into lines of text that a test compares
// with the exact sequence it expects. Selection, reset and apply run in the base class, which
// reaches the overrides here, and each override that takes notes appends to one shared list. The
// others drop their arguments: creating textures, buffers, formats and most states returns -1, so
// no usable handle comes back from them. Adding a shader or a depth state is noted and returns 0,
// which a test can tell from a failure.
class RecordingRenderer : public Renderer {
public:
    // Entries stay in call order and nothing here empties the list, so a test that compares the
    // whole list needs a fresh object.
    std::vector<std::string> calls;

    void note(const std::string &call) { calls.push_back(call); }
    // A bool argument converts to int first, so flags appear as 1 or 0.
    static std::string str(int v) { return std::to_string(v); }

    int addTexture(Image &, int, unsigned) override { return -1; }
    int addRenderTarget(int, int, int, int, int, PixelFormat, int, int, unsigned) override { return -1; }
    int addDepthTarget(int, int, int, PixelFormat, int, int, unsigned) override { return -1; }
    bool resizeRenderTarget(int, int, int, int, int, int) override { return false; }
    bool generateMipMaps(int) override { return true; }
    void removeTexture(int) override {}
    // The texts are copied into the note during the call, so the entry stays valid after the
    // caller frees its buffers. The unnamed parameters leave no trace in the note.
    int addShader(const char *vertexText, const char *geometryText, const char *fragmentText, int vertexLine,
                  int geometryLine, int fragmentLine, const char *header, const char *, const char *fileName, int,
                  int, int) override {
        // Building a std::string from a null pointer is undefined, and the "(null)" spelling also
        // keeps an absent stage apart from an empty one.
        auto text = [](const char *t) { return t ? std::string(t) : std::string("(null)"); };
        note("addShader vs=" + text(vertexText) + "@" + str(vertexLine) + " gs=" + text(geometryText) + "@" +
             str(geometryLine) + " ps=" + text(fragmentText) + "@" + str(fragmentLine) + " header=" + text(header) +
             " file=" + text(fileName));
        return 0;
    }
    int addVertexFormat(const VertexAttribute *, int, int) override { return -1; }
    int addVertexBuffer(int, int, const void *) override { return -1; }
    int addIndexBuffer(int, int, int, const void *) override { return -1; }
    int addSamplerState(int, int, int, int, float, int, int, const float *) override { return -1; }
    int addBlendState(int, int, int, int, int, int, int, bool) override { return -1; }
    // Neighbouring flags, functions and operations are joined without spaces: functions 8 and 8
    // become "88", and six operations of 1 become "111111". This reads back unambiguously only
    // while each joined value has one digit.
    int addDepthState(bool depthTest, bool depthWrite, int depthFunc, bool stencilTest, int readMask, int writeMask,
                      int funcFront, int funcBack, int failFront, int failBack, int depthFailFront, int depthFailBack,
                      int passFront, int passBack) override {
        note("addDepthState " + str(depthTest) + str(depthWrite) + " " + str(depthFunc) + " " + str(stencilTest) +
             " " + str(readMask) + " " + str(writeMask) + " " + str(funcFront) + str(funcBack) + " " +
             str(failFront) + str(failBack) + str(depthFailFront) + str(depthFailBack) + str(passFront) +
             str(passBack));
        return 0;
    }
    using Renderer::addDepthState;
    int addRasterizerState(int, int, bool, bool, float, float) override { return -1; }

    void setTexture(const char *, int, int) override {}
    void setTexture(const char *, int) override {}
    void setTextureArraySlice(const char *, int, int) override {}
    void bindTextures() override { note("bindTextures"); }
    void setSamplerState(const char *, int) override {}
    void bindSamplerStates() override { note("bindSamplerStates"); }
    // Only the name and the byte count are kept. The data is not looked at, so a test can check
    // sizes here but not values.
    void setConstantBytes(const char *name, const void *, unsigned size) override {
        note("setConstantBytes " + std::string(name) + " " + str(int(size)));
    }
    void uploadConstants() override { note("uploadConstants"); }

    void bindRenderTargets(const int *, int, int, int, const int *) override {}
    void bindScreenTargets() override {}
    void bindShader(int shader) override { note("bindShader " + str(shader)); }
    void bindVertexFormat(int format) override { note("bindVertexFormat " + str(format)); }
    void bindVertexBuffer(int stream, int buffer, uint32_t offset) override {
        note("bindVertexBuffer " + str(stream) + " " + str(buffer) + " " + str(int(offset)));
    }
    void bindIndexBuffer(int buffer) override { note("bindIndexBuffer " + str(buffer)); }
    // The mask is printed as a signed int: 0xF0 gives 240, while the default 0xFFFFFFFF gives -1.
    void bindBlendState(int state, uint32_t mask) override { note("bindBlendState " + str(state) + " " + str(int(mask))); }
    void bindDepthState(int state, uint32_t ref) override { note("bindDepthState " + str(state) + " " + str(int(ref))); }
    void bindRasterizerState(int state) override { note("bindRasterizerState " + str(state)); }
    void clear(bool, bool, bool, const float *, float, uint32_t) override {}
    void drawArrays(int, int, int) override {}
    void drawElements(int, int, int, int, int) override {}
    void set2DTransform(float, float, float, float) override {}
    void drawColored2D(int, const float *, int, int, int, const float *) override {}
    void drawTextured2D(int, const float *, int, int, int, int, int, const float *) override {}
    void flush() override {}
    void finish() override {}
};
