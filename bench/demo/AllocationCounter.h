// Counts the heap allocations this program makes: every operator new, and every malloc, calloc or
// realloc called from the program's own code (the driver's and the system libraries' are theirs).
// The address sanitizer replaces the allocator itself, so under it nothing is counted.
#pragma once

struct AllocationCount {
    long news = 0, mallocs = 0;
};

// False when the build cannot count (a sanitizer build).
bool allocationsCounted();
AllocationCount allocationsSoFar();
