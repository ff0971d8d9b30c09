/*
 * Maps short names to texture handles in a list searched from the front. Sharing a known name
 * overwrites its handle, so a name never occurs twice.
 */
#include "renderer/Renderer.h"

#include <cstring>

int Renderer::findSharedTexture(const char *name) const {
    for (const SharedTexture &shared : sharedTextures)
        if (std::strcmp(shared.name, name) == 0) return shared.texture;
    return NoHandle;
}

bool Renderer::shareTexture(const char *name, int texture) {
    const size_t length = std::strlen(name);
    // The 32-byte field takes 31 characters and the terminating zero.
    if (length >= sizeof(SharedTexture::name)) return false;
    for (SharedTexture &shared : sharedTextures) {
        if (std::strcmp(shared.name, name) == 0) {
            shared.texture = texture;
            return true;
        }
    }
    SharedTexture shared;
    std::memcpy(shared.name, name, length + 1);
    shared.texture = texture;
    sharedTextures.add(shared);
    return true;
}
