// Splitting ".shd" files into header and stage sections, the stage source with its line directive,
// and reading the file.
#include "MessageCapture.h"
#include "RecordingRenderer.h"
#include "renderer/ShaderFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Makes the comparison go by content instead of by pointer, and keeps a missing section apart from
// an empty one.
std::string text(const char *t) { return t ? t : "(null)"; }

// A null text means that the section is absent. The line numbers are zero-based and name the first
// line of the section's text; an absent section has 0.
struct SplitCase {
    const char *name;
    const char *file;
    const char *header, *vertex, *geometry, *fragment;
    int vertexLine, geometryLine, fragmentLine;
};

TEST(ShaderFile, SplitsSectionsAtMarkersInAnyOrder) {
    const SplitCase cases[] = {
        {"no header", "[Vertex shader]\nvs\n[Fragment shader]\nps\n", nullptr, "vs\n", nullptr, "ps\n", 1, 0, 3},
        {"header", "// common\nfloat4 c;\n[Vertex shader]\nvs", "// common\nfloat4 c;\n", "vs", nullptr, nullptr, 3,
         0, 0},
        {"fragment first", "[Fragment shader]\r\nps\r\n[Vertex shader]\r\nvs\r\n", nullptr, "vs\r\n", nullptr,
         "ps\r\n", 3, 0, 1},
        {"all three", "h\n[Geometry shader]\ngs\n[Fragment shader]\n\nps\n[Vertex shader]\nvs", "h\n", "vs", "gs\n",
         "ps\n", 7, 2, 5},
        {"second marker ignored", "[Vertex shader]\na\n[Vertex shader]\nb", nullptr, "a\n[Vertex shader]\nb",
         nullptr, nullptr, 1, 0, 0},
        {"no marker", "float4 main() : SV_Target { return 0; }", "float4 main() : SV_Target { return 0; }", nullptr,
         nullptr, nullptr, 0, 0, 0},
        {"bracket first, no marker", "[stuff]\n", nullptr, nullptr, nullptr, nullptr, 0, 0, 0},
        {"marker at end", "[Vertex shader]", nullptr, "", nullptr, nullptr, 0, 0, 0},
        {"case matters", "//\n[vertex shader]\nvs", "//\n[vertex shader]\nvs", nullptr, nullptr, nullptr, 0, 0, 0},
    };
    for (const SplitCase &c : cases) {
        SCOPED_TRACE(c.name);
        // split takes a writable pointer, so the literal is copied first, and the copy stays alive
        // until the sections have been compared.
        std::string buffer = c.file;
        ShaderFile f = ShaderFile::split(&buffer[0]);
        EXPECT_EQ(text(f.header), text(c.header));
        EXPECT_EQ(text(f.vertex), text(c.vertex));
        EXPECT_EQ(text(f.geometry), text(c.geometry));
        EXPECT_EQ(text(f.fragment), text(c.fragment));
        EXPECT_EQ(f.vertexLine, c.vertexLine);
        EXPECT_EQ(f.geometryLine, c.geometryLine);
        EXPECT_EQ(f.fragmentLine, c.fragmentLine);
    }
}

TEST(ShaderFile, LineDirectiveMatchesTheFileLines) {
    // Marker on zero-based line 9, then a blank line: the text starts on line 11, which the compiler
    // must call line 12.
    std::string file = "// header\n";
    for (int i = 1; i < 9; i++) file += "\n";
    file += "[Vertex shader]\n\nfloat4 main() : SV_Position { return 0; }\n";
    ShaderFile f = ShaderFile::split(&file[0]);
    ASSERT_EQ(f.vertexLine, 11);
    TextBuffer source = ShaderFile::stageSource("#define X 1\n", f.header, f.vertexLine, f.vertex);
    EXPECT_EQ(std::string(source.str()),
              "#define X 1\n" + std::string("// header\n") + std::string(8, '\n') +
                  "#line 12\nfloat4 main() : SV_Position { return 0; }\n");
    // Null prelude and header add nothing, but the directive is still written.
    EXPECT_EQ(std::string(ShaderFile::stageSource(nullptr, nullptr, 0, "x").str()), "#line 1\nx");
}

TEST(ShaderFile, AddShaderFromFileHandsTheSectionsOn) {
    const char *path = "split_test.shd";
    // Binary mode keeps the newlines exactly as given, so the expected section texts hold on every
    // platform.
    FILE *f = std::fopen(path, "wb");
    ASSERT_TRUE(f);
    std::fputs("common\n[Fragment shader]\nps\n[Vertex shader]\nvs\n", f);
    std::fclose(f);
    RecordingRenderer r;
    EXPECT_EQ(r.addShaderFromFile(path), 0);
    // Removed before the ASSERT below, which would leave the test early and the file behind.
    std::remove(path);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0], "addShader vs=vs\n@4 gs=(null)@0 ps=ps\n@2 header=common\n file=split_test.shd");
}

// The capture has to exist before the calls whose messages it collects.
TEST(ShaderFile, UnreadableFileIsReported) {
    MessageCapture messages;
    RecordingRenderer r;
    EXPECT_EQ(r.addShaderFromFile("no/such/file.shd"), -1);
    EXPECT_EQ(r.addShaderFromFile("."), -1);  // a folder opens but can't be read
    // A failed read must stop before addShader is reached, since that would have left a note.
    EXPECT_TRUE(r.calls.empty());
    EXPECT_EQ(messages.errors(),
              (std::vector<std::string>{"Couldn't load \"no/such/file.shd\"", "Couldn't load \".\""}));
}

}  // namespace
