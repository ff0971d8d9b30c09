// A settings store of the test's own: the store's file lies in a temporary folder while the test runs.
#pragma once

#include "tests/platform/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

class TemporaryStoreTest : public ::testing::Test {
protected:
    void SetUp() override { setenv("QV_REGISTRY_FILE", storeFile.c_str(), 1); }
    void TearDown() override { unsetenv("QV_REGISTRY_FILE"); }
    // Replaces the store with a key "SOFTWARE\Talvo" holding these ".reg" lines.
    void writeStore(const std::string &values) {
        TemporaryFolder::write(storeFile,
                               "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Talvo]\n" + values);
    }
    std::string store() const { return TemporaryFolder::read(storeFile); }
    TemporaryFolder folder;
    std::string storeFile = folder.path("registry.reg");
};
