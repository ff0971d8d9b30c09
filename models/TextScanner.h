// Splits a text held in memory into tokens: numbers, words and single other characters, separated
// by blanks, tabs and line breaks. Reads a whole file at once; the OBJ reader is built on it.
#pragma once

#include <cstddef>
#include <cstdint>

class TextScanner {
public:
    TextScanner();
    TextScanner(const TextScanner &) = delete;
    TextScanner &operator=(const TextScanner &) = delete;
    ~TextScanner();

    // The whole file as the text, cursor at its start; false when it can't be opened or read.
    bool readFile(const char *fileName);
    void setText(const char *text);

    // A token begins with a digit (and runs over digits and '.'), with a letter or '_' (and runs over
    // letters, digits and '_'), or is any other single character. False at the end of the text.
    bool nextToken();
    // The same, but false (the cursor left there) at a line break.
    bool nextTokenOnLine();
    // The run of characters up to the next blank or line break, as the token; false at a line break.
    bool nextWordOnLine();
    // Past the next line break; false when the cursor already is at the end of the text.
    bool skipLine();

    // A decimal number on the current line: an optional sign, digits with an optional point and an
    // optional exponent ("-1.5e-05"). Anything else reads as 0: a line break is left where it is,
    // another token is consumed.
    float readNumber();

    // At the cursor, with no blanks skipped: the digits of an unsigned number (saturating at
    // 2^40), false when there is no digit.
    bool readDigits(uint64_t &value);
    // Skips blanks and tabs; false when the line (or the text) ends there.
    bool skipBlanksOnLine();
    char peek() const { return text[cursor]; }
    bool skipChar(char c);

    const char *tokenText() const { return text + tokenStart; }
    size_t tokenLength() const { return cursor - tokenStart; }
    bool tokenIs(const char *word) const;
    bool tokenIsIgnoringCase(const char *word) const;
    // 1 for the first line; counts the breaks up to the cursor, each LF, CR, CR LF or LF CR once.
    unsigned lineNumber() const;

private:
    bool atTextEnd() const { return cursor >= length; }
    void scanToken();

    char *text;  // always followed by a zero byte, on which every scan stops
    size_t length = 0;
    size_t capacity = 1;
    size_t tokenStart = 0;
    size_t cursor = 0;
};
