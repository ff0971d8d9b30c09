#include "demo/DemoRun.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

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
        // "nan" and "inf" read as numbers, and so does one too large for a float, but no picture can
        // be drawn from them.
        if (stop == p || !std::isfinite(values[i])) return false;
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

// Each run does one thing: it draws frames, evaluates the edge pass or soaks. An option that the
// chosen run would ignore is refused rather than dropped without a word.
bool checkCombination(const DemoRun &run, bool outGiven, std::string &error) {
    const struct {
        const char *name;
        bool given;
    } modes[] = {{"--evaluate", run.evaluate}, {"--soak", run.soakSeconds > 0}, {"--restarts", run.soakRestarts > 0}};
    const char *mode = nullptr;
    for (const auto &m : modes) {
        if (!m.given) continue;
        if (mode)
            return error = std::string(mode) + " and " + m.name + " can't be combined: each is a run of its own", false;
        mode = m.name;
    }
    const struct {
        const char *name;
        bool given, ignored;
    } options[] = {
        {"--frames", run.frames > 0, mode != nullptr},
        {"--screenshot", !run.screenshot.empty(), mode != nullptr},
        {"--camera", run.cameraGiven, run.evaluate},  // the evaluation has its poses
        {"--edge-aa", run.edgePass >= 0, run.evaluate},  // and draws each with the pass off and on
        {"--out", outGiven, !run.evaluate},
    };
    for (const auto &o : options) {
        if (!o.given || !o.ignored) continue;
        if (!mode) return error = std::string(o.name) + " is for --evaluate only", false;
        return error = std::string(o.name) + " doesn't apply to " + mode, false;
    }
    return true;
}

}  // namespace

bool hasExtension(const std::string &name, const char *extension) {
    const size_t n = std::strlen(extension);
    return name.size() >= n && strcasecmp(name.c_str() + name.size() - n, extension) == 0;
}

const char *const PoseFileName = "poses.txt";

const char *demoUsage() {
    return "Usage: quillvane [options]\n"
           "  --help                     show this text\n"
           "  --headless                 draw offscreen, without a window on the display\n"
           "  --size WxH                 window size in pixels\n"
           "  --frames N                 end after N frames (60 when headless)\n"
           "  --camera x,y,z,pitch,yaw   camera start pose (angles in radians)\n"
           "  --edge-aa on|off           the edge anti-aliasing pass\n"
           "  --screenshot FILE          save the last frame; FILE ends in .png or .dds\n"
           "  --evaluate                 measure the edge pass's quality and cost over fixed camera\n"
           "                             poses, headless (640x480 unless --size is given)\n"
           "  --out DIR                  the evaluation's folder for its files (default: evaluation)\n"
           "  --soak SECONDS             fly on for SECONDS, toggling the edge pass, resizing the\n"
           "                             window and restarting the device; prints memory and GL errors\n"
           "  --restarts N               soak with a restart after each half second of frames, until\n"
           "                             N restarts\n"
           "--evaluate, --soak and --restarts are runs of their own: one of them at a time, without\n"
           "--frames or --screenshot. With no display and no options, a short fly-through saves\n"
           "quillvane-edges-off.png and quillvane-edges-on.png in the current folder. A run that ends by\n"
           "itself ends with a line of what it drew and wrote.\n";
}

bool parseDemoRun(int argc, const char *const *argv, DemoRun &run, bool &help, std::string &error) {
    help = false;
    bool outGiven = false;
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
            if (!v || !readCamera(v, run)) return error = "--camera needs x,y,z,pitch,yaw, five finite numbers", false;
        } else if (!std::strcmp(option, "--edge-aa")) {
            const char *v = value();
            if (v && !std::strcmp(v, "on")) run.edgePass = 1;
            else if (v && !std::strcmp(v, "off")) run.edgePass = 0;
            else return error = "--edge-aa needs on or off", false;
        } else if (!std::strcmp(option, "--screenshot")) {
            const char *v = value();
            if (!v || !*v) return error = "--screenshot needs a file name", false;
            // The name's extension picks the format; a name of another kind would hold the wrong one.
            if (!hasExtension(v, ".png") && !hasExtension(v, ".dds"))
                return error = std::string("--screenshot needs a name ending in .png or .dds, not \"") + v + '"', false;
            run.screenshot = v;
        } else if (!std::strcmp(option, "--evaluate")) {
            run.evaluate = true;
        } else if (!std::strcmp(option, "--out")) {
            const char *v = value();
            if (!v || !*v) return error = "--out needs a folder name", false;
            run.evaluationFolder = v;
            outGiven = true;
        } else {
            return error = std::string("unknown option ") + option, false;
        }
    }
    return help || checkCombination(run, outGiven, error);
}
