// The settings store: its file survives the process, is replaced whole, and a damaged file
// never costs more than its own values.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/file_utils.h"
#include "engine/core/settings_store.h"
#include "tests/support/headless.h"

using namespace engine;

namespace {

class SettingsStoreTest : public testsupport::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        folder = testsupport::freshFolderForThisTest();
        path = folder + "settings.txt";
        store().setFilePath(path);
    }
    void TearDown() override {
        store().setFilePath(testsupport::temporaryFolder() + "settings.txt");
        HeadlessTest::TearDown();
    }
    static SettingsStore& store() { return SettingsStore::instance(); }
    // A new process reading the same file.
    void restart() { store().setFilePath(path); }
    void writeFile(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

    std::string folder, path;
};

TEST_F(SettingsStoreTest, ValuesOutliveARestart) {
    store().setFloatForKey("Scale_Ratio", 0.9f);
    store().setBoolForKey("Ad_Gravity_Bottom", true);
    store().setIntegerForKey("plays", -42);
    store().setStringForKey("name with spaces", "line\nbreak % and ünïcode");
    ASSERT_TRUE(store().flush());
    restart();
    EXPECT_EQ(store().getFloatForKey("Scale_Ratio"), 0.9f);
    EXPECT_TRUE(store().getBoolForKey("Ad_Gravity_Bottom"));
    EXPECT_EQ(store().getIntegerForKey("plays"), -42);
    EXPECT_EQ(store().getStringForKey("name with spaces"), "line\nbreak % and ünïcode");
    // No temporary of the write is left beside the file.
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
        EXPECT_FALSE(FileUtils::isTemporaryOf(entry.path().filename().string(),
                                              std::filesystem::path(path).filename().string()))
            << entry.path();
}

TEST_F(SettingsStoreTest, MissingKeysAndWrongTypesGiveTheDefault) {
    store().setBoolForKey("isAdColonyAdAvailable", true);
    EXPECT_FALSE(store().getBoolForKey("Ad_Gravity_Bottom"));
    EXPECT_EQ(store().getFloatForKey("isAdColonyAdAvailable", 2.5f), 2.5f);
    EXPECT_EQ(store().getStringForKey("absent", "fallback"), "fallback");
}

TEST_F(SettingsStoreTest, AMissingFileStartsEmptyWithOneLine) {
    EXPECT_FALSE(store().getBoolForKey("Ad_Gravity_Bottom", false));
    EXPECT_EQ(logs.countDebug(path), 1u);
}

TEST_F(SettingsStoreTest, ACorruptFileGivesDefaultsOneLineNamingItAndIsKeptAside) {
    writeFile("f Scale_Ratio 0.5\nthis is not a setting\n");
    EXPECT_EQ(store().getFloatForKey("Scale_Ratio", 1.0f), 1.0f);
    EXPECT_EQ(store().getBoolForKey("Ad_Gravity_Bottom", true), true);
    ASSERT_EQ(logs.countDebug("corrupt"), 1u);
    EXPECT_TRUE(logs.hasDebug(path));
    EXPECT_TRUE(logs.hasDebug("line 2"));
    EXPECT_TRUE(std::filesystem::exists(path + ".corrupt"));
    // The store goes on: new values are written to a good file.
    store().setFloatForKey("Scale_Ratio", 1.0f);
    ASSERT_TRUE(store().flush());
    restart();
    EXPECT_EQ(store().getFloatForKey("Scale_Ratio"), 1.0f);
}

TEST_F(SettingsStoreTest, ParseRejectsDamagedLines) {
    const char* damaged[] = {
        "x key 1",            // unknown type
        "b key 2",            // not a bool
        "i key 12abc",        // trailing text
        "i key 99999999999",  // beyond an int
        "f key",              // no value
        "s key bad%zzvalue",  // broken escape
        "s key trailing%4",   // cut escape
        "b  1",               // empty key
        "bkey 1",             // no separator
        "s key has space",    // raw space in a value
    };
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        std::string error;
        EXPECT_FALSE(SettingsStore::parse(text, &error));
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(SettingsStoreTest, SerializeAndParseRoundTrip) {
    SettingsStore::Values values = {{"Scale_Ratio", 0.899999976f}, {"Ad_Gravity_Bottom", false},
                                    {"n", 2147483647}, {"empty", std::string()},
                                    {"odd%key\tname", std::string("a b\nc")}};
    const auto parsed = SettingsStore::parse(SettingsStore::serialize(values));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*parsed, values);
}

TEST_F(SettingsStoreTest, AnUnwritableFolderFailsTheFlushWithALineNamingTheFile) {
    // A "folder" that is a plain file cannot be written into, not even by root.
    writeFile("");
    const std::string blocked = path + "/settings.txt";
    store().setFilePath(blocked);
    store().setIntegerForKey("kept", 2);
    EXPECT_FALSE(store().flush());
    EXPECT_EQ(logs.countDebug("cannot write"), 1u);
    EXPECT_TRUE(logs.hasDebug(blocked));
}

}  // namespace
