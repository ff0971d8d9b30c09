// Screenshots on the desktop: ScreenshotNN.dds with a PNG of the same frame beside it, under the
// first number that neither name has yet.
#include "framework/BaseApp.h"

#include "images/Image.h"
#include "platform/DesktopFolder.h"
#include "platform/MessageBox.h"
#include "platform/OutputFile.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr unsigned MaxPath = 260;  // with the terminating zero
constexpr unsigned ScreenshotCount = 100;

bool fileExists(const char *path) {
    FILE *file = std::fopen(path, "rb");
    if (!file) return false;
    std::fclose(file);
    return true;
}

bool fail(const std::string &why = std::string()) {
    showError(("Couldn't save screenshot" + (why.empty() ? why : "\n" + why)).c_str());
    return false;
}

}  // namespace

bool BaseApp::saveScreenshot() {
    // Asked with room for any path, the platform gives the desktop itself and not a stand-in for a
    // folder that doesn't fit; the limit is applied here.
    char folder[4096];
    if (!getDesktopFolder(folder, sizeof(folder))) return fail();
    const char name[] = "/Screenshot00.dds";
    const size_t folderLength = std::strlen(folder);
    if (folderLength + sizeof(name) > MaxPath) return fail();
    char ddsPath[MaxPath], pngPath[MaxPath];
    std::memcpy(ddsPath, folder, folderLength);
    std::memcpy(ddsPath + folderLength, name, sizeof(name));
    std::memcpy(pngPath, ddsPath, folderLength + sizeof(name));
    std::memcpy(pngPath + folderLength + sizeof(name) - 4, "png", 3);

    char *const ddsDigits = ddsPath + folderLength + std::strlen("/Screenshot");
    char *const pngDigits = pngPath + (ddsDigits - ddsPath);
    for (unsigned number = 0;; number++) {
        if (number == ScreenshotCount) return fail();
        ddsDigits[0] = pngDigits[0] = char('0' + number / 10);
        ddsDigits[1] = pngDigits[1] = char('0' + number % 10);
        if (!fileExists(ddsPath) && !fileExists(pngPath)) break;
    }

    Image image;
    if (!readBackBuffer(image)) return fail();
    if (!image.writeDds(ddsPath)) return fail(writeFailureText(ddsPath));
    if (!image.writePng(pngPath)) {
        const std::string why = writeFailureText(pngPath);
        // Half a screenshot is none: the DDS file made a moment ago goes too.
        std::remove(ddsPath);
        return fail(why);
    }
    return true;
}
