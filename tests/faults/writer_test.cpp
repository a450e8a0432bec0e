// The checked atomic writer that the settings and the screenshot go through, in a folder shared
// with other games: two writing the same file at once both succeed, another game's write in
// progress is left alone, what killed writers left is removed, and a write that cannot be made
// names the file and the reason and leaves the old file and no temporary.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/file_utils.h"
#include "tests/support/headless.h"

namespace {

using engine::FileUtils;

class WriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = testsupport::freshFolderForThisTest("writer-");
        path = folder + "settings.txt";
    }
    static bool write(const std::string& to, const std::string& text,
                      std::string* error = nullptr) {
        return FileUtils::writeFileAtomically(
            to, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), error);
    }
    static std::string read(const std::string& from) {
        std::ifstream in(from, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::vector<std::string> namesInFolder() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string folder, path;
};

TEST_F(WriterTest, TwoGamesWritingTheSameFileAtOnceBothSucceed) {
    // Two processes, each writing its own whole text many times over.
    constexpr int kWrites = 300;
    const std::string texts[2] = {std::string(20000, 'a') + "\n", std::string(30000, 'b') + "\n"};
    pid_t writers[2];
    for (int w = 0; w < 2; ++w) {
        writers[w] = ::fork();
        if (writers[w] == 0) {
            int failed = 0;
            for (int i = 0; i < kWrites; ++i) failed += write(path, texts[w]) ? 0 : 1;
            ::_exit(failed > 255 ? 255 : failed);
        }
        ASSERT_GT(writers[w], 0);
    }
    for (pid_t writer : writers) {
        int status = 0;
        ASSERT_EQ(::waitpid(writer, &status, 0), writer);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "writes that failed in process " << writer;
    }
    const std::string last = read(path);
    EXPECT_TRUE(last == texts[0] || last == texts[1]) << "a file of " << last.size() << " bytes";
    EXPECT_EQ(namesInFolder(), std::vector<std::string>{"settings.txt"});
}

TEST_F(WriterTest, AnotherGamesWriteIsLeftAloneAndWhatKilledWritersLeftIsRemoved) {
    // A process that has ended: its number is free (until the system gives it out again).
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ASSERT_GT(ended, 0);
    ::waitpid(ended, nullptr, 0);
    const std::string running = "settings.txt." + std::to_string(::getppid()) + ".7.tmp";
    const std::string killed = "settings.txt." + std::to_string(ended) + ".0.tmp";
    const std::string fromAnOlderVersion = "settings.txt.tmp";
    const std::string ofAnotherFile = "Image_Save.png." + std::to_string(ended) + ".0.tmp";
    for (const std::string& name : {running, killed, fromAnOlderVersion, ofAnotherFile})
        std::ofstream(folder + name) << "half a wri";

    ASSERT_TRUE(write(path, "b Ad_Gravity_Bottom 0\n"));
    EXPECT_EQ(read(path), "b Ad_Gravity_Bottom 0\n");
    std::vector<std::string> expected = {running, ofAnotherFile, "settings.txt"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesInFolder(), expected);
    EXPECT_EQ(read(folder + running), "half a wri");
}

TEST_F(WriterTest, AWriteThatCannotBeMadeNamesTheFileAndTheReasonAndLeavesTheOldFile) {
    ASSERT_TRUE(write(path, "the old file\n"));
    struct Case {
        const char* what;
        std::string to;
        const char* inError;  // besides the name of the file
        long fileSizeLimit;   // 0: none
    };
    std::filesystem::create_directories(folder + "a-folder");
    const Case cases[] = {
        {"into a folder that does not exist", folder + "missing/settings.txt",
         std::strerror(ENOENT), 0},
        {"over a folder", folder + "a-folder", std::strerror(EISDIR), 0},
        {"past the size a file may have", path, std::strerror(EFBIG), 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rlimit before{};
        ::getrlimit(RLIMIT_FSIZE, &before);
        auto* const previous = ::signal(SIGXFSZ, SIG_IGN);
        if (c.fileSizeLimit) {
            const rlimit limit{rlim_t(c.fileSizeLimit), before.rlim_max};
            ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
        }
        std::string error;
        const bool written = write(c.to, "a new file, longer than the limit\n", &error);
        ::setrlimit(RLIMIT_FSIZE, &before);
        ::signal(SIGXFSZ, previous);

        EXPECT_FALSE(written);
        EXPECT_NE(error.find(c.to), std::string::npos) << error;
        EXPECT_NE(error.find(c.inError), std::string::npos) << error;
        EXPECT_EQ(read(path), "the old file\n");
        EXPECT_EQ(namesInFolder(), (std::vector<std::string>{"a-folder", "settings.txt"}));
    }
}

}  // namespace
