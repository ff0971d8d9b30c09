/*
 * Turns the text after a command-line option into fields of a RunOptions. The size and pose
 * readers get their target as an untyped pointer, so each setter must pair a reader with the type
 * it casts to. Their rows keep addresses inside the caller's object, which has to stay in place
 * until the options are read; finishRunOptions comes after that.
 */
#include "framework/RunOptions.h"

#include <cmath>
#include <cstdlib>

namespace {

const char *const ScreenshotExtensions[] = {".png", ".dds", nullptr};

bool readSize(const char *value, void *target, const void *, std::string &needs) {
    WindowSize size;
    const char *end = value ? readCountAt(value, size.width) : nullptr;
    if (end && *end == 'x') end = readCountAt(end + 1, size.height);
    else end = nullptr;
    // The text must end right after the height, so "640x480p" is refused. The target is written
    // only past this test, so a refused value leaves the old size.
    if (!end || *end || size.width < 16 || size.height < 16) return needs = "WxH, for example 640x480", false;
    *static_cast<WindowSize *>(target) = size;
    return true;
}

bool readPose(const char *value, void *target, const void *, std::string &needs) {
    // Set ahead of the parsing so that each early return already carries it; it stays set on
    // success too.
    needs = "x,y,z,pitch,yaw, five finite numbers";
    if (!value) return false;
    float values[5];
    const char *p = value;
    for (int i = 0; i < 5; i++) {
        char *stop;
        values[i] = std::strtof(p, &stop);
        // "nan" and "inf" read as numbers, and so does one too large for a float, but no picture can
        // be drawn from them.
        if (stop == p || !std::isfinite(values[i])) return false;
        if (i < 4 && *stop != ',') return false;
        // Steps over the comma after the first four numbers. After the fifth, p stays where strtof
        // stopped, so a trailing comma or a sixth number fails the test below.
        p = stop + (i < 4 ? 1 : 0);
    }
    if (*p != 0) return false;
    CameraStart &camera = *static_cast<CameraStart *>(target);
    camera.given = true;
    camera.position = vec3(values[0], values[1], values[2]);
    camera.pitch = values[3];
    camera.yaw = values[4];
    return true;
}

OptionSetter setsSize(WindowSize &size) { return {readSize, &size, nullptr}; }
OptionSetter setsPose(CameraStart &camera) { return {readPose, &camera, nullptr}; }

}  // namespace

void addRunOptions(Array<CommandLineOption> &options, RunOptions &run) {
    const CommandLineOption rows[] = {
        {"--headless", nullptr, "draw offscreen, without a window on the display", setsFlag(run.headless)},
        {"--size", "WxH", "window size in pixels", setsSize(run.size)},
        {"--frames", "N", "end after N frames (60 when headless)", setsCount(run.frames), OptionScope::FramesRun},
        {"--camera", "x,y,z,pitch,yaw", "camera start pose (angles in radians)", setsPose(run.camera)},
        {"--screenshot", "FILE", "save the last frame; FILE ends in .png or .dds",
         setsFileName(run.screenshot, ScreenshotExtensions), OptionScope::FramesRun},
    };
    for (const CommandLineOption &row : rows) options.add(row);
}

std::string absolutePath(const std::string &name, const std::string &startFolder) {
    // Empty stays empty, as joining it would make a folder's path out of no name. From "/work",
    // "a.png" becomes "/work/a.png".
    return name.empty() || name[0] == '/' ? name : startFolder + "/" + name;
}

void finishRunOptions(RunOptions &run, const std::string &startFolder, bool endsByItself) {
    run.screenshot = absolutePath(run.screenshot, startFolder);
    if (run.headless && !endsByItself && run.frames == 0) run.frames = 60;
}
