/*
 * Runs the scanner over short texts to check how it splits tokens, converts numbers and counts
 * lines. After setText the calls consume the text from left to right. nextToken crosses line
 * breaks, while nextTokenOnLine and readNumber stop at them, so a caller reading line by line
 * needs skipLine to go on.
 */
#include "models/TextScanner.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// A word takes digits but no dot, so v1.5 splits in three, while a token that begins with a digit
// takes dots too and 2.5.1 stays whole. Signs are tokens of their own.
TEST(TextScanner, TokensAreWordsNumbersOrSingleCharacters) {
    TextScanner scanner;
    scanner.setText("v1.5 _ab9+ -x\t#\r\n2.5.1/7");
    std::vector<std::string> tokens;
    while (scanner.nextToken()) tokens.emplace_back(scanner.tokenText(), scanner.tokenLength());
    EXPECT_THAT(tokens, testing::ElementsAre("v1", ".", "5", "_ab9", "+", "-", "x", "#", "2.5.1", "/", "7"));
}

TEST(TextScanner, NumbersReadAsTheStandardConversionNarrowedToFloat) {
    // Short ones take the exact fast path, long or extreme ones the library's conversion: both must
    // give the float that the double nearest to the text rounds to.
    const char *numbers[] = {"1.5e-05", "-2E+3", ".5", "+.5e1", "0.1", "7.", "-0", "16777217", "3.4028235e38",
                             "3.14159265358979323846264338327950288", "123456789012345678901234", "1e-30",
                             "0.000000000000000000000000000001234", "1e39", "1e-50", "9007199254740993",
                             "0.30000000000000004", "2.5e+0010", "1e22", "1e23", "4e-22", "4e-23"};
    // Several of these sit at limits: 16777217 is 2^24 + 1, which a float can't hold, and 1e22 is
    // the last power of ten that a double holds exactly. Comparing bytes also tells -0 from 0,
    // which == would not.
    for (const char *text : numbers) {
        TextScanner scanner;
        scanner.setText(text);
        const float read = scanner.readNumber();
        const float expected = float(std::strtod(text, nullptr));
        EXPECT_EQ(std::memcmp(&read, &expected, sizeof(float)), 0) << text << ": " << read << " against " << expected;
        EXPECT_FALSE(scanner.nextToken()) << text << " is read whole";
    }
}

TEST(TextScanner, NumbersStayOnTheirLine) {
    TextScanner scanner;
    scanner.setText("- 3 1e x 4\n5");
    EXPECT_EQ(scanner.readNumber(), -3.0f) << "a sign may stand apart";
    EXPECT_EQ(scanner.readNumber(), 1.0f) << "an exponent needs digits";
    EXPECT_EQ(scanner.readNumber(), 0.0f) << "'e' is no number";
    EXPECT_EQ(scanner.readNumber(), 0.0f) << "nor is 'x'";
    EXPECT_EQ(scanner.readNumber(), 4.0f);
    // An unreadable word is used up as it returns 0, or the 4 would never be reached. At the
    // line's end 0 comes back too, but the break stays for skipLine.
    EXPECT_EQ(scanner.readNumber(), 0.0f) << "the line ends";
    EXPECT_EQ(scanner.lineNumber(), 1u);
    ASSERT_TRUE(scanner.skipLine());
    EXPECT_EQ(scanner.readNumber(), 5.0f);
    EXPECT_FALSE(scanner.skipLine());
}

TEST(TextScanner, SkipLineTakesOneBreakOfAnyConvention) {
    for (const char *lineBreak : {"\n", "\r\n", "\r", "\n\r"}) {
        TextScanner scanner;
        scanner.setText((std::string("a b") + lineBreak + lineBreak + "c").c_str());
        ASSERT_TRUE(scanner.skipLine());
        EXPECT_FALSE(scanner.nextTokenOnLine()) << "an empty line after a " << std::strlen(lineBreak) << "-byte break";
        ASSERT_TRUE(scanner.skipLine());
        ASSERT_TRUE(scanner.nextTokenOnLine());
        EXPECT_TRUE(scanner.tokenIs("c"));
    }
}

TEST(TextScanner, LineNumberCountsEveryBreakOnce) {
    // Each token's line; a pair of different break characters is one break, a pair of equal ones two.
    const struct {
        const char *text;
        std::vector<unsigned> lines;
    } cases[] = {
        {"a\nb\nc", {1, 2, 3}},
        {"a\r\nb\r\nc", {1, 2, 3}},
        {"a\rb\rc", {1, 2, 3}},
        {"a\n\rb\n\rc", {1, 2, 3}},
        {"a\n\nb\r\rc", {1, 3, 5}},
        {"a\r\n\r\nb\n\r\n\rc", {1, 3, 5}},
        {"a\r\n\nb\n\r\rc", {1, 3, 5}},
        {"\n\ra", {2}},
    };
    for (const auto &c : cases) {
        TextScanner scanner;
        scanner.setText(c.text);
        std::vector<unsigned> lines;
        while (scanner.nextToken()) lines.push_back(scanner.lineNumber());
        EXPECT_EQ(lines, c.lines) << testing::PrintToString(std::string(c.text));
    }
}
