#include "demo/DemoRun.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool readInt(const char *text, int &value, const char **end) {
    char *stop;
    long v = std::strtol(text, &stop, 10);
    if (stop == text || v <= 0 || v > 100000) return false;
    value = int(v);
    *end = stop;
    return true;
}

bool readSize(const char *text, DemoRun &run) {
    const char *end;
    if (!readInt(text, run.width, &end) || *end != 'x') return false;
    return readInt(end + 1, run.height, &end) && *end == 0 && run.width >= 16 && run.height >= 16;
}

bool readCamera(const char *text, DemoRun &run) {
    float values[5];
    const char *p = text;
    for (int i = 0; i < 5; i++) {
        char *stop;
        values[i] = std::strtof(p, &stop);
        if (stop == p) return false;
        if (i < 4 && *stop != ',') return false;
        p = stop + (i < 4 ? 1 : 0);
    }
    if (*p != 0) return false;
    run.cameraGiven = true;
    run.cameraPosition = vec3(values[0], values[1], values[2]);
    run.pitch = values[3];
    run.yaw = values[4];
    return true;
}

}  // namespace

const char *const PoseFileName = "poses.txt";

const char *demoUsage() {
    return "Usage: quillvane [options]\n"
           "  --help                     show this text\n"
           "  --headless                 draw offscreen, without a window on the display\n"
           "  --size WxH                 window size in pixels\n"
           "  --frames N                 end after N frames (60 when headless)\n"
           "  --camera x,y,z,pitch,yaw   camera start pose (angles in radians)\n"
           "  --edge-aa on|off           the edge anti-aliasing pass\n"
           "  --screenshot FILE          save the last frame (PNG, or DDS for a .dds name)\n"
           "  --evaluate                 measure the edge pass's quality and cost over fixed camera\n"
           "                             poses, headless (640x480 unless --size is given)\n"
           "  --out DIR                  the evaluation's folder for its files (default: evaluation)\n"
           "  --soak SECONDS             fly on for SECONDS, toggling the edge pass, resizing the\n"
           "                             window and restarting the device; prints memory and GL errors\n"
           "  --restarts N               soak with a restart after each half second of frames, until\n"
           "                             N restarts\n"
           "With no display and no options, a short fly-through saves quillvane-edges-off.png and\n"
           "quillvane-edges-on.png in the current folder and prints the frame rate.\n";
}

bool parseDemoRun(int argc, const char *const *argv, DemoRun &run, bool &help, std::string &error) {
    help = false;
    for (int i = 0; i < argc; i++) {
        const char *option = argv[i];
        auto value = [&]() -> const char * { return i + 1 < argc ? argv[++i] : nullptr; };
        if (!std::strcmp(option, "--help")) {
            help = true;
        } else if (!std::strcmp(option, "--headless")) {
            run.headless = true;
        } else if (!std::strcmp(option, "--size")) {
            const char *v = value();
            if (!v || !readSize(v, run)) return error = "--size needs WxH, for example 640x480", false;
        } else if (!std::strcmp(option, "--frames")) {
            const char *v = value(), *end;
            if (!v || !readInt(v, run.frames, &end) || *end) return error = "--frames needs a positive count", false;
        } else if (!std::strcmp(option, "--soak") || !std::strcmp(option, "--restarts")) {
            const char *v = value(), *end;
            int &count = std::strcmp(option, "--soak") ? run.soakRestarts : run.soakSeconds;
            if (!v || !readInt(v, count, &end) || *end) return error = std::string(option) + " needs a positive count", false;
        } else if (!std::strcmp(option, "--camera")) {
            const char *v = value();
            if (!v || !readCamera(v, run)) return error = "--camera needs x,y,z,pitch,yaw", false;
        } else if (!std::strcmp(option, "--edge-aa")) {
            const char *v = value();
            if (v && !std::strcmp(v, "on")) run.edgePass = 1;
            else if (v && !std::strcmp(v, "off")) run.edgePass = 0;
            else return error = "--edge-aa needs on or off", false;
        } else if (!std::strcmp(option, "--screenshot")) {
            const char *v = value();
            if (!v || !*v) return error = "--screenshot needs a file name", false;
            run.screenshot = v;
        } else if (!std::strcmp(option, "--evaluate")) {
            run.evaluate = true;
        } else if (!std::strcmp(option, "--out")) {
            const char *v = value();
            if (!v || !*v) return error = "--out needs a folder name", false;
            run.evaluationFolder = v;
        } else {
            return error = std::string("unknown option ") + option, false;
        }
    }
    return true;
}
