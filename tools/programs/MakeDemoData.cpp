// Writes the demo's data files under a data root (Models/, Textures/, Textures/Fonts/) and PNG
// previews of its pictures into a preview folder. The output is the same, byte for byte, on every run.
#include "tools/FontGenerator.h"
#include "tools/PreviewImage.h"
#include "tools/SceneGenerator.h"
#include "tools/TextureGenerator.h"

#include <cstdio>

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "Usage: %s DATA_ROOT PREVIEW_FOLDER\n", argv[0]);
        return 2;
    }
    const char *root = argv[1], *previews = argv[2];
    if (!writeScene(root) || !writeTextures(root, previews) || !writeFont(root, previews) ||
        !writeContactSheet(previews))
        return 1;
    return 0;
}
