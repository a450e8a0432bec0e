// The writable folder at fault: one that cannot be made, and a settings file damaged by an
// earlier run, unreadable, or a folder in its place. The game goes on; the settings keep their
// values in memory, and no file that could hold a player's values is written over.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

TEST_F(WritableFolderTest, ASecondCorruptFileIsKeptBesideTheFirstCopy) {
    const std::string folder = testsupport::temporaryFolder() + "corrupt-twice/";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string settings = folder + "settings.txt";
    const std::string damaged[] = {"b Ad_Gravity_Bottom\n", "f Scale_Ratio one\n", "i plays 12x\n"};
    // Each run finds the file the run before left damaged, and flushes as the launch does.
    for (const std::string& text : damaged) {
        std::ofstream(settings, std::ios::binary) << text;
        SettingsStore::instance().setFilePath(settings);
        SettingsStore::instance().setFloatForKey("Scale_Ratio", 1.f);
        ASSERT_TRUE(SettingsStore::instance().flush());
    }
    EXPECT_EQ(readText(settings + ".corrupt"), damaged[0]);
    EXPECT_EQ(readText(settings + ".corrupt.2"), damaged[1]);
    EXPECT_EQ(readText(settings + ".corrupt.3"), damaged[2]);
    EXPECT_EQ(logs.countDebug("is kept as '" + settings + ".corrupt.3'"), 1u)
        << linesAbout(settings);
    EXPECT_EQ(*SettingsStore::parse(readText(settings)),
              (SettingsStore::Values{{"Scale_Ratio", 1.f}}));
}

TEST_F(WritableFolderTest, AnUnreadableFileIsSetAsideBeforeTheFirstWrite) {
    // Root reads any file: the game then runs as nobody, in a folder of its own open to all
    // (the process's temporary folder is closed to others).
    const bool asNobody = ::geteuid() == 0;
    std::string pattern =
        (std::filesystem::temp_directory_path() / "brisquel-unreadable-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::string folder = pattern + "/";
    struct Removed {
        std::string folder;
        ~Removed() { std::filesystem::remove_all(folder); }
    } removed{folder};
    if (asNobody) {
        ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    }
    const std::string settings = folder + "settings.txt";
    const std::string earlier = "b Ad_Gravity_Bottom 1\nf Scale_Ratio 0.75\n";
    std::ofstream(settings, std::ios::binary) << earlier;
    ASSERT_EQ(::chmod(settings.c_str(), 0), 0);

    int lines[2];
    ASSERT_EQ(::pipe(lines), 0);
    const pid_t game = ::fork();
    if (game == 0) {
        ::close(lines[0]);
        if (asNobody && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        logs.clear();
        SettingsStore::instance().setFilePath(settings);
        // The launch: its two values, each flushed.
        SettingsStore::instance().setFloatForKey("Scale_Ratio", 1.f);
        bool flushed = SettingsStore::instance().flush();
        SettingsStore::instance().setBoolForKey("Ad_Gravity_Bottom", false);
        flushed = SettingsStore::instance().flush() && flushed;
        for (const std::string& line : logs.debugLines) {
            const std::string text = line + "\n";
            if (::write(lines[1], text.data(), text.size()) < 0) ::_exit(4);
        }
        ::_exit(flushed ? 0 : 1);
    }
    ::close(lines[1]);
    std::string said;
    char buffer[512];
    for (ssize_t n; (n = ::read(lines[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, std::size_t(n));
    ::close(lines[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(game, &status, 0), game);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 3)
        GTEST_SKIP() << "root here cannot become nobody (no setuid), and reads any file";
    EXPECT_EQ(WEXITSTATUS(status), 0) << said;

    // Root reads the copy whatever its mode.
    if (::geteuid() != 0) ::chmod((settings + ".unreadable").c_str(), 0600);
    EXPECT_EQ(readText(settings + ".unreadable"), earlier) << said;
    EXPECT_NE(said.find("settings: '" + settings +
                        "' cannot be read (Permission denied); starting "
                        "empty, the file is kept as '" +
                        settings + ".unreadable'"),
              std::string::npos)
        << said;
    EXPECT_EQ(*SettingsStore::parse(readText(settings)),
              (SettingsStore::Values{{"Scale_Ratio", 1.f}, {"Ad_Gravity_Bottom", false}}));
}

TEST_F(WritableFolderTest, AFolderWhereTheSettingsFileBelongsIsNamedAndLeftAlone) {
    const std::string folder = testsupport::temporaryFolder() + "folder-for-settings/";
    std::filesystem::remove_all(folder);
    const std::string settings = useWritableFolder(folder);
    std::filesystem::create_directories(settings + "/inside");
    logs.clear();

    playPastTheDamage();
    if (HasFatalFailure()) return;

    EXPECT_EQ(
        logs.countDebug("settings: '" + settings + "' is a folder, not a file; starting empty"), 1u)
        << linesAbout(settings);
    EXPECT_EQ(logs.countDebug("no file at"), 0u);
    // The launch's two flushes fail, each named.
    EXPECT_EQ(logs.countDebug("settings: cannot write '" + settings + "'"), 2u)
        << linesAbout(settings);
    EXPECT_TRUE(std::filesystem::is_directory(settings + "/inside"));
    EXPECT_TRUE(screenshotSaved());
}

}  // namespace
