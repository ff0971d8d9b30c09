/*
 * Checks a growing, zero-terminated character buffer: appending, replacing, joining and
 * printf-like formatting. Capacity includes the terminator. A buffer made empty starts at 32 bytes
 * and doubles as text is added, while one made from a literal or by concat is exactly as large as
 * its text needs.
 */
#include "models/TextBuffer.h"

#include <gtest/gtest.h>

#include <string>

TEST(TextBuffer, CapacityDoublesUntilTheTextFits) {
    // Growth starts once the length plus terminator reaches the capacity, then doubles until the
    // text fits. So 31 characters, needing 32 bytes, already move to 64, while 63 characters,
    // needing 64, stop there.
    struct Case {
        size_t appended, capacity;
    } cases[] = {{0, 32}, {30, 32}, {31, 64}, {40, 64}, {63, 64}, {64, 128}, {100, 128}, {300, 512}};
    for (const Case &c : cases) {
        TextBuffer buffer;
        buffer.append(std::string(c.appended, 'a').c_str());
        EXPECT_EQ(buffer.getCapacity(), c.capacity) << c.appended << " characters";
        EXPECT_EQ(buffer.getLength(), c.appended);
        EXPECT_EQ(buffer.str()[c.appended], '\0');
    }

    TextBuffer grown;
    std::string expected;
    for (int i = 0; i < 100; i++) {
        grown.appendCount("xyz", 2);
        expected += "xy";
    }
    EXPECT_EQ(std::string(grown.str()), expected);
    EXPECT_EQ(grown.getCapacity(), 256u);
}

TEST(TextBuffer, LiteralAssignAndConcat) {
    TextBuffer literal("Couldn't load \"");
    EXPECT_EQ(literal.getCapacity(), literal.getLength() + 1);
    TextBuffer message = literal.concat("Fill.shd");
    EXPECT_STREQ(message.str(), "Couldn't load \"Fill.shd");
    EXPECT_EQ(message.getCapacity(), message.getLength() + 1);
    EXPECT_STREQ(literal.str(), "Couldn't load \"");

    TextBuffer buffer;
    buffer.append("old text");
    buffer.assign("new text that is longer than thirty-two characters", 12);
    EXPECT_STREQ(buffer.str(), "new text tha");
    // The source lies inside the destination, four characters in, so clearing or releasing the old
    // text before copying would lose it.
    buffer.assign(buffer.str() + 4, 4);  // from its own characters
    EXPECT_STREQ(buffer.str(), "text");
}

// Some formats below are invalid on purpose.
#pragma GCC diagnostic ignored "-Wformat"
#pragma GCC diagnostic ignored "-Wformat-extra-args"

TEST(TextBuffer, AppendFormatConversions) {
    // Each case is a function because variadic arguments can't be kept in a table. An unknown
    // conversion such as %q prints nothing, as does a lone % at the end.
    struct Case {
        const char *expected;
        TextBuffer (*make)();
    } cases[] = {
        {"#line 12\n", [] { TextBuffer b; b.appendFormat("#line %d\n", 12); return b; }},
        {"100%", [] { TextBuffer b; b.appendFormat("100%%"); return b; }},
        {"", [] { TextBuffer b; b.appendFormat("%q"); return b; }},
        {"a-7b", [] { TextBuffer b; b.appendFormat("a%d%qb", -7); return b; }},
        {"ff FF", [] { TextBuffer b; b.appendFormat("%x %X", 255, 255); return b; }},
        {"1.500000 0.25", [] { TextBuffer b; b.appendFormat("%f %g", 1.5, 0.25); return b; }},
        {"[Vertex shader]", [] { TextBuffer b; b.appendFormat("[%s]", "Vertex shader"); return b; }},
        {"end", [] { TextBuffer b; b.appendFormat("end%"); return b; }},
    };
    for (const Case &c : cases) EXPECT_STREQ(c.make().str(), c.expected);

    TextBuffer large;
    large.appendFormat("%f", 1e300);  // 301 digits and the fraction
    EXPECT_EQ(large.getLength(), 308u);
}
