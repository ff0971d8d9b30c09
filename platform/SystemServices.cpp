/*
 * Wraps Linux and glibc calls as process services. The pinning parts share one saved processor
 * set: pinning fills it, and ThreadStartUnpinned applies it for its lifetime and then pins again.
 */
#include "platform/SystemServices.h"

#include <cerrno>
#include <ctime>

#include <malloc.h>
#include <sched.h>
#include <unistd.h>

unsigned getModuleFileName(char *buffer, unsigned bufferSize) {
    if (!buffer || bufferSize == 0) return 0;
    ssize_t length = readlink("/proc/self/exe", buffer, bufferSize);
    // readlink adds no terminating zero and cuts silently, so a result that fills the buffer may
    // be incomplete and is refused.
    if (length <= 0 || static_cast<size_t>(length) >= bufferSize) {
        buffer[0] = '\0';
        return 0;
    }
    buffer[length] = '\0';
    return static_cast<unsigned>(length);
}

bool setCurrentDirectory(const char *path) { return path && chdir(path) == 0; }

// One tick is a nanosecond, matching how getPerformanceCounter adds up seconds and nanoseconds.
int64_t getPerformanceFrequency() { return 1000000000; }

int64_t getPerformanceCounter() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

namespace {

// The processors the thread could use before it was pinned; empty while it is not pinned.
cpu_set_t &affinityBeforePinning() {
    static cpu_set_t saved = [] {
        cpu_set_t none;
        CPU_ZERO(&none);
        return none;
    }();
    return saved;
}

}  // namespace

bool pinThreadToFirstProcessor() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0) return false;
    for (int cpu = 0; cpu < CPU_SETSIZE; cpu++) {
        if (!CPU_ISSET(cpu, &allowed)) continue;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        if (sched_setaffinity(0, sizeof(one), &one) != 0) return false;
        // Saved just the first time: when pinning again, allowed may already be the single
        // processor.
        if (CPU_COUNT(&affinityBeforePinning()) == 0) affinityBeforePinning() = allowed;
        return true;
    }
    return false;
}

ThreadStartUnpinned::ThreadStartUnpinned() {
    cpu_set_t &before = affinityBeforePinning();
    // An empty set means that nothing was pinned, so the destructor must not pin either.
    unpinned = CPU_COUNT(&before) > 0 && sched_setaffinity(0, sizeof(before), &before) == 0;
}

ThreadStartUnpinned::~ThreadStartUnpinned() {
    if (unpinned) pinThreadToFirstProcessor();
}

void sleepMilliseconds(unsigned milliseconds) {
    timespec remaining{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000};
    // An interrupted nanosleep stores the time left in remaining, so the loop sleeps on for that
    // rest instead of starting over.
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

void releaseFreeMemory() { malloc_trim(0); }
