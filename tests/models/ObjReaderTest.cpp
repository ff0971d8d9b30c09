/*
 * Reads small OBJ texts through temporary files into a Model and compares its streams, indices and
 * batches with values worked out by hand. readObjText captures stderr on the way, so a refusal is
 * judged by its message as well as its return value. A corner keeps the same place in the index
 * list of each stream, and batches are consecutive ranges of that list. The later tests turn to
 * faulty input, where the model must end up empty or with its indices inside the streams.
 */
#include "ObjTestFiles.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;

namespace {

const char *fivePoints = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 2 0\n";

// Returns each batch's index count and checks on the way that the batches adjoin: the first begins
// at index 0, each later one where its predecessor ends, so counts of 6 and 3 put the second at 6.
std::vector<uint32_t> batchCounts(const Model &model) {
    std::vector<uint32_t> counts;
    for (unsigned b = 0; b < model.getBatchCount(); b++) {
        // counts.back() is still the previous batch's count here, so the check has to come before
        // this batch's count is added.
        EXPECT_EQ(model.getBatch(b).firstIndex, b ? model.getBatch(b - 1).firstIndex + counts.back() : 0u);
        counts.push_back(model.getBatch(b).indexCount);
    }
    return counts;
}

}  // namespace

// A face of n corners gives n - 2 triangles (0, k - 1, k). Negative numbers count back from the
// last point read: with five points, -3 is index 5 - 3 = 2. In the five-corner face the last
// triangle, (0,0) (0,1) (0,2), has no area, yet its indices are kept.
TEST(ObjReader, FacesAreFannedAroundTheirFirstCorner) {
    struct Case {
        const char *faces;
        std::vector<uint32_t> positions;
    } cases[] = {
        {"f 1 2 3 4\n", {0, 1, 2, 0, 2, 3}},
        {"f -3 -2 -1\n", {2, 3, 4}},
        {"f 1 2 3 4 5\n", {0, 1, 2, 0, 2, 3, 0, 3, 4}},
        {"f 1 2\nf 3 4 5\n", {2, 3, 4}},     // a face of two corners draws nothing
        {"f 1 2 3   \nf 2 3 4", {0, 1, 2, 1, 2, 3}},
    };
    for (const Case &c : cases) {
        Model model;
        std::string message;
        ASSERT_TRUE(readObjText(model, std::string(fivePoints) + c.faces, &message)) << c.faces << message;
        EXPECT_EQ(model.getIndexCount(), c.positions.size());
        EXPECT_EQ(model.getStreamCount(), 1u) << "positions only";
        EXPECT_THAT(streamIndices(model, 0), ElementsAreArray(c.positions)) << c.faces;
        EXPECT_THAT(batchCounts(model), ElementsAre(uint32_t(c.positions.size())));
    }
}

// After three positions and two normals, -1//-1 means position 2 and normal 1. Attributes the file
// lacks get no stream, so normals are stream 2 in the first case but stream 1 in the second.
TEST(ObjReader, CornerSyntaxFollowsTheDataDeclaredBeforeTheFace) {
    struct Case {
        const char *text;
        std::vector<int> types;
        std::vector<std::vector<uint32_t>> indices;
    } cases[] = {
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvn 0 0 1\nf 1/2/1 2/1/1 3/2/1\n",
         {AttributePosition, AttributeTexcoord, AttributeNormal},
         {{0, 1, 2}, {1, 0, 1}, {0, 0, 0}}},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nvn 0 1 0\nf 1//2 2//1 -1//-1\n",
         {AttributePosition, AttributeNormal},
         {{0, 1, 2}, {1, 0, 1}}},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nf 3/1 2/2 1/-2\n",
         {AttributePosition, AttributeTexcoord},
         {{2, 1, 0}, {0, 1, 0}}},
    };
    for (const Case &c : cases) {
        Model model;
        ASSERT_TRUE(readObjText(model, c.text)) << c.text;
        ASSERT_EQ(model.getStreamCount(), c.types.size()) << c.text;
        for (unsigned s = 0; s < c.types.size(); s++) {
            EXPECT_EQ(model.getStream(s).type, c.types[s]);
            EXPECT_THAT(streamIndices(model, s), ElementsAreArray(c.indices[s])) << c.text << " stream " << s;
        }
    }
}

// Values are stored once as read, not repeated per corner: three corners share one texture
// coordinate, and its stream holds just two floats. The vp line adds no stream.
TEST(ObjReader, ValuesAndStreams) {
    Model model;
    ASSERT_TRUE(readObjText(model, "v 1 -2 3.5\nv -0.25 1.5e-05 -2E+3\nv .5 +4 -.125\n"
                                   "vt 0.5 0.25 0\nvn 0 0 -1\nvp 1 2 3\nf 1/1/1 2/1/1 3/1/1\n"));
    ASSERT_EQ(model.getStreamCount(), 3u);
    EXPECT_THAT(streamValues(model, 0), ElementsAre(1.0f, -2.0f, 3.5f, -0.25f, 1.5e-05f, -2000.0f, 0.5f, 4.0f, -0.125f));
    EXPECT_EQ(model.getStream(0).componentCount, 3u);
    EXPECT_THAT(streamValues(model, 1), ElementsAre(0.5f, 0.25f)) << "the third number is a stray token";
    EXPECT_EQ(model.getStream(1).componentCount, 2u);
    EXPECT_THAT(streamValues(model, 2), ElementsAre(0.0f, 0.0f, -1.0f));
}

// An unreadable word takes up its place, so "v 1 x 3" gives 1 0 3 and not 1 3 0. A bare v must
// stop at its line break; reading on, it would use up the start of the face line and lose the
// face.
TEST(ObjReader, ShortAndUnreadableNumbersReadAsZeroWithoutTakingTheNextLine) {
    Model model;
    ASSERT_TRUE(readObjText(model, "v 1 2\nv 1 x 3\nv\nf 1 2 3\n"));
    EXPECT_THAT(streamValues(model, 0), ElementsAre(1.0f, 2.0f, 0.0f, 1.0f, 0.0f, 3.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(model.getIndexCount(), 3u) << "the face after the short lines is still read";
}

TEST(ObjReader, MaterialsBecomeBatchesInOrderOfFirstUse) {
    const std::string points = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n";
    struct Case {
        const char *text;
        std::vector<uint32_t> counts;
        // The whole index list after grouping. In the first case file order is 0 1 2, 1 2 3, 3 2
        // 1, 0 2 3, and A's second triangle moves up in front of B's two.
        std::vector<uint32_t> positions;
    } cases[] = {
        // A's two face groups come first, in file order, then B's.
        {"usemtl A\nf 1 2 3\nusemtl B\nf 2 3 4\nf 4 3 2\nusemtl A\nf 1 3 4\n", {6, 6}, {0, 1, 2, 0, 2, 3, 1, 2, 3, 3, 2, 1}},
        // Faces before any switch belong to " "; without switches there is one batch.
        {"f 1 2 3\nusemtl A\nf 2 3 4\n", {3, 3}, {0, 1, 2, 1, 2, 3}},
        {"f 1 2 3\nf 2 3 4\n", {6}, {0, 1, 2, 1, 2, 3}},
        // Switches before the first face leave no batch for " " nor for the materials named there.
        {"usemtl X\nusemtl A\nf 1 2 3\n", {3}, {0, 1, 2}},
        // A material whose ranges are all empty still gets its batch.
        {"usemtl A\nf 1 2 3\nusemtl B\nusemtl A\nf 2 3 4\n", {6, 0}, {0, 1, 2, 1, 2, 3}},
        // Names are whole words: the dotted names are two materials.
        {"usemtl M.001\nf 1 2 3\nusemtl M.002\nf 2 3 4\nusemtl M.001\nf 1 3 4\n", {6, 3}, {0, 1, 2, 0, 2, 3, 1, 2, 3}},
        // A name picks its own material, not one whose name begins with it, nor one its name begins with.
        {"usemtl M.001\nf 1 2 3\nusemtl M\nf 2 3 4\nusemtl M.001\nf 1 3 4\nusemtl M\nf 1 2 4\n", {6, 6},
         {0, 1, 2, 0, 2, 3, 1, 2, 3, 0, 1, 3}},
        {"usemtl M\nf 1 2 3\nusemtl M.001\nf 2 3 4\nusemtl M\nf 1 3 4\nusemtl M.001\nf 1 2 4\n", {6, 6},
         {0, 1, 2, 0, 2, 3, 1, 2, 3, 0, 1, 3}},
        // A name ends at a tab as at a blank.
        {"usemtl A\t\nf 1 2 3\nusemtl A\nf 2 3 4\n", {6}, {0, 1, 2, 1, 2, 3}},
        // A switch without a name returns to " "; names are case-sensitive.
        {"usemtl a\nf 1 2 3\nusemtl\nf 2 3 4\nusemtl A\nf 1 3 4\nusemtl a\nf 1 2 4\n", {6, 3, 3},
         {0, 1, 2, 0, 1, 3, 1, 2, 3, 0, 2, 3}},
    };
    for (const Case &c : cases) {
        Model model;
        ASSERT_TRUE(readObjText(model, points + c.text)) << c.text;
        EXPECT_THAT(batchCounts(model), ElementsAreArray(c.counts)) << c.text;
        EXPECT_THAT(streamIndices(model, 0), ElementsAreArray(c.positions)) << c.text;
        for (unsigned b = 0; b < model.getBatchCount(); b++) {
            EXPECT_EQ(model.getBatch(b).firstVertex, 0u);
            EXPECT_EQ(model.getBatch(b).vertexCount, 0u);
        }
    }
}

// B's face moves to the end, and its texture and normal indices must move with its positions. In
// file order the texture indices are 0 1 2, 1 2 0, 2 0 1; left so, the fourth corner would pair
// position 1 with texture coordinate 1 instead of 2.
TEST(ObjReader, RegroupingMovesEveryStreamsIndicesTogether) {
    Model model;
    ASSERT_TRUE(readObjText(model, "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\nvn 1 0 0\nvn 0 1 0\n"
                                   "usemtl A\nf 1/1/1 2/2/1 3/3/1\nusemtl B\nf 3/2/2 2/3/2 1/1/2\n"
                                   "usemtl A\nf 2/3/1 3/1/1 1/2/1\n"));
    EXPECT_THAT(streamIndices(model, 0), ElementsAre(0, 1, 2, 1, 2, 0, 2, 1, 0));
    EXPECT_THAT(streamIndices(model, 1), ElementsAre(0, 1, 2, 2, 0, 1, 1, 2, 0));
    EXPECT_THAT(streamIndices(model, 2), ElementsAre(0, 0, 0, 0, 0, 0, 1, 1, 1));
}

TEST(ObjReader, EveryLineBreakConventionReadsAlike) {
    const std::string lines[] = {"# a grid", "#", "v 0 0 0", "v 1 0 0", "v 1 1 0", "vt 0 0", "vn 0 0 1",
                                 "usemtl A", "f 1/1/1 2/1/1 3/1/1", "", "f 3/1/1 2/1/1 1/1/1"};
    for (const char *lineBreak : {"\n", "\r\n", "\r", "\n\r"}) {
        for (bool finalBreak : {true, false}) {
            std::string text;
            for (const std::string &line : lines) text += line + lineBreak;
            // Takes off one whole break, one or two bytes long, so the text ends on the last digit
            // of the face.
            if (!finalBreak) text.resize(text.size() - std::string(lineBreak).size());
            Model model;
            ASSERT_TRUE(readObjText(model, text));
            EXPECT_EQ(model.getStreamCount(), 3u) << "a lone '#' doesn't swallow the next line";
            EXPECT_THAT(streamValues(model, 0), ElementsAre(0, 0, 0, 1, 0, 0, 1, 1, 0));
            EXPECT_THAT(streamIndices(model, 0), ElementsAre(0, 1, 2, 2, 1, 0)) << "final break " << finalBreak;
            EXPECT_THAT(batchCounts(model), ElementsAre(6u));
        }
    }
}

// Even with nothing to draw there is a position stream and a batch, both of size zero. The g, s
// and mtllib lines add no data.
TEST(ObjReader, EmptyFileGivesAnEmptyPositionStreamAndOneEmptyBatch) {
    for (const char *text : {"", "\n\n", "# nothing\n", "g group\ns off\nmtllib x.mtl\n"}) {
        Model model;
        ASSERT_TRUE(readObjText(model, text));
        EXPECT_EQ(model.getIndexCount(), 0u);
        ASSERT_EQ(model.getStreamCount(), 1u);
        EXPECT_EQ(model.getStream(0).valueCount, 0u);
        EXPECT_EQ(model.getStream(0).type, AttributePosition);
        EXPECT_THAT(batchCounts(model), ElementsAre(0u));
    }
}

// The marks #_# may have blanks between them, and the names may be in upper or lower case. Taking
// one of the 5 5 5 lines as well would make three tangents for two texture coordinates, a mismatch
// the reader refuses.
TEST(ObjReader, TangentAndBinormalCommentsAreIndexedLikeTextureCoordinates) {
    Model model;
    ASSERT_TRUE(readObjText(model, "v 0 0 0\nv 1 0 0\nv 0 1 0\n"
                                   "vt 0 0\n#_#tangent 1 0 0\n#_#BINORMAL 0 1 0\n"
                                   "vt 1 0\n#_#Tangent 0 0 1\n# _ # binormal 1 1 0\n"
                                   "# tangent 5 5 5\n#x#tangent 5 5 5\n#_#color 1 2 3\nvn 0 0 1\nf 1/2/1 2/1/1 3/2/1\n"));
    ASSERT_EQ(model.getStreamCount(), 5u);
    // Tangents and binormals carry the texture coordinate type too, so their place between the
    // texture coordinates and the normals is what tells them apart.
    const int types[] = {AttributePosition, AttributeTexcoord, AttributeTexcoord, AttributeTexcoord, AttributeNormal};
    const unsigned components[] = {3, 2, 3, 3, 3};
    for (unsigned s = 0; s < 5; s++) {
        EXPECT_EQ(model.getStream(s).type, types[s]);
        EXPECT_EQ(model.getStream(s).componentCount, components[s]);
    }
    EXPECT_THAT(streamValues(model, 2), ElementsAre(1, 0, 0, 0, 0, 1));
    EXPECT_THAT(streamValues(model, 3), ElementsAre(0, 1, 0, 1, 1, 0));
    EXPECT_EQ(streamIndices(model, 2), streamIndices(model, 1));
    EXPECT_EQ(streamIndices(model, 3), streamIndices(model, 1));
}

TEST(ObjReader, CornersWithoutTextureCoordinatesOrNormalsGetDefaultValues) {
    // Texture coordinates and normals that start after the first face, and corners that skip them.
    Model model;
    // The default is stored behind the values read, so the indices of those stay as they are. With
    // one texture coordinate read the default is index 1: the first face gets 1 1 1, the second 0
    // 0 0, and the last, which names one only in its middle corner, 1 0 1. The single normal works
    // the same way.
    ASSERT_TRUE(readObjText(model, "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\nvt 0.5 0.5\n#_#tangent 0 0 1\n"
                                   "f 1/1 2/1 3/1\nvn 0 1 0\nf 1//1 2/1/1 3\n"));
    ASSERT_EQ(model.getStreamCount(), 4u);
    EXPECT_THAT(streamIndices(model, 1), ElementsAre(1, 1, 1, 0, 0, 0, 1, 0, 1));
    EXPECT_THAT(streamValues(model, 1), ElementsAre(0.5f, 0.5f, 0.0f, 0.0f));
    EXPECT_THAT(streamValues(model, 2), ElementsAre(0, 0, 1, 1, 0, 0)) << "a default tangent goes with it";
    EXPECT_THAT(streamIndices(model, 3), ElementsAre(1, 1, 1, 1, 1, 1, 0, 0, 1));
    EXPECT_THAT(streamValues(model, 3), ElementsAre(0, 1, 0, 0, 0, 0));
}

// Counting starts at 1, so 0 names nothing, and -4 reaches before the first of three points. The
// twenty-digit number exceeds 64 bits and must be refused, not wrapped round to a small index.
// Corners need a blank between them and a number after their last slash, so 2-1 and 1/ are
// unreadable.
TEST(ObjReader, BadFacesRejectTheFileNamingTheLine) {
    struct Case {
        const char *text;
        // Part of the expected message. A tangent or binormal mismatch names no line; the counts
        // must agree because one texture number picks from all these streams.
        const char *problem;
    } cases[] = {
        {"v 0 0 0\nv 1 0 0\nf 1 2 3\n", "face index outside the data read so far on line 3"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 2\n", "face index outside the data read so far on line 4"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf -4 1 2\n", "face index outside the data read so far on line 4"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1/1 2/1 3/1\n", "face index outside the data read so far on line 4"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nf 1/1/1 2/1/1 3/1/1\n", "outside the data read so far on line 5"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 99999999999999999999\n", "outside the data read so far on line 4"},
        {"v 0 0 0\r\nv 1 0 0\r\nv 0 1 0\r\nf 1 2 3x\r\n", "unreadable face corner on line 4"},
        {"v 0 0 0\rv 1 0 0\rv 0 1 0\rf a b c\r", "unreadable face corner on line 4"},
        {"v 0 0 0\n\rv 1 0 0\n\rv 0 1 0\n\rf 1 2 3x\n\r", "unreadable face corner on line 4"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1/ 2 3\n", "unreadable face corner on line 4"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf - 2 3\n", "unreadable face corner on line 4"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3 f 1 2 3\n", "unreadable face corner on line 4"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2-1 3\n", "unreadable face corner on line 4"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\n#_#tangent 1 0 0\nf 1/1 2/2 3/1\n",
         "1 tangents for 2 texture coordinates"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\n#_#binormal 0 1 0\nvt 1 0\nf 1/1 2/2 3/1\n",
         "1 binormals for 2 texture coordinates"},
    };
    for (const Case &c : cases) {
        Model model;
        // Starts the model off with a stream, so that finding none afterwards proves the reader
        // cleared it rather than merely added nothing.
        model.appendStream(nullptr, nullptr, 0, 3, AttributePosition);
        std::string message;
        EXPECT_FALSE(readObjText(model, c.text, &message)) << c.text;
        EXPECT_THAT(message, HasSubstr("Error: Couldn't open \"")) << c.text;
        EXPECT_THAT(message, HasSubstr(c.problem)) << c.text;
        EXPECT_EQ(model.getStreamCount(), 0u) << "the model is left empty";
        EXPECT_EQ(model.getBatchCount(), 0u);
        EXPECT_EQ(model.getIndexCount(), 0u);
    }
}

TEST(ObjReader, MissingFileIsReported) {
    Model model;
    const std::string path = tempFilePath("no such file.obj");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(readObj(model, path.c_str()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: Couldn't open \"" + path + "\"\n");
    EXPECT_EQ(model.getStreamCount(), 0u);

    // Opening a folder for reading can succeed on POSIX systems and fail only at the read, which
    // makes this a different case from the missing path.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(readObj(model, testing::TempDir().c_str())) << "a folder is no file";
    EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("Couldn't open"));
}

TEST(ObjReader, TruncatedAndCorruptedFilesAreReadSafely) {
    // Every prefix of a small file, and copies with one byte changed, are either read into a model
    // whose indices all lie inside their streams, or refused with a message; nothing is read beyond
    // the text (the sanitizers watch).
    std::string text = "mtllib grid.mtl\nv 0 0 0\nv 1 0 1e-5\nv 1 1 -2.5\nv 0 1 .5\nvt 0 0\nvt 1 0\nvt 1 1\n"
                       "#_#tangent 1 0 0\n#_#tangent 1 0 0\n#_#tangent 1 0 0\nvn 0 0 1\nusemtl A.1\n"
                       "f 1/1/1 2/2/1 3/3/1 4/1/1\nusemtl B\nf -1/-1/-1 -2/-2/-1 -3/-3/-1\n";
    std::vector<std::string> variants;
    for (size_t length = 0; length < text.size(); length++) variants.push_back(text.substr(0, length));
    // Steps of 3 modulo 8 run through all eight replacements in turn: 0, 3, 6, 1, 4, 7, 2, 5. The
    // zero byte reaches the file too, because writeTempFile writes by length instead of stopping
    // at a terminator.
    const char replacements[] = {'/', '-', ' ', '\n', '\0', '9', '#', 'f'};
    for (size_t at = 0; at < text.size(); at += 3) {
        std::string changed = text;
        changed[at] = replacements[at % sizeof(replacements)];
        variants.push_back(changed);
    }
    for (const std::string &variant : variants) {
        Model model;
        std::string message;
        if (!readObjText(model, variant, &message)) {
            EXPECT_THAT(message, HasSubstr("Error: Couldn't open")) << variant;
            EXPECT_EQ(model.getStreamCount(), 0u);
            continue;
        }
        EXPECT_EQ(model.getIndexCount() % 3, 0u) << variant;
        for (unsigned s = 0; s < model.getStreamCount(); s++) {
            for (uint32_t index : streamIndices(model, s)) ASSERT_LT(index, model.getStream(s).valueCount) << variant;
        }
        uint32_t covered = 0;
        for (unsigned b = 0; b < model.getBatchCount(); b++) covered += model.getBatch(b).indexCount;
        EXPECT_EQ(covered, model.getIndexCount()) << variant;
    }
}

// Inputs the fuzzer found, kept in the tests' data: each must read (or be refused) without a fault.
TEST(ObjReader, FilesWithoutFacesUnifyToNoVerticesWithNothingAllocated) {
    // Points and texture coordinates but no face, as the fuzzer cut a generated grid short.
    const std::string cut = std::string(QV_MODELS_TEST_DATA) + "/fuzz-no-faces.obj";
    Model model;
    ASSERT_TRUE(readObj(model, cut.c_str()));
    ASSERT_EQ(model.getIndexCount(), 0u);
    // Positions and texture coordinates by stream number. The count passed drops to 1 if the model
    // has no second stream, so a missing stream isn't asked for.
    const unsigned streams[2] = {0, 1};
    // Both start as null, so finding them null afterwards shows that no array was handed out and
    // there is nothing to free.
    float *vertices = nullptr;
    uint32_t *corners = nullptr;
    EXPECT_EQ(model.unifyVertices(streams, model.getStreamCount() < 2 ? 1 : 2, &vertices, &corners, false), 0u);
    EXPECT_EQ(vertices, nullptr);
    EXPECT_EQ(corners, nullptr);
}
