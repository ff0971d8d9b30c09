// Reading the evaluation's camera poses: comments, blanks and line ends of either kind, and every bad
// line named with its number, leaving the poses read before untouched.
#include "demo/PoseFile.h"
#include "tests/platform/TemporaryFolder.h"
#include "tests/renderer/MessageCapture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Writes pose text into a temporary folder, reads it with readPoseFile, and checks the poses
// together with the messages shown. The return value tells only success or failure, so the
// captured messages are what tells one bad input from another. The folder and the capture are made
// anew for each test.
class PoseFileTest : public ::testing::Test {
protected:
    // One file name serves every call, so within a test a path returned earlier leads to the text
    // written last.
    std::string write(const std::string &text) {
        const std::string path = folder.path("poses.txt");
        TemporaryFolder::write(path, text);
        return path;
    }
    TemporaryFolder folder;
    MessageCapture messages;
};

TEST_F(PoseFileTest, PosesAreReadInOrderPastCommentsAndBlankLines) {
    // The text mixes a comment after a pose, a line of blanks with a carriage return, tabs between
    // fields and an exponent: 1e2 must come out as 100.
    const std::string path = write("# name x y z pitch yaw\n"
                                   "\n"
                                   "start-pose 1992 30 -432 0.078 0.62   # where the demo starts\n"
                                   "\t  \r\n"
                                   "stairs_2\t-5.5 1e2 7 -0.25 3.14159\r\n"
                                   "last 0 0 0 0 0");  // no line end at the end of the file
    Array<CameraPose> poses;
    ASSERT_TRUE(readPoseFile(path.c_str(), poses));
    EXPECT_TRUE(messages.shown().empty());
    ASSERT_EQ(poses.getCount(), 3u);
    EXPECT_STREQ(poses[0].name, "start-pose");
    EXPECT_EQ(poses[0].position.x, 1992);
    EXPECT_EQ(poses[0].position.y, 30);
    EXPECT_EQ(poses[0].position.z, -432);
    // Fractions such as 0.078 have no exact float, hence the tolerant comparison; the whole
    // numbers and -5.5 are exact.
    EXPECT_FLOAT_EQ(poses[0].pitch, 0.078f);
    EXPECT_FLOAT_EQ(poses[0].yaw, 0.62f);
    EXPECT_STREQ(poses[1].name, "stairs_2");
    EXPECT_EQ(poses[1].position.x, -5.5f);
    EXPECT_EQ(poses[1].position.y, 100);
    EXPECT_FLOAT_EQ(poses[1].pitch, -0.25f);
    EXPECT_STREQ(poses[2].name, "last");
}

TEST_F(PoseFileTest, BadLinesAreNamedAndNothingIsAdded) {
    // A name of PoseNameSize characters must already be refused; the message gives 39 as the
    // longest allowed.
    const std::string longName(PoseNameSize, 'n');
    struct Case {
        std::string text, message;
    } cases[] = {
        {"start 1 2 3 4 5\nshort 1 2 3 4\n", "line 2: expected \"name x y z pitch yaw\""},
        {"long 1 2 3 4 5 6\n", "line 1: expected \"name x y z pitch yaw\""},
        {"# a comment\nword 1 2 three 4 5\n", "line 2: \"three\" is not a number"},
        {"glued 1 2 3 4 5x\n", "line 1: \"5x\" is not a number"},
        {"endless 1 2 3 inf 5\n", "line 1: \"inf\" is not a number"},
        {"missing 1 nan 3 4 5\n", "line 1: \"nan\" is not a number"},
        {longName + " 1 2 3 4 5\n", "line 1: the name is longer than 39 characters"},
        {"../up 1 2 3 4 5\n", "line 1: the name may hold only letters, digits, '-' and '_'"},
        {"wide " + std::string(2000, '1') + " 2 3 4 5\n", "line 1: the line is too long"},
        // Each name names a crop picture: a second pose of the name would overwrite the first one's.
        {"doorway 1 2 3 4 5\nhall 1 2 3 4 5\n# again\ndoorway 6 7 8 9 0\n",
         "line 4: the name \"doorway\" is already used on line 1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        // A fresh capture for each case keeps the messages of earlier cases out of the comparison
        // below.
        MessageCapture caseMessages;
        const std::string path = write(c.text);
        Array<CameraPose> poses;
        CameraPose earlier = {"earlier", vec3(1, 2, 3), 0, 0};
        poses.add(earlier);
        EXPECT_FALSE(readPoseFile(path.c_str(), poses));
        EXPECT_EQ(poses.getCount(), 1u);
        EXPECT_EQ(caseMessages.errors(), std::vector<std::string>{path + ", " + c.message});
    }
}

TEST_F(PoseFileTest, AMissingFileOrOneWithoutPosesIsReported) {
    Array<CameraPose> poses;
    const std::string missing = folder.path("none.txt");
    EXPECT_FALSE(readPoseFile(missing.c_str(), poses));
    const std::string empty = write("# only a comment\n\n");
    EXPECT_FALSE(readPoseFile(empty.c_str(), poses));
    // Both failures land in the fixture's capture, in the order of the calls.
    EXPECT_EQ(messages.errors(),
              (std::vector<std::string>{"Couldn't open \"" + missing + "\"", "No camera poses in \"" + empty + "\""}));
    EXPECT_EQ(poses.getCount(), 0u);
}

}  // namespace
