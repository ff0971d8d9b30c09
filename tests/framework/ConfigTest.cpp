#include "framework/Config.h"

#include "tests/framework/TemporaryStore.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using ConfigTest = TemporaryStoreTest;

TEST_F(ConfigTest, MissingStoreGivesDefaultsAndLookupsAddNothing) {
    Config config;
    config.loadFromRegistry();
    EXPECT_EQ(config.getInteger("KeyLeft", 37), 37);
    EXPECT_TRUE(config.getBool("ShowFPS", true));
    EXPECT_FLOAT_EQ(config.getFloat("MouseSensibility", 0.003f), 0.003f);
    EXPECT_EQ(config.getEntries().getCount(), 0u);
    config.saveToRegistry();
    EXPECT_FALSE(TemporaryFolder::exists(storeFile));
}

TEST_F(ConfigTest, ReadsDwordsIgnoringCaseAndSkipsOtherTypes) {
    writeStore("\"keyleft\"=dword:00000041\n\"Title\"=\"text\"\n\"Fullscreen\"=dword:00000001\n");
    Config config;
    config.loadFromRegistry();
    EXPECT_EQ(config.getInteger("KeyLeft", 37), 65);
    EXPECT_TRUE(config.getBool("FULLSCREEN", false));
    EXPECT_EQ(config.getInteger("Title", 7), 7);
    EXPECT_EQ(config.getEntries().getCount(), 2u);
}

TEST_F(ConfigTest, OnlyChangedValuesAreWritten) {
    float sensitivity = 0.003f;
    uint32_t bits;
    memcpy(&bits, &sensitivity, 4);
    char line[128];
    snprintf(line, sizeof(line), "\"MouseSensibility\"=dword:%08x\n\"KeyUp\"=dword:00000011\n", bits);
    writeStore(line);
    std::string before = store();
    {
        Config config;
        config.loadFromRegistry();
        config.setFloat("MouseSensibility", 0.003f);
        config.setInteger("keyup", 17);
        for (const ConfigEntry &entry : config.getEntries()) EXPECT_FALSE(entry.dirty) << entry.name;
        config.saveToRegistry();
    }
    EXPECT_EQ(store(), before);

    Config config;
    config.loadFromRegistry();
    config.setInteger("KeyUp", 18);
    config.setFloat("MouseSensibility", 0.005f);
    config.setInteger("VSync", 1);
    config.saveToRegistry();

    Config reread;
    reread.loadFromRegistry();
    EXPECT_EQ(reread.getInteger("KeyUp", 0), 18);
    EXPECT_FLOAT_EQ(reread.getFloat("MouseSensibility", 0), 0.005f);
    EXPECT_TRUE(reread.getBool("VSync", false));
    EXPECT_EQ(reread.getEntries().getCount(), 3u);
}

}  // namespace
