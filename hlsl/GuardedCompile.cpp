/*
 * Runs a shader front end in a forked child, so that a crash or a hang there becomes an error
 * message instead of taking the caller down. The child encodes its findings and writes them to a
 * pipe; the parent reads until the end of the pipe or the time limit, collects the child's exit
 * status, and decodes the bytes only after a normal exit with status 0. encode and decode must
 * agree field by field. Without a whole result the output is emptied except for a log that says
 * why.
 */
#include "hlsl/GuardedCompile.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Longer than any real stage takes, even in a sanitizer build on a loaded machine.
// Ends every message, so that a child that died while writing is told from one that finished.
constexpr uint32_t EndMark = 0x51564645;

// Words go in the machine's own byte order, as both ends of the pipe are on the same machine.
void putWord(std::string &bytes, uint32_t word) { bytes.append(reinterpret_cast<const char *>(&word), sizeof(word)); }

// The length goes first and no terminator follows: "abc" takes 4 + 3 = 7 bytes.
void putText(std::string &bytes, const std::string &text) {
    putWord(bytes, uint32_t(text.size()));
    bytes += text;
}

// Counts precede what they count, so decode knows how far to read. With an empty log, no code and
// no declarations the message is five words, 20 bytes.
std::string encode(const FrontEndOutput &output) {
    std::string bytes;
    putWord(bytes, output.compiled);
    putText(bytes, output.log);
    putWord(bytes, uint32_t(output.spirv.size()));
    bytes.append(reinterpret_cast<const char *>(output.spirv.data()), output.spirv.size() * sizeof(uint32_t));
    putWord(bytes, uint32_t(output.declared.size()));
    for (const auto &[name, declaration] : output.declared) {
        putText(bytes, name);
        putWord(bytes, declaration.type);
        putWord(bytes, uint32_t(declaration.explicitSlot));
        putWord(bytes, declaration.order);
        putWord(bytes, uint32_t(declaration.packOffsets.size()));
        for (int32_t offset : declaration.packOffsets) putWord(bytes, uint32_t(offset));
    }
    putWord(bytes, EndMark);
    return bytes;
}

// Steps through the bytes from the front and refuses a read that would pass the end. The position
// never exceeds the size, so the subtractions can't wrap. The string is held by reference and must
// outlive the reader.
class Reader {
public:
    explicit Reader(const std::string &bytes) : bytes(bytes) {}
    bool word(uint32_t &word) {
        if (bytes.size() - at < sizeof(word)) return false;
        std::memcpy(&word, bytes.data() + at, sizeof(word));
        at += sizeof(word);
        return true;
    }
    bool text(std::string &text, size_t length) {
        if (bytes.size() - at < length) return false;
        text.assign(bytes, at, length);
        at += length;
        return true;
    }
    bool text(std::string &text) {
        uint32_t length;
        return word(length) && this->text(text, length);
    }

private:
    const std::string &bytes;
    size_t at = 0;
};

// Fails at the first field that is cut short, or without the end mark; the output may then be
// partly filled, so the caller resets it.
bool decode(const std::string &bytes, FrontEndOutput &output) {
    Reader reader(bytes);
    uint32_t compiled, words, declarations, mark;
    std::string spirv;
    if (!reader.word(compiled) || !reader.text(output.log) || !reader.word(words) ||
        !reader.text(spirv, size_t(words) * sizeof(uint32_t)) || !reader.word(declarations))
        return false;
    output.compiled = compiled != 0;
    // The read above has shown that this many words are present, so a damaged count can't cause a
    // huge allocation here.
    output.spirv.resize(words);
    if (words) std::memcpy(output.spirv.data(), spirv.data(), spirv.size());
    for (uint32_t i = 0; i < declarations; i++) {
        std::string name;
        uint32_t type, slot, order, offsets;
        // An offset takes four bytes, so a count above a quarter of the message's size can't be
        // right.
        if (!reader.text(name) || !reader.word(type) || !reader.word(slot) || !reader.word(order) ||
            !reader.word(offsets) || offsets > bytes.size() / sizeof(uint32_t))
            return false;
        ResourceDeclaration declaration{ShaderInputType(type), int(slot), order, {}};
        for (uint32_t j = 0; j < offsets; j++) {
            uint32_t offset;
            if (!reader.word(offset)) return false;
            declaration.packOffsets.push_back(int32_t(offset));
        }
        output.declared[name] = declaration;
    }
    return reader.word(mark) && mark == EndMark;
}

// The child's whole life: the front end, its findings down the pipe, and _exit, which skips the exit
// handlers and the stream flushes that belong to the parent.
[[noreturn]] void runChild(int pipeEnd, const std::function<void(FrontEndOutput &)> &frontEnd) {
    // A crash ends the child by its signal, whatever handler the parent had (a sanitizer's reports
    // and exits), so the parent can tell it from a failure.
    for (int deadly : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) std::signal(deadly, SIG_DFL);
    FrontEndOutput output;
    frontEnd(output);
    const std::string bytes = encode(output);
    // One write may take just part of the bytes, and a full pipe blocks until the parent has read
    // some.
    for (size_t written = 0; written < bytes.size();) {
        ssize_t n = write(pipeEnd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        // The non-zero status makes the parent discard what was already sent.
        if (n <= 0) _exit(1);
        written += size_t(n);
    }
    _exit(0);
}

// Reads the pipe to its end; false when the time limit passed first.
bool readAll(int pipeEnd, std::string &bytes, int timeLimitMs) {
    // One deadline covers the whole reading, so a child that sends a little at a time can't extend
    // it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeLimitMs);
    char buffer[65536];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd wait{pipeEnd, POLLIN, 0};
        int ready = poll(&wait, 1, int(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        // Zero means the time ran out; a failed poll is treated the same way, and the caller then
        // kills the child.
        if (ready <= 0) return false;
        ssize_t n = read(pipeEnd, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR) continue;
        // Zero bytes mean that the write end is closed. A read error ends here too; a message it
        // cut short then fails in decode.
        if (n <= 0) return true;
        bytes.append(buffer, size_t(n));
    }
}

std::string endOf(int status, bool timedOut, int timeLimitMs) {
    // Tested first, because after a timeout the status may show the parent's own SIGKILL, which
    // would read as a crash. A limit of 2500 ms is told as 2.5 s.
    if (timedOut) {
        char seconds[32];
        std::snprintf(seconds, sizeof(seconds), "%g", timeLimitMs / 1000.0);
        return std::string("it took longer than ") + seconds + " s";
    }
    if (WIFSIGNALED(status)) return std::string("it crashed (") + strsignal(WTERMSIG(status)) + ")";
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0) return "it ended with status " + std::to_string(WEXITSTATUS(status));
    return "it handed back no whole result";
}

}  // namespace

bool runGuardedFrontEnd(const char *fileName, const std::function<void(FrontEndOutput &)> &frontEnd,
                        FrontEndOutput &output, int timeLimitMs) {
    output = FrontEndOutput();
    const std::string failure = std::string("Couldn't compile shader \"") + (fileName ? fileName : "memory") +
                                "\": the HLSL compiler failed on it: ";
    int ends[2];
    if (pipe(ends) != 0) {
        output.log = failure + "no pipe to it (" + std::strerror(errno) + ")";
        return false;
    }
    // The child works on a copy of the process: the front end sees the caller's data, but its
    // changes stay behind there and just the encoded output comes back.
    pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        runChild(ends[1], frontEnd);
    }
    // While the parent held this end open, its reading would never reach the end of the pipe.
    close(ends[1]);
    if (child < 0) {
        close(ends[0]);
        output.log = failure + "no process for it (" + std::strerror(errno) + ")";
        return false;
    }
    std::string bytes;
    // Reading comes before waitpid: a child with more to write than the pipe holds would block,
    // and the parent would wait for it forever.
    const bool timedOut = !readAll(ends[0], bytes, timeLimitMs);
    close(ends[0]);
    // Without this, waitpid would hang along with the child.
    if (timedOut) kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A whole message counts even when compiled is false: the log is then the front end's own and
    // is kept.
    if (!timedOut && WIFEXITED(status) && WEXITSTATUS(status) == 0 && decode(bytes, output)) return output.compiled;
    output = FrontEndOutput();
    output.log = failure + endOf(status, timedOut, timeLimitMs);
    return false;
}
