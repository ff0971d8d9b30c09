/*
 * Lets a model create its vertex format and buffers on a renderer through a small adapter.
 * createRenderResources builds the adapter on the stack and hands it to the model, whose requests
 * it forwards with the chosen shader added. The handles the renderer returns go back to the model
 * unchanged.
 */
#include "renderer/ModelResources.h"

#include "models/RenderResourceMaker.h"
#include "renderer/Renderer.h"

#include <climits>

namespace {

class RendererResourceMaker : public RenderResourceMaker {
public:
    RendererResourceMaker(Renderer *renderer_, int shader_) : renderer(renderer_), shader(shader_) {}

    int addVertexFormat(const VertexAttribute *attributes, int attributeCount) override {
        return renderer->addVertexFormat(attributes, attributeCount, shader);
    }
    int addVertexBuffer(size_t bytes, const void *vertices) override {
        // A size beyond the renderer's range is passed as invalid, for the renderer to report.
        return renderer->addVertexBuffer(bytes > size_t(INT_MAX) ? -1 : int(bytes), BufferStatic, vertices);
    }
    int addIndexBuffer(unsigned indexCount, unsigned indexSize, const void *indices) override {
        return renderer->addIndexBuffer(indexCount > unsigned(INT_MAX) ? -1 : int(indexCount), int(indexSize),
                                        BufferStatic, indices);
    }

private:
    Renderer *renderer;
    int shader;
};

}  // namespace

unsigned createRenderResources(Model &model, Renderer *renderer, int shader) {
    // Without a renderer the model is not touched, and the result is the same 0 that reports a
    // refusal.
    if (!renderer) return 0;
    RendererResourceMaker maker(renderer, shader);
    return model.createRenderResources(maker);
}
