/*
 * Holds text in one heap block with its length and capacity beside it. The appending calls end in
 * appendCount, which has reserveFor make room, copies the characters and puts the terminator back;
 * appendFormat breaks its format into such appends. Moving hands the block over and leaves a null
 * pointer with zero sizes, a state from which appending and assigning start afresh. Running out of
 * memory aborts the program, so no call reports it.
 */
#include "TextBuffer.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

char *allocateChars(size_t capacity) {
    char *chars = static_cast<char *>(std::malloc(capacity));
    if (!chars) std::abort();
    return chars;
}

}  // namespace

TextBuffer::TextBuffer() : chars(allocateChars(32)), length(0), capacity(32) { chars[0] = '\0'; }

TextBuffer::TextBuffer(const char *text) : TextBuffer(text, std::strlen(text), "", 0) {}

// Relies on length being declared before capacity in the class, since capacity is initialised from
// it.
TextBuffer::TextBuffer(const char *a, size_t lengthA, const char *b, size_t lengthB)
    : chars(allocateChars(lengthA + lengthB + 1)), length(lengthA + lengthB), capacity(length + 1) {
    std::memcpy(chars, a, lengthA);
    std::memcpy(chars + lengthA, b, lengthB);
    chars[length] = '\0';
}

TextBuffer::TextBuffer(TextBuffer &&other) noexcept
    : chars(other.chars), length(other.length), capacity(other.capacity) {
    other.chars = nullptr;
    other.length = other.capacity = 0;
}

TextBuffer &TextBuffer::operator=(TextBuffer &&other) noexcept {
    if (this != &other) {
        std::free(chars);
        chars = other.chars;
        length = other.length;
        capacity = other.capacity;
        other.chars = nullptr;
        other.length = other.capacity = 0;
    }
    return *this;
}

TextBuffer::~TextBuffer() { std::free(chars); }

void TextBuffer::reserveFor(size_t newLength, bool keepText) {
    // The comparison is strict, so a block that would be filled to its last byte grows too: with
    // capacity 32, a new length of 30 fits and 31 doubles it to 64.
    if (newLength + 1 < capacity) return;
    size_t grown = capacity ? capacity : 32;  // a moved-from buffer has no capacity left
    do grown *= 2; while (grown < newLength + 1);
    if (keepText && chars) {
        char *moved = static_cast<char *>(std::realloc(chars, grown));
        if (!moved) std::abort();
        chars = moved;
    } else {
        // The old characters aren't wanted, so a fresh block spares copying them.
        std::free(chars);
        chars = allocateChars(grown);
    }
    capacity = grown;
}

void TextBuffer::appendCount(const char *text, size_t count) {
    reserveFor(length + count, true);
    std::memcpy(chars + length, text, count);
    length += count;
    chars[length] = '\0';
}

void TextBuffer::append(const char *text) { appendCount(text, std::strlen(text)); }

void TextBuffer::assign(const char *text, size_t count) {
    // text may point into this buffer, which a fresh allocation would free under it.
    if (text >= chars && text < chars + capacity) {
        // The characters already lie within the block, so it need not grow; source and destination
        // may overlap, which memcpy doesn't allow.
        std::memmove(chars, text, count);
    } else {
        reserveFor(count, false);
        std::memcpy(chars, text, count);
    }
    length = count;
    chars[length] = '\0';
}

void TextBuffer::appendFormat(const char *format, ...) {
    va_list args;
    va_start(args, format);
    const char *run = format;
    while (*run) {
        const char *percent = std::strchr(run, '%');
        if (!percent) {
            append(run);
            break;
        }
        appendCount(run, size_t(percent - run));
        // Room for the longest %f: a sign, 309 digits, the point, 6 decimals and the terminator
        // make 318.
        char number[320];
        switch (percent[1]) {
        case 'd': std::snprintf(number, sizeof(number), "%d", va_arg(args, int)); append(number); break;
        case 'x': std::snprintf(number, sizeof(number), "%x", va_arg(args, unsigned)); append(number); break;
        case 'X': std::snprintf(number, sizeof(number), "%X", va_arg(args, unsigned)); append(number); break;
        case 'f': std::snprintf(number, sizeof(number), "%f", va_arg(args, double)); append(number); break;
        case 'g': std::snprintf(number, sizeof(number), "%g", va_arg(args, double)); append(number); break;
        case 's': append(va_arg(args, const char *)); break;
        case '%': appendCount("%", 1); break;
        // Leaves run on the terminator, which ends the loop; the step of two below would pass it.
        case '\0': run = percent + 1; continue;  // a lone '%' at the end is dropped
        default: break;
        }
        run = percent + 2;
    }
    va_end(args);
}

TextBuffer TextBuffer::concat(const char *text) const {
    // A moved-from buffer has a null pointer, in place of which memcpy gets a valid one with
    // length 0.
    return TextBuffer(chars ? chars : "", length, text, std::strlen(text));
}
