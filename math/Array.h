// A growable array of plain records: empty at first, room for 8 on the first append, doubling when
// full. Elements are copied bytewise when the storage moves, so only trivially copyable types fit.
#pragma once

#include <cstdlib>
#include <cstring>
#include <type_traits>

template <typename T>
class Array {
    static_assert(std::is_trivially_copyable<T>::value, "Array holds plain records only");

public:
    Array() = default;
    Array(const Array &) = delete;
    Array &operator=(const Array &) = delete;
    Array(Array &&other) noexcept : items(other.items), count(other.count), capacity(other.capacity) {
        other.items = nullptr;
        other.count = other.capacity = 0;
    }
    Array &operator=(Array &&other) noexcept {
        if (this != &other) {
            release();
            items = other.items;
            count = other.count;
            capacity = other.capacity;
            other.items = nullptr;
            other.count = other.capacity = 0;
        }
        return *this;
    }
    ~Array() { release(); }

    // Returns the new element's position.
    unsigned add(const T &item) {
        if (count == capacity) grow();
        items[count] = item;
        return count++;
    }

    // Moves the last element into slot i; the order of the others is kept.
    void removeBySwapWithLast(unsigned i) {
        items[i] = items[count - 1];
        count--;
    }

    // Empties the array but keeps its storage for the next use.
    void clear() { count = 0; }

    void release() {
        std::free(items);
        items = nullptr;
        count = capacity = 0;
    }

    // Makes room for at least n elements without changing the count.
    void reserve(unsigned n) {
        if (n <= capacity) return;
        capacity = n;
        items = static_cast<T *>(std::realloc(static_cast<void *>(items), sizeof(T) * capacity));
        if (!items) std::abort();
    }

    unsigned getCount() const { return count; }
    unsigned getCapacity() const { return capacity; }
    bool isEmpty() const { return count == 0; }
    T &operator[](unsigned i) { return items[i]; }
    const T &operator[](unsigned i) const { return items[i]; }
    T *data() { return items; }
    const T *data() const { return items; }
    T *begin() { return items; }
    T *end() { return items + count; }
    const T *begin() const { return items; }
    const T *end() const { return items + count; }

private:
    void grow() { reserve(capacity == 0 ? 8 : capacity * 2); }

    T *items = nullptr;
    unsigned count = 0;
    unsigned capacity = 0;
};
