// The writable folder at fault: one that cannot be made, and a settings file damaged by an
// earlier run. The game goes on; the settings keep their values in memory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/file_utils.h"
#include "engine/core/settings_store.h"
#include "tests/faults/game_run.h"

namespace {

using engine::FileUtils;
using engine::SettingsStore;

class WritableFolderTest : public faulttest::GameRun {
protected:
    // `folder` becomes the writable path, and the settings file its default one inside it.
    static std::string useWritableFolder(const std::string& folder) {
        FileUtils::instance().setWritablePath(folder);
        SettingsStore::instance().setFilePath("");
        return SettingsStore::instance().getFilePath();
    }
    static std::string readText(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

TEST_F(WritableFolderTest, OneThatCannotBeMadeCostsOnlyTheFilesWrittenThere) {
    // A folder below a plain file can be made by nobody, not even root.
    const std::string blocker = testsupport::temporaryFolder() + "not-a-folder";
    std::ofstream(blocker).put('x');
    const std::string folder = blocker + "/brisquel/";
    const std::string settings = useWritableFolder(folder);
    logs.clear();

    playPastTheDamage();
    if (HasFatalFailure()) return;

    // The launch flushes the store twice; each failure is one line naming the file.
    EXPECT_EQ(logs.countDebug("settings: cannot write '" + settings + "'"), 2u) << linesAbout(settings);
    EXPECT_FALSE(screenshotSaved());
    EXPECT_EQ(logs.countDebug("cannot save '" + folder + "Image_Save.png'"), 1u)
        << linesAbout("Image_Save.png");
    // Values that could not be written are still there to read.
    EXPECT_EQ(SettingsStore::instance().getFloatForKey("Scale_Ratio", 0.f), 1.f);
    EXPECT_FALSE(SettingsStore::instance().getBoolForKey("Ad_Gravity_Bottom", true));
    // The folder's own complaint comes with each attempt to write there (and this run's look
    // for the screenshot), not with every frame.
    EXPECT_LE(linesNaming("cannot create the writable folder"), 3u) << linesAbout("writable folder");
}

TEST_F(WritableFolderTest, ACorruptSettingsFileIsKeptAsideAndTheLaunchWritesAWholeOne) {
    const std::string folder = testsupport::temporaryFolder() + "corrupt-settings/";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string settings = useWritableFolder(folder);
    // What a crash in the middle of a plain write would have left: a line cut off, then noise.
    const std::string damaged = "b Ad_Gravity_Bottom 1\nf Scale_Ra\x01\xfe\xff garbage";
    std::ofstream(settings, std::ios::binary) << damaged;
    logs.clear();

    playPastTheDamage();
    if (HasFatalFailure()) return;

    EXPECT_EQ(linesNaming(settings), 1u) << linesAbout(settings);
    EXPECT_EQ(logs.countDebug("is corrupt (line 2"), 1u) << linesAbout(settings);
    EXPECT_EQ(readText(settings + ".corrupt"), damaged);
    const auto values = SettingsStore::parse(readText(settings));
    ASSERT_TRUE(values) << readText(settings);
    EXPECT_EQ(*values, (SettingsStore::Values{{"Scale_Ratio", 1.f}, {"Ad_Gravity_Bottom", false}}));
    EXPECT_TRUE(screenshotSaved());
}

}  // namespace
