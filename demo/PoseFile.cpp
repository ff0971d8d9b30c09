/*
 * Reads camera poses line by line and accepts the file as a whole or not at all. readPoseFile
 * hands each line to parsePose, which cuts it up in place with splitWords and checks the numbers
 * with readNumber. The first problem text stops the reading and is reported with its line number.
 * Poses collect in a local array and reach the caller's only after the checks have passed.
 */
#include "demo/PoseFile.h"

#include "platform/MessageBox.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Splits a line at blanks into at most `most` words; the count found, or most + 1 when there are more.
int splitWords(char *line, char **words, int most) {
    int count = 0;
    char *p = line;
    while (*p) {
        while (isBlank(*p)) *p++ = 0;
        if (!*p) break;
        // Checked before storing, so the array needs no more than the allowed number of entries; a
        // seventh word on a pose line returns 7.
        if (count == most) return most + 1;
        words[count++] = p;
        while (*p && !isBlank(*p)) p++;
    }
    return count;
}

bool readNumber(const char *word, float &value) {
    char *end;
    value = std::strtof(word, &end);
    // Refuses a word that doesn't start with a number, one with a tail such as "1.5x", and
    // infinities, including those from overflow such as "1e99".
    return end != word && *end == 0 && std::isfinite(value);
}

// Empty for a good line, else what is wrong with it.
std::string parsePose(char *line, CameraPose &pose, bool &empty) {
    if (char *comment = std::strchr(line, '#')) *comment = 0;
    char *words[6];
    const int count = splitWords(line, words, 6);
    empty = count == 0;
    if (empty) return "";
    if (count != 6) return "expected \"name x y z pitch yaw\"";
    // At most 39 characters, so that the strcpy below has room for the closing zero.
    if (std::strlen(words[0]) >= size_t(PoseNameSize))
        return "the name is longer than " + std::to_string(PoseNameSize - 1) + " characters";
    // The cast matters: isalnum is undefined for negative values, which a plain char can hold.
    for (const char *c = words[0]; *c; c++)
        if (!std::isalnum(static_cast<unsigned char>(*c)) && *c != '-' && *c != '_')
            return "the name may hold only letters, digits, '-' and '_'";
    float values[5];
    for (int i = 0; i < 5; i++)
        if (!readNumber(words[i + 1], values[i])) return std::string("\"") + words[i + 1] + "\" is not a number";
    std::strcpy(pose.name, words[0]);
    pose.position = vec3(values[0], values[1], values[2]);
    pose.pitch = values[3];
    pose.yaw = values[4];
    return "";
}

}  // namespace

bool readPoseFile(const char *path, Array<CameraPose> &poses) {
    FILE *file = std::fopen(path, "rb");
    if (!file) return showErrorAndFail(std::string("Couldn't open \"") + path + "\"");
    Array<CameraPose> read;
    Array<int> lineOf;  // the line of each pose read
    char line[1024];
    int number = 0;
    std::string problem;
    while (problem.empty() && std::fgets(line, sizeof(line), file)) {
        number++;
        const size_t length = std::strlen(line);
        // fgets takes at most 1023 characters here; the rest of a longer line would come back as a
        // line of its own and put the numbering out.
        if (length == sizeof(line) - 1 && line[length - 1] != '\n' && !std::feof(file)) {
            problem = "the line is too long";
            break;
        }
        if (length && line[length - 1] == '\n') line[length - 1] = 0;
        CameraPose pose;
        bool empty;
        problem = parsePose(line, pose, empty);
        if (!problem.empty() || empty) continue;
        // Each name becomes the name of a crop picture, which a second pose of the name would overwrite.
        for (unsigned i = 0; i < read.getCount() && problem.empty(); i++)
            if (!std::strcmp(read[i].name, pose.name))
                problem = std::string("the name \"") + pose.name + "\" is already used on line " +
                          std::to_string(lineOf[i]);
        // A pose with a repeated name is added too, but the problem ends the loop and the local
        // array is dropped.
        read.add(pose);
        lineOf.add(number);
    }
    // The error flag has to be read before fclose ends the stream.
    const bool readError = std::ferror(file) != 0;
    std::fclose(file);
    if (!problem.empty())
        return showErrorAndFail(std::string(path) + ", line " + std::to_string(number) + ": " + problem);
    if (readError) return showErrorAndFail(std::string("Couldn't read \"") + path + "\"");
    if (read.isEmpty()) return showErrorAndFail(std::string("No camera poses in \"") + path + "\"");
    for (const CameraPose &pose : read) poses.add(pose);
    return true;
}
