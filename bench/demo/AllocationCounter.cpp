/*
 * Replaces the malloc family and operators new and delete, counting requests on their way to
 * glibc. The malloc family uses the return address to tell the program's own calls from a shared
 * library's, while operator new counts its calls whoever made them. Operator new goes straight to
 * __libc_malloc, so one request never raises both counters. The counters only grow, so a caller
 * takes allocationsSoFar before and after some work and subtracts.
 */
#include "bench/demo/AllocationCounter.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> newCount{0}, mallocCount{0};

}  // namespace

#ifndef __SANITIZE_ADDRESS__

extern "C" {
// glibc's own allocator, which the replacements below hand every request to.
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *memory, size_t size);
void __libc_free(void *memory);
// The bounds of the program's own machine code, from the linker.
extern const char __executable_start[];
extern const char etext[];
}

namespace {

// Our libraries are linked into the program itself; a caller outside it is a shared library.
bool calledFromProgram(const void *caller) {
    auto address = reinterpret_cast<uintptr_t>(caller);
    return address >= reinterpret_cast<uintptr_t>(__executable_start) && address < reinterpret_cast<uintptr_t>(etext);
}

void countMalloc(const void *caller) {
    if (calledFromProgram(caller)) mallocCount.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

extern "C" {
void *malloc(size_t size) {
    // The return address has to be read here: inside countMalloc it could be an address in malloc
    // itself, which lies in the program and would make every call count.
    countMalloc(__builtin_return_address(0));
    return __libc_malloc(size);
}
void *calloc(size_t count, size_t size) {
    countMalloc(__builtin_return_address(0));
    return __libc_calloc(count, size);
}
void *realloc(void *memory, size_t size) {
    countMalloc(__builtin_return_address(0));
    return __libc_realloc(memory, size);
}
void free(void *memory) {
    __libc_free(memory);
}
}

void *operator new(std::size_t size) {
    newCount.fetch_add(1, std::memory_order_relaxed);
    // A zero-byte request asks for one byte, as operator new must not return null and malloc(0)
    // may.
    if (void *memory = __libc_malloc(size ? size : 1)) return memory;
    throw std::bad_alloc();
}
void *operator new[](std::size_t size) { return operator new(size); }
void operator delete(void *memory) noexcept { __libc_free(memory); }
void operator delete[](void *memory) noexcept { __libc_free(memory); }
void operator delete(void *memory, std::size_t) noexcept { __libc_free(memory); }
void operator delete[](void *memory, std::size_t) noexcept { __libc_free(memory); }

bool allocationsCounted() { return true; }
#else
bool allocationsCounted() { return false; }
#endif

AllocationCount allocationsSoFar() {
    return {newCount.load(), mallocCount.load()};
}
