// Screenshots on the desktop: ScreenshotNN.dds with a PNG of the same frame beside it, under the
// first number that neither name has yet. Where they went, or why they couldn't be saved, is shown
// over the frame and printed.
#include "framework/BaseApp.h"

#include "images/Image.h"
#include "platform/DesktopFolder.h"
#include "platform/MessageBox.h"
#include "platform/OutputFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr unsigned MaxPath = 260;  // with the terminating zero
constexpr unsigned ScreenshotCount = 100;
const char Failed[] = "Couldn't save screenshot";

bool fileExists(const char *path) {
    FILE *file = std::fopen(path, "rb");
    if (!file) return false;
    std::fclose(file);
    return true;
}

// Why no file can be made in the folder; empty when files can be.
std::string folderProblem(const char *folder) {
    struct stat status;
    if (stat(folder, &status) != 0) return std::strerror(errno);
    if (!S_ISDIR(status.st_mode)) return std::strerror(ENOTDIR);
    if (access(folder, W_OK | X_OK) != 0) return std::strerror(errno);
    return std::string();
}

// The message box and the line on standard error say why; the notice repeats it over the frame
// once the box is gone.
bool fail(Notice &notice, const std::string &why) {
    notice.show((std::string(Failed) + ": " + why).c_str());
    showAndPrintError((std::string(Failed) + "\n" + why).c_str());
    return false;
}

}  // namespace

bool BaseApp::saveScreenshot() {
    // Asked with room for any path, the platform gives the desktop itself and not a stand-in for a
    // folder that doesn't fit; the limit is applied here.
    char folder[4096];
    if (!getDesktopFolder(folder, sizeof(folder)))
        return fail(notice, "The desktop folder isn't known: there is no home folder, or the path is too long");
    const std::string inFolder = std::string(folder) + ": ";
    const char name[] = "/Screenshot00.dds";
    const size_t folderLength = std::strlen(folder);
    if (folderLength + sizeof(name) > MaxPath)
        return fail(notice, inFolder + "a screenshot's path would be longer than " + std::to_string(MaxPath - 1) +
                                " characters");
    const std::string problem = folderProblem(folder);
    if (!problem.empty()) return fail(notice, inFolder + problem);
    char ddsPath[MaxPath], pngPath[MaxPath];
    std::memcpy(ddsPath, folder, folderLength);
    std::memcpy(ddsPath + folderLength, name, sizeof(name));
    std::memcpy(pngPath, ddsPath, folderLength + sizeof(name));
    std::memcpy(pngPath + folderLength + sizeof(name) - 4, "png", 3);

    char *const ddsDigits = ddsPath + folderLength + std::strlen("/Screenshot");
    char *const pngDigits = pngPath + (ddsDigits - ddsPath);
    for (unsigned number = 0;; number++) {
        if (number == ScreenshotCount) return fail(notice, inFolder + "Screenshot00 to Screenshot99 are all taken");
        ddsDigits[0] = pngDigits[0] = char('0' + number / 10);
        ddsDigits[1] = pngDigits[1] = char('0' + number % 10);
        if (!fileExists(ddsPath) && !fileExists(pngPath)) break;
    }

    Image image;
    if (!readBackBuffer(image)) return fail(notice, "The frame couldn't be read back");
    if (!image.writeDds(ddsPath)) return fail(notice, writeFailureText(ddsPath));
    if (!image.writePng(pngPath)) {
        const std::string why = writeFailureText(pngPath);
        // Half a screenshot is none: the DDS file made a moment ago goes too.
        std::remove(ddsPath);
        return fail(notice, why);
    }
    // Printed at once, for whoever reads the output while the program runs.
    std::printf("Saved %s and %s\n", ddsPath, pngPath);
    std::fflush(stdout);
    const std::string saved = "Saved Screenshot" + std::string(ddsDigits, 2) + ".dds and .png on the desktop";
    notice.show(saved.c_str());
    return true;
}
