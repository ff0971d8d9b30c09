// The settings table: each stored name feeds its own field with its own default, and is written
// back under the same name; the windowed size and the benchmark key follow their own rules.
#include "tests/framework/RecordingApp.h"

#include <cstring>
#include <vector>

namespace {

// Both tests load the settings into a RecordingApp, check its fields, save, and check what the
// save left behind. The first looks at the entries held in the app's config, which entriesOf
// flattens into name and value pairs so that one comparison covers them all. The second starts
// from a file with chosen values and searches the file's text afterwards.
uint32_t bitsOf(float value) {
    uint32_t bits;
    // The table holds 32-bit integers, so a float is compared by its bit pattern; converting
    // 0.003f to an integer would give 0. Copying the bytes avoids the undefined behaviour of a
    // pointer cast.
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

struct StoredValue {
    std::string name;
    uint32_t value;
    bool operator==(const StoredValue &other) const { return name == other.name && value == other.value; }
};

std::ostream &operator<<(std::ostream &out, const StoredValue &stored) {
    return out << stored.name << "=" << stored.value;
}

std::vector<StoredValue> entriesOf(const Config &config) {
    std::vector<StoredValue> values;
    for (const ConfigEntry &entry : config.getEntries()) values.push_back({entry.name, entry.value});
    return values;
}

using SettingsTableTest = AppTest;

TEST_F(SettingsTableTest, AnEmptyStoreGetsEveryDefaultWrittenBackInOrderButTheBenchmarkKey) {
    Journal journal;
    RecordingApp app(journal);
    app.loadConfig();
    EXPECT_EQ(app.benchmarkKey, 121u);
    EXPECT_EQ(app.width, 640);
    EXPECT_EQ(app.height, 480);
    app.saveConfig();
    // Vector equality also checks order and count, so a moved, missing or additional entry fails.
    // KeyBenchmark is absent although its field holds 121.
    const std::vector<StoredValue> defaults = {
        {"ShowFPS", 1},           {"InvertMouse", 0},       {"MouseSensibility", bitsOf(0.003f)},
        {"Fullscreen", 0},        {"FullscreenWidth", 640}, {"FullscreenHeight", 480},
        {"WindowedWidth", 640},   {"WindowedHeight", 480},  {"AntiAliasSamples", 0},
        {"VSync", 0},             {"KeyLeft", 37},          {"KeyRight", 39},
        {"KeyUp", 17},            {"KeyDown", 16},          {"KeyForward", 38},
        {"KeyBackward", 40},      {"KeyReset", 13},         {"KeyFPS", 32},
        {"KeyOptions", 112},      {"KeyScreenshot", 120},   {"StrafeXAxis", 0},
        {"StrafeYAxis", 1},       {"StrafeZAxis", 2},       {"TurnXAxis", 3},
        {"TurnYAxis", 4},         {"StrafeXAxisInvert", 0}, {"StrafeYAxisInvert", 1},
        {"StrafeZAxisInvert", 1}, {"TurnXAxisInvert", 0},   {"TurnYAxisInvert", 1},
        {"OptionsButton", 7},
    };
    EXPECT_EQ(entriesOf(app.config), defaults);
}

TEST_F(SettingsTableTest, StoredValuesFeedTheirOwnFieldsAndFullScreenUsesItsOwnSize) {
    // The values differ from the defaults, so a field fed from the wrong name shows up.
    // WindowedHeight is left out on purpose.
    writeStore("\"Fullscreen\"=dword:00000001\n\"FullscreenWidth\"=dword:00000400\n"
               "\"FullscreenHeight\"=dword:00000300\n\"WindowedWidth\"=dword:00000320\n"
               "\"KeyUp\"=dword:00000055\n\"KeyDown\"=dword:00000044\n\"KeyBenchmark\"=dword:00000042\n"
               "\"StrafeYAxisInvert\"=dword:00000000\n\"TurnYAxis\"=dword:00000006\n");
    {
        Journal journal;
        RecordingApp app(journal);
        app.loadConfig();
        EXPECT_TRUE(app.fullscreen);
        // 0x400 is 1024, from FullscreenWidth; the stored WindowedWidth, 0x320, would give 800.
        EXPECT_EQ(app.width, 1024);
        EXPECT_EQ(app.height, 768);
        EXPECT_EQ(app.upKey, 0x55u);
        EXPECT_EQ(app.downKey, 0x44u);
        EXPECT_EQ(app.benchmarkKey, 0x42u);
        EXPECT_FALSE(app.invertStrafeY);
        EXPECT_EQ(app.turnYAxis, 6);
        // TurnXAxis isn't stored, so it keeps its default beside the changed TurnYAxis.
        EXPECT_EQ(app.turnXAxis, 3);
        app.saveConfig();
    }
    // Full-screen, the windowed size is left as it was stored, and not added where it was missing.
    const std::string store = this->store();
    // Saving the current width here would have written 00000400.
    EXPECT_NE(store.find("\"WindowedWidth\"=dword:00000320"), std::string::npos) << store;
    EXPECT_EQ(store.find("WindowedHeight"), std::string::npos) << store;
    EXPECT_NE(store.find("\"KeyBenchmark\"=dword:00000042"), std::string::npos) << store;
    EXPECT_NE(store.find("\"KeyUp\"=dword:00000055"), std::string::npos) << store;
}

}  // namespace
