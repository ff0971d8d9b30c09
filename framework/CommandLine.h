// A program's command line as one table of options, each row an option's name, the value it takes,
// its help and what it sets: the table reads the arguments and writes the usage text.
#pragma once

#include "math/Array.h"

#include <string>

// What an option sets and how its value is read; made by the sets... functions below, or by a
// layer's own for a value of its own kind.
struct OptionSetter {
    // Reads the value (null when the option has none or it was left out) into the target. False for
    // a value the option can't take, with what it needs in `needs`, as in "a positive count".
    bool (*read)(const char *value, void *target, const void *detail, std::string &needs);
    void *target;
    const void *detail;  // what the reader needs besides the target, such as a list of names
};

OptionSetter setsFlag(bool &flag);
OptionSetter setsCount(int &count);  // 1 to 100000
OptionSetter setsOnOff(int &state);  // "on" 1, "off" 0
// A name that isn't empty; `what` says what it names, as in "a folder name".
OptionSetter setsName(std::string &name, const char *what);
// A file name that ends in one of the extensions, in any case; a list ended by null, or null for any
// name. The extension picks the format a file is written in, so a name of another kind is refused.
OptionSetter setsFileName(std::string &name, const char *const *extensions);

// Reads a count of 1 to 100000 at the start of the text, for the readers of values made of counts:
// where the count ends, or null when the text doesn't start with one.
const char *readCountAt(const char *text, int &count);

// Whether the name ends in the extension, in any case: "SHOT.DDS" ends in ".dds".
bool hasExtension(const std::string &name, const char *extension);

// Which runs an option goes with. A run of its own (such as a measurement) is one at a time, and it
// is not the run that draws frames until it ends, whose own options don't go with it.
enum class OptionScope { AnyRun, FramesRun, OwnRun };

struct CommandLineOption {
    const char *name;   // "--size"
    const char *value;  // as the usage shows it, "WxH"; null for none; in brackets when it may be left out
    const char *help;   // wrapped in the usage
    OptionSetter set;
    OptionScope scope = OptionScope::AnyRun;
    // For a run of its own, names separated by spaces: the options besides the frames run's that it
    // has no use for, and those that are for it alone.
    const char *unused = nullptr, *itsOwn = nullptr;
};

// Reads the arguments after the program name by the table; --help, which every program takes, sets
// `help`. False with the message in `error` for an unknown option or a bad value and, unless --help
// was given, for two runs of their own together or an option the chosen run has no use for.
bool parseCommandLine(int argc, const char *const *argv, const Array<CommandLineOption> &options, bool &help,
                      std::string &error);

// "Usage: <program> [options]", a line for --help and for each option with its value and help, then
// which runs are runs of their own and the notes.
std::string commandLineUsage(const char *program, const Array<CommandLineOption> &options, const char *notes);
