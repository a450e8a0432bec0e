// The player's build on a full disk: the runner (bin/brisquel, headless, in a real JVM) plays
// the main menu's share and a banner report once with room to write, then again when nothing
// more fits. The second run keeps the first run's screenshot and settings whole, names each file
// it could not write and why, calls no share sheet, claims no success, and its `shot` fails the
// run.
//
// Two ways to a full disk: a 1 MiB tmpfs mounted on the writable folder and filled up (needs
// root; skipped with a message otherwise), and a limit on the size of any file the process
// writes (RLIMIT_FSIZE), which needs nothing.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/file_utils.h"
#include "tests/support/headless.h"

namespace {

// Splash, main menu, the settings panel's share, then a banner report (it stores
// "Scale_Ratio").
std::string shareScript(const std::string& banner, bool shot) {
    std::string script = "wait 0.5\n"
                         "tap 538 565\n"  // the splash's play
                         "wait 0.5\n"
                         "tap 80 148\n"  // the gear
                         "wait 1.2\n"
                         "tap 238 148\n"  // share
                         "wait 0.5\n";
    script += "banner " + banner + "\nwait 0.7\n";
    if (shot) script += "shot frame.png\n";
    return script + "quit\n";
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct GameRun {
    int exitStatus = -1;
    std::string out, err;
};

class FullDiskTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = testsupport::freshFolderForThisTest("full-disk-");
    }
    void TearDown() override {
        if (mounted) ::umount2(folder.c_str(), MNT_DETACH);
    }

    // The runner on `script`, in `folder`, which is its writable path and its working folder
    // (where `shot` writes); `fileSizeLimit`, when given, caps every file it writes. Its output
    // comes through pipes, which no limit on files cuts short.
    GameRun runGame(const std::string& name, const std::string& script,
                    std::optional<rlim_t> fileSizeLimit = std::nullopt) {
        const std::string scriptPath = testsupport::temporaryFolder() + name + ".txt";
        std::ofstream(scriptPath) << script;
        const std::string runner = std::string(std::getenv("BRISQUEL_BIN_DIR")) + "/brisquel";
        int out[2], err[2];
        if (::pipe(out) != 0 || ::pipe(err) != 0) {
            ADD_FAILURE() << "no pipe: " << std::strerror(errno);
            return {};
        }
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (::dup2(out[1], 1) < 0 || ::dup2(err[1], 2) < 0 || ::chdir(folder.c_str()) != 0)
                ::_exit(126);
            for (int fd : {out[0], out[1], err[0], err[1]}) ::close(fd);
            ::setenv("BRISQUEL_WRITABLE_PATH", folder.c_str(), 1);
            ::setenv("BRISQUEL_TRACKING_ID", "", 1);
            if (fileSizeLimit) {
                // A write past the limit then fails with EFBIG instead of killing the process.
                ::signal(SIGXFSZ, SIG_IGN);
                const rlimit limit{*fileSizeLimit, *fileSizeLimit};
                if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
            }
            ::execl(runner.c_str(), runner.c_str(), "--headless", "--replay", scriptPath.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        ::close(err[1]);
        GameRun run;
        pollfd streams[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
        std::string* texts[2] = {&run.out, &run.err};
        for (int open = 2; open > 0 && ::poll(streams, 2, 120000) > 0;) {
            for (int i = 0; i < 2; ++i) {
                if (streams[i].fd < 0 || !streams[i].revents) continue;
                char buffer[4096];
                const ssize_t n = ::read(streams[i].fd, buffer, sizeof buffer);
                if (n > 0) {
                    texts[i]->append(buffer, std::size_t(n));
                } else {
                    ::close(streams[i].fd);
                    streams[i].fd = -1;
                    --open;
                }
            }
        }
        int status = 0;
        if (pid > 0 && ::waitpid(pid, &status, 0) == pid)
            run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return run;
    }

    // The first run, with room: the files the second must keep.
    void writeTheOldFiles() {
        const GameRun first = runGame("first-run", shareScript("90", false));
        ASSERT_EQ(first.exitStatus, 0) << first.err;
        ASSERT_NE(first.out.find("java: SaveImageAndroidJNI"), std::string::npos)
            << first.out << first.err;
        oldScreenshot = readFile(folder + "Image_Save.png");
        oldSettings = readFile(folder + "settings.txt");
        ASSERT_GT(oldScreenshot.size(), 100000u);
        ASSERT_NE(oldSettings.find("f Scale_Ratio 0.89999"), std::string::npos) << oldSettings;
    }

    // The second run, on the full disk; `reason` is what the system says of a write that does
    // not fit.
    void expectNothingLostNorClaimed(const GameRun& second, const std::string& reason) {
        SCOPED_TRACE("standard error:\n" + second.err.substr(0, 6000));
        EXPECT_NE(second.exitStatus, 0) << "the frame could not be saved, yet the run succeeded";
        const std::string screenshot = readFile(folder + "Image_Save.png");
        EXPECT_TRUE(screenshot == oldScreenshot)
            << "the old screenshot of " << oldScreenshot.size() << " bytes is now "
            << screenshot.size() << " bytes";
        EXPECT_EQ(readFile(folder + "settings.txt"), oldSettings) << "the old settings";
        EXPECT_EQ(second.err.find("Image Captured Successfully"), std::string::npos);
        EXPECT_EQ(second.out.find("SaveImageAndroidJNI"), std::string::npos) << second.out;
        // One line for each file, naming it and the reason.
        auto lineNaming = [&](const std::string& file) {
            std::size_t at = 0;
            while ((at = second.err.find(file, at)) != std::string::npos) {
                const std::size_t begin = second.err.rfind('\n', at) + 1;
                const std::string line =
                    second.err.substr(begin, second.err.find('\n', at) - begin);
                if (line.find(reason) != std::string::npos) return true;
                ++at;
            }
            return false;
        };
        EXPECT_TRUE(lineNaming(folder + "Image_Save.png"));
        EXPECT_TRUE(lineNaming("settings: cannot write '" + folder + "settings.txt'"));
        EXPECT_TRUE(lineNaming("cannot save frame.png"));
        EXPECT_FALSE(std::filesystem::exists(folder + "frame.png"));
        // Nothing of the failed writes is left.
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            for (const char* target : {"Image_Save.png", "settings.txt", "frame.png"})
                EXPECT_FALSE(engine::FileUtils::isTemporaryOf(name, target)) << name;
        }
    }

    std::string folder;
    bool mounted = false;
    std::string oldScreenshot, oldSettings;
};

TEST_F(FullDiskTest, OnAFullSmallFilesystemTheOldFilesStayWholeAndNothingIsShared) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "not root, so no 1 MiB tmpfs can be mounted; the file size limit test "
                        "shows the same without one";
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "cannot mount a 1 MiB tmpfs on " << folder << ": " << std::strerror(errno)
                     << "; the file size limit test shows the same";
    mounted = true;
    writeTheOldFiles();
    if (HasFatalFailure()) return;
    // Fill what is left.
    {
        std::ofstream filler(folder + "filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), std::streamsize(block.size())) && filler.flush()) {
        }
    }
    const GameRun second = runGame("second-run", shareScript("80", true));
    expectNothingLostNorClaimed(second, std::strerror(ENOSPC));
}

TEST_F(FullDiskTest, PastAFileSizeLimitTheOldFilesStayWholeAndNothingIsShared) {
    writeTheOldFiles();
    if (HasFatalFailure()) return;
    // Smaller than the settings file: not one file can be written whole.
    const GameRun second = runGame("second-run", shareScript("80", true), 64);
    expectNothingLostNorClaimed(second, std::strerror(EFBIG));
}

}  // namespace
