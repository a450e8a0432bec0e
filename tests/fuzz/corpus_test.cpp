// The kept fuzz corpora, replayed by every build: an input the fuzzers once found stays checked
// without clang.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/fuzz/checks.h"

namespace {

TEST(FuzzCorpus, EveryKeptInputPassesItsCheck) {
    struct Target {
        const char* folder;
        std::string (*check)(std::string_view);
    };
    // Each corpus folder is paired with the check its inputs must pass. A new fuzz target needs a
    // row here, or its kept inputs are not replayed.
    const Target targets[] = {
        {"banner_text", fuzzcheck::bannerText},
        {"settings_store", fuzzcheck::settingsText},
        {"replay_script", fuzzcheck::replayScript},
    };
    for (const Target& target : targets) {
        const std::filesystem::path folder = std::filesystem::path(BRISQUEL_FUZZ_CORPUS) / target.folder;
        int inputs = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (!entry.is_regular_file()) continue;
            // Binary mode hands the check the bytes as they are stored, line endings included.
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            EXPECT_EQ(target.check(text.str()), "") << entry.path();
            ++inputs;
        }
        // Without this count a folder with no regular file in it would pass with nothing checked.
        EXPECT_GT(inputs, 0) << "no corpus in " << folder;
    }
}

}  // namespace
