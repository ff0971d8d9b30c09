/*
 * Splits the settings text into classified lines and builds a changed text from them. The parser
 * records offsets into the caller's text, which must outlive the document, and decodes value names
 * into one shared array. Each line carries the index of its section, and the lookups compare names
 * and key paths without regard to case. Writing works in two passes: the first decides which line
 * each value replaces and where new lines go, the second copies the lines out with those changes.
 * Lines that are not replaced are copied as they stand, so text the parser does not understand is
 * kept.
 */
#include "platform/RegistryText.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

bool equalsIgnoringCase(const char *a, unsigned aLength, const char *b, unsigned bLength) {
    if (aLength != bLength) return false;
    // tolower is undefined for negative values, which a plain char above 0x7F can have, hence the
    // casts.
    for (unsigned i = 0; i < aLength; i++)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool startsWith(const char *text, unsigned length, const char *prefix) {
    unsigned prefixLength = static_cast<unsigned>(std::strlen(prefix));
    return length >= prefixLength && std::memcmp(text, prefix, prefixLength) == 0;
}

// Returns -1 for a character that is no hex digit, which callers use to end or reject a number.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

unsigned trimmedLength(const char *text, unsigned length) {
    while (length > 0 && (text[length - 1] == ' ' || text[length - 1] == '\t')) length--;
    return length;
}

// "dword:" and 1 to 8 hex digits; anything else is not a DWORD.
bool parseDword(const char *data, unsigned length, uint32_t &value) {
    length = trimmedLength(data, length);
    const unsigned prefix = 6;
    // The length limit of 14 keeps the number within 32 bits. "dword:00000025" has exactly 14
    // characters and gives 0x25, or 37; "dword:" alone is refused.
    if (!startsWith(data, length, "dword:") || length == prefix || length > prefix + 8) return false;
    uint32_t parsed = 0;
    for (unsigned i = prefix; i < length; i++) {
        int digit = hexDigit(data[i]);
        if (digit < 0) return false;
        parsed = parsed << 4 | static_cast<uint32_t>(digit);
    }
    value = parsed;
    return true;
}

// Tells the type from the start of the data alone and does not check the rest; a malformed
// "dword:" ends up here too and gets RegistryTypeNone.
uint32_t typeOfData(const char *data, unsigned length) {
    if (length > 0 && data[0] == '"') return RegistryTypeString;
    if (startsWith(data, length, "hex:")) return RegistryTypeBinary;
    if (startsWith(data, length, "hex(")) {
        uint32_t type = 0;
        unsigned i = 4;
        // Stopping at index 12 allows 8 digits after "hex(", as many as 32 bits hold. For
        // "hex(7):" the loop stops at index 5, finds "):" there and returns 7.
        for (; i < length && hexDigit(data[i]) >= 0 && i < 12; i++) type = type << 4 | static_cast<uint32_t>(hexDigit(data[i]));
        if (i > 4 && i + 1 < length && data[i] == ')' && data[i + 1] == ':') return type;
    }
    return RegistryTypeNone;
}

// A value line: a quoted name (\\ and \" escaped) or @ for the default value, '=', then data.
bool parseValueLine(const char *line, unsigned length, RegistryDocument &document, RegistryLine &parsed) {
    unsigned at = 0;
    // Names lie one after another without terminators, so start and length together delimit one.
    // Characters added by a line that is then rejected stay in the array but belong to no value,
    // as the next name starts at the new end.
    parsed.nameStart = document.names.getCount();
    if (line[0] == '@') {
        at = 1;
    } else {
        at = 1;
        for (;; at++) {
            if (at >= length) return false;
            char c = line[at];
            if (c == '"') break;
            if (c == '\\') {
                // A backslash may escape only itself or a quote; with another character after it,
                // or none, the line is not a value. The name written "a\\b" is stored as the three
                // characters a\b.
                if (at + 1 >= length || (line[at + 1] != '\\' && line[at + 1] != '"')) return false;
                c = line[++at];
            }
            document.names.add(c);
        }
        at++;
    }
    parsed.nameLength = document.names.getCount() - parsed.nameStart;
    if (at >= length || line[at] != '=') return false;
    // The offset points just past '=', so a writer can copy the line up to here and put new data
    // behind it. In "KeyLeft"=dword:00000025 the quoted name takes 9 characters and the data
    // starts at 10.
    parsed.dataStart = at + 1;
    const char *data = line + at + 1;
    unsigned dataLength = length - at - 1;
    if (parseDword(data, dataLength, parsed.dword))
        parsed.type = RegistryTypeDword;
    else
        parsed.type = typeOfData(data, dataLength);
    return true;
}

void appendText(Array<char> &out, const char *text, unsigned length) {
    out.reserve(out.getCount() + length);
    for (unsigned i = 0; i < length; i++) out.add(text[i]);
}

void appendString(Array<char> &out, const char *text) { appendText(out, text, static_cast<unsigned>(std::strlen(text))); }

// Escapes backslashes and quotes just as parseValueLine undoes them, so the name reads back
// unchanged.
void appendDwordLine(Array<char> &out, const char *name, uint32_t value) {
    out.add('"');
    for (const char *c = name; *c; c++) {
        if (*c == '\\' || *c == '"') out.add('\\');
        out.add(*c);
    }
    char data[32];
    std::snprintf(data, sizeof(data), "\"=dword:%08x\n", value);
    appendString(out, data);
}

void appendSectionLine(Array<char> &out, const char *keyPath) {
    out.add('[');
    appendString(out, keyPath);
    appendString(out, "]\n");
}

}  // namespace

void parseRegistryText(const char *text, unsigned length, RegistryDocument &document) {
    // The old lines and names are dropped first, as their offsets belong to the previous text.
    document.text = text;
    document.textLength = length;
    document.lines.release();
    document.names.release();
    int section = -1;
    bool continues = false;  // the previous value line ended with a backslash
    for (unsigned start = 0; start < length;) {
        unsigned end = start;
        while (end < length && text[end] != '\n') end++;
        RegistryLine line;
        line.start = start;
        line.length = end - start;
        const char *content = text + start;
        unsigned contentLength = line.length;
        // The carriage return is ignored for classifying but stays in line.length, so copying the
        // line out keeps it.
        if (contentLength > 0 && content[contentLength - 1] == '\r') contentLength--;
        unsigned trimmed = trimmedLength(content, contentLength);
        bool continuedLine = continues;
        continues = false;

        // This test comes first because the rest of a value's data may look like something else: a
        // blank line or one such as [x] after a trailing backslash is still a continuation.
        if (continuedLine) {
            line.kind = RegistryLineKind::Continuation;
        } else if (trimmed == 0) {
            line.kind = RegistryLineKind::Blank;
        } else if (content[0] == ';') {
            line.kind = RegistryLineKind::Comment;
        } else if (startsWith(content, trimmed, "Windows Registry Editor Version") ||
                   (trimmed == 8 && startsWith(content, trimmed, "REGEDIT4"))) {
            line.kind = RegistryLineKind::Header;
        } else if (trimmed >= 2 && content[0] == '[' && content[trimmed - 1] == ']') {
            line.kind = RegistryLineKind::Section;
            // The line is added further down, so the present count is the index it will get.
            section = static_cast<int>(document.lines.getCount());
        } else if ((content[0] == '"' || content[0] == '@') && parseValueLine(content, trimmed, document, line)) {
            line.kind = RegistryLineKind::Value;
        } else {
            line.kind = RegistryLineKind::Invalid;
        }
        // Just values and their continuations can carry on; a comment or an invalid line ending in
        // a backslash does not swallow the line after it.
        line.continued = (line.kind == RegistryLineKind::Value || line.kind == RegistryLineKind::Continuation) &&
                         trimmed > 0 && content[trimmed - 1] == '\\';
        continues = line.continued;
        line.section = line.kind == RegistryLineKind::Section ? -1 : section;
        document.lines.add(line);
        // Steps over the line break. A text that ends with a break yields no extra empty line
        // after it.
        start = end < length ? end + 1 : end;
    }
}

bool isSectionOf(const RegistryDocument &document, const RegistryLine &line, const char *keyPath) {
    if (line.kind != RegistryLineKind::Section) return false;
    const char *content = document.text + line.start;
    unsigned length = line.length;
    if (length > 0 && content[length - 1] == '\r') length--;
    // Trimmed the same way as in parsing, so the first and last characters are the brackets. A
    // Section line has at least those two, which keeps length - 2 from wrapping around.
    length = trimmedLength(content, length);
    return equalsIgnoringCase(content + 1, length - 2, keyPath, static_cast<unsigned>(std::strlen(keyPath)));
}

bool hasSection(const RegistryDocument &document, const char *keyPath) {
    for (const RegistryLine &line : document.lines)
        if (isSectionOf(document, line, keyPath)) return true;
    return false;
}

// Meant for Value lines, whose name range is filled in; the default value @ has length 0 and so
// equals an empty name.
bool nameEquals(const RegistryDocument &document, const RegistryLine &line, const char *name) {
    return equalsIgnoringCase(document.names.data() + line.nameStart, line.nameLength, name,
                              static_cast<unsigned>(std::strlen(name)));
}

bool isStorableValueName(const char *name) {
    if (!name) return false;
    // Bytes of 0x80 and above pass, so UTF-8 names can be stored; the cast keeps them from
    // counting as negative and below 0x20.
    for (const char *c = name; *c; c++)
        if (static_cast<unsigned char>(*c) < 0x20 || *c == 0x7F) return false;
    return true;
}

void writeRegistryDwordsText(const RegistryDocument &document, const char *keyPath, const RegistryDword *values,
                             unsigned count, Array<char> &out) {
    out.release();
    // Where each value goes: the line it replaces, or -1 for a new line. Values whose name comes
    // again later in the list are dropped, so each line is replaced at most once.
    Array<int> replaces;
    Array<bool> dropped;
    unsigned newLines = 0;
    for (unsigned v = 0; v < count; v++) {
        replaces.add(-1);
        bool later = false;
        const unsigned length = static_cast<unsigned>(std::strlen(values[v].name));
        // For a=1, A=2 the first entry finds its name again and is dropped, and the second is
        // written. The names must not be null here.
        for (unsigned w = v + 1; w < count && !later; w++)
            later = equalsIgnoringCase(values[v].name, length, values[w].name,
                                       static_cast<unsigned>(std::strlen(values[w].name)));
        dropped.add(later);
    }
    // The new lines follow the key's last line of content.
    int insertAfter = -1;
    bool inKey = false;
    for (unsigned i = 0; i < document.lines.getCount(); i++) {
        const RegistryLine &line = document.lines[i];
        if (line.kind == RegistryLineKind::Section) {
            inKey = isSectionOf(document, line, keyPath);
            // The heading itself is the first place to insert after, for a key without content; a
            // repeated heading does not move it.
            if (inKey && insertAfter < 0) insertAfter = static_cast<int>(i);
            continue;
        }
        // Blank lines do not move the insertion point, so new values land before the gap that
        // separates the next key. With the heading at 2, a value at 3, a blank at 4 and another
        // key at 5, they go after 3.
        if (!inKey || line.kind == RegistryLineKind::Blank) continue;
        if (line.kind == RegistryLineKind::Value)
            for (unsigned v = 0; v < count; v++)
                if (!dropped[v] && replaces[v] < 0 && nameEquals(document, line, values[v].name)) {
                    replaces[v] = static_cast<int>(i);
                    break;
                }
        insertAfter = static_cast<int>(i);
    }
    // Counts the values that found no line; it must come after the scan, when the replacements are
    // settled.
    for (unsigned v = 0; v < count; v++) newLines += !dropped[v] && replaces[v] < 0;
    auto appendNewLines = [&] {
        for (unsigned v = 0; v < count; v++)
            if (!dropped[v] && replaces[v] < 0) appendDwordLine(out, values[v].name, values[v].value);
    };

    out.reserve(document.textLength + 64 + 48 * count);
    for (unsigned i = 0; i < document.lines.getCount(); i++) {
        const RegistryLine &line = document.lines[i];
        // Remembers where this step began, since replacing a value may move i past its
        // continuation lines.
        const unsigned first = i;
        int replacing = -1;
        if (line.kind == RegistryLineKind::Value)
            for (unsigned v = 0; v < count && replacing < 0; v++)
                if (replaces[v] == static_cast<int>(i)) replacing = static_cast<int>(v);
        if (replacing >= 0) {
            // Copies the name as spelled in the file, with its '=', and drops the old data
            // whatever its type was.
            appendText(out, document.text + line.start, line.dataStart);
            char data[24];
            std::snprintf(data, sizeof(data), "dword:%08x", values[replacing].value);
            appendString(out, data);
            // A replaced line keeps the carriage return it had, as line.length counts it.
            if (line.length > 0 && document.text[line.start + line.length - 1] == '\r') out.add('\r');
            out.add('\n');
            // Continuation lines of the old data go with it.
            while (i + 1 < document.lines.getCount() && document.lines[i + 1].kind == RegistryLineKind::Continuation) i++;
        } else {
            // A last line without its break gets one, so that nothing is appended onto it.
            appendText(out, document.text + line.start, line.length);
            out.add('\n');
            // After a value cut short the new lines would be read as the rest of it; a blank line
            // ends the old value first.
            if (newLines > 0 && static_cast<int>(i) == insertAfter && line.continued) out.add('\n');
        }
        // The key's last line may be one just replaced, or a continuation that went with it.
        if (newLines > 0 && insertAfter >= static_cast<int>(first) && insertAfter <= static_cast<int>(i)) appendNewLines();
    }
    // Zero or more means the key has a section and the new lines are already out. Otherwise the
    // key is added at the end, even with no values.
    if (insertAfter >= 0) return;
    if (document.lines.isEmpty()) appendString(out, "Windows Registry Editor Version 5.00\n");
    // The blank line before the new key also ends a value cut short on the last line.
    appendString(out, "\n");
    appendSectionLine(out, keyPath);
    appendNewLines();
}
