// The guard around the HLSL front end: what the child hands back arrives whole, and a child that
// crashes, fails to hand back a result, ends badly after handing one back or hangs makes a failure
// that names the file.
#include "hlsl/GuardedCompile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A whole compiled result is handed back by a copy of the child forked for it, which returns to the
// guard's own writing and exits 0; the child waits for the copy to finish and then ends with `end`.
// So the result arrives whole and the child still ends badly, as a front end would that corrupts
// its memory after its work is done.
void handBackThenEnd(FrontEndOutput &found, void (*end)()) {
    found.spirv = {0x07230203, 0x00010000, 0, 1, 0};
    found.compiled = true;
    const pid_t writer = fork();
    if (writer == 0) return;
    if (writer > 0) waitpid(writer, nullptr, 0);
    end();
}

TEST(GuardedCompileTest, TheChildsFindingsArriveWhole) {
    FrontEndOutput output;
    auto frontEnd = [](FrontEndOutput &found) {
        for (uint32_t i = 0; i < 100000; i++) found.spirv.push_back(i * 2654435761u);
        found.declared["Base"] = ResourceDeclaration{ShaderInputTexture, 3, 0, {}};
        found.declared["$Global"] = ResourceDeclaration{ShaderInputCBuffer, -1, 1, {-1, 4, 20}};
        found.log = "warning: none";
        found.compiled = true;
    };
    ASSERT_TRUE(runGuardedFrontEnd("a.shd", frontEnd, output)) << output.log;
    ASSERT_EQ(output.spirv.size(), 100000u);
    EXPECT_EQ(output.spirv[99999], 99999u * 2654435761u);
    ASSERT_EQ(output.declared.size(), 2u);
    EXPECT_EQ(output.declared["Base"].explicitSlot, 3);
    EXPECT_EQ(output.declared["$Global"].explicitSlot, -1);
    EXPECT_EQ(output.declared["$Global"].type, ShaderInputCBuffer);
    EXPECT_EQ(output.declared["$Global"].order, 1u);
    EXPECT_EQ(output.declared["$Global"].packOffsets, (std::vector<int32_t>{-1, 4, 20}));
    EXPECT_EQ(output.log, "warning: none");

    auto failed = [](FrontEndOutput &found) { found.log = "a.shd(2): error: undefined"; };
    EXPECT_FALSE(runGuardedFrontEnd("a.shd", failed, output));
    EXPECT_EQ(output.log, "a.shd(2): error: undefined");
}

TEST(GuardedCompileTest, AChildThatDiesIsAFailureNamingTheFile) {
    struct Case {
        const char *what;
        void (*frontEnd)(FrontEndOutput &);
        const char *expected;
    };
    const Case cases[] = {
        {"crash", [](FrontEndOutput &) { raise(SIGSEGV); }, "crashed"},
        {"abort", [](FrontEndOutput &) { abort(); }, "crashed"},
        {"exit status", [](FrontEndOutput &) { _exit(3); }, "status 3"},
        {"exit status after a whole result", [](FrontEndOutput &found) { handBackThenEnd(found, [] { _exit(3); }); },
         "status 3"},
        {"killed after a whole result", [](FrontEndOutput &found) { handBackThenEnd(found, [] { raise(SIGKILL); }); },
         "crashed"},
    };
    for (const Case &c : cases) {
        FrontEndOutput output;
        EXPECT_FALSE(runGuardedFrontEnd("Broken.shd", c.frontEnd, output)) << c.what;
        EXPECT_EQ(output.log.rfind("Couldn't compile shader \"Broken.shd\"", 0), 0u) << output.log;
        EXPECT_NE(output.log.find(c.expected), std::string::npos) << output.log;
        EXPECT_TRUE(output.spirv.empty()) << c.what;
    }
}

TEST(GuardedCompileTest, AChildThatHangsIsKilledAtTheTimeLimit) {
    FrontEndOutput output;
    auto hang = [](FrontEndOutput &) {
        for (;;) pause();
    };
    EXPECT_FALSE(runGuardedFrontEnd("Endless.shd", hang, output, 300));
    EXPECT_EQ(output.log, "Couldn't compile shader \"Endless.shd\": the HLSL compiler failed on it: it took longer "
                          "than 0.3 s");
}

}  // namespace
