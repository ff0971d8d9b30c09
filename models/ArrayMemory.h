// Allocation of the plain arrays a Model owns. They come from malloc, so that the model can take
// over arrays that others made; running out of memory aborts, as everywhere in the program, and at
// least one element is always allocated so that an empty array is never a null pointer.
#pragma once

#include <cstddef>
#include <cstdlib>

template <typename T>
T *allocateArray(size_t count) {
    void *items = std::malloc(sizeof(T) * (count ? count : 1));
    if (!items) std::abort();
    return static_cast<T *>(items);
}

template <typename T>
T *resizeArray(T *items, size_t count) {
    void *moved = std::realloc(static_cast<void *>(items), sizeof(T) * (count ? count : 1));
    if (!moved) std::abort();
    return static_cast<T *>(moved);
}
