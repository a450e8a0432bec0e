// The settings file and the screenshot are never left half-written: a writer process is killed
// at random moments while it writes one of them in a loop, and after each kill the file is
// absent, the old one or the new one, and always whole. What the killed writers leave behind
// does not pile up: the next writer removes it.
#include <gtest/gtest.h>

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/backend/image_io.h"
#include "engine/core/file_utils.h"
#include "engine/core/settings_store.h"
#include "tests/faults/torn_writes.h"
#include "tests/support/headless.h"

extern char** environ;

namespace {

using engine::SettingsStore;

constexpr int kRounds = 20;

// The temporaries beside `file`, with the process that wrote each.
std::vector<std::pair<std::string, long>> temporariesOf(const std::string& file) {
    std::vector<std::pair<std::string, long>> found;
    const std::filesystem::path target(file);
    for (const auto& entry : std::filesystem::directory_iterator(target.parent_path())) {
        long writer = 0;
        if (engine::FileUtils::isTemporaryOf(entry.path().filename().string(),
                                             target.filename().string(), &writer))
            found.emplace_back(entry.path().string(), writer);
    }
    return found;
}

std::uint32_t seedForThisRun() {
    if (const char* seed = std::getenv("BRISQUEL_FAULTS_SEED")) return std::uint32_t(std::strtoul(seed, nullptr, 10));
    return std::random_device{}();
}

class TornWritesTest : public testsupport::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        seed = seedForThisRun();
        random.seed(seed);
        folder = testsupport::freshFolderForThisTest("torn-");
    }

    // Starts the writer, waits for it to start writing, and kills it: in odd rounds at a random
    // moment within three writes' time (measured on the first whole file, in this build,
    // sanitizers and all), in even rounds as soon as its temporary file shows, so inside a
    // write. False when the writer never started; it is killed all the same. `killedInside`
    // tells whether the kill left the writer's temporary behind, so came inside a write.
    bool writeAndKill(const char* what, const std::string& file, int round, bool& killedInside) {
        killedInside = false;
        const std::string writer = std::string(std::getenv("BRISQUEL_BIN_DIR")) + "/faults_writer";
        int out[2];
        if (::pipe(out) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<std::string> args = {writer, what, folder};
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, writer.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        if (spawned != 0) {
            ::close(out[0]);
            ADD_FAILURE() << "cannot start " << writer;
            return false;
        }
        // "writing\n", within a generous time for a sanitizer build.
        std::string said;
        pollfd ready{out[0], POLLIN, 0};
        while (said.find('\n') == std::string::npos && ::poll(&ready, 1, 30000) > 0) {
            char buffer[64];
            const ssize_t n = ::read(out[0], buffer, sizeof buffer);
            if (n <= 0) break;
            said.append(buffer, std::size_t(n));
        }
        const bool started = said.rfind("writing\n", 0) == 0;
        auto ownTemporary = [&] {
            for (const auto& [name, by] : temporariesOf(file))
                if (by == long(pid)) return true;
            return false;
        };
        const auto waitFor = [](const std::function<bool()>& shows) {
            const auto start = std::chrono::steady_clock::now();
            while (!shows() && std::chrono::steady_clock::now() - start < std::chrono::seconds(30))
                std::this_thread::yield();
            return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
        };
        if (started && writeTime.count() == 0) {
            writeTime = std::max(waitFor([&] { return std::filesystem::exists(file); }),
                                 std::chrono::microseconds(1000));
        } else if (started && round % 2 == 0) {
            waitFor(ownTemporary);
        } else if (started) {
            std::this_thread::sleep_for(std::chrono::microseconds(
                std::uniform_int_distribution<long>(0, 3 * writeTime.count())(random)));
        }
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ::close(out[0]);
        killedInside = ownTemporary();
        // Each writer removes what the killed ones before it left: one killed write's at most.
        const auto left = temporariesOf(file);
        EXPECT_LE(left.size(), 1u) << left.size() << " temporaries beside " << file;
        EXPECT_TRUE(started) << "the writer said \"" << said << "\"";
        // Killed while writing, not ended by a fault of its own.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
        return started;
    }

    std::string trace() const {
        return "seed " + std::to_string(seed) + " (BRISQUEL_FAULTS_SEED=" + std::to_string(seed) +
               " replays the kill moments)";
    }
    std::uint32_t seed = 0;
    std::mt19937 random;
    std::chrono::microseconds writeTime{0};
    std::string folder;
};

TEST_F(TornWritesTest, TheSettingsFileIsAlwaysWholeAndNeverGoesBack) {
    SCOPED_TRACE(trace());
    const std::string path = folder + "settings.txt";
    int lastGeneration = 0, inside = 0;
    for (int round = 1; round <= kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        bool killedInside = false;
        if (!writeAndKill("settings", path, round, killedInside)) return;
        inside += killedInside ? 1 : 0;
        if (!std::filesystem::exists(path)) {
            ASSERT_EQ(lastGeneration, 0) << "the file went away";
            continue;
        }
        std::ifstream in(path, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string error;
        const auto values = SettingsStore::parse(text, &error);
        ASSERT_TRUE(values) << error;
        ASSERT_EQ(values->size(), std::size_t(torn::kSettingsValues + 1));
        const int generation = std::get<int>(values->at(torn::kGenerationKey));
        for (int i = 0; i < torn::kSettingsValues; ++i)
            ASSERT_EQ(std::get<std::string>(values->at(torn::settingsKey(i))), torn::settingsValue(generation, i));
        ASSERT_GE(generation, lastGeneration);
        lastGeneration = generation;
        // The next run reads it as good: nothing is ever set aside as corrupt.
        ASSERT_FALSE(std::filesystem::exists(path + ".corrupt"));
    }
    EXPECT_GT(lastGeneration, 0) << "nothing was ever written";
    EXPECT_GT(inside, 0) << "no kill came inside a write, so the test showed nothing";
}

TEST_F(TornWritesTest, TheScreenshotIsAlwaysAWholePicture) {
    SCOPED_TRACE(trace());
    const std::string path = folder + "Image_Save.png";
    std::vector<std::uint8_t> first;
    int inside = 0;
    for (int round = 1; round <= kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        bool killedInside = false;
        if (!writeAndKill("screenshot", path, round, killedInside)) return;
        inside += killedInside ? 1 : 0;
        if (!std::filesystem::exists(path)) {
            ASSERT_TRUE(first.empty()) << "the picture went away";
            continue;
        }
        std::string error;
        SDL_Surface* loaded = engine::loadImage(path, &error);
        ASSERT_NE(loaded, nullptr) << error;
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA8888, 0);
        SDL_FreeSurface(loaded);
        ASSERT_NE(rgba, nullptr);
        EXPECT_EQ(rgba->w, 1024);
        EXPECT_EQ(rgba->h, 768);
        const auto* bytes = static_cast<const std::uint8_t*>(rgba->pixels);
        std::vector<std::uint8_t> pixels(bytes, bytes + std::size_t(rgba->pitch) * std::size_t(rgba->h));
        SDL_FreeSurface(rgba);
        // Every share draws the same menu, so old and new are the same picture, to the pixel.
        if (first.empty())
            first = std::move(pixels);
        else
            ASSERT_TRUE(pixels == first) << "the picture differs from the first one saved";
    }
    EXPECT_FALSE(first.empty()) << "nothing was ever written";
    EXPECT_GT(inside, 0) << "no kill came inside a write, so the test showed nothing";
}

}  // namespace
