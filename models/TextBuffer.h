// The program's growable, always zero-terminated string, used to assemble shader sources and
// messages.
#pragma once

#include <cstddef>

class TextBuffer {
public:
    TextBuffer();                          // empty, capacity 32
    explicit TextBuffer(const char *text); // capacity length + 1
    TextBuffer(const TextBuffer &) = delete;
    TextBuffer &operator=(const TextBuffer &) = delete;
    TextBuffer(TextBuffer &&other) noexcept;
    TextBuffer &operator=(TextBuffer &&other) noexcept;
    ~TextBuffer();

    void append(const char *text);
    void appendCount(const char *text, size_t count);
    void assign(const char *text, size_t count);

    // Understands %d, %x, %X (int), %f, %g (double), %s and %%; any other conversion is dropped
    // without taking an argument. No flags, widths or precisions.
    void appendFormat(const char *format, ...) __attribute__((format(printf, 2, 3)));

    // A new buffer with this text followed by `text`, its capacity exactly what it holds plus one.
    TextBuffer concat(const char *text) const;

    const char *str() const { return chars; }
    size_t getLength() const { return length; }
    size_t getCapacity() const { return capacity; }

private:
    TextBuffer(const char *a, size_t lengthA, const char *b, size_t lengthB);
    // Capacity for newLength characters and the terminator; keepText copies the old characters.
    void reserveFor(size_t newLength, bool keepText);

    char *chars;
    size_t length;
    size_t capacity;
};
