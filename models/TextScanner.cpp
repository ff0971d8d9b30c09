/*
 * Walks a cursor over one zero-terminated block of text, filled by readFile or setText. The token
 * calls skip blanks, mark the token's start and move the cursor past it, so a token is the stretch
 * between the two positions and lasts until the next call that moves either. Calls for a line stop
 * in front of its break, and skipLine is what takes them over it. readNumber and readDigits work
 * on the characters directly instead of on tokens.
 */
#include "TextScanner.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>

namespace {

enum CharClass : unsigned char { Other, Blank, Break, Digit, Letter };

// One entry per byte value, built at compile time. The zero byte and bytes from 128 up stay Other,
// so the terminator ends a run of digits, letters or blanks without a length test.
struct CharClasses {
    CharClass of[256];
    constexpr CharClasses() : of() {
        for (int c = 0; c < 256; c++) of[c] = Other;
        of[' '] = of['\t'] = Blank;
        of['\r'] = of['\n'] = Break;
        for (int c = '0'; c <= '9'; c++) of[c] = Digit;
        for (int c = 'a'; c <= 'z'; c++) of[c] = Letter;
        for (int c = 'A'; c <= 'Z'; c++) of[c] = Letter;
        of['_'] = Letter;
    }
};
constexpr CharClasses charClasses;

// The cast keeps bytes from 128 up from indexing below the table where char is signed.
inline CharClass classOf(char c) { return charClasses.of[static_cast<unsigned char>(c)]; }
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Exact in a double, so that one multiplication or division by them rounds correctly.
constexpr double powersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                  1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

char *allocateText(size_t capacity) {
    char *text = static_cast<char *>(std::malloc(capacity));
    if (!text) std::abort();
    return text;
}

}  // namespace

TextScanner::TextScanner() : text(allocateText(1)) { text[0] = '\0'; }

TextScanner::~TextScanner() { std::free(text); }

bool TextScanner::readFile(const char *fileName) {
    // The old text is dropped first, so a failure below leaves an empty text with the cursor at
    // its start.
    length = 0;
    text[0] = '\0';
    tokenStart = cursor = 0;
    FILE *file = std::fopen(fileName, "rb");
    if (!file) return false;
    // Only a regular file has a size to read; a folder opens but reads nothing.
    struct stat status;
    bool read = fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode);
    const size_t size = read ? size_t(status.st_size) : 0;
    if (read && size + 1 > capacity) {
        // A file too large for memory is a failure to read it, not the end of the program.
        char *larger = static_cast<char *>(std::malloc(size + 1));
        read = larger != nullptr;
        if (read) {
            std::free(text);
            text = larger;
            capacity = size + 1;
        }
    }
    read = read && std::fread(text, 1, size, file) == size;
    std::fclose(file);
    length = read ? size : 0;
    text[length] = '\0';
    return read;
}

// newText must not point into the held text, which may be freed before the copy.
void TextScanner::setText(const char *newText) {
    const size_t newLength = std::strlen(newText);
    if (newLength >= capacity) {
        std::free(text);
        capacity = newLength + 1;
        text = allocateText(capacity);
    }
    std::memcpy(text, newText, newLength + 1);
    length = newLength;
    tokenStart = cursor = 0;
}

// Needs the cursor before the end of the text, as it takes one character unconditionally. "v1.5"
// gives "v1", "." and "5", while "-2.5" gives "-" and "2.5".
void TextScanner::scanToken() {
    tokenStart = cursor;
    const CharClass first = classOf(text[cursor++]);
    if (first == Digit) {
        while (classOf(text[cursor]) == Digit || text[cursor] == '.') cursor++;
    } else if (first == Letter) {
        while (classOf(text[cursor]) == Letter || classOf(text[cursor]) == Digit) cursor++;
    }
}

bool TextScanner::nextToken() {
    while (classOf(text[cursor]) == Blank || classOf(text[cursor]) == Break) cursor++;
    if (atTextEnd()) {
        tokenStart = cursor;
        return false;
    }
    scanToken();
    return true;
}

bool TextScanner::nextTokenOnLine() {
    const bool onLine = skipBlanksOnLine();
    tokenStart = cursor;
    if (onLine) scanToken();
    return onLine;
}

bool TextScanner::nextWordOnLine() {
    const bool onLine = skipBlanksOnLine();
    // At a break or at the end the loop stops at once, which leaves an empty token.
    tokenStart = cursor;
    while (classOf(text[cursor]) != Blank && classOf(text[cursor]) != Break && !atTextEnd()) cursor++;
    return onLine;
}

bool TextScanner::skipLine() {
    if (atTextEnd()) return false;
    tokenStart = cursor;
    while (classOf(text[cursor]) != Break && !atTextEnd()) cursor++;
    if (!atTextEnd()) {
        // A second, different break character belongs to the same break: CR LF is passed as one,
        // while LF LF is two and leaves an empty line between them.
        const char lineBreak = text[cursor++];
        if (classOf(text[cursor]) == Break && text[cursor] != lineBreak) cursor++;
    }
    return true;
}

bool TextScanner::skipBlanksOnLine() {
    while (classOf(text[cursor]) == Blank) cursor++;
    return classOf(text[cursor]) != Break && !atTextEnd();
}

bool TextScanner::skipChar(char c) {
    // The end test matters when c is zero, which would otherwise match the terminator and move the
    // cursor past it.
    if (text[cursor] != c || atTextEnd()) return false;
    cursor++;
    return true;
}

bool TextScanner::readDigits(uint64_t &value) {
    if (!isDigit(text[cursor])) return false;
    value = 0;
    const uint64_t limit = uint64_t(1) << 40;
    while (isDigit(text[cursor])) {
        value = value * 10 + uint64_t(text[cursor++] - '0');
        // Clamping after each digit keeps the next multiplication far below the 64-bit limit,
        // while the remaining digits are still consumed.
        if (value > limit) value = limit;
    }
    return true;
}

// Collects the digits as a whole-number mantissa and a power of ten: "-1.5e-05" gives 15 and -1 -
// 5 = -6, so 15 / 10^6, negated at the end. Blanks may stand between the sign and the digits.
float TextScanner::readNumber() {
    if (!skipBlanksOnLine()) return 0.0f;
    tokenStart = cursor;
    const char *p = text + cursor;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') {
        p++;
        while (classOf(*p) == Blank) p++;
    }
    const char *numberStart = p;

    // Up to 19 significant digits fit the mantissa; further ones only make it inexact.
    uint64_t mantissa = 0;
    int significant = 0, exponent = 0;
    bool anyDigit = false, inexact = false;
    for (; isDigit(*p); p++) {
        anyDigit = true;
        if (significant < 19) {
            mantissa = mantissa * 10 + uint64_t(*p - '0');
            if (mantissa) significant++;
        } else {
            // A digit left out of the mantissa still scales the number by ten, but just a nonzero
            // one costs exactness.
            exponent++;
            inexact |= *p != '0';
        }
    }
    if (*p == '.') {
        for (p++; isDigit(*p); p++) {
            anyDigit = true;
            if (significant < 19) {
                mantissa = mantissa * 10 + uint64_t(*p - '0');
                // Leading zeros don't use up the 19 digits, though they still lower the exponent:
                // 0.001 becomes mantissa 1 with exponent -3.
                if (mantissa) significant++;
                exponent--;
            } else {
                inexact |= *p != '0';
            }
        }
    }
    if (!anyDigit) {
        // A lone sign or point reads as 0; so does a token that is no number.
        if (p == text + cursor) {
            nextTokenOnLine();
        } else {
            cursor = size_t(p - text);
        }
        return 0.0f;
    }
    // The letter belongs to the number only with a digit behind it: "2em" reads as 2 and leaves
    // "em".
    if ((*p == 'e' || *p == 'E') && (isDigit(p[1]) || ((p[1] == '-' || p[1] == '+') && isDigit(p[2])))) {
        p++;
        const bool negativeExponent = *p == '-';
        if (*p == '-' || *p == '+') p++;
        int written = 0;
        for (; isDigit(*p); p++) {
            // Stops growing at six digits so that the int can't overflow; further digits are
            // passed over.
            if (written < 100000) written = written * 10 + (*p - '0');
        }
        exponent += negativeExponent ? -written : written;
    }
    cursor = size_t(p - text);

    double value;
    if (mantissa == 0) {
        value = 0.0;
    } else if (!inexact && mantissa <= (uint64_t(1) << 53) && exponent >= -22 && exponent <= 22) {
        // A mantissa up to 2^53 is exact as a double too, so the single operation below is the one
        // rounding in double; harder cases go to strtod.
        value = double(mantissa);
        value = exponent < 0 ? value / powersOfTen[-exponent] : value * powersOfTen[exponent];
    } else if (p - numberStart < 128) {
        char digits[128];
        std::memcpy(digits, numberStart, size_t(p - numberStart));
        digits[p - numberStart] = '\0';
        value = std::strtod(digits, nullptr);
    } else {
        value = std::strtod(numberStart, nullptr);
    }
    return float(negative ? -value : value);
}

bool TextScanner::tokenIs(const char *word) const {
    const size_t wordLength = std::strlen(word);
    return tokenLength() == wordLength && std::memcmp(tokenText(), word, wordLength) == 0;
}

// word must be given in lowercase, because just the token's letters are lowered before comparing.
bool TextScanner::tokenIsIgnoringCase(const char *word) const {
    const size_t wordLength = std::strlen(word);
    if (tokenLength() != wordLength) return false;
    for (size_t i = 0; i < wordLength; i++) {
        char c = tokenText()[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != word[i]) return false;
    }
    return true;
}

// Walks the text from its start on each call, so the cost grows with the cursor's position.
unsigned TextScanner::lineNumber() const {
    // Breaks are paired as skipLine takes them: two different break characters are one break.
    unsigned line = 1;
    for (size_t i = 0; i < cursor && i < length; i++) {
        if (classOf(text[i]) != Break) continue;
        line++;
        if (classOf(text[i + 1]) == Break && text[i + 1] != text[i]) i++;
    }
    return line;
}
