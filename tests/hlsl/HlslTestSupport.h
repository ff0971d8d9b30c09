// What the compiler tests share: compilation that fails the test with the compiler's message, and
// the objects a test keeps, released when it ends.
#pragma once

#include "hlsl/ShaderCompiler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class CompileTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (DeviceObject *object : owned) object->release();
        owned.clear();
    }

    template <typename T>
    T *keep(T *object) {
        if (object) owned.push_back(object);
        return object;
    }

    ShaderCode *compile(const std::string &source, const char *profile) {
        ShaderCode *code = nullptr;
        Blob *errors = nullptr;
        Result result = compileShader(source.c_str(), source.size(), "test.shd", "main", profile, CompilePackMatrixRowMajor, &code, &errors);
        EXPECT_EQ(result, Result::Ok) << (errors ? errors->text() : "");
        releaseObject(errors);
        return keep(code);
    }

    std::vector<DeviceObject *> owned;
};
