// Allocations the leak checker of a sanitizer build is told to ignore: the session bus library,
// which SDL's X11 video driver starts, keeps a buffer until the process ends.
extern "C" const char *__lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
