// Replay scripts that are not scripts: the runner refuses what has no end or is far too large
// for one, with a line naming the file, before it reads more than it may keep.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/replay_script.h"
#include "tests/support/headless.h"

// Tests the refusal at two levels. The first test calls the script reader in this process over a
// table of paths, with files written to sit exactly at the size limit and one byte past it. The
// second starts the built runner as a child on an endless device, then judges it by its exit
// status and what it wrote to standard error.
extern char** environ;

namespace {

std::string fileOf(const std::string& name, std::size_t size) {
    const std::string path = testsupport::temporaryFolder() + name;
    std::ofstream out(path, std::ios::binary);
    // Comment lines: a script that would read, were it not so long.
    const std::string line = "# " + std::string(61, '-') + "\n";
    // Each line is 64 bytes and the last write is cut to what remains, so the file gets exactly
    // `size` bytes: 65 gives one whole line and a lone '#'.
    for (std::size_t written = 0; written < size; written += line.size())
        out.write(line.data(), std::streamsize(std::min(line.size(), size - written)));
    return path;
}

TEST(ReplayInput, WhatCannotBeAScriptIsRefusedAndNamed) {
    struct Case {
        const char* what;
        std::string path;
        const char* refusal;  // null: read
    };
    // /dev/zero reports a size of 0, so a check of the reported size alone would let it through.
    const Case cases[] = {
        {"a device without an end", "/dev/zero", "larger than 16 MiB, so not a script"},
        {"a byte past the limit", fileOf("large.txt", runner::kLargestScript + 1),
         "larger than 16 MiB, so not a script"},
        {"a folder", testsupport::temporaryFolder(), "a folder, not a script"},
        {"no file", testsupport::temporaryFolder() + "no-such-script.txt", "No such file"},
        {"as large as a script may be", fileOf("largest.txt", runner::kLargestScript), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        const auto text = runner::readReplayScript(c.path, error);
        // The limit itself is still allowed: the text must come back uncut, and parse.
        if (!c.refusal) {
            ASSERT_TRUE(text) << error;
            EXPECT_EQ(text->size(), runner::kLargestScript);
            EXPECT_TRUE(runner::parseReplay(*text, error)) << error;
            continue;
        }
        EXPECT_FALSE(text);
        // rfind from position 0 matches only at the start, so the message must begin with this
        // prefix.
        EXPECT_EQ(error.rfind("replay: cannot read " + c.path + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
    }
}

TEST(ReplayInput, TheRunnerStopsOnAScriptWithoutAnEnd) {
    const std::string runner = std::string(std::getenv("BRISQUEL_BIN_DIR")) + "/brisquel";
    const std::string err = testsupport::temporaryFolder() + "dev-zero.err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard error goes to a file, not a pipe, so the child cannot block on a full pipe while
    // the parent waits for it to end.
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>(runner.c_str()), const_cast<char*>("--headless"),
                    const_cast<char*>("--replay"), const_cast<char*>("/dev/zero"), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, runner.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    std::ifstream in(err);
    const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The exit code means something only after a normal exit; a runner killed by a signal fails
    // here.
    ASSERT_TRUE(WIFEXITED(status)) << said;
    EXPECT_EQ(WEXITSTATUS(status), 1) << said;
    EXPECT_NE(said.find("replay: cannot read /dev/zero: larger than 16 MiB, so not a script"),
              std::string::npos)
        << said;
}

}  // namespace
