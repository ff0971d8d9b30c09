// Process services: the program's own file and the current directory, the performance counter,
// pinning the thread to one processor, sleeping, and handing freed memory back.
#pragma once

#include <cstdint>

// The absolute path of the running program into buffer, with its length as the result; 0 when the
// path cannot be read or does not fit (a cut path would name another folder).
unsigned getModuleFileName(char *buffer, unsigned bufferSize);
bool setCurrentDirectory(const char *path);

// Ticks per second of the performance counter, and its current reading (monotonic).
int64_t getPerformanceFrequency();
int64_t getPerformanceCounter();

// Restricts the calling thread to the first processor it may run on (processor 0 unless the
// process is confined to others).
bool pinThreadToFirstProcessor();

// Threads inherit the affinity of the thread that starts them, where on Windows a pinned thread's
// affinity is its own. While one of these lives, a pinned thread may use its earlier processors
// again, so that worker threads a library starts meanwhile (the GL driver's rasterizer threads)
// are not confined to the pinned processor; then the thread is pinned again.
class ThreadStartUnpinned {
public:
    ThreadStartUnpinned();
    ~ThreadStartUnpinned();
    ThreadStartUnpinned(const ThreadStartUnpinned &) = delete;
    ThreadStartUnpinned &operator=(const ThreadStartUnpinned &) = delete;

private:
    bool unpinned;
};

void sleepMilliseconds(unsigned milliseconds);

// Gives the heap's free pages back to the system. Without it the allocator keeps, scattered between
// live blocks, what an ended device cycle freed, and the resident size creeps up with every restart.
void releaseFreeMemory();
