/*
 * Fills the caller's variables from an argument list, driven by a table whose rows pair an
 * option's name with a reader function and a target. The parser finds the row of each argument,
 * passes the value to the row's reader and marks the row as given; the marks then decide whether
 * the options go together. A reader that refuses a value only says what it needs, and the parser
 * puts the option's name in front. The usage text comes from the same table. Targets are untyped
 * pointers, so a reader must be paired with the type it casts to.
 */
#include "framework/CommandLine.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <strings.h>

namespace {

// The usage's lines are wrapped to this width; the help starts in the column after the longest
// option and value.
constexpr size_t UsageWidth = 92;

// The option's presence is the whole message, so the value is ignored and reading can't fail. An
// option that isn't given leaves the flag at the caller's default.
bool readFlag(const char *, void *flag, const void *, std::string &) {
    *static_cast<bool *>(flag) = true;
    return true;
}

bool readCount(const char *value, void *count, const void *, std::string &needs) {
    // The count must fill the whole value: for "12x" readCountAt stops at the x, which is not the
    // end of the text, and the value is refused. A missing value arrives as null and is refused in
    // the same way.
    const char *end = value ? readCountAt(value, *static_cast<int *>(count)) : nullptr;
    if (end && !*end) return true;
    needs = "a positive count";
    return false;
}

bool readOnOff(const char *value, void *state, const void *, std::string &needs) {
    // The comparison is exact, so "On" is refused. The state is written only for the two accepted
    // words and otherwise keeps what the caller put there.
    const bool on = value && !std::strcmp(value, "on"), off = value && !std::strcmp(value, "off");
    if (on || off) *static_cast<int *>(state) = on ? 1 : 0;
    else needs = "on or off";
    return on || off;
}

bool readName(const char *value, void *name, const void *what, std::string &needs) {
    // The comma expression fills `needs` and then returns false. `what` comes through the untyped
    // detail pointer and must be the text that setsName stored.
    if (!value || !*value) return needs = static_cast<const char *>(what), false;
    *static_cast<std::string *>(name) = value;
    return true;
}

// "A, B and C", or with "or" as the last joint.
std::string listOf(const Array<const char *> &names, const char *lastJoint) {
    std::string list;
    // The first name gets no joint, and this is tested before the last one, so a single name
    // stands alone. Three names with " or " give "A, B or C", two give "A or B".
    for (unsigned i = 0; i < names.getCount(); i++)
        list += std::string(i == 0 ? "" : i + 1 == names.getCount() ? lastJoint : ", ") + names[i];
    return list;
}

bool readFileName(const char *value, void *name, const void *extensionList, std::string &needs) {
    if (!value || !*value) return needs = "a file name", false;
    const auto *extensions = static_cast<const char *const *>(extensionList);
    // Without a list any name passes, and the loop below has nothing to visit. With a list, the
    // names are gathered even after a match, because the message needs all of them.
    bool known = !extensions;
    Array<const char *> names;
    for (const char *const *e = extensions; e && *e; e++) {
        known = known || hasExtension(value, *e);
        names.add(*e);
    }
    // For ".dds" and ".png", the value "shot.bmp" gives: a name ending in .dds or .png, not
    // "shot.bmp".
    if (!known) return needs = "a name ending in " + listOf(names, " or ") + ", not \"" + value + '"', false;
    *static_cast<std::string *>(name) = value;
    return true;
}

// Whether the word is one of the names in the list, separated by spaces.
bool listed(const char *list, const char *word) {
    const size_t length = std::strlen(word);
    for (const char *p = list; p && *p;) {
        const char *end = std::strchr(p, ' ');
        const size_t size = end ? size_t(end - p) : std::strlen(p);
        // Lengths are compared first, so that "--size" doesn't match the start of a longer name
        // such as "--sizes". A null list never gets here and holds no names.
        if (size == length && !std::strncmp(p, word, length)) return true;
        p = end ? end + 1 : nullptr;
    }
    return false;
}

// Each run does one thing: an option that the chosen run would ignore is refused rather than
// dropped without a word.
bool checkCombination(const Array<CommandLineOption> &options, const Array<bool> &given, std::string &error) {
    // The one run of its own that was given, or null when frames are to be drawn. `given` runs
    // parallel to `options`, one mark per row.
    const CommandLineOption *run = nullptr;
    for (unsigned i = 0; i < options.getCount(); i++) {
        if (!given[i] || options[i].scope != OptionScope::OwnRun) continue;
        if (run)
            return error = std::string(run->name) + " and " + options[i].name +
                           " can't be combined: each is a run of its own",
                   false;
        run = &options[i];
    }
    // Reads `run`, so it may only be called when a run was chosen; each caller below tests that
    // first.
    auto refuse = [&](const char *name) { return error = std::string(name) + " doesn't apply to " + run->name, false; };
    for (unsigned i = 0; run && i < options.getCount(); i++)
        if (given[i] && options[i].scope == OptionScope::FramesRun) return refuse(options[i].name);
    for (unsigned i = 0; run && i < options.getCount(); i++)
        if (given[i] && listed(run->unused, options[i].name)) return refuse(options[i].name);
    // An option listed in `itsOwn` needs its owner to be the chosen run. With another run it is
    // refused as not applying, with no run as being for its owner only. An option should stand in
    // one row's list only: with two owners, the one not chosen would refuse it.
    for (const CommandLineOption &owner : options)
        for (unsigned i = 0; i < options.getCount(); i++) {
            if (&owner == run || !given[i] || !listed(owner.itsOwn, options[i].name)) continue;
            if (run) return refuse(options[i].name);
            return error = std::string(options[i].name) + " is for " + owner.name + " only", false;
        }
    return true;
}

// The words of `text` in lines of at most UsageWidth, each but the first after `indent` spaces.
void addWrapped(std::string &usage, const std::string &text, size_t indent) {
    // The caller has already filled the current line up to `indent`, so the count starts there
    // rather than at zero.
    size_t column = indent;
    std::istringstream words(text);
    for (std::string word; words >> word; column += word.size()) {
        // The 1 is the space before the word: at column 90 a word of one letter still fits in 92,
        // a word of three goes to the next line. A word too long for any line is not broken, since
        // a line's first word is always placed.
        if (column > indent && column + 1 + word.size() > UsageWidth) {
            usage += '\n' + std::string(indent, ' ');
            column = indent;
        } else if (column > indent) {
            usage += ' ';
            column++;
        }
        usage += word;
    }
    usage += '\n';
}

// Which runs are runs of their own, and which options they leave out.
std::string runsOfTheirOwn(const Array<CommandLineOption> &options) {
    Array<const char *> runs, framesRun;
    for (const CommandLineOption &option : options) {
        if (option.scope == OptionScope::OwnRun) runs.add(option.name);
        if (option.scope == OptionScope::FramesRun) framesRun.add(option.name);
    }
    if (runs.isEmpty()) return "";
    std::string text = listOf(runs, " and ");
    text += runs.getCount() == 1 ? " is a run of its own" : " are runs of their own: one of them at a time";
    if (!framesRun.isEmpty()) text += ", without " + listOf(framesRun, " or ");
    // The space at the end keeps the sentence apart from the notes that commandLineUsage appends.
    return text + ". ";
}

}  // namespace

// Stops after the digits, so a reader of "64x32" gets 64 and a pointer to "x32" to go on from.
// Text too large for a long comes back from strtol as its limit and fails the range test, so the
// cast to int can't overflow. `count` is untouched on failure.
const char *readCountAt(const char *text, int &count) {
    char *end;
    const long value = std::strtol(text, &end, 10);
    if (end == text || value <= 0 || value > 100000) return nullptr;
    count = int(value);
    return end;
}

// The setters keep addresses, not copies: the variables, and the texts or lists passed along with
// them, must outlive the option table.
OptionSetter setsFlag(bool &flag) { return {readFlag, &flag, nullptr}; }
OptionSetter setsCount(int &count) { return {readCount, &count, nullptr}; }
OptionSetter setsOnOff(int &state) { return {readOnOff, &state, nullptr}; }
OptionSetter setsName(std::string &name, const char *what) { return {readName, &name, what}; }
OptionSetter setsFileName(std::string &name, const char *const *extensions) {
    return {readFileName, &name, extensions};
}

bool hasExtension(const std::string &name, const char *extension) {
    const size_t n = std::strlen(extension);
    // The length test keeps the pointer from starting before the name. For "SHOT.DDS" and ".dds"
    // the comparison starts at character 4 and runs to the end of the name.
    return name.size() >= n && strcasecmp(name.c_str() + name.size() - n, extension) == 0;
}

bool parseCommandLine(int argc, const char *const *argv, const Array<CommandLineOption> &options, bool &help,
                      std::string &error) {
    help = false;
    Array<bool> given;
    for (unsigned i = 0; i < options.getCount(); i++) given.add(false);
    for (int i = 0; i < argc; i++) {
        // Handled before the table, and reading goes on, so an unknown option or a bad value after
        // it still fails.
        if (!std::strcmp(argv[i], "--help")) {
            help = true;
            continue;
        }
        unsigned row = 0;
        while (row < options.getCount() && std::strcmp(argv[i], options[row].name)) row++;
        if (row == options.getCount()) return error = std::string("unknown option ") + argv[i], false;
        const CommandLineOption &option = options[row];
        // Stays null when the option takes no value, when the arguments end here, or when a
        // bracketed value is followed by another option. A value that is required takes the next
        // argument even if it starts with "--".
        const char *value = nullptr;
        // A value that may be left out is not the next option.
        if (option.value && i + 1 < argc && (option.value[0] != '[' || std::strncmp(argv[i + 1], "--", 2)))
            value = argv[++i];
        std::string needs;
        if (!option.set.read(value, option.set.target, option.set.detail, needs))
            return error = std::string(option.name) + " needs " + needs, false;
        // An option given twice is read twice, so the later value replaces the earlier one, while
        // its mark is the same.
        given[row] = true;
    }
    return help || checkCombination(options, given, error);
}

std::string commandLineUsage(const char *program, const Array<CommandLineOption> &options, const char *notes) {
    auto nameAndValue = [](const CommandLineOption &option) {
        return std::string(option.name) + (option.value ? std::string(" ") + option.value : "");
    };
    size_t helpColumn = std::strlen("--help");
    for (const CommandLineOption &option : options) helpColumn = std::max(helpColumn, nameAndValue(option).size());
    // With "--size WxH" as the longest entry, 10 characters, the help starts after 15. Since the
    // longest entry sets the column, the padding computed below is at least three spaces and can't
    // go below zero.
    helpColumn += 2 + 3;  // indented by two, three spaces before the help
    std::string usage = std::string("Usage: ") + program + " [options]\n";
    auto addOption = [&](const std::string &option, const char *help) {
        const std::string start = "  " + option;
        usage += start + std::string(helpColumn - start.size(), ' ');
        addWrapped(usage, help, helpColumn);
    };
    addOption("--help", "show this text");
    for (const CommandLineOption &option : options) addOption(nameAndValue(option), option.help);
    // The wrapping splits at any white space, so line breaks inside the notes are lost and the
    // text flows as one paragraph.
    addWrapped(usage, runsOfTheirOwn(options) + notes, 0);
    return usage;
}
