// Small helpers for the OBJ tests: files in the test's temporary folder, and reading them with the
// message the reader shows captured.
#pragma once

#include "models/Model.h"
#include "models/ObjReader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

inline std::string tempFilePath(const std::string &name) {
    return testing::TempDir() + "qv_" + std::to_string(getpid()) + "_" + name;
}

inline std::string writeTempFile(const std::string &name, const std::string &contents) {
    const std::string path = tempFilePath(name);
    FILE *file = std::fopen(path.c_str(), "wb");
    EXPECT_TRUE(file) << path;
    if (file) {
        std::fwrite(contents.data(), 1, contents.size(), file);
        std::fclose(file);
    }
    return path;
}

// Reads `text` as an OBJ file; `message` receives what the reader reported.
inline bool readObjText(Model &model, const std::string &text, std::string *message = nullptr) {
    const std::string path = writeTempFile("model.obj", text);
    testing::internal::CaptureStderr();
    const bool read = readObj(model, path.c_str());
    const std::string reported = testing::internal::GetCapturedStderr();
    if (message) *message = reported;
    std::remove(path.c_str());
    return read;
}

inline std::vector<uint32_t> streamIndices(const Model &model, unsigned stream) {
    const VertexStream &s = model.getStream(stream);
    return std::vector<uint32_t>(s.indices, s.indices + model.getIndexCount());
}

inline std::vector<float> streamValues(const Model &model, unsigned stream) {
    const VertexStream &s = model.getStream(stream);
    return std::vector<float>(s.values, s.values + size_t(s.valueCount) * s.componentCount);
}
